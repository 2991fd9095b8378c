// measure: opens a session on an analyzer, runs one safety test and prints the reading.

#include "HostCommand.h"
#include "VtiAccess.h"

#include "hostapi/IHostServices.h"
#include "hostapi/ITestElement.h"
#include "platform/Operator.h"
#include "platform/SerialPortMap.h"
#include "platform/Vb.h"
#include "quorinORV480vti/OrvTypeLib.h"
#include "quorinORV480vti/_COrvVti.h"

#include <QAbstractButton>
#include <QLabel>
#include <QRegularExpression>
#include <QWidget>
#include <functional>
#include <map>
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

bool boolean(const QString& name, const QString& value)
{
    const QString v = value.trimmed().toLower();
    if (v == QLatin1String("true") || v == QLatin1String("1") || v == QLatin1String("-1") || v == QLatin1String("yes")) return true;
    if (v == QLatin1String("false") || v == QLatin1String("0") || v == QLatin1String("no")) return false;
    usage(QStringLiteral("%1 must be True or False, not \"%2\"").arg(name, value));
}

// A member of EOrvTestStd by name (with or without its "ets" prefix) or by value.
EOrvTestStd standard(const QString& text)
{
    static const std::map<QString, EOrvTestStd> names {
        {"etsuserdefined", etsUserDefined},
        {"etsnone", etsNONE},
        {"etsaami", etsAAMI},
        {"ets601", ets601},
        {"ets1010", ets1010},
        {"ets353", ets353},
        {"etsasnz", etsASNZ},
    };
    const QString t = text.trimmed().toLower();
    bool number = false;
    const int v = t.toInt(&number);
    if (number) {
        if (v >= etsUserDefined && v <= etsASNZ) return EOrvTestStd(v);
    } else {
        if (auto it = names.find(t); it != names.end()) return it->second;
        if (auto it = names.find(QStringLiteral("ets") + t); it != names.end()) return it->second;
    }
    usage(QStringLiteral("unknown test standard \"%1\" (etsUserDefined, etsNONE, etsAAMI, ets601, ets1010, ets353, etsASNZ or -1 to 5)")
              .arg(text));
}

using Setter = std::function<void(_COrvTestOptions&, const QString& name, const QString& value)>;

// The fields of the test options by name (letter case does not matter).
const std::map<QString, Setter>& optionSetters()
{
    auto i16 = [](void (_COrvTestOptions::*set)(int16_t)) -> Setter {
        return [set](_COrvTestOptions& o, const QString& n, const QString& v) { (o.*set)(int16_t(integer(n, v, -32768, 32767))); };
    };
    auto b = [](void (_COrvTestOptions::*set)(bool)) -> Setter {
        return [set](_COrvTestOptions& o, const QString& n, const QString& v) { (o.*set)(boolean(n, v)); };
    };
    static const std::map<QString, Setter> setters {
        {"stopbeforenewpc", b(&_COrvTestOptions::setStopBeforeNewPC)},
        {"stopafternewpc", b(&_COrvTestOptions::setStopAfterNewPC)},
        {"delaytimepoweron", i16(&_COrvTestOptions::setDelayTimePowerOn)},
        {"delaytimepoweroff", i16(&_COrvTestOptions::setDelayTimePowerOff)},
        {"teststandard", [](_COrvTestOptions& o, const QString&, const QString& v) { o.setTestStandard(standard(v)); }},
        {"pecurrent", [](_COrvTestOptions& o, const QString& n, const QString& v) { o.setPECurrent(EPECurrent(integer(n, v, 0, 1))); }},
        {"reswires", [](_COrvTestOptions& o, const QString& n, const QString& v) { o.setResWires(EResWires(integer(n, v, 0, 1))); }},
        {"testvoltage",
            [](_COrvTestOptions& o, const QString& n, const QString& v) { o.setTestVoltage(ETestVoltage(integer(n, v, 0, 1))); }},
        {"meastype", [](_COrvTestOptions& o, const QString& n, const QString& v) { o.setMeasType(EMeasType(integer(n, v, 0, 2))); }},
        {"appliedparts",
            [](_COrvTestOptions& o, const QString& n, const QString& v) { o.setAppliedParts(EAppliedParts(integer(n, v, 0, 2))); }},
        {"maplevel", i16(&_COrvTestOptions::setMapLevel)},
        {"maplimit", i16(&_COrvTestOptions::setMapLimit)},
        {"waveformtype",
            [](_COrvTestOptions& o, const QString& n, const QString& v) { o.setWaveformType(EWaveformType(integer(n, v, 0, 15))); }},
        {"ecgduration", i16(&_COrvTestOptions::setECGDuration)},
        {"totalleakage", b(&_COrvTestOptions::setTotalLeakage)},
        // What a stored configuration keeps (1 to 60 seconds) and what the analyzer takes for its
        // polarity switching time (0 to 99 seconds).
        {"duration", [](_COrvTestOptions& o, const QString& n, const QString& v) { o.setDuration(integer(n, v, 1, 60)); }},
        {"polarityswitchingdelay",
            [](_COrvTestOptions& o, const QString& n, const QString& v) { o.setPolaritySwitchingDelay(int16_t(integer(n, v, 0, 99))); }},
        {"mapvoltage",
            [](_COrvTestOptions& o, const QString& n, const QString& v) { o.setMAPVoltage(EOrvMAPVoltage(integer(n, v, 0, 1))); }},
        {"mappolarity",
            [](_COrvTestOptions& o, const QString& n, const QString& v) { o.setMAPPolarity(EOrvMAPPolarity(integer(n, v, 0, 1))); }},
        {"mapcurrent",
            [](_COrvTestOptions& o, const QString& n, const QString& v) { o.setMAPCurrent(EOrvMAPCurrent(integer(n, v, 0, 2))); }},
        {"poweroffscreen",
            [](_COrvTestOptions& o, const QString& n, const QString& v) { o.setPowerOFFScreen(EOrvPowerOFFScreen(integer(n, v, 0, 1))); }},
    };
    return setters;
}

