/*
 * Runs a single safety test through plain integers and strings, translating them into calls on two
 * objects held for the session's life: one for the analyzer connection and its options, one for
 * the test. Options go to the connection object, while the test code, power configuration and
 * applied parts go to the test object. Run brings the two together: it hands the test to the
 * connection, waits for the call to return and copies the outcome into a plain reading. Bad option
 * names and values are refused with an invalid-argument error, before anything is stored.
 */
#include "OrvTestSession.h"

#include "COrvSafetyTest.h"
#include "COrvVti.h"

#include <functional>
#include <map>

// The host's names for what this library's prompts answer and how its readings end.
static_assert(
    int(orv::AnswerContinue) == MTI_ANSWER_CONTINUE && int(orv::AnswerStop) == MTI_ANSWER_STOP && int(orv::AnswerSkip) == MTI_ANSWER_SKIP);
// Run casts the result's state straight to the host's enum, so a number that differs must stop the
// build here instead of misreporting how a reading ended.
static_assert(int(etsNotPerformed) == MTI_NOT_PERFORMED && int(etsCompleted) == MTI_COMPLETED && int(etsAborted) == MTI_ABORTED
    && int(etsOverflow) == MTI_OVER_RANGE);

namespace {

const QString kTestSessionSource = QStringLiteral("OrvTestSession");

[[noreturn]] void refuse(const QString& text) { com::raise(com::E_INVALIDARG, kTestSessionSource, text); }

// Both limits are inclusive and spaces around the number are ignored. Callers cast the result to
// enums or 16-bit integers without a further check, so the limits they pass must fit the target
// type. With limits 1 and 60, " 60 " gives 60, while "61", "1.5" and an empty text raise.
int32_t optionInteger(const QString& name, const QString& value, int32_t low, int32_t high)
{
    bool ok = false;
    const int v = value.trimmed().toInt(&ok);
    if (!ok || v < low || v > high)
        refuse(QStringLiteral("%1 must be a whole number from %2 to %3, not \"%4\"").arg(name).arg(low).arg(high).arg(value));
    return v;
}

bool optionBoolean(const QString& name, const QString& value)
{
    const QString v = value.trimmed().toLower();
    // Automation stores True as -1, so that form counts as true beside 1. Other numbers, such as
    // 2, are refused and not taken as true.
    if (v == QLatin1String("true") || v == QLatin1String("1") || v == QLatin1String("-1") || v == QLatin1String("yes")) return true;
    if (v == QLatin1String("false") || v == QLatin1String("0") || v == QLatin1String("no")) return false;
    refuse(QStringLiteral("%1 must be True or False, not \"%2\"").arg(name, value));
}

// A member of EOrvTestStd by name (with or without its "ets" prefix) or by value.
EOrvTestStd testStandard(const QString& text)
{
    // The keys are lower case because the text is lowered before the lookup.
    static const std::map<QString, EOrvTestStd> names {
        {"etsuserdefined", etsUserDefined},
        {"etsnone", etsNONE},
        {"etsaami", etsAAMI},
        {"ets601", ets601},
        {"ets1010", ets1010},
        {"ets353", ets353},
        {"etsasnz", etsASNZ},
    };
    // Text that reads as a number is treated as a value and is not looked up as a name: "3" gives
    // ets1010. "AAMI" is no number and misses the first lookup, then matches as "etsaami" in the
    // second.
    const QString t = text.trimmed().toLower();
    bool number = false;
    const int v = t.toInt(&number);
    if (number) {
        if (v >= etsUserDefined && v <= etsASNZ) return EOrvTestStd(v);
    } else {
        if (auto it = names.find(t); it != names.end()) return it->second;
        if (auto it = names.find(QStringLiteral("ets") + t); it != names.end()) return it->second;
    }
    refuse(QStringLiteral("unknown test standard \"%1\" (etsUserDefined, etsNONE, etsAAMI, ets601, ets1010, ets353, etsASNZ or -1 to 5)")
               .arg(text));
}

using OptionSetter = std::function<void(_COrvTestOptions&, const QString& name, const QString& value)>;

// The fields of the test options by name (letter case does not matter).
const std::map<QString, OptionSetter>& optionSetters()
{
    // These two helpers build a setter from a pointer to a member function. The limits are those
    // of int16_t, so the cast cannot change the number.
    auto i16 = [](void (_COrvTestOptions::*set)(int16_t)) -> OptionSetter {
        return [set](_COrvTestOptions& o, const QString& n, const QString& v) { (o.*set)(int16_t(optionInteger(n, v, -32768, 32767))); };
    };
    auto b = [](void (_COrvTestOptions::*set)(bool)) -> OptionSetter {
        return [set](_COrvTestOptions& o, const QString& n, const QString& v) { (o.*set)(optionBoolean(n, v)); };
    };
    // Keys must be written in lower case, since HasOption and SetOption lower the name before
    // searching; a key with a capital could not be found. The limits of the enum options repeat
    // the first and last member of each enum, so a new member needs its limit raised here too.
    static const std::map<QString, OptionSetter> setters {
        {"stopbeforenewpc", b(&_COrvTestOptions::setStopBeforeNewPC)},
        {"stopafternewpc", b(&_COrvTestOptions::setStopAfterNewPC)},
        {"delaytimepoweron", i16(&_COrvTestOptions::setDelayTimePowerOn)},
        {"delaytimepoweroff", i16(&_COrvTestOptions::setDelayTimePowerOff)},
        {"teststandard", [](_COrvTestOptions& o, const QString&, const QString& v) { o.setTestStandard(testStandard(v)); }},
        {"pecurrent",
            [](_COrvTestOptions& o, const QString& n, const QString& v) { o.setPECurrent(EPECurrent(optionInteger(n, v, 0, 1))); }},
        {"reswires", [](_COrvTestOptions& o, const QString& n, const QString& v) { o.setResWires(EResWires(optionInteger(n, v, 0, 1))); }},
        {"testvoltage",
            [](_COrvTestOptions& o, const QString& n, const QString& v) { o.setTestVoltage(ETestVoltage(optionInteger(n, v, 0, 1))); }},
        {"meastype", [](_COrvTestOptions& o, const QString& n, const QString& v) { o.setMeasType(EMeasType(optionInteger(n, v, 0, 2))); }},
        {"appliedparts",
            [](_COrvTestOptions& o, const QString& n, const QString& v) { o.setAppliedParts(EAppliedParts(optionInteger(n, v, 0, 2))); }},
        {"maplevel", i16(&_COrvTestOptions::setMapLevel)},
        {"maplimit", i16(&_COrvTestOptions::setMapLimit)},
        {"waveformtype",
            [](_COrvTestOptions& o, const QString& n, const QString& v) { o.setWaveformType(EWaveformType(optionInteger(n, v, 0, 15))); }},
        {"ecgduration", i16(&_COrvTestOptions::setECGDuration)},
        {"totalleakage", b(&_COrvTestOptions::setTotalLeakage)},
        // What a stored configuration keeps (1 to 60 seconds) and what the analyzer takes for its
        // polarity switching time (0 to 99 seconds).
        {"duration", [](_COrvTestOptions& o, const QString& n, const QString& v) { o.setDuration(optionInteger(n, v, 1, 60)); }},
        {"polarityswitchingdelay",
            [](_COrvTestOptions& o, const QString& n, const QString& v) {
                o.setPolaritySwitchingDelay(int16_t(optionInteger(n, v, 0, 99)));
            }},
        {"mapvoltage",
            [](_COrvTestOptions& o, const QString& n, const QString& v) { o.setMAPVoltage(EOrvMAPVoltage(optionInteger(n, v, 0, 1))); }},
        {"mappolarity",
            [](_COrvTestOptions& o, const QString& n, const QString& v) { o.setMAPPolarity(EOrvMAPPolarity(optionInteger(n, v, 0, 1))); }},
        {"mapcurrent",
            [](_COrvTestOptions& o, const QString& n, const QString& v) { o.setMAPCurrent(EOrvMAPCurrent(optionInteger(n, v, 0, 2))); }},
        {"poweroffscreen",
            [](_COrvTestOptions& o, const QString& n, const QString& v) {
                o.setPowerOFFScreen(EOrvPowerOFFScreen(optionInteger(n, v, 0, 1)));
            }},
    };
    return setters;
}

} // namespace

