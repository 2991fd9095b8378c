/*
 * Checks which pairs of test code and power configuration COrvSafetyTest accepts, and the phase,
 * unit, number format and micro sequence it derives from its fields. Initialize stores its values
 * before it raises an error for a refused pair, and many tests rely on that: they swallow the
 * error with com::skip and go on reading the object. Two tables, one row per test code, drive the
 * parameterized tests, and single tests cover unknown codes, start values and error texts.
 * ScopedHostFakes replaces the host and records the text lookups.
 */
#include "VtiTypesFakes.h"
#include "quorinORV480vti/COrvSafetyTest.h"
#include "quorinORV480vti/COrvTestOptions.h"

#include <gtest/gtest.h>
#include <set>

namespace {

using vtifakes::ScopedHostFakes;

// Which power configurations each test code allows, and the lead number it starts with.
struct RuleRow {
    int32_t code;
    // The meaning turns around with anyExcept: either the allowed configurations or the refused
    // ones.
    std::set<int32_t> listed;
    bool anyExcept; // listed are the refused ones; everything else is allowed
    int16_t leadNo;
};

const RuleRow kRules[] = {
    {1, {8, 9, 10}, false, -1},
    {2, {1}, false, -1},
    {3, {1}, false, -1},
    {4, {1}, false, -1},
    {5, {1}, false, -1},
    {6, {1}, false, -1},
    {7, {1}, false, -1},
    {8, {1, 4, 7}, true, -1},
    {9, {1}, true, 1},
    {10, {1}, true, 0},
    {11, {1}, true, 1},
    {12, {3, 6}, false, 0},
    {13, {1}, false, -1},
    {14, {1}, false, -1},
    {15, {1}, false, -1},
    {16, {3}, false, -1},
    {17, {0, 1}, false, 0},
    {18, {1, 3, 4, 6, 7}, false, 0},
    {19, {3, 4, 6, 7}, false, 0},
    {20, {3, 6}, false, 0},
    {21, {1}, true, 0},
    {22, {1, 3, 4, 6, 7}, false, 0},
    {23, {1}, true, -1},
    {24, {3}, false, -1},
};

// GoogleTest finds this by argument type, so it has to stay in the same namespace as RuleRow.
// Failures then show the code and not the raw bytes of the row.
void PrintTo(const RuleRow& row, std::ostream* os) { *os << "code " << row.code; }

class VtiSafetyTestRuleTest : public ::testing::TestWithParam<RuleRow> { };

// Initialize over every power configuration (and values around the enum): valid pairs pass,
// the others raise errVTI_InvalidTest with text 906; both set the code's lead number.
TEST_P(VtiSafetyTestRuleTest, InitializeValidatesThePairAndSetsTheLeadNumber)
{
    const RuleRow& row = GetParam();
    ScopedHostFakes fakes;
    auto test = com::make<COrvSafetyTest>();
    for (int32_t pc = -2; pc <= 18; ++pc) {
        // Code 12 lists 3 and 6, so 3 passes and 4 is refused. Code 8 lists 1, 4 and 7 as
        // exceptions, so 4 is refused, while -2 and 18 pass although they lie outside the enum.
        const bool allowed = row.anyExcept ? !row.listed.count(pc) : row.listed.count(pc) > 0;
        EXPECT_EQ(COrvSafetyTest::IsAllowed(row.code, pc), allowed) << row.code << "/" << pc;
        // No row expects 99, so the check at the end of the loop proves that Initialize wrote the
        // lead number.
        test->setLeadNo(99);
        fakes.language().calls.clear();
        try {
            test->Initialize(EOrvTestCode(row.code), EOrvPowerConfiguration(pc));
            // Reached only when nothing was raised. Together with the check in the handler, this
            // catches both a wrongly accepted pair and a wrongly refused one.
            EXPECT_TRUE(allowed) << row.code << "/" << pc;
        } catch (const com::Error& e) {
            EXPECT_FALSE(allowed) << row.code << "/" << pc;
            EXPECT_EQ(e.number(), errVTI_InvalidTest);
            EXPECT_EQ(e.source(), QStringLiteral("COrvSafetyTest"));
            // The text holds the row's lead number and not 99, so that number must be set before
            // the error is raised.
            EXPECT_EQ(e.description(),
                QStringLiteral("The selected test (TestNo = %1, Power Config = %2, Lead No = %3) is not a "
                               "valid ORV480 test and cannot be performed.")
                    .arg(row.code)
                    .arg(pc)
                    .arg(row.leadNo));
        }
        // Checked after both outcomes, since a refused pair is stored just like a valid one.
        EXPECT_EQ(test->TestCode(), row.code);
        EXPECT_EQ(test->PowerConfig(), pc);
        EXPECT_EQ(test->LeadNo(), row.leadNo) << row.code << "/" << pc;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryTestCode, VtiSafetyTestRuleTest, ::testing::ValuesIn(kRules));

TEST(VtiSafetyTestTest, MainsAtNormalConditionIsRefusedButKeepsItsValues)
{
    ScopedHostFakes fakes;
    auto test = com::make<COrvSafetyTest>();
    EXPECT_NO_THROW(test->Initialize(etcMains, epcMainsL1Gnd));
    EXPECT_EQ(test->LeadNo(), -1);
    // The refused configuration replaces the valid one from the first call and is not rolled back.
    EXPECT_THROW(test->Initialize(etcMains, epcNC), com::Error);
    EXPECT_EQ(test->TestCode(), etcMains);
    EXPECT_EQ(test->PowerConfig(), epcNC);
    EXPECT_EQ(test->LeadNo(), -1);
    const auto& call = fakes.language().calls.back();
    // The three placeholder values arrive as one list argument: code 1, configuration 3, lead
    // number -1.
    EXPECT_EQ(call.params, (QVariantList {QVariant(QVariantList {1, 3, -1})}));
}

TEST(VtiSafetyTestTest, AnUnknownTestCodeLeavesTheLeadNumber)
{
    ScopedHostFakes fakes;
    auto test = com::make<COrvSafetyTest>();
    // 0 and 25 lie just outside the known codes 1 to 24. Such a code is stored although it is
    // refused, but there is no lead number to set for it, so the 7 stays.
    for (int32_t code : {0, 25, -1, 100}) {
        test->setLeadNo(7);
        EXPECT_THROW(test->Initialize(EOrvTestCode(code), epcOff), com::Error) << code;
        EXPECT_EQ(test->LeadNo(), 7);
        EXPECT_EQ(test->TestCode(), code);
    }
}

TEST(VtiSafetyTestTest, StartsEmpty)
{
    auto test = com::make<COrvSafetyTest>();
    EXPECT_EQ(test->TestCode(), 0);
    EXPECT_EQ(test->PowerConfig(), 0);
    EXPECT_EQ(test->LeadNo(), 0);
    EXPECT_TRUE(test->AP().isEmpty());
    EXPECT_TRUE(test->NAP().isEmpty());
    // Code 0 has no unit or format (the ids next to the codes hold headings).
    EXPECT_FALSE(test->Unit().isValid());
    EXPECT_FALSE(test->ValueFormat().isValid());
}

TEST(VtiSafetyTestTest, LeadAndAppliedPartTextsAreStoredUnchanged)
{
    auto test = com::make<COrvSafetyTest>();
    // The lowest 16-bit value has to come back without being cut or changed.
    test->setLeadNo(-32768);
    test->setAP(QStringLiteral("RA,LL/V1/OPEN"));
    // Unlike the device paths of the port map, this text keeps its surrounding blanks.
    test->setNAP(QStringLiteral(" LA "));
    EXPECT_EQ(test->LeadNo(), -32768);
    EXPECT_EQ(test->AP(), QStringLiteral("RA,LL/V1/OPEN"));
    EXPECT_EQ(test->NAP(), QStringLiteral(" LA "));
}

TEST(VtiSafetyTestTest, PhaseOfEachPowerConfiguration)
{
    // Indexed by the configuration value: configuration 2 has phase 3, 6 and 7 share phase 5, and
    // everything from 8 on has phase 0.
    const int32_t expected[] = {1, 1, 3, 2, 2, 4, 5, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    ScopedHostFakes fakes;
    auto test = com::make<COrvSafetyTest>();
    for (int32_t pc = 0; pc <= 16; ++pc) {
        // No test code allows every configuration from 0 to 16, so refusals are expected here. The
        // configuration is stored all the same, which is what Phase needs.
        com::skip([&] { test->Initialize(etcEarthLeak, EOrvPowerConfiguration(pc)); });
        EXPECT_EQ(test->Phase(), expected[pc]) << pc;
    }
    // Values on either side of the table must give 0 and not read past its ends.
    EXPECT_EQ(COrvSafetyTest::PhaseOf(-1), 0);
    EXPECT_EQ(COrvSafetyTest::PhaseOf(17), 0);
    EXPECT_EQ(COrvSafetyTest::PhaseOf(epcMainsL1L2), 0);
}

struct UnitRow {
    int32_t code;
    // A null unit means that the code has neither unit nor format, and both must then come back as
    // invalid variants.
    const char* format;
    const char* unit;
    bool leadTest;
};

void PrintTo(const UnitRow& row, std::ostream* os) { *os << "code " << row.code; }

class VtiUnitFormatTest : public ::testing::TestWithParam<UnitRow> { };

TEST_P(VtiUnitFormatTest, UnitFormatAndLeadTestOfTheCode)
{
    const UnitRow& row = GetParam();
    ScopedHostFakes fakes;
    auto test = com::make<COrvSafetyTest>();
    // Some rows hold refused pairs or unknown codes. The assertion below confirms that the code
    // was stored in spite of the error.
    com::skip([&] { test->Initialize(EOrvTestCode(row.code), epcOff); });
    ASSERT_EQ(test->TestCode(), row.code);
    if (row.unit) {
        EXPECT_EQ(test->Unit(), QVariant(QString::fromUtf8(row.unit)));
        EXPECT_EQ(test->ValueFormat(), QVariant(QString::fromUtf8(row.format)));
    } else {
        EXPECT_FALSE(test->Unit().isValid());
        EXPECT_FALSE(test->ValueFormat().isValid());
    }
    // In the table only codes 9 to 12 are lead tests.
    EXPECT_EQ(test->IsLeadTest(), row.leadTest);
}

INSTANTIATE_TEST_SUITE_P(EveryTestCode, VtiUnitFormatTest,
    ::testing::Values(UnitRow {1, "# ##0.0", "V", false}, UnitRow {2, "# ##0.000", "Ohm", false}, UnitRow {3, "# ##0.0", "MOhm", false},
        UnitRow {4, "# ##0.0", "MOhm", false}, UnitRow {5, "# ##0.0", "MOhm", false}, UnitRow {6, "# ##0.0", "MOhm", false},
        UnitRow {7, "# ##0.0", "MOhm", false}, UnitRow {8, "# ##0", "uA", false}, UnitRow {9, "# ##0", "uA", true},
        UnitRow {10, "# ##0", "uA", true}, UnitRow {11, "# ##0", "uA", true}, UnitRow {12, "# ##0", "uA", true},
        UnitRow {13, "# ##0.0", "V", false}, UnitRow {14, "# ##0.000", "Ohm", false}, UnitRow {15, "# ##0.0", "uA", false},
        UnitRow {16, "#0.0", "A", false}, UnitRow {17, "# ##0", "uA", false}, UnitRow {18, "# ##0", "uA", false},
        UnitRow {19, "# ##0", "uA", false}, UnitRow {20, "# ##0", "uA", false}, UnitRow {21, "# ##0", "uA", false},
        UnitRow {22, "# ##0", "uA", false}, UnitRow {23, nullptr, nullptr, false}, UnitRow {24, nullptr, nullptr, false},
        // Ids that would land on headings or on the other table.
        UnitRow {0, nullptr, nullptr, false}, UnitRow {-100, nullptr, nullptr, false}, UnitRow {-99, nullptr, nullptr, false},
        UnitRow {100, nullptr, nullptr, false}, UnitRow {25, nullptr, nullptr, false}));

TEST(VtiSafetyTestTest, BuildMicroSequenceUsesTheFieldsAndTheOptions)
{
    ScopedHostFakes fakes;
    auto test = com::make<COrvSafetyTest>();
    // Not wrapped in com::skip, so this pair has to be a valid one.
    test->Initialize(etcPatLeak, epcONRM);
    test->setAP(QStringLiteral("RA,LL"));
    test->setNAP(QStringLiteral("LA"));
    auto options = com::make<COrvTestOptions>();
    options->setMeasType(emt_AC);
    const CMicroSequence seq = test->BuildMicroSequence(options);
    // Fixes the length first, so that the positions checked below exist.
    ASSERT_EQ(seq.Count(), 13);
    EXPECT_EQ(seq.Instruction(2), QStringLiteral("earth=c"));
    // Reversed polarity here and the open neutral below both follow from epcONRM.
    EXPECT_EQ(seq.Instruction(3), QStringLiteral("pol=r"));
    EXPECT_EQ(seq.Instruction(5), QStringLiteral("neut=o"));
    // The mode comes from the options object, while the ap and grp entries carry the texts set on
    // the test.
    EXPECT_EQ(seq.Instruction(6), QStringLiteral("mode=ac"));
    EXPECT_EQ(seq.Instruction(8), QStringLiteral("ap=RA,LL"));
    EXPECT_EQ(seq.Instruction(9), QStringLiteral("grp=LA"));
}

TEST(VtiSafetyTestTest, BuildMicroSequenceRaisesInvalidMuSeqWithTheBuildersSourceAndText)
{
    ScopedHostFakes fakes;
    auto test = com::make<COrvSafetyTest>();
    // Code 25 is refused but stored, which lets the builder run with a code that has no micro
    // sequence.
    com::skip([&] { test->Initialize(EOrvTestCode(25), epcOff); });
    try {
        test->BuildMicroSequence(com::make<COrvTestOptions>());
        // Without this the test would pass when nothing is raised.
        FAIL() << "no error";
    } catch (const com::Error& e) {
        EXPECT_EQ(e.number(), errVTI_InvalidMuSeq);
        // The error keeps the builder's source name and is not raised again as COrvSafetyTest.
        EXPECT_EQ(e.source(), QStringLiteral("CMicroSequence"));
        // The doubled backslashes stand for a literal backslash and n in the text, not for line
        // breaks. Both the sequence and the directive are empty, as nothing was found for this
        // code.
        EXPECT_EQ(e.description(),
            QStringLiteral("The micro sequence stored as 8025 is invalid. The test cannot be run.\\n\\n"
                           "Micro sequence: \\nInvalid/missing directive: "));
    }
}

} // namespace
