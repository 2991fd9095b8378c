// measure: opens a session on an analyzer, runs one safety test and prints the reading.

#include "HostCommand.h"
#include "VtiAccess.h"

#include "hostapi/IMtiTestSession.h"
#include "platform/Operator.h"
#include "platform/SerialPortMap.h"
#include "platform/Vb.h"

#include <QAbstractButton>
#include <QLabel>
#include <QRegularExpression>
#include <QWidget>
#include <unistd.h>

namespace {

const QString kMeasureCommand = QStringLiteral("measure");

struct MeasureUsage {
    QString text;
};

[[noreturn]] void usage(const QString& text) { throw MeasureUsage {text}; }

int32_t integer(const QString& name, const QString& value, int32_t low, int32_t high)
{
    bool ok = false;
    const int v = value.trimmed().toInt(&ok);
    if (!ok || v < low || v > high)
        usage(QStringLiteral("%1 must be a whole number from %2 to %3, not \"%4\"").arg(name).arg(low).arg(high).arg(value));
    return v;
}

const char* stateName(int state)
{
    switch (state) {
    case MTI_NOT_PERFORMED: return "not performed";
    case MTI_COMPLETED: return "completed";
    case MTI_ABORTED: return "aborted";
    case MTI_OVER_RANGE: return "over range";
    default: return "unknown";
    }
}

// The operator's answers: on the terminal, or automatically with --yes: Continue, except where
// the prompt offers Skip (the no-resistance prompt), since continuing there repeats the reading
// and an automatic answer would repeat it for ever. Countdowns run by themselves (they continue
// when their time is up).
platform::OperatorHook terminalOperator(bool yes, QTextStream& out, QTextStream& in)
{
    return [yes, &out, &in](const platform::Prompt& p) -> std::optional<int> {
        if (p.kind == QLatin1String("MsgBox")) {
            out << "message: " << vtiaccess::terminalText(p.text) << "\n";
            out.flush();
            return platform::Operator::defaultAnswer(p.style);
        }
        out << "prompt: " << vtiaccess::terminalText(p.text.section(QLatin1Char('\n'), 0, 0)) << "\n";
        const bool skip = p.buttons.size() > 2;
        if (yes && skip) {
            out << "  -> skip\n";
            out.flush();
            return MTI_ANSWER_SKIP;
        }
        if (yes || p.kind == QLatin1String("FWaitOnPC")) {
            out << "  -> " << (yes ? "continue" : "waiting") << "\n";
            out.flush();
            return yes ? std::optional<int>(MTI_ANSWER_CONTINUE) : std::nullopt;
        }
        out << "  [c]ontinue, [s]top test" << (skip ? ", s[k]ip" : "") << "? ";
        out.flush();
        for (;;) {
            const QString line = in.readLine();
            if (line.isNull()) {
                out << "\n  -> stop (no answer)\n";
                return MTI_ANSWER_STOP;
            }
            const QString a = line.trimmed().toLower();
            // Answers from a pipe are not echoed: show them.
            if (!isatty(STDIN_FILENO)) out << a << "\n";
            if (a == QLatin1String("c") || a == QLatin1String("continue") || a.isEmpty()) return MTI_ANSWER_CONTINUE;
            if (a == QLatin1String("s") || a == QLatin1String("stop")) return MTI_ANSWER_STOP;
            if (skip && (a == QLatin1String("k") || a == QLatin1String("skip"))) return MTI_ANSWER_SKIP;
            out << "  c, s" << (skip ? " or k" : "") << "? ";
            out.flush();
        }
    };
}

struct MeasureRequest {
    QString device;
    int32_t port = 0; // the COM port number when the device was given as one
    QString wireless;
    // Checked against what the instrument library offers once it is loaded.
    QStringList codes, powers, standards;
    int32_t code = 0;
    int32_t power = -1; // the test code's default
    QString ap, nap;
    QList<QPair<QString, QString>> options;
    bool yes = false;
};

MeasureRequest parseMeasure(const CommandLine& line)
{
    MeasureRequest r;
    r.device = line.value(QStringLiteral("port"));
    r.wireless = line.value(QStringLiteral("wireless"));
    const bool haveCode = line.isSet(QStringLiteral("code"));
    r.codes = line.values(QStringLiteral("code"));
    r.powers = line.values(QStringLiteral("power"));
    r.ap = line.value(QStringLiteral("ap"));
    r.nap = line.value(QStringLiteral("nap"));
    r.standards = line.values(QStringLiteral("standard"));
    for (const QString& o : line.values(QStringLiteral("option"))) {
        const qsizetype eq = o.indexOf(QLatin1Char('='));
        if (eq <= 0) usage(QStringLiteral("--option takes NAME=VALUE, not \"%1\"").arg(o));
        r.options.append({o.left(eq).trimmed(), o.mid(eq + 1)});
    }
    r.yes = line.isSet(QStringLiteral("yes"));
    if (r.device.isEmpty() == r.wireless.isEmpty())
        usage(QStringLiteral("name the analyzer with either --port DEVICE or --wireless HOST:PORT"));
    if (!haveCode) usage(QStringLiteral("--code is missing"));
    // A COM port ("COM3" or "3") is a number the port map knows; anything else is a device.
    static const QRegularExpression com(QStringLiteral("^(?:COM)?(\\d+)$"), QRegularExpression::CaseInsensitiveOption);
    if (const auto m = com.match(r.device.trimmed()); m.hasMatch())
        r.port = integer(QStringLiteral("--port"), m.captured(1), platform::SerialPortMap::kFirstPort, platform::SerialPortMap::kLastPort);
    return r;
}

// The port number for the device: the COM port given, else the device's mapping (0 when every
// number is taken).
int32_t portFor(const MeasureRequest& r) { return r.port > 0 ? r.port : platform::SerialPortMap::assign(r.device); }

// What the request asks of the instrument library that the library alone knows: its test codes,
// power configurations, standards and option names. Checked before anything is sent.
void chooseTest(IMtiTestSession& session, MeasureRequest& r)
{
    for (const QString& code : r.codes) r.code = integer(QStringLiteral("--code"), code, 1, session.TestCodeCount());
    for (const QString& power : r.powers) r.power = integer(QStringLiteral("--power"), power, 0, session.PowerConfigurationCount() - 1);
    for (const auto& option : r.options)
        if (!session.HasOption(option.first)) usage(QStringLiteral("unknown test option \"%1\"").arg(option.first));
    try {
        for (const QString& name : r.standards) session.SetOption(QStringLiteral("TestStandard"), name);
    } catch (const com::Error& e) {
        if (e.number() != com::E_INVALIDARG) throw;
        usage(e.description());
    }
}

// The outcome on the terminal: 0 only with a reading (a test that gives a waveform out has none to
// give: its waveform running to the end is its outcome).
int outcome(const MeasureRequest& r, const MtiReading& reading, int32_t power, QTextStream& out, QTextStream& err)
{
    const bool completed = reading.state == MTI_COMPLETED;
    const QString& unknown = reading.valueUnknown;
    QStringList parts {unknown.isEmpty() ? vb::numberText(reading.value, 7) : unknown};
    if (!reading.unit.isEmpty()) parts << reading.unit;
    if (!reading.unitSuffix.isEmpty()) parts << reading.unitSuffix;
    out << "test code " << r.code << ", power configuration " << power << ": ";
    if (reading.waveform) out << (completed ? "waveform given out, no reading" : "no waveform given out");
    else if (reading.state == MTI_NOT_PERFORMED || reading.state == MTI_ABORTED) out << "no reading";
    else if (reading.state == MTI_OVER_RANGE && unknown.isEmpty()) out << "over range, no value";
    else out << vtiaccess::terminalText(parts.join(QLatin1Char(' ')));
    out << " (" << stateName(reading.state) << ")\n";
    if (reading.stopped) {
        err << "quorin-host: measure: the test was stopped\n";
        return 1;
    }
    const bool taken = completed && (unknown.isEmpty() || reading.waveform);
    if (!taken) err << "quorin-host: measure: the analyzer gave no reading\n";
    return taken ? 0 : 1;
}

void printUsage(QTextStream& err, const MeasureUsage& u)
{
    err << "quorin-host: measure: " << u.text << "\n"
        << "Run 'quorin-host help measure' for the options.\n";
}

} // namespace

