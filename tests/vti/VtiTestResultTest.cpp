/*
 * Feeds reply texts of the analyzer to COrvTestResult and checks what it makes of them: value,
 * over-range mark, state, suffix and number of decimals. One table reads replies without naming a
 * test unit, a second scales them to the unit of the test, and single tests cover what survives
 * from one reply to the next on the same object. The suffix is translated through the host's
 * language service, so tests that call SetResult first install the host fakes, which also record
 * the translation calls and can make them fail.
 */
#include "VtiTypesFakes.h"
#include "quorinORV480vti/COrvTestResult.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

using vtifakes::ScopedHostFakes;

// One captured reply of a read command, parsed into a new result.
struct ReadingReplyRow {
    const char* name;
    const char* reply;
    // Chooses the suffix. Numbers outside the known kinds, such as 3 or -1, still give a completed
    // reading but no suffix.
    int32_t measType;
    // Matters for the reply !32: after mread or zero the state becomes etsOverflow, after read it
    // is etsCompleted. The comparison is case-sensitive, so MREAD counts as another command.
    const char* command;
    float value;
    // The over-range mark, "OL" after the reply !32 and empty otherwise.
    const char* valueUnknown;
    EOrvTestState state;
    const char* suffix; // the English suffix, or empty
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in messages instead
// of the raw bytes of the struct.
void PrintTo(const ReadingReplyRow& row, std::ostream* os) { *os << row.name; }

class VtiReadingTest : public ::testing::TestWithParam<ReadingReplyRow> { };

TEST_P(VtiReadingTest, ParsesTheReply)
{
    const ReadingReplyRow& row = GetParam();
    ScopedHostFakes fakes;
    auto result = com::make<COrvTestResult>();
    // No test unit is passed, so milliampere become microampere and other units keep their number:
    // 1.5 mA gives 1500, while 1.2 A stays 1.2.
    result->SetResult(QString::fromUtf8(row.reply), row.measType, QString::fromUtf8(row.command));
    EXPECT_FLOAT_EQ(result->Value(), row.value);
    EXPECT_EQ(result->ValueUnknown(), QString::fromUtf8(row.valueUnknown));
    EXPECT_EQ(result->State(), row.state);
    EXPECT_EQ(result->UnitSuffix(), QString::fromUtf8(row.suffix));
    // Runs over the translations that were asked for. Replies that yield no suffix may leave the
    // list empty, and then nothing is checked here.
    for (const auto& call : fakes.language().calls) {
        EXPECT_EQ(call.plugInId, QStringLiteral("ORV480"));
        EXPECT_TRUE(call.params.isEmpty());
    }
}

// The whole reply has to be a number with an optional known unit; anything left over makes it no
// reading. Blanks within the number are skipped, so "1 234.5 uA" is 1234.5, and D works as an
// exponent letter like E. A number too small to hold becomes a completed 0, whereas one too large
// is refused. Volts measured as AC+DC carry no suffix, though volts measured as AC or DC do.
const ReadingReplyRow kReadings[] = {
    // Good readings.
    {"PlainNumber", "12.5", emt_ACDC, "mread", 12.5f, "", etsCompleted, "AC+DC"},
    {"Microampere", "12.5 uA", emt_ACDC, "mread", 12.5f, "", etsCompleted, "AC+DC"},
    {"LeadingBlanks", "  \t 12.5uA", emt_ACDC, "mread", 12.5f, "", etsCompleted, "AC+DC"},
    {"Milliampere", "1.5 mA", emt_ACDC, "mread", 1500.0f, "", etsCompleted, "AC+DC"},
    {"MilliampereAnyCase", "1.5 MA", emt_AC, "mread", 1500.0f, "", etsCompleted, "AC"},
    {"MilliampereDc", "0.25mA", emt_DC, "mread", 250.0f, "", etsCompleted, "DC"},
    {"Volts", "230.1 V", emt_ACDC, "mread", 230.1f, "", etsCompleted, ""},
    {"VoltsLowerCase", "230.1 v", emt_ACDC, "mread", 230.1f, "", etsCompleted, ""},
    {"VoltsAc", "230.1 V", emt_AC, "mread", 230.1f, "", etsCompleted, "AC"},
    {"VoltsDc", "12.0 V", emt_DC, "read", 12.0f, "", etsCompleted, "DC"},
    {"Ohm", "0.123 Ohm", emt_ACDC, "mread", 0.123f, "", etsCompleted, "AC+DC"},
    {"MegaOhm", "550.0 MOhm", emt_ACDC, "mread", 550.0f, "", etsCompleted, "AC+DC"},
    {"UnknownMeasTypeNoSuffix", "12.5", 3, "mread", 12.5f, "", etsCompleted, ""},
    {"NegativeMeasTypeNoSuffix", "12.5", -1, "mread", 12.5f, "", etsCompleted, ""},
    {"Negative", "-0.4 uA", emt_ACDC, "mread", -0.4f, "", etsCompleted, "AC+DC"},
    {"BlankAfterSign", "- 7", emt_ACDC, "mread", -7.0f, "", etsCompleted, "AC+DC"},
    {"Plus", "+3", emt_ACDC, "mread", 3.0f, "", etsCompleted, "AC+DC"},
    {"Exponent", "1.2E3 MOhm", emt_ACDC, "mread", 1200.0f, "", etsCompleted, "AC+DC"},
    {"NegativeExponentMilli", "1.5e-3 mA", emt_ACDC, "mread", 1.5f, "", etsCompleted, "AC+DC"},
    {"DoubleExponentLetter", "2D2", emt_ACDC, "mread", 200.0f, "", etsCompleted, "AC+DC"},
    {"PointFirst", ".5", emt_ACDC, "mread", 0.5f, "", etsCompleted, "AC+DC"},
    {"PointLast", "5.", emt_ACDC, "mread", 5.0f, "", etsCompleted, "AC+DC"},
    {"BlanksInsideTheNumber", "1 234.5 uA", emt_ACDC, "mread", 1234.5f, "", etsCompleted, "AC+DC"},
    {"TwentyDigits", "99999999999999999999", emt_ACDC, "mread", 1e20f, "", etsCompleted, "AC+DC"},
    {"TinyIsZero", "1e-400", emt_ACDC, "mread", 0.0f, "", etsCompleted, "AC+DC"},
    {"TrailingBlanks", "8 uA  ", emt_ACDC, "mread", 8.0f, "", etsCompleted, "AC+DC"},
    {"Ampere", "1.2 A", emt_ACDC, "mread", 1.2f, "", etsCompleted, "AC+DC"},
    // Replies that carry no reading: never a completed 0, never the number read as far as it goes.
    {"Garbage", "abc", emt_ACDC, "mread", 0.0f, "", etsNotPerformed, ""},
    {"UnitOnly", "uA", emt_ACDC, "mread", 0.0f, "", etsNotPerformed, ""},
    {"SignOnly", "-", emt_ACDC, "mread", 0.0f, "", etsNotPerformed, ""},
    {"PointOnly", ".", emt_ACDC, "mread", 0.0f, "", etsNotPerformed, ""},
    {"BareExponentLetter", "1.5E", emt_ACDC, "mread", 0.0f, "", etsNotPerformed, ""},
    {"SecondPoint", "12.5.3", emt_ACDC, "mread", 0.0f, "", etsNotPerformed, ""},
    {"CommaDecimal", "1,5 mA", emt_ACDC, "mread", 0.0f, "", etsNotPerformed, ""},
    {"CommaNoUnit", "12,5", emt_ACDC, "mread", 0.0f, "", etsNotPerformed, ""},
    {"HexIsNotRead", "0x10", emt_ACDC, "mread", 0.0f, "", etsNotPerformed, ""},
    {"AmpersandHexIsNotRead", "&H10", emt_ACDC, "mread", 0.0f, "", etsNotPerformed, ""},
    {"NanIsNotRead", "NaN uA", emt_ACDC, "mread", 0.0f, "", etsNotPerformed, ""},
    {"InfIsNotRead", "inf V", emt_ACDC, "mread", 0.0f, "", etsNotPerformed, ""},
    {"UnknownUnit", "12 kV", emt_ACDC, "mread", 0.0f, "", etsNotPerformed, ""},
    {"ErrorAfterTheUnit", "12 uA!22", emt_ACDC, "mread", 0.0f, "", etsNotPerformed, ""},
    {"TwoReadings", "12 uA 13 uA", emt_ACDC, "mread", 0.0f, "", etsNotPerformed, ""},
    {"OtherErrorReply", "!22", emt_ACDC, "read", 0.0f, "", etsNotPerformed, ""},
    {"NotReadyReply", "!37", emt_ACDC, "mread", 0.0f, "", etsNotPerformed, ""},
    {"OutOfRangeWithTrailingText", "!32 ", emt_ACDC, "mread", 0.0f, "", etsNotPerformed, ""},
    {"ControlCharacters", "\x1b[2J12 uA", emt_ACDC, "mread", 0.0f, "", etsNotPerformed, ""},
    // Empty, overflow and out of range.
    {"Empty", "", emt_ACDC, "mread", 0.0f, "", etsNotPerformed, ""},
    {"Overflow", "!21", emt_ACDC, "mread", 0.0f, "", etsOverflow, ""},
    {"OutOfRangeAfterRead", "!32", emt_ACDC, "read", 0.0f, "OL", etsCompleted, "AC+DC"},
    {"OutOfRangeAfterMread", "!32", emt_ACDC, "mread", 0.0f, "OL", etsOverflow, "AC+DC"},
    {"OutOfRangeAfterZero", "!32", emt_DC, "zero", 0.0f, "OL", etsOverflow, "DC"},
    {"OutOfRangeCommandCaseCounts", "!32", emt_ACDC, "MREAD", 0.0f, "OL", etsCompleted, "AC+DC"},
    // Numbers a Single cannot hold: the reading is not taken.
    {"TooLargeForSingle", "1e39", emt_ACDC, "mread", 0.0f, "", etsNotPerformed, ""},
    {"TooLargeForDouble", "1e400", emt_ACDC, "mread", 0.0f, "", etsNotPerformed, ""},
    {"NegativeTooLarge", "-5e38 uA", emt_ACDC, "mread", 0.0f, "", etsNotPerformed, ""},
    // The value is taken, then overflows when milliampere become microampere.
    {"MilliampereOverflow", "3.4e38 mA", emt_ACDC, "mread", 3.4e38f, "", etsNotPerformed, ""},
};

// GoogleTest builds the case names from the row names, which must therefore be unique and consist
// of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Replies, VtiReadingTest, ::testing::ValuesIn(kReadings),
    [](const ::testing::TestParamInfo<ReadingReplyRow>& info) { return std::string(info.param.name); });

