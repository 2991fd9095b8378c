/*
 * Holds one test as a pair of test code and power configuration, and decides from a rule table
 * whether the two go together. Initialize and Load both store the pair and pass it through
 * validate, which also resets the lead number; a lead number set by the caller must therefore come
 * afterwards. BuildMicroSequence hands the pair, the applied-part texts and the options to
 * CMicroSequence. Units and formats come from the string table by test code, and the static
 * functions give the same answers without an object.
 */
#include "COrvSafetyTest.h"

#include "MError.h"
#include "MResources.h"
#include "hostapi/Host.h"
#include "hostapi/IXmlDocument.h"
#include "hostapi/IXmlElement.h"
#include "platform/Vb.h"

#include <array>

namespace {

const QString kSafetyTestSource = QStringLiteral("COrvSafetyTest");
const QString kElement = QStringLiteral("ORV480Test");

// Valid for 0 to 31; listed checks that range before it shifts by a value from outside.
constexpr uint32_t bit(int pc) { return 1u << pc; }

// Per test code: the power configurations it may run with and its starting lead number. "Any
// except" rows admit every other value, also values outside the enum.
struct TestRule {
    // Turns the meaning of configs round: true makes the set a list of forbidden configurations,
    // false a list of permitted ones.
    bool anyExcept;
    uint32_t configs; // bit n = power configuration n (0 to 16)
    int16_t leadNo;
};

constexpr uint32_t kOffOnly = bit(epcOff);
// The position is the test code minus 1, so code 17 uses index 16 and rows must not be reordered.
// Row 8 is an exclusion row: epcOff, epcOE and epcOERM are refused, while epcNC is accepted.
constexpr std::array<TestRule, 24> kRules {{
    {false, bit(epcMainsL1L2) | bit(epcMainsL1Gnd) | bit(epcMainsL2Gnd), ORV_LEAD_NONE}, // 1 mains
    {false, kOffOnly, ORV_LEAD_NONE}, // 2 protective earth
    {false, kOffOnly, ORV_LEAD_NONE}, // 3 insulation mins
    {false, kOffOnly, ORV_LEAD_NONE}, // 4 apins
    {false, kOffOnly, ORV_LEAD_NONE}, // 5 inse
    {false, kOffOnly, ORV_LEAD_NONE}, // 6 insb
    {false, kOffOnly, ORV_LEAD_NONE}, // 7 insd
    {true, bit(epcOff) | bit(epcOE) | bit(epcOERM), ORV_LEAD_NONE}, // 8 earth leakage
    {true, kOffOnly, ORV_LEAD_FIRST}, // 9 enclosure leakage
    {true, kOffOnly, ORV_LEAD_ALL}, // 10 patient leakage
    {true, kOffOnly, ORV_LEAD_FIRST}, // 11 patient auxiliary
    {false, bit(epcNC) | bit(epcNCRM), ORV_LEAD_ALL}, // 12 mains on applied part
    {false, kOffOnly, ORV_LEAD_NONE}, // 13 point-to-point voltage
    {false, kOffOnly, ORV_LEAD_NONE}, // 14 point-to-point resistance
    {false, kOffOnly, ORV_LEAD_NONE}, // 15 point-to-point leakage
    {false, bit(epcNC), ORV_LEAD_NONE}, // 16 equipment current
    {false, bit(epcOffOE) | bit(epcOff), ORV_LEAD_ALL}, // 17 alternative equipment
    {false, bit(epcOff) | bit(epcNC) | bit(epcOE) | bit(epcNCRM) | bit(epcOERM), ORV_LEAD_ALL}, // 18 differential
    {false, bit(epcNC) | bit(epcOE) | bit(epcNCRM) | bit(epcOERM), ORV_LEAD_ALL}, // 19 direct equipment
    {false, bit(epcNC) | bit(epcNCRM), ORV_LEAD_ALL}, // 20 direct applied part
    {true, kOffOnly, ORV_LEAD_ALL}, // 21 accessible leakage
    {false, bit(epcOff) | bit(epcNC) | bit(epcOE) | bit(epcNCRM) | bit(epcOERM), ORV_LEAD_ALL}, // 22 alternative applied part
    {true, kOffOnly, ORV_LEAD_NONE}, // 23 accessible voltage
    {false, bit(epcNC), ORV_LEAD_NONE}, // 24 ECG
}};

// Returns null for codes outside the table; callers must test for it before they use the row.
const TestRule* ruleOf(int32_t testCode)
{
    if (testCode < etcMains || testCode > etcECGTest) return nullptr;
    return &kRules[size_t(testCode - 1)];
}

// The range check comes first because shifting a 32-bit value by a negative count or by 32 and
// more is undefined. An outside value counts as not listed, so 40 is refused by a permitting row
// and accepted by an excluding one.
bool listed(uint32_t configs, int32_t pc) { return pc >= 0 && pc < 32 && (configs & bit(pc)) != 0; }

// Only test codes have units and formats; the neighbouring ids hold headings and other texts.
QString codeResource(int32_t base, int32_t testCode)
{
    // For code 24 the ids are 8124 for the format and 8224 for the unit. A missing resource gives
    // the same empty string as a code out of range.
    if (testCode < etcMains || testCode > etcECGTest) return {};
    return MResources::LoadResString(int64_t(base) + testCode).value_or(QString());
}

} // namespace

// Several configurations share a phase. Those without a case here, such as the mains
// configurations of test 1, give 0.
EOrvPowerPhase COrvSafetyTest::PhaseOf(int32_t powerConfig)
{
    switch (powerConfig) {
    case epcOffOE:
    case epcOff: return eppPowerOff;
    case epcNC:
    case epcOE: return eppNormal;
    case epcON: return eppOpenNeutral;
    case epcONRM: return eppOpenNeutralRev;
    case epcNCRM:
    case epcOERM: return eppReversed;
    default: return EOrvPowerPhase(0);
    }
}