// Both objects are created here and not replaced later, so closing and opening again works on the
// same pair.
OrvTestSession::OrvTestSession() :
    m_vti(com::make<COrvVti>().query<_COrvVti>()), m_test(com::make<COrvSafetyTest>().query<_COrvSafetyTest>())
{
}

// Test codes run from 1 to 24 without a gap, so the last code is also the count. A test added
// after etcECGTest must be named here.
int32_t OrvTestSession::TestCodeCount() { return etcECGTest; }

// Power configurations start at 0, hence the added one: the last is 16 and the count is 17.
int32_t OrvTestSession::PowerConfigurationCount() { return epcAccessOERM + 1; }

// The name is trimmed and lowered exactly as in SetOption, so a name accepted here is also found
// there.
bool OrvTestSession::HasOption(const QString& name) { return optionSetters().count(name.trimmed().toLower()) > 0; }

void OrvTestSession::SetOption(const QString& name, const QString& value)
{
    const auto it = optionSetters().find(name.trimmed().toLower());
    if (it == optionSetters().end()) refuse(QStringLiteral("unknown test option \"%1\"").arg(name));
    // The setter gets the name as the caller wrote it, for use in its error text. It converts the
    // value before it touches the options, so a refused value leaves the old one in place.
    it->second(*m_vti->testOptions(), name, value);
}