int commands::measure(const CommandLine& line, QTextStream& out, QTextStream& err)
{
    MeasureRequest r;
    try {
        r = parseMeasure(line);
    } catch (const MeasureUsage& u) {
        printUsage(err, u);
        return 2;
    }
    QTextStream in(stdin);
    platform::ScopedOperatorHook hook(terminalOperator(r.yes, out, in));

    Ptr<IMtiTestSession> session;
    int rc = 1;
    try {
        session = vtiaccess::createClass(CATID_MtiTestSession, kMeasureCommand).as<IMtiTestSession>();
        try {
            chooseTest(*session, r);
        } catch (const MeasureUsage& u) {
            printUsage(err, u);
            return 2;
        }
        try {
            // Set before anything is sent, so a bad value is refused with the analyzer untouched.
            for (const auto& [name, value] : r.options) session->SetOption(name, value);
        } catch (const com::Error& e) {
            if (e.number() != com::E_INVALIDARG) throw;
            err << "quorin-host: measure: " << e.description() << "\n";
            return 2;
        }

        const int32_t power = session->SelectTest(r.code, r.power);
        session->SetAppliedParts(r.ap, r.nap);

        int32_t port = 0;
        if (!r.wireless.isEmpty()) {
            qputenv("QUORIN_WIFI", r.wireless.toLocal8Bit());
        } else if ((port = portFor(r)) <= 0) {
            err << "quorin-host: measure: every COM port number is taken; none is left for " << vtiaccess::terminalText(r.device) << "\n";
            return 1;
        }
        const Ptr<IMtiData> id = session->Open(port);
        if (!id) {
            err << "quorin-host: measure: no analyzer answered at " << r.wireless << "\n";
            return 1;
        }
        out << "analyzer: " << vtiaccess::terminalText(id->MtiType()) << ", serial number " << vtiaccess::terminalText(id->SerialNo())
            << ", firmware " << vtiaccess::terminalText(id->FWVersion()) << " ("
            << vtiaccess::terminalText(r.wireless.isEmpty() ? r.device : QStringLiteral("wireless ") + r.wireless) << ")\n";

        rc = outcome(r, session->Run(), power, out, err);
    } catch (const com::Error& e) {
        err << "quorin-host: measure: "
            << vtiaccess::terminalText(e.description().isEmpty() ? QStringLiteral("the test was stopped") : e.description()) << " ("
            << e.numberText() << ")";
        if (!r.device.isEmpty()) err << "; device " << vtiaccess::terminalText(r.device);
        if (!r.wireless.isEmpty()) err << "; wireless " << vtiaccess::terminalText(r.wireless);
        err << "\n";
        rc = 1;
    }
    if (session) com::skip("CmdMeasure::measure", [&] { session->Close(); });
    out.flush();
    return rc;
}