// A reply in the test's unit or another unit of the same quantity, read in the test's unit.
struct ScaledRow {
    const char* name;
    const char* reply;
    // The unit the value is wanted in. It also fixes the quantity: a reply in a unit of another
    // quantity is refused.
    const char* testUnit;
    // Compared for completed rows; the 0 in the refused rows is just a filler.
    float value;
    EOrvTestState state;
};

void PrintTo(const ScaledRow& row, std::ostream* os) { *os << row.name; }

class VtiReadingUnitTest : public ::testing::TestWithParam<ScaledRow> { };

TEST_P(VtiReadingUnitTest, ScalesToTheTestsUnit)
{
    const ScaledRow& row = GetParam();
    ScopedHostFakes fakes;
    auto result = com::make<COrvTestResult>();
    result->SetResult(QString::fromUtf8(row.reply), emt_DC, QStringLiteral("mread"), QString::fromUtf8(row.testUnit));
    EXPECT_EQ(result->State(), row.state);
    // For a refused reply the state is what counts, so its value is not compared.
    if (row.state == etsCompleted) {
        EXPECT_FLOAT_EQ(result->Value(), row.value);
    }
}

// The factor is the size of the reply's unit divided by that of the test's unit: 550000 kOhm is
// 5.5e8 Ohm and so 550 MOhm, and 1500 mA on an ampere test is 1.5. Letter case decides between
// mOhm and MOhm, which differ by a factor of 1e9, but not for currents, where MA is read as
// milliampere. Negative currents and voltages are kept, negative resistances refused.
const ScaledRow kScaledRows[] = {
    // Currents on a microampere test.
    {"AmpereOnMicroampere", "0.0006 A", "uA", 600.0f, etsCompleted},
    {"MilliampereOnMicroampere", "0.045 mA", "uA", 45.0f, etsCompleted},
    {"MilliampereAllCapitals", "1.5 MA", "uA", 1500.0f, etsCompleted},
    {"MicroampereOnMicroampere", "45 uA", "uA", 45.0f, etsCompleted},
    {"MicroSign", "45 \u00B5A", "uA", 45.0f, etsCompleted},
    {"NoUnitIsTheTestsUnit", "45", "uA", 45.0f, etsCompleted},
    {"NegativeCurrentStays", "-600 uA", "uA", -600.0f, etsCompleted},
    // A current on an ampere test (equipment current).
    {"MilliampereOnAmpere", "1500 mA", "A", 1.5f, etsCompleted},
    // Voltages.
    {"MillivoltOnVolt", "230100 mV", "V", 230.1f, etsCompleted},
    {"KilovoltOnVolt", "0.25 kV", "V", 250.0f, etsCompleted},
    {"NegativeVoltageStays", "-12 V", "V", -12.0f, etsCompleted},
    // Resistances.
    {"MilliohmOnOhm", "105 mOhm", "Ohm", 0.105f, etsCompleted},
    {"KiloohmOnMegaohm", "550000 kOhm", "MOhm", 550.0f, etsCompleted},
    {"GigaohmOnMegaohm", "1.2 GOhm", "MOhm", 1200.0f, etsCompleted},
    {"OhmOnMegaohm", "2000000 Ohm", "MOhm", 2.0f, etsCompleted},
    {"OhmSign", "0.105 \u2126", "Ohm", 0.105f, etsCompleted},
    {"MegaohmOnOhm", "1 MOhm", "Ohm", 1.0e6f, etsCompleted},
    // Units of another quantity, and a resistance below nothing, are no reading.
    {"VoltsOnMicroampere", "12 V", "uA", 0.0f, etsNotPerformed},
    {"OhmOnMicroampere", "12 Ohm", "uA", 0.0f, etsNotPerformed},
    {"AmpereOnOhm", "0.1 A", "Ohm", 0.0f, etsNotPerformed},
    {"NegativeResistance", "-0.4 Ohm", "Ohm", 0.0f, etsNotPerformed},
    {"NegativeInsulation", "-550 MOhm", "MOhm", 0.0f, etsNotPerformed},
    {"UnknownPrefix", "12 xA", "uA", 0.0f, etsNotPerformed},
    {"Garbage", "abc", "uA", 0.0f, etsNotPerformed},
    {"CommaDecimal", "12,5 uA", "uA", 0.0f, etsNotPerformed},
    {"NotANumber", "nan uA", "uA", 0.0f, etsNotPerformed},
};