// Without a power configuration: normal condition where the code allows it, else the outlet off,
// else the first one it allows.
int32_t OrvTestSession::SelectTest(int32_t testCode, int32_t powerConfig)
{
    // Zero is a real configuration (epcOffOE), so only a negative number means that none was
    // chosen. A chosen one is not replaced by another: if the test refuses it, the error goes to
    // the caller.
    if (powerConfig >= 0) {
        m_test->Initialize(EOrvTestCode(testCode), EOrvPowerConfiguration(powerConfig));
        return powerConfig;
    }
    // The preferred two come first, then all from 0 to 16, so the order is 3, 1, 0, 1, 2, 3 and so
    // on. Trying 3 and 1 again costs only a second refusal. A test that refuses both but accepts 0
    // returns 0.
    std::vector<int32_t> candidates {epcNC, epcOff};
    for (int32_t pc = 0; pc <= epcAccessOERM; ++pc) candidates.push_back(pc);
    for (int32_t pc : candidates)
        // Power configurations are tried in turn: a refusal only means the next one is tried.
        if (com::skip([&] { m_test->Initialize(EOrvTestCode(testCode), EOrvPowerConfiguration(pc)); })) return pc;
    // Reached only after each candidate was refused. The call is made outside the skip so that its
    // error reaches the caller and is not swallowed.
    m_test->Initialize(EOrvTestCode(testCode), epcOff); // raises the test's own error
    return epcOff;
}

void OrvTestSession::SetAppliedParts(const QString& ap, const QString& nap)
{
    m_test->setAP(ap);
    m_test->setNAP(nap);
}

Ptr<IMtiData> OrvTestSession::Open(int32_t port)
{
    m_vti->InitRemote(int16_t(port));
    // The connection can still be closed although InitRemote raised nothing. The caller gets null
    // in that case and must test for it before using the data object.
    if (m_vti->State() == evsClosed) return nullptr;
    return m_vti->MtiData();
}

MtiReading OrvTestSession::Run()
{
    // The result, the unit and the abort flag are read after this call, as they describe the run
    // that has just ended. An error raised by the run leaves this method without a reading.
    m_vti->RunSafetyTest(m_test, nullptr);
    const Ptr<_COrvTestResult> result = m_vti->TestResult();
    MtiReading r;
    r.value = result->Value();
    r.valueUnknown = result->ValueUnknown();
    // The unit is taken from the test but its suffix from the result, so the host needs both
    // fields to label the value.
    r.unit = m_test->Unit().toString();
    r.unitSuffix = result->UnitSuffix();
    r.state = MtiReadingState(result->State());
    r.waveform = m_test->TestCode() == etcECGTest;
    // The abort flag belongs to the connection, not to the result, so a stopped run that raises no
    // error still delivers a reading, marked as stopped.
    r.stopped = m_vti->FlagAbort();
    return r;
}

void OrvTestSession::Close()
{
    // Closing a session that was not opened, or closing it twice, does nothing.
    if (m_vti->State() != evsClosed) m_vti->EndRemote(nullptr);
}
