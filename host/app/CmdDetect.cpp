// detect: instrument detection on one port, as the host runs it for each candidate port.
#include "HostCommand.h"
#include "SerialDevice.h"
#include "VtiAccess.h"

#include "hostapi/IQuorinMLCQuery.h"
#include "platform/SerialPortMap.h"

namespace {

const QString kDetectCommand = QStringLiteral("detect");

// Puts the detection's found code into words; a code outside 0 to 2 becomes "unknown" and is still
// printed as a number beside it.
QString statusWords(int32_t found)
{
    switch (found) {
    case 0: return QStringLiteral("no ORV480 found");
    case 1: return QStringLiteral("an analyzer answered but was not identified (remote control is off)");
    case 2: return QStringLiteral("ORV480 identified");
    default: return QStringLiteral("unknown");
    }
}

} // namespace

// Returns 0 only when an analyzer was identified, 2 when no port was named, and 1 for everything
// else, so a script can rely on the exit code alone.
int commands::detect(const CommandLine& line, QTextStream& out, QTextStream& err)
{
    const QString device = line.value(QStringLiteral("port"));
    if (device.isEmpty()) {
        err << "quorin-host detect: name the port: quorin-host detect --port DEVICE\n";
        return 2;
    }
    // A device the user may not open is told as such, not as a port where no analyzer answered.
    if (const QString problem = SerialDevice::accessProblem(device); !problem.isEmpty()) {
        err << "quorin-host detect: " << vtiaccess::terminalText(problem) << "\n";
        return 1;
    }
    // The detection takes a COM number rather than a device path, so the path is mapped to one
    // first; 0 means that no number is free. This comes after the access check, so a device that
    // can't be opened takes up no number.
    const int port = platform::SerialPortMap::assign(SerialDevice::path(device));
    if (port == 0) {
        err << "quorin-host detect: every COM port number is taken; none is left for " << vtiaccess::terminalText(device) << "\n";
        return 1;
    }

    using vtiaccess::terminalText;
    // Declared outside the try block so that creating the detection and running it can fail with
    // different messages: only the first advises registering the library.
    Ptr<IQuorinMLCQuery> query;
    try {
        query = vtiaccess::createClass(CATID_MtiDetection, kDetectCommand).as<IQuorinMLCQuery>();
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
    // This sentence is an addition for found code 0; the type, serial, firmware and status lines
    // follow for every result, which keeps the output's layout the same.
    if (r.found == 0) out << "No ORV480 analyzer was found on " << terminalText(device) << ".\n";
    out << "type:      " << terminalText(r.mtiType) << "\n"
        << "serial:    " << terminalText(r.serialNo) << "\n"
        << "firmware:  " << terminalText(r.fwVersion) << "\n"
        << "status:    " << r.found << " (" << statusWords(r.found) << ")\n";
    // Code 1, an analyzer that answered but was not identified, also counts as failure.
    return r.found == 2 ? 0 : 1;
}