const char* stateName(int state)
{
    switch (state) {
    case etsNotPerformed: return "not performed";
    case etsCompleted: return "completed";
    case etsAborted: return "aborted";
    case etsOverflow: return "over range";
    default: return "unknown";
    }
}

// The power configuration a test code runs with when none is given: normal condition where the
// code allows it, else the outlet off, else the first one it allows.
int32_t initializeTest(_COrvSafetyTest& test, int32_t code, std::optional<int32_t> power)
{
    if (power) {
        test.Initialize(EOrvTestCode(code), EOrvPowerConfiguration(*power));
        return *power;
    }
    std::vector<int32_t> candidates {epcNC, epcOff};
    for (int32_t pc = 0; pc <= epcAccessOERM; ++pc) candidates.push_back(pc);
    for (int32_t pc : candidates)
        // Power configurations are tried in turn: a refusal only means the next one is tried.
        if (com::skip([&] { test.Initialize(EOrvTestCode(code), EOrvPowerConfiguration(pc)); })) return pc;
    test.Initialize(EOrvTestCode(code), epcOff); // raises the test's own error
    return epcOff;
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
            return orv::AnswerSkip;
        }
        if (yes || p.kind == QLatin1String("FWaitOnPC")) {
            out << "  -> " << (yes ? "continue" : "waiting") << "\n";
            out.flush();
            return yes ? std::optional<int>(orv::AnswerContinue) : std::nullopt;
        }
        out << "  [c]ontinue, [s]top test" << (skip ? ", s[k]ip" : "") << "? ";
        out.flush();
        for (;;) {
            const QString line = in.readLine();
            if (line.isNull()) {
                out << "\n  -> stop (no answer)\n";
                return orv::AnswerStop;
            }
            const QString a = line.trimmed().toLower();
            // Answers from a pipe are not echoed: show them.
            if (!isatty(STDIN_FILENO)) out << a << "\n";
            if (a == QLatin1String("c") || a == QLatin1String("continue") || a.isEmpty()) return orv::AnswerContinue;
            if (a == QLatin1String("s") || a == QLatin1String("stop")) return orv::AnswerStop;
            if (skip && (a == QLatin1String("k") || a == QLatin1String("skip"))) return orv::AnswerSkip;
            out << "  c, s" << (skip ? " or k" : "") << "? ";
            out.flush();
        }
    };
}

struct MeasureRequest {
    QString device;
    int32_t port = 0; // the COM port number when the device was given as one
    QString wireless;
    int32_t code = 0;
    std::optional<int32_t> power;
    QString ap, nap;
    std::optional<EOrvTestStd> standard;
    QList<QPair<QString, QString>> options;
    bool yes = false;
};

