#pragma once

// One safety test of the analyzer: test code, power configuration of the device under test and the
// applied-part selection. Every test element of the plug-in library owns one, loaded from the
// catalogue's ORV480Test element; the session turns it into a micro sequence.

#include "CMicroSequence.h"
#include "OrvTypeLib.h"
#include "_COrvSafetyTest.h"
#include "_COrvTestOptions.h"

class QUORIN_VTI_EXPORT COrvSafetyTest : public com::Object<_COrvSafetyTest> {
public:
    // Host error numbers of Load and Save: wrong element, element not created.
    static constexpr int32_t kErrWrongElement = int32_t(0x8004A3C2u);
    static constexpr int32_t kErrElementNotCreated = int32_t(0x8004A3C3u);

    COrvSafetyTest() = default;

    EOrvTestCode TestCode() override { return m_testCode; }
    EOrvPowerConfiguration PowerConfig() override { return m_powerConfig; }
    EOrvPowerPhase Phase() override { return PhaseOf(m_powerConfig); }
    int16_t LeadNo() override { return m_leadNo; }
    void setLeadNo(int16_t leadNo) override { m_leadNo = leadNo; }
    QString AP() override { return m_ap; }
    void setAP(const QString& ap) override { m_ap = ap; }
    QString NAP() override { return m_nap; }
    void setNAP(const QString& nap) override { m_nap = nap; }
    QVariant Unit() override;
    QVariant ValueFormat() override;
    bool IsLeadTest() override;
    void Initialize(EOrvTestCode testCode, EOrvPowerConfiguration powerConfig) override;
    void Load(const Ptr<IXmlElement>& element) override;
    Ptr<IXmlElement> Save(const Ptr<IXmlDocument>& document) override;

    // For the session: the micro sequence of this test with the session's options. Any failure is
    // raised as errVTI_InvalidMuSeq with the failed error's source and description.
    CMicroSequence BuildMicroSequence(const Ptr<_COrvTestOptions>& options);

    // The rules behind the members, for callers that only have the numbers.
    static EOrvPowerPhase PhaseOf(int32_t powerConfig);
    static bool IsAllowed(int32_t testCode, int32_t powerConfig);
    // The lead number a test code starts with; nullopt outside 1 to 24.
    static std::optional<int16_t> DefaultLeadNo(int32_t testCode);
    // Unit and number format of a test code (string table 8200 / 8100 + code), empty when none.
    static QString UnitOf(int32_t testCode);
    static QString ValueFormatOf(int32_t testCode);
    // The unit a reading of the test code must be in: UnitOf, and volt for the accessible
    // voltage, whose code has no unit resource; empty for the ECG test, which reads no figure.
    static QString ReadingUnitOf(int32_t testCode);
    // Whether a reading of the test code passes by being high (the insulation tests): for these
    // "no resistance measurable" is no reading, never a resistance beyond the range.
    static bool PassesByBeingHigh(int32_t testCode);

private:
    // Sets LeadNo to the code's default and tells whether the pair is allowed.
    bool validate();

    EOrvTestCode m_testCode = EOrvTestCode(0);
    EOrvPowerConfiguration m_powerConfig = EOrvPowerConfiguration(0);
    int16_t m_leadNo = 0;
    QString m_ap;
    QString m_nap;
};