bool COrvSafetyTest::IsAllowed(int32_t testCode, int32_t powerConfig)
{
    const TestRule* rule = ruleOf(testCode);
    if (!rule) return false;
    return rule->anyExcept ? !listed(rule->configs, powerConfig) : listed(rule->configs, powerConfig);
}

std::optional<int16_t> COrvSafetyTest::DefaultLeadNo(int32_t testCode)
{
    const TestRule* rule = ruleOf(testCode);
    if (!rule) return std::nullopt;
    return rule->leadNo;
}

QString COrvSafetyTest::UnitOf(int32_t testCode) { return codeResource(8200, testCode); }
QString COrvSafetyTest::ValueFormatOf(int32_t testCode) { return codeResource(8100, testCode); }

QString COrvSafetyTest::ReadingUnitOf(int32_t testCode)
{
    if (testCode == etcAccVoltage) return QStringLiteral("V");
    return UnitOf(testCode);
}

// The range comparison relies on the insulation codes being consecutive; a code inserted between
// them would count as an insulation test.
bool COrvSafetyTest::PassesByBeingHigh(int32_t testCode) { return testCode >= etcIRMains && testCode <= etcIRAppl2N; }

// An absent unit is returned as an invalid QVariant, so the caller can tell it from a text.
QVariant COrvSafetyTest::Unit()
{
    const QString unit = UnitOf(m_testCode);
    return unit.isEmpty() ? QVariant() : QVariant(unit);
}

QVariant COrvSafetyTest::ValueFormat()
{
    const QString format = ValueFormatOf(m_testCode);
    return format.isEmpty() ? QVariant() : QVariant(format);
}

// This list is separate from the lead numbers in kRules: the differential test also starts with
// ORV_LEAD_ALL but is no lead test here.
bool COrvSafetyTest::IsLeadTest()
{
    return m_testCode == etcEnclLeak || m_testCode == etcPatLeak || m_testCode == etcPatAux || m_testCode == etcMAP;
}

// The lead number is set even when the pair is then refused, so the error that follows reports the
// code's default. An unknown code leaves the old lead number in place.
bool COrvSafetyTest::validate()
{
    if (const auto lead = DefaultLeadNo(m_testCode)) m_leadNo = *lead;
    return IsAllowed(m_testCode, m_powerConfig);
}

// The pair is stored before it is checked, so after an error the object still holds the refused
// values.
void COrvSafetyTest::Initialize(EOrvTestCode testCode, EOrvPowerConfiguration powerConfig)
{
    m_testCode = testCode;
    m_powerConfig = powerConfig;
    if (!validate())
        RaiseVtiError(
            errVTI_InvalidTest, kSafetyTestSource, QString(), QVariantList {int32_t(m_testCode), int32_t(m_powerConfig), m_leadNo});
}

// The tag is checked before anything is stored, so a wrong element leaves the object unchanged.
// Applied-part texts are not part of the element and keep their values.
void COrvSafetyTest::Load(const Ptr<IXmlElement>& element)
{
    try {
        com::guardEntry(kSafetyTestSource, [&] {
            if (element->TagName() != kElement) com::raise(kErrWrongElement, kSafetyTestSource);
            m_testCode = EOrvTestCode(vb::cLng(element->GetAttribute(QStringLiteral("ID"))));
            m_powerConfig = EOrvPowerConfiguration(vb::cLng(element->GetAttribute(QStringLiteral("PC"))));
            if (!validate()) com::raise(errVTI_InvalidTest, QString());
        });
    } catch (const com::Error& e) {
        // The error service raises, so a matching case does not run on into the next one; errors
        // without a case of their own reach RaiseErrObject.
        if (e.number() == kErrWrongElement) host::errorService()->RaiseHostError(host::plugInId(), e.number(), kSafetyTestSource, 1);
        if (e.number() == errVTI_InvalidTest)
            host::errorService()->RaiseHostError(
                host::plugInId(), e.number(), kSafetyTestSource, 1, QVariantList {int32_t(m_testCode), int32_t(m_powerConfig), m_leadNo});
        host::errorService()->RaiseErrObject(e, kSafetyTestSource);
    }
}

// Writes the code and the configuration only. A changed lead number is lost: loading the element
// again brings back the code's default. The element is not inserted into the document here.
Ptr<IXmlElement> COrvSafetyTest::Save(const Ptr<IXmlDocument>& document)
{
    try {
        return com::guardEntry(kSafetyTestSource, [&] {
            Ptr<IXmlElement> element = document->CreateElement(kElement);
            if (!element) com::raise(kErrElementNotCreated, kSafetyTestSource);
            element->SetAttribute(QStringLiteral("ID"), QString::number(int32_t(m_testCode)));
            element->SetAttribute(QStringLiteral("PC"), QString::number(int32_t(m_powerConfig)));
            return element;
        });
    } catch (const com::Error& e) {
        if (e.number() == kErrElementNotCreated) host::errorService()->RaiseHostError(host::plugInId(), e.number(), kSafetyTestSource, 1);
        host::errorService()->RaiseErrObject(e, kSafetyTestSource);
        throw; // not reached: the error service raises
    }
}

CMicroSequence COrvSafetyTest::BuildMicroSequence(const Ptr<_COrvTestOptions>& options)
{
    // Filled locally and returned only on success, so the caller gets no partly built sequence.
    CMicroSequence sequence;
    try {
        sequence.Initialize(m_testCode, m_powerConfig, m_ap, m_nap, options);
    } catch (const com::Error& e) {
        com::raise(errVTI_InvalidMuSeq, e.source(), e.description());
    }
    return sequence;
}