// A row added to the table becomes a test case of its own under its name.
INSTANTIATE_TEST_SUITE_P(Units, VtiReadingUnitTest, ::testing::ValuesIn(kScaledRows),
    [](const ::testing::TestParamInfo<ScaledRow>& info) { return std::string(info.param.name); });

// The digits after the point that the analyzer sent stay with the reading, counted in the unit of
// its value: what a report prints is what the analyzer measured, neither rounded nor padded.
TEST(VtiTestResultTest, KeepsTheDigitsTheAnalyzerSent)
{
    ScopedHostFakes fakes;
    struct Row {
        const char* reply;
        const char* testUnit; // empty: as the session reads a lead zeroing
        // -1 stands for a reply that gave no number.
        int32_t decimals;
    };
    // The count is the digits after the point, less the power of ten by which exponent and unit
    // scale the number, and not below 0. 0.0123 mA has 4 digits and is multiplied by 1000, so 12.3
    // uA keeps 1. 450 mOhm has none and is divided by 1000, so 0.450 Ohm has 3. 1.5 mA would come
    // to -2 and gives 0. For 1.25E-1 the exponent adds one digit to the two, giving 3, as in
    // 0.125.
    const Row rows[] = {
        {"50.04 uA", "uA", 2},
        {"0.450 Ohm", "Ohm", 3},
        {"0.45 Ohm", "Ohm", 2},
        {"550 MOhm", "MOhm", 0},
        {"550.0 MOhm", "MOhm", 1},
        {"450 mOhm", "Ohm", 3},
        {"0.0123 mA", "uA", 1},
        {"1.5 mA", "uA", 0},
        {"1.2E3 MOhm", "MOhm", 0},
        {"1.25E-1 Ohm", "Ohm", 3},
        {"0.012 Ohm", "", 3},
        {"0.01234 mA", "", 2},
        {"!32", "Ohm", -1},
        {"!21", "uA", -1},
        {"12 V", "uA", -1},
        {"", "uA", -1},
    };
    // A new result for each row, so that the digits of one reply cannot pass for those of the
    // next.
    for (const Row& row : rows) {
        auto result = com::make<COrvTestResult>();
        result->SetResult(QString::fromUtf8(row.reply), emt_DC, QStringLiteral("read"), QString::fromUtf8(row.testUnit));
        EXPECT_EQ(result->Decimals(), row.decimals) << row.reply << " in " << row.testUnit;
    }
}

