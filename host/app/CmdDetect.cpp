// detect: instrument detection on one port, as the host runs it for each candidate port.
#include "HostCommand.h"
#include "VtiAccess.h"

#include "hostapi/IQuorinMLCQuery.h"
#include "platform/SerialPortMap.h"
#include "quorinORV480vti/OrvTypeLib.h"

namespace {

const QString kDetectCommand = QStringLiteral("detect");

QString statusWords(int32_t found)
{
    switch (found) {
    case 0: return QStringLiteral("no ORV480 found");
    case 1: return QStringLiteral("an analyzer answered but was not identified (remote control is off)");
    case 2: return QStringLiteral("ORV480 identified");
    default: return QStringLiteral("unknown");
    }
}

int detect(const QStringList& args, QTextStream& out, QTextStream& err)
{
    QString device;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--port") && i + 1 < args.size()) device = args[++i];
        else if (a.startsWith(QLatin1String("--port="))) device = a.mid(7);
        else {
            err << "quorin-host detect: unexpected argument '" << a << "'. Usage: quorin-host detect --port DEVICE\n";
            return 2;
        }
    }
    if (device.isEmpty()) {
        err << "quorin-host detect: name the port: quorin-host detect --port DEVICE\n";
        return 2;
    }
    const int port = platform::SerialPortMap::assign(device);
    if (port == 0) {
        err << "quorin-host detect: every COM port number is taken; none is left for " << vtiaccess::terminalText(device) << "\n";
        return 1;
    }

    using vtiaccess::terminalText;
    Ptr<IQuorinMLCQuery> query;
    try {
        query = vtiaccess::createClass(orv::CLSID_COrvMlcQuery, kDetectCommand).as<IQuorinMLCQuery>();
    } catch (const com::Error& e) {
        err << "quorin-host detect: cannot create the instrument detection: " << terminalText(e.description())
            << "\nRegister the instrument library (quorin-host register QuorinORV480vti.so), or keep it in lib/ beside the program.\n";
        return 1;
    }
    MtiQueryRecord r;
    try {
        r = query->QueryMTI(port);
    } catch (const com::Error& e) {
        err << "quorin-host detect: the detection failed: " << terminalText(e.description()) << " (" << e.numberText() << ")\n";
        return 1;
    }
    out << "port:      COM" << port << " (" << terminalText(device) << ")\n";
    if (r.found == 0) out << "No ORV480 analyzer was found on " << terminalText(device) << ".\n";
    out << "type:      " << terminalText(r.mtiType) << "\n"
        << "serial:    " << terminalText(r.serialNo) << "\n"
        << "firmware:  " << terminalText(r.fwVersion) << "\n"
        << "status:    " << r.found << " (" << statusWords(r.found) << ")\n";
    return r.found == 2 ? 0 : 1;
}

const HostCommandRegistrar detectCmd({
    QStringLiteral("detect"),
    QStringLiteral("look for an ORV480 analyzer on a serial port"),
    QStringLiteral("Usage: quorin-host detect --port DEVICE\n\n"
                   "Runs the instrument library's detection (QuorinORV480vti.COrvMlcQuery) on DEVICE, a serial\n"
                   "device such as /dev/ttyUSB0 or a pseudo-terminal of the simulator (/dev/pts/N), and prints\n"
                   "what it found: type, serial number, firmware version and the status\n"
                   "  0  no ORV480 found (nothing answered, an error reply, or another model)\n"
                   "  1  an analyzer answered but was not identified (its remote control is off)\n"
                   "  2  an ORV480 was identified\n"
                   "The device gets the COM port number that QUORIN_PORT_<n> or the registry value COM<n> under\n"
                   "HKEY_LOCAL_MACHINE\\Software\\Kelvra\\quorin\\ORV480\\Ports maps to it, or else the first free\n"
                   "number for this run. The instrument library is the registered one, or else the one in lib/\n"
                   "beside the program.\n"
                   "Exit status: 0 identified, 1 not found or not identified, 2 wrong usage.\n"),
    detect,
});

} // namespace