MeasureRequest parseMeasure(const CommandLine& line)
{
    MeasureRequest r;
    r.device = line.value(QStringLiteral("port"));
    r.wireless = line.value(QStringLiteral("wireless"));
    const bool haveCode = line.isSet(QStringLiteral("code"));
    for (const QString& code : line.values(QStringLiteral("code"))) r.code = integer(QStringLiteral("--code"), code, 1, 24);
    for (const QString& power : line.values(QStringLiteral("power"))) r.power = integer(QStringLiteral("--power"), power, 0, epcAccessOERM);
    r.ap = line.value(QStringLiteral("ap"));
    r.nap = line.value(QStringLiteral("nap"));
    for (const QString& name : line.values(QStringLiteral("standard"))) r.standard = standard(name);
    for (const QString& o : line.values(QStringLiteral("option"))) {
        const qsizetype eq = o.indexOf(QLatin1Char('='));
        if (eq <= 0) usage(QStringLiteral("--option takes NAME=VALUE, not \"%1\"").arg(o));
        const QString name = o.left(eq).trimmed();
        if (!optionSetters().count(name.toLower())) usage(QStringLiteral("unknown test option \"%1\"").arg(name));
        r.options.append({name, o.mid(eq + 1)});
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

// The outcome on the terminal: 0 only with a reading (the ECG test has none to give: its waveform
// running to the end is its outcome).
int outcome(const MeasureRequest& r, _COrvVti& vti, _COrvSafetyTest& test, int32_t power, QTextStream& out, QTextStream& err)
{
    auto result = vti.TestResult();
    const QString unit = test.Unit().toString();
    const QString unknown = result->ValueUnknown();
    const bool completed = result->State() == etsCompleted;
    QStringList parts {unknown.isEmpty() ? vb::numberText(result->Value(), 7) : unknown};
    if (!unit.isEmpty()) parts << unit;
    if (!result->UnitSuffix().isEmpty()) parts << result->UnitSuffix();
    out << "test code " << r.code << ", power configuration " << power << ": ";
    if (r.code == etcECGTest) out << (completed ? "waveform given out, no reading" : "no waveform given out");
    else if (result->State() == etsNotPerformed || result->State() == etsAborted) out << "no reading";
    else if (result->State() == etsOverflow && unknown.isEmpty()) out << "over range, no value";
    else out << vtiaccess::terminalText(parts.join(QLatin1Char(' ')));
    out << " (" << stateName(result->State()) << ")\n";
    if (vti.FlagAbort()) {
        err << "quorin-host: measure: the test was stopped\n";
        return 1;
    }
    const bool reading = completed && (unknown.isEmpty() || r.code == etcECGTest);
    if (!reading) err << "quorin-host: measure: the analyzer gave no reading\n";
    return reading ? 0 : 1;
}

} // namespace

int commands::measure(const CommandLine& line, QTextStream& out, QTextStream& err)
{
    MeasureRequest r;
    try {
        r = parseMeasure(line);
    } catch (const MeasureUsage& u) {
        err << "quorin-host: measure: " << u.text << "\n"
            << "Run 'quorin-host help measure' for the options.\n";
        return 2;
    }
    QTextStream in(stdin);
    platform::ScopedOperatorHook hook(terminalOperator(r.yes, out, in));

    Ptr<_COrvVti> vti;
    int rc = 1;
    try {
        vti = vtiaccess::createClass(orv::CLSID_COrvVti, kMeasureCommand).as<_COrvVti>();
        auto options = vti->testOptions();
        try {
            // Set before anything is sent, so a bad value is refused with the analyzer untouched.
            if (r.standard) options->setTestStandard(*r.standard);
            for (const auto& [name, value] : r.options) optionSetters().at(name.toLower())(*options, name, value);
        } catch (const MeasureUsage& u) {
            err << "quorin-host: measure: " << u.text << "\n";
            return 2;
        }

        auto test = vtiaccess::createClass(orv::CLSID_COrvSafetyTest, kMeasureCommand).as<_COrvSafetyTest>();
        const int32_t power = initializeTest(*test, r.code, r.power);
        test->setAP(r.ap);
        test->setNAP(r.nap);

        int32_t port = 0;
        if (!r.wireless.isEmpty()) {
            qputenv("QUORIN_WIFI", r.wireless.toLocal8Bit());
        } else if ((port = portFor(r)) <= 0) {
            err << "quorin-host: measure: every COM port number is taken; none is left for " << vtiaccess::terminalText(r.device) << "\n";
            return 1;
        }
        vti->InitRemote(int16_t(port));
        if (vti->State() == evsClosed) {
            err << "quorin-host: measure: no analyzer answered at " << r.wireless << "\n";
            return 1;
        }
        auto id = vti->MtiData();
        out << "analyzer: " << vtiaccess::terminalText(id->MtiType()) << ", serial number " << vtiaccess::terminalText(id->SerialNo())
            << ", firmware " << vtiaccess::terminalText(id->FWVersion()) << " ("
            << vtiaccess::terminalText(r.wireless.isEmpty() ? r.device : QStringLiteral("wireless ") + r.wireless) << ")\n";

        vti->RunSafetyTest(test, nullptr);
        rc = outcome(r, *vti, *test, power, out, err);
    } catch (const MeasureUsage& u) {
        err << "quorin-host: measure: " << vtiaccess::terminalText(u.text) << "\n";
        rc = 2;
    } catch (const com::Error& e) {
        err << "quorin-host: measure: "
            << vtiaccess::terminalText(e.description().isEmpty() ? QStringLiteral("the test was stopped") : e.description()) << " ("
            << e.numberText() << ")";
        if (!r.device.isEmpty()) err << "; device " << vtiaccess::terminalText(r.device);
        if (!r.wireless.isEmpty()) err << "; wireless " << vtiaccess::terminalText(r.wireless);
        err << "\n";
        rc = 1;
    }
    if (vti && vti->State() != evsClosed) com::skip("CmdMeasure::measure", [&] { vti->EndRemote(nullptr); });
    out.flush();
    return rc;
}