TEST(VtiTestResultTest, StartsEmpty)
{
    auto result = com::make<COrvTestResult>();
    EXPECT_EQ(result->Value(), 0.0f);
    EXPECT_TRUE(result->ValueUnknown().isEmpty());
    EXPECT_EQ(result->State(), etsNotPerformed);
    EXPECT_TRUE(result->UnitSuffix().isEmpty());
    // -1 keeps "no digits known" apart from 0, which is a reading without decimals such as 550
    // MOhm.
    EXPECT_EQ(result->Decimals(), -1);
}

TEST(VtiTestResultTest, OverflowAndOutOfRangeKeepTheEarlierValue)
{
    ScopedHostFakes fakes;
    // The same object takes all the replies below, and each step relies on what the previous one
    // left, so their order matters.
    auto result = com::make<COrvTestResult>();
    result->SetResult(QStringLiteral("5 uA"), emt_AC, QStringLiteral("mread"));
    // These two must hold before the rest means anything: later checks look for this 5 to survive
    // and for this suffix to be cleared.
    ASSERT_EQ(result->Value(), 5.0f);
    ASSERT_EQ(result->UnitSuffix(), QStringLiteral("AC"));

    // An overflow reply changes the state and clears the suffix but does not touch the value, so
    // Value alone does not tell whether the last reply was a reading.
    result->SetResult(QStringLiteral("!21"), emt_AC, QStringLiteral("mread"));
    EXPECT_EQ(result->State(), etsOverflow);
    EXPECT_EQ(result->Value(), 5.0f);
    EXPECT_TRUE(result->UnitSuffix().isEmpty()); // cleared before the reply is looked at

    // Out of range adds the "OL" text and likewise leaves the old number in place.
    result->SetResult(QStringLiteral("!32"), emt_AC, QStringLiteral("mread"));
    EXPECT_EQ(result->Value(), 5.0f);
    EXPECT_EQ(result->ValueUnknown(), QStringLiteral("OL"));

    // A later reading sets the value; the over-range mark stays.
    result->SetResult(QStringLiteral("7 uA"), emt_AC, QStringLiteral("mread"));
    EXPECT_EQ(result->Value(), 7.0f);
    EXPECT_EQ(result->ValueUnknown(), QStringLiteral("OL"));
    EXPECT_EQ(result->State(), etsCompleted);

    // An empty reply, as after a reply that did not come, resets the state while the 7 from before
    // is still there. Callers must look at State before they use Value.
    result->SetResult(QString(), emt_AC, QStringLiteral("mread"));
    EXPECT_EQ(result->State(), etsNotPerformed);
    EXPECT_EQ(result->Value(), 7.0f);
}

TEST(VtiTestResultTest, SetStateChangesOnlyTheState)
{
    ScopedHostFakes fakes;
    auto result = com::make<COrvTestResult>();
    result->SetResult(QStringLiteral("1.5 mA"), emt_DC, QStringLiteral("mread"));
    // The state is set from outside, without a new reply; value and suffix stay as the last
    // SetResult left them, so going back to completed below needs no second parse.
    result->SetState(etsAborted);
    EXPECT_EQ(result->State(), etsAborted);
    EXPECT_EQ(result->Value(), 1500.0f);
    EXPECT_EQ(result->UnitSuffix(), QStringLiteral("DC"));
    result->SetState(etsCompleted);
    EXPECT_EQ(result->State(), etsCompleted);
}

TEST(VtiTestResultTest, TheSuffixIsTranslatedWithItsLanguageId)
{
    ScopedHostFakes fakes;
    auto result = com::make<COrvTestResult>();
    // The text handed to the translator is the language id, two colons and the English words. A
    // changed id or separator would miss the translation, so the exact string is compared.
    const std::pair<int32_t, const char*> rows[] = {{emt_ACDC, "21102::AC+DC"}, {emt_AC, "21100::AC"}, {emt_DC, "21101::DC"}};
    for (const auto& [meas, text] : rows) {
        // Empties the record so that the count below covers this reply alone; without it the
        // second row would see two calls.
        fakes.language().calls.clear();
        // A reply without a unit is used because AC+DC volts ask for no suffix, and the first row
        // would then record no call.
        result->SetResult(QStringLiteral("1"), meas, QStringLiteral("read"));
        ASSERT_EQ(fakes.language().calls.size(), 1u) << meas;
        EXPECT_EQ(fakes.language().calls[0].text, QString::fromUtf8(text));
    }
}

// A failed translation leaves the state at 0 and raises nothing; the value read stays.
TEST(VtiTestResultTest, AFailedTranslationLeavesTheStateNotPerformed)
{
    ScopedHostFakes fakes;
    // Makes the fake language service fail, so that the error arises inside SetResult, after a
    // reply that is itself a good number.
    fakes.language().fail = true;
    auto result = com::make<COrvTestResult>();
    EXPECT_NO_THROW(result->SetResult(QStringLiteral("12.5"), emt_ACDC, QStringLiteral("mread")));
    EXPECT_EQ(result->State(), etsNotPerformed);
    // Here a valid number stands beside a state that says not performed, so again the state
    // decides whether the number may be used.
    EXPECT_EQ(result->Value(), 12.5f);
    EXPECT_TRUE(result->UnitSuffix().isEmpty());
    // Without a suffix to translate the reading completes.
    result->SetResult(QStringLiteral("12.5 V"), emt_ACDC, QStringLiteral("mread"));
    // AC+DC volts have no suffix, so the failing service is not needed and the reading completes
    // although the fake still fails.
    EXPECT_EQ(result->State(), etsCompleted);
}

TEST(VtiTestResultTest, ReadingValueRefusesWhatIsNoReading)
{
    // ReadingValue works in double precision, so 1e308 passes here, while SetResult refuses what a
    // Single cannot hold, such as 1e39.
    EXPECT_EQ(COrvTestResult::ReadingValue(QStringLiteral("1e308")), 1e308);
    // Too small for a double is a reading of 0, not a refusal.
    EXPECT_EQ(COrvTestResult::ReadingValue(QStringLiteral("1e-500 Ohm")), 0.0);
    // Blanks are skipped even around the exponent letter: "1.5 e 2" is 1.5e2, which is 150.
    EXPECT_EQ(COrvTestResult::ReadingValue(QStringLiteral("1.5 e 2 V")), 150.0);
    // The unit is recognised but not applied: 20 mA gives 20 here, and scaling to 20000 uA is left
    // to SetResult.
    EXPECT_EQ(COrvTestResult::ReadingValue(QStringLiteral("2e+1mA")), 20.0);
    // Nothing to read, numbers beyond a double on either side of zero, and text after the number
    // or its unit must all give no value. The last entry is a reading followed by the start of a
    // second line; taking the 7 from it would hide that two replies ran together.
    for (const char* reply : {"", " ", "1e309", "-1e309", "2e+1x", "1.5 mA extra", "7 uA\r\n8"})
        EXPECT_FALSE(COrvTestResult::ReadingValue(QString::fromUtf8(reply))) << reply;
}

} // namespace
