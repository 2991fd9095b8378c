/*
 * Checks that a test code, a power configuration, two applied-part texts and an options object are
 * turned into the right list of instructions. Most tests are table driven: a row gives the inputs,
 * makeOptions builds the options, Initialize fills the stored template, and expectInstructions
 * compares the result with one text joined by semicolons. The failure tests instead catch the
 * raised error and read the placeholder values that the host fakes recorded, so the fakes must
 * exist before the failing call. The last groups call static CMicroSequence functions that work on
 * one command or code at a time.
 */
#include "VtiTypesFakes.h"
#include "quorinORV480vti/CMicroSequence.h"
#include "quorinORV480vti/COrvSafetyTest.h"
#include "quorinORV480vti/COrvTestOptions.h"

#include <gtest/gtest.h>

namespace {

using vtifakes::ScopedHostFakes;

// Option values for a row; the defaults are those of a new options object.
struct Opts {
    // Rows set these by designated initializers, which must follow the declaration order, as in
    // {.wave = 9, .ecg = 40}; moving a field can stop rows from compiling. The tables show the
    // fallbacks: pe 1 gives eres=high and 7 gives low, wires 1 gives rwire=4 and -1 gives 2,
    // voltage 1 gives ins=low and 3 gives high, meas 1 is ac, 2 is dc and 3 is acdc.
    int32_t pe = 0, wires = 0, voltage = 0, meas = 0, wave = 0;
    // Seconds, in 16 bits, so 32767 is the largest value a row can hold. Multiplied by 1000 that
    // is 32767000, which still fits 32 bits; the overflow rows therefore use duration instead.
    int16_t ecg = 0;
    // Seconds. The default of 2 is why the insulation rows without an explicit duration expect
    // #wait=2000.
    int32_t duration = 2;
    // For mapV, 0 gives map=low and 1 gives map=high; for mapP, 0 gives map=norm and 1 gives
    // map=rev. A value outside these lists leaves the text after the equals sign empty. mapC shows
    // up where an applied-part text itself contains %MC.
    int32_t mapV = 0, mapP = 0, mapC = 0;
};

// Sets each option explicitly, including those a row leaves at its default, so a row's outcome
// depends on Opts and not on what a new options object holds.
Ptr<_COrvTestOptions> makeOptions(const Opts& o)
{
    auto options = com::make<COrvTestOptions>();
    // The casts do no range check. That is intended here: rows pass numbers such as 7 or -1 to see
    // how the sequence builder treats values outside the enums.
    options->setPECurrent(EPECurrent(o.pe));
    options->setResWires(EResWires(o.wires));
    options->setTestVoltage(ETestVoltage(o.voltage));
    options->setMeasType(EMeasType(o.meas));
    options->setWaveformType(EWaveformType(o.wave));
    // Separate from the duration below: the ECG template takes its wait from this one. The
    // EcgDefaults row shows it, expecting #wait=0 although duration is 2 at the same time.
    options->setECGDuration(o.ecg);
    options->setDuration(o.duration);
    options->setMAPVoltage(EOrvMAPVoltage(o.mapV));
    options->setMAPPolarity(EOrvMAPPolarity(o.mapP));
    options->setMAPCurrent(EOrvMAPCurrent(o.mapC));
    return options;
}

// Compares a sequence with its whole expected text, then probes one index past each end. The fatal
// assertion inside returns from this helper but not from the calling test, so statements placed
// after a call still run.
void expectInstructions(const CMicroSequence& seq, const QString& expected)
{
    // Qt keeps empty parts when splitting by default, and the tests rely on it:
    // "#stop=ecg;;#wait=10000" must give an empty instruction between the two others, not be
    // shortened.
    const QStringList want = expected.split(QLatin1Char(';'));
    // Must be fatal, since the loop below indexes want by the sequence's count; a longer sequence
    // would otherwise read past the end of the list.
    ASSERT_EQ(seq.Count(), want.size()) << qPrintable(expected);
    for (int32_t i = 0; i < seq.Count(); ++i) EXPECT_EQ(seq.Instruction(i), want[i]) << "instruction " << i;
    // Count() is the first index past the end. Reading there or at -1 must give an empty string
    // rather than fail. Qt treats null and empty strings as equal in this comparison, so the check
    // does not tell them apart.
    EXPECT_EQ(seq.Instruction(seq.Count()), QString());
    EXPECT_EQ(seq.Instruction(-1), QString());
}

// ---- every template at every power configuration it allows, options at their defaults ----
// AP is a full lead configuration text; templates with "grp=%X;" are filled with and without NAP.

struct PcRow {
    // Number of the template to fill. The failure rows show that the reported template id is this
    // number plus 8000, so code 3 is reported as 8003.
    int32_t code;
    // Kept as a plain integer so that the tables can also carry values with no enum constant.
    int32_t pc;
    // With an empty text the whole grp= instruction disappears instead of staying behind as a bare
    // "grp=", so the sequence is one instruction shorter.
    const char* nap;
    // The complete sequence joined by semicolons, compared instruction by instruction, so order
    // and spelling both count.
    const char* expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the row type's namespace.
// Without it a failing row would be printed as raw bytes.
void PrintTo(const PcRow& row, std::ostream* os) { *os << "code " << row.code << " pc " << row.pc << " nap \"" << row.nap << '"'; }

class VtiTemplatePowerConfigTest : public ::testing::TestWithParam<PcRow> { };

// Runs once per row of kPcRows. Options stay at their defaults, so differences between rows with
// the same code come from pc and nap alone.
TEST_P(VtiTemplatePowerConfigTest, FillsThePowerConfigurationPlaceholders)
{
    const PcRow& row = GetParam();
    // Guards the table itself: a row whose pair is not allowed fails here before any text is
    // compared. It works from the rows towards IsAllowed, so a newly allowed pair needs its own
    // row to be covered.
    ASSERT_TRUE(COrvSafetyTest::IsAllowed(row.code, row.pc));
    CMicroSequence seq;
    // The applied-part text is the same for every row and holds all three slash-separated parts.
    // The expected texts show it unchanged, with OPEN still in place, because AdaptLeadConfig's
    // rewriting is not part of filling a template.
    seq.Initialize(row.code, row.pc, QStringLiteral("RA,LL/V1/OPEN"), QString::fromUtf8(row.nap), makeOptions({}));
    expectInstructions(seq, QString::fromUtf8(row.expected));
}

// In the templates that carry them, earth is o for pc 0, 4 and 7, pol is r for 5, 6 and 7, and
// neut is o for 2 and 5; other values give c, n and c. So {10, 5, "LA"} expects earth=c, pol=r,
// neut=o and grp=LA. Code 1 picks its mains pair from 8, 9 or 10, and code 17 maps 0 to altearth=o
// and 1 to altearth=c. Code 22 has no such instruction, so its rows are identical.
const PcRow kPcRows[] = {
    {1, 8, "", "#stop=bpc;#stop=apc;mains=l1-l2;#stop=apc;#wait=300;#many"},
    {1, 9, "", "#stop=bpc;#stop=apc;mains=l1-gnd;#stop=apc;#wait=300;#many"},
    {1, 10, "", "#stop=bpc;#stop=apc;mains=l2-gnd;#stop=apc;#wait=300;#many"},
    {2, 1, "", "#stop=bpc;#stop=apc;eres=low;#stop=apc;rwire=2;#wait=300;#many"},
    {3, 1, "", "#stop=bpc;#stop=apc;mins;#stop=apc;ins=high;#wait=2000;#many"},
    {4, 1, "", "#stop=bpc;#stop=apc;apins;#stop=apc;ins=high;#wait=2000;#many"},
    {5, 1, "", "#stop=bpc;#stop=apc;inse;#stop=apc;ins=high;#wait=2000;#many"},
    {6, 1, "", "#stop=bpc;#stop=apc;insb;#stop=apc;ins=high;#wait=2000;#many"},
    {7, 1, "", "#stop=bpc;#stop=apc;insd;#stop=apc;ins=high;#wait=2000;#many"},
    {8, 0, "", "#stop=bpc;earthl;pol=n;#stop=apc;neut=c;mode=acdc;ap=RA,LL/V1/OPEN;#stop=apc;mdual=off;#wait=500;#many"},
    {8, 2, "", "#stop=bpc;earthl;pol=n;#stop=apc;neut=o;mode=acdc;ap=RA,LL/V1/OPEN;#stop=apc;mdual=off;#wait=500;#many"},
    {8, 3, "", "#stop=bpc;earthl;pol=n;#stop=apc;neut=c;mode=acdc;ap=RA,LL/V1/OPEN;#stop=apc;mdual=off;#wait=500;#many"},
    {8, 5, "", "#stop=bpc;earthl;pol=r;#stop=apc;neut=o;mode=acdc;ap=RA,LL/V1/OPEN;#stop=apc;mdual=off;#wait=500;#many"},
    {8, 6, "", "#stop=bpc;earthl;pol=r;#stop=apc;neut=c;mode=acdc;ap=RA,LL/V1/OPEN;#stop=apc;mdual=off;#wait=500;#many"},
    {8, 8, "", "#stop=bpc;earthl;pol=n;#stop=apc;neut=c;mode=acdc;ap=RA,LL/V1/OPEN;#stop=apc;mdual=off;#wait=500;#many"},
    {8, 9, "", "#stop=bpc;earthl;pol=n;#stop=apc;neut=c;mode=acdc;ap=RA,LL/V1/OPEN;#stop=apc;mdual=off;#wait=500;#many"},
    {8, 10, "", "#stop=bpc;earthl;pol=n;#stop=apc;neut=c;mode=acdc;ap=RA,LL/V1/OPEN;#stop=apc;mdual=off;#wait=500;#many"},
    {8, 11, "", "#stop=bpc;earthl;pol=n;#stop=apc;neut=c;mode=acdc;ap=RA,LL/V1/OPEN;#stop=apc;mdual=off;#wait=500;#many"},
    {8, 12, "", "#stop=bpc;earthl;pol=n;#stop=apc;neut=c;mode=acdc;ap=RA,LL/V1/OPEN;#stop=apc;mdual=off;#wait=500;#many"},
    {8, 13, "", "#stop=bpc;earthl;pol=n;#stop=apc;neut=c;mode=acdc;ap=RA,LL/V1/OPEN;#stop=apc;mdual=off;#wait=500;#many"},
    {8, 14, "", "#stop=bpc;earthl;pol=n;#stop=apc;neut=c;mode=acdc;ap=RA,LL/V1/OPEN;#stop=apc;mdual=off;#wait=500;#many"},
    {8, 15, "", "#stop=bpc;earthl;pol=n;#stop=apc;neut=c;mode=acdc;ap=RA,LL/V1/OPEN;#stop=apc;mdual=off;#wait=500;#many"},
    {8, 16, "", "#stop=bpc;earthl;pol=n;#stop=apc;neut=c;mode=acdc;ap=RA,LL/V1/OPEN;#stop=apc;mdual=off;#wait=500;#many"},
    {9, 0, "", "#stop=bpc;encl;earth=o;pol=n;#stop=apc;neut=c;mode=acdc;ap=RA,LL/V1/OPEN;#stop=apc;mdual=off;#wait=500;#many"},
    {9, 2, "", "#stop=bpc;encl;earth=c;pol=n;#stop=apc;neut=o;mode=acdc;ap=RA,LL/V1/OPEN;#stop=apc;mdual=off;#wait=500;#many"},
    {9, 3, "", "#stop=bpc;encl;earth=c;pol=n;#stop=apc;neut=c;mode=acdc;ap=RA,LL/V1/OPEN;#stop=apc;mdual=off;#wait=500;#many"},
    {9, 4, "", "#stop=bpc;encl;earth=o;pol=n;#stop=apc;neut=c;mode=acdc;ap=RA,LL/V1/OPEN;#stop=apc;mdual=off;#wait=500;#many"},
    {9, 5, "", "#stop=bpc;encl;earth=c;pol=r;#stop=apc;neut=o;mode=acdc;ap=RA,LL/V1/OPEN;#stop=apc;mdual=off;#wait=500;#many"},
    {9, 6, "", "#stop=bpc;encl;earth=c;pol=r;#stop=apc;neut=c;mode=acdc;ap=RA,LL/V1/OPEN;#stop=apc;mdual=off;#wait=500;#many"},
    {9, 7, "", "#stop=bpc;encl;earth=o;pol=r;#stop=apc;neut=c;mode=acdc;ap=RA,LL/V1/OPEN;#stop=apc;mdual=off;#wait=500;#many"},
    {9, 8, "", "#stop=bpc;encl;earth=c;pol=n;#stop=apc;neut=c;mode=acdc;ap=RA,LL/V1/OPEN;#stop=apc;mdual=off;#wait=500;#many"},
    {9, 9, "", "#stop=bpc;encl;earth=c;pol=n;#stop=apc;neut=c;mode=acdc;ap=RA,LL/V1/OPEN;#stop=apc;mdual=off;#wait=500;#many"},
    {9, 10, "", "#stop=bpc;encl;earth=c;pol=n;#stop=apc;neut=c;mode=acdc;ap=RA,LL/V1/OPEN;#stop=apc;mdual=off;#wait=500;#many"},
    {9, 11, "", "#stop=bpc;encl;earth=c;pol=n;#stop=apc;neut=c;mode=acdc;ap=RA,LL/V1/OPEN;#stop=apc;mdual=off;#wait=500;#many"},
    {9, 12, "", "#stop=bpc;encl;earth=c;pol=n;#stop=apc;neut=c;mode=acdc;ap=RA,LL/V1/OPEN;#stop=apc;mdual=off;#wait=500;#many"},
    {9, 13, "", "#stop=bpc;encl;earth=c;pol=n;#stop=apc;neut=c;mode=acdc;ap=RA,LL/V1/OPEN;#stop=apc;mdual=off;#wait=500;#many"},
    {9, 14, "", "#stop=bpc;encl;earth=c;pol=n;#stop=apc;neut=c;mode=acdc;ap=RA,LL/V1/OPEN;#stop=apc;mdual=off;#wait=500;#many"},
    {9, 15, "", "#stop=bpc;encl;earth=c;pol=n;#stop=apc;neut=c;mode=acdc;ap=RA,LL/V1/OPEN;#stop=apc;mdual=off;#wait=500;#many"},
    {9, 16, "", "#stop=bpc;encl;earth=c;pol=n;#stop=apc;neut=c;mode=acdc;ap=RA,LL/V1/OPEN;#stop=apc;mdual=off;#wait=500;#many"},
    {10, 0, "", "#stop=bpc;pat;earth=o;pol=n;#stop=apc;neut=c;mode=acdc;#stop=apc;ap=RA,LL/V1/OPEN;mdual=off;#wait=500;#many"},
    {10, 0, "LA", "#stop=bpc;pat;earth=o;pol=n;#stop=apc;neut=c;mode=acdc;#stop=apc;ap=RA,LL/V1/OPEN;grp=LA;mdual=off;#wait=500;#many"},
    {10, 2, "", "#stop=bpc;pat;earth=c;pol=n;#stop=apc;neut=o;mode=acdc;#stop=apc;ap=RA,LL/V1/OPEN;mdual=off;#wait=500;#many"},
    {10, 2, "LA", "#stop=bpc;pat;earth=c;pol=n;#stop=apc;neut=o;mode=acdc;#stop=apc;ap=RA,LL/V1/OPEN;grp=LA;mdual=off;#wait=500;#many"},
    {10, 3, "", "#stop=bpc;pat;earth=c;pol=n;#stop=apc;neut=c;mode=acdc;#stop=apc;ap=RA,LL/V1/OPEN;mdual=off;#wait=500;#many"},
    {10, 3, "LA", "#stop=bpc;pat;earth=c;pol=n;#stop=apc;neut=c;mode=acdc;#stop=apc;ap=RA,LL/V1/OPEN;grp=LA;mdual=off;#wait=500;#many"},
    {10, 4, "", "#stop=bpc;pat;earth=o;pol=n;#stop=apc;neut=c;mode=acdc;#stop=apc;ap=RA,LL/V1/OPEN;mdual=off;#wait=500;#many"},
    {10, 4, "LA", "#stop=bpc;pat;earth=o;pol=n;#stop=apc;neut=c;mode=acdc;#stop=apc;ap=RA,LL/V1/OPEN;grp=LA;mdual=off;#wait=500;#many"},
    {10, 5, "", "#stop=bpc;pat;earth=c;pol=r;#stop=apc;neut=o;mode=acdc;#stop=apc;ap=RA,LL/V1/OPEN;mdual=off;#wait=500;#many"},
    {10, 5, "LA", "#stop=bpc;pat;earth=c;pol=r;#stop=apc;neut=o;mode=acdc;#stop=apc;ap=RA,LL/V1/OPEN;grp=LA;mdual=off;#wait=500;#many"},
    {10, 6, "", "#stop=bpc;pat;earth=c;pol=r;#stop=apc;neut=c;mode=acdc;#stop=apc;ap=RA,LL/V1/OPEN;mdual=off;#wait=500;#many"},
    {10, 6, "LA", "#stop=bpc;pat;earth=c;pol=r;#stop=apc;neut=c;mode=acdc;#stop=apc;ap=RA,LL/V1/OPEN;grp=LA;mdual=off;#wait=500;#many"},
    {10, 7, "", "#stop=bpc;pat;earth=o;pol=r;#stop=apc;neut=c;mode=acdc;#stop=apc;ap=RA,LL/V1/OPEN;mdual=off;#wait=500;#many"},
    {10, 7, "LA", "#stop=bpc;pat;earth=o;pol=r;#stop=apc;neut=c;mode=acdc;#stop=apc;ap=RA,LL/V1/OPEN;grp=LA;mdual=off;#wait=500;#many"},
    {10, 8, "", "#stop=bpc;pat;earth=c;pol=n;#stop=apc;neut=c;mode=acdc;#stop=apc;ap=RA,LL/V1/OPEN;mdual=off;#wait=500;#many"},
    {10, 8, "LA", "#stop=bpc;pat;earth=c;pol=n;#stop=apc;neut=c;mode=acdc;#stop=apc;ap=RA,LL/V1/OPEN;grp=LA;mdual=off;#wait=500;#many"},
    {10, 9, "", "#stop=bpc;pat;earth=c;pol=n;#stop=apc;neut=c;mode=acdc;#stop=apc;ap=RA,LL/V1/OPEN;mdual=off;#wait=500;#many"},
    {10, 9, "LA", "#stop=bpc;pat;earth=c;pol=n;#stop=apc;neut=c;mode=acdc;#stop=apc;ap=RA,LL/V1/OPEN;grp=LA;mdual=off;#wait=500;#many"},
    {10, 10, "", "#stop=bpc;pat;earth=c;pol=n;#stop=apc;neut=c;mode=acdc;#stop=apc;ap=RA,LL/V1/OPEN;mdual=off;#wait=500;#many"},
    {10, 10, "LA", "#stop=bpc;pat;earth=c;pol=n;#stop=apc;neut=c;mode=acdc;#stop=apc;ap=RA,LL/V1/OPEN;grp=LA;mdual=off;#wait=500;#many"},
    {10, 11, "", "#stop=bpc;pat;earth=c;pol=n;#stop=apc;neut=c;mode=acdc;#stop=apc;ap=RA,LL/V1/OPEN;mdual=off;#wait=500;#many"},
    {10, 11, "LA", "#stop=bpc;pat;earth=c;pol=n;#stop=apc;neut=c;mode=acdc;#stop=apc;ap=RA,LL/V1/OPEN;grp=LA;mdual=off;#wait=500;#many"},
    {10, 12, "", "#stop=bpc;pat;earth=c;pol=n;#stop=apc;neut=c;mode=acdc;#stop=apc;ap=RA,LL/V1/OPEN;mdual=off;#wait=500;#many"},
    {10, 12, "LA", "#stop=bpc;pat;earth=c;pol=n;#stop=apc;neut=c;mode=acdc;#stop=apc;ap=RA,LL/V1/OPEN;grp=LA;mdual=off;#wait=500;#many"},
    {10, 13, "", "#stop=bpc;pat;earth=c;pol=n;#stop=apc;neut=c;mode=acdc;#stop=apc;ap=RA,LL/V1/OPEN;mdual=off;#wait=500;#many"},
    {10, 13, "LA", "#stop=bpc;pat;earth=c;pol=n;#stop=apc;neut=c;mode=acdc;#stop=apc;ap=RA,LL/V1/OPEN;grp=LA;mdual=off;#wait=500;#many"},
    {10, 14, "", "#stop=bpc;pat;earth=c;pol=n;#stop=apc;neut=c;mode=acdc;#stop=apc;ap=RA,LL/V1/OPEN;mdual=off;#wait=500;#many"},
    {10, 14, "LA", "#stop=bpc;pat;earth=c;pol=n;#stop=apc;neut=c;mode=acdc;#stop=apc;ap=RA,LL/V1/OPEN;grp=LA;mdual=off;#wait=500;#many"},
    {10, 15, "", "#stop=bpc;pat;earth=c;pol=n;#stop=apc;neut=c;mode=acdc;#stop=apc;ap=RA,LL/V1/OPEN;mdual=off;#wait=500;#many"},
    {10, 15, "LA", "#stop=bpc;pat;earth=c;pol=n;#stop=apc;neut=c;mode=acdc;#stop=apc;ap=RA,LL/V1/OPEN;grp=LA;mdual=off;#wait=500;#many"},
    {10, 16, "", "#stop=bpc;pat;earth=c;pol=n;#stop=apc;neut=c;mode=acdc;#stop=apc;ap=RA,LL/V1/OPEN;mdual=off;#wait=500;#many"},
    {10, 16, "LA", "#stop=bpc;pat;earth=c;pol=n;#stop=apc;neut=c;mode=acdc;#stop=apc;ap=RA,LL/V1/OPEN;grp=LA;mdual=off;#wait=500;#many"},
    {11, 0, "", "#stop=bpc;aux;earth=o;pol=n;#stop=apc;neut=c;mode=acdc;#stop=apc;ap=RA,LL/V1/OPEN;mdual=off;#wait=500;#many"},
    {11, 2, "", "#stop=bpc;aux;earth=c;pol=n;#stop=apc;neut=o;mode=acdc;#stop=apc;ap=RA,LL/V1/OPEN;mdual=off;#wait=500;#many"},
    {11, 3, "", "#stop=bpc;aux;earth=c;pol=n;#stop=apc;neut=c;mode=acdc;#stop=apc;ap=RA,LL/V1/OPEN;mdual=off;#wait=500;#many"},
    {11, 4, "", "#stop=bpc;aux;earth=o;pol=n;#stop=apc;neut=c;mode=acdc;#stop=apc;ap=RA,LL/V1/OPEN;mdual=off;#wait=500;#many"},
    {11, 5, "", "#stop=bpc;aux;earth=c;pol=r;#stop=apc;neut=o;mode=acdc;#stop=apc;ap=RA,LL/V1/OPEN;mdual=off;#wait=500;#many"},
    {11, 6, "", "#stop=bpc;aux;earth=c;pol=r;#stop=apc;neut=c;mode=acdc;#stop=apc;ap=RA,LL/V1/OPEN;mdual=off;#wait=500;#many"},
    {11, 7, "", "#stop=bpc;aux;earth=o;pol=r;#stop=apc;neut=c;mode=acdc;#stop=apc;ap=RA,LL/V1/OPEN;mdual=off;#wait=500;#many"},
    {11, 8, "", "#stop=bpc;aux;earth=c;pol=n;#stop=apc;neut=c;mode=acdc;#stop=apc;ap=RA,LL/V1/OPEN;mdual=off;#wait=500;#many"},
    {11, 9, "", "#stop=bpc;aux;earth=c;pol=n;#stop=apc;neut=c;mode=acdc;#stop=apc;ap=RA,LL/V1/OPEN;mdual=off;#wait=500;#many"},
    {11, 10, "", "#stop=bpc;aux;earth=c;pol=n;#stop=apc;neut=c;mode=acdc;#stop=apc;ap=RA,LL/V1/OPEN;mdual=off;#wait=500;#many"},
    {11, 11, "", "#stop=bpc;aux;earth=c;pol=n;#stop=apc;neut=c;mode=acdc;#stop=apc;ap=RA,LL/V1/OPEN;mdual=off;#wait=500;#many"},
    {11, 12, "", "#stop=bpc;aux;earth=c;pol=n;#stop=apc;neut=c;mode=acdc;#stop=apc;ap=RA,LL/V1/OPEN;mdual=off;#wait=500;#many"},
    {11, 13, "", "#stop=bpc;aux;earth=c;pol=n;#stop=apc;neut=c;mode=acdc;#stop=apc;ap=RA,LL/V1/OPEN;mdual=off;#wait=500;#many"},
    {11, 14, "", "#stop=bpc;aux;earth=c;pol=n;#stop=apc;neut=c;mode=acdc;#stop=apc;ap=RA,LL/V1/OPEN;mdual=off;#wait=500;#many"},
    {11, 15, "", "#stop=bpc;aux;earth=c;pol=n;#stop=apc;neut=c;mode=acdc;#stop=apc;ap=RA,LL/V1/OPEN;mdual=off;#wait=500;#many"},
    {11, 16, "", "#stop=bpc;aux;earth=c;pol=n;#stop=apc;neut=c;mode=acdc;#stop=apc;ap=RA,LL/V1/OPEN;mdual=off;#wait=500;#many"},
    {12, 3, "", "#stop=bpc;map;map=low;pol=n;#stop=apc;map=norm;ap=RA,LL/V1/OPEN;mode=acdc;mdual=off;#wait=500;#many"},
    {12, 3, "LA", "#stop=bpc;map;map=low;pol=n;#stop=apc;map=norm;ap=RA,LL/V1/OPEN;grp=LA;mode=acdc;mdual=off;#wait=500;#many"},
    {12, 6, "", "#stop=bpc;map;map=low;pol=r;#stop=apc;map=norm;ap=RA,LL/V1/OPEN;mode=acdc;mdual=off;#wait=500;#many"},
    {12, 6, "LA", "#stop=bpc;map;map=low;pol=r;#stop=apc;map=norm;ap=RA,LL/V1/OPEN;grp=LA;mode=acdc;mdual=off;#wait=500;#many"},
    {13, 1, "", "#stop=bpc;#stop=apc;ppv;#stop=apc;#wait=300;#many"},
    {14, 1, "", "#stop=bpc;#stop=apc;ppr;rwire=2;#stop=apc;#wait=300;#many"},
    {15, 1, "", "#stop=bpc;#stop=apc;ppl;mode=acdc;#stop=apc;mdual=off;#wait=300;#many"},
    {16, 3, "", "#stop=bpc;eqcurr;#stop=apc;#wait=300;#many"},
    {17, 0, "", "#stop=bpc;nominal=on;saf;altearth=o;mode=acdc;ap=all//;#stop=apc;mdual=off;#wait=500;#many;nominal=off"},
    {17, 1, "", "#stop=bpc;nominal=on;saf;altearth=c;mode=acdc;ap=all//;#stop=apc;mdual=off;#wait=500;#many;nominal=off"},
    {18, 1, "", "#stop=bpc;diff;mode=acdc;earth=c;#stop=apc;pol=n;ap=//gnd;#stop=apc;mdual=off;#wait=500;#many"},
    {18, 3, "", "#stop=bpc;diff;mode=acdc;earth=c;#stop=apc;pol=n;ap=//gnd;#stop=apc;mdual=off;#wait=500;#many"},
    {18, 4, "", "#stop=bpc;diff;mode=acdc;earth=o;#stop=apc;pol=n;ap=//gnd;#stop=apc;mdual=off;#wait=500;#many"},
    {18, 6, "", "#stop=bpc;diff;mode=acdc;earth=c;#stop=apc;pol=r;ap=//gnd;#stop=apc;mdual=off;#wait=500;#many"},
    {18, 7, "", "#stop=bpc;diff;mode=acdc;earth=o;#stop=apc;pol=r;ap=//gnd;#stop=apc;mdual=off;#wait=500;#many"},
    {19, 3, "", "#stop=bpc;dirl;mode=acdc;earth=c;#stop=apc;pol=n;ap=all//;#stop=apc;mdual=off;#wait=500;#many"},
    {19, 4, "", "#stop=bpc;dirl;mode=acdc;earth=o;#stop=apc;pol=n;ap=all//;#stop=apc;mdual=off;#wait=500;#many"},
    {19, 6, "", "#stop=bpc;dirl;mode=acdc;earth=c;#stop=apc;pol=r;ap=all//;#stop=apc;mdual=off;#wait=500;#many"},
    {19, 7, "", "#stop=bpc;dirl;mode=acdc;earth=o;#stop=apc;pol=r;ap=all//;#stop=apc;mdual=off;#wait=500;#many"},
    {20, 3, "", "#stop=bpc;nominal=on;dmap;mode=acdc;#stop=apc;pol=n;#stop=apc;ap=RA,LL/V1/OPEN;mdual=off;#wait=500;#many;nominal=off"},
    {20, 6, "", "#stop=bpc;nominal=on;dmap;mode=acdc;#stop=apc;pol=r;#stop=apc;ap=RA,LL/V1/OPEN;mdual=off;#wait=500;#many;nominal=off"},
    {21, 0, "", "#stop=bpc;accl;mode=acdc;earth=o;#stop=apc;pol=n;neut=c;ap=//open;#stop=apc;mdual=off;#wait=500;#many"},
    {21, 2, "", "#stop=bpc;accl;mode=acdc;earth=c;#stop=apc;pol=n;neut=o;ap=//open;#stop=apc;mdual=off;#wait=500;#many"},
    {21, 3, "", "#stop=bpc;accl;mode=acdc;earth=c;#stop=apc;pol=n;neut=c;ap=//open;#stop=apc;mdual=off;#wait=500;#many"},
    {21, 4, "", "#stop=bpc;accl;mode=acdc;earth=o;#stop=apc;pol=n;neut=c;ap=//open;#stop=apc;mdual=off;#wait=500;#many"},
    {21, 5, "", "#stop=bpc;accl;mode=acdc;earth=c;#stop=apc;pol=r;neut=o;ap=//open;#stop=apc;mdual=off;#wait=500;#many"},
    {21, 6, "", "#stop=bpc;accl;mode=acdc;earth=c;#stop=apc;pol=r;neut=c;ap=//open;#stop=apc;mdual=off;#wait=500;#many"},
    {21, 7, "", "#stop=bpc;accl;mode=acdc;earth=o;#stop=apc;pol=r;neut=c;ap=//open;#stop=apc;mdual=off;#wait=500;#many"},
    {21, 8, "", "#stop=bpc;accl;mode=acdc;earth=c;#stop=apc;pol=n;neut=c;ap=//open;#stop=apc;mdual=off;#wait=500;#many"},
    {21, 9, "", "#stop=bpc;accl;mode=acdc;earth=c;#stop=apc;pol=n;neut=c;ap=//open;#stop=apc;mdual=off;#wait=500;#many"},
    {21, 10, "", "#stop=bpc;accl;mode=acdc;earth=c;#stop=apc;pol=n;neut=c;ap=//open;#stop=apc;mdual=off;#wait=500;#many"},
    {21, 11, "", "#stop=bpc;accl;mode=acdc;earth=c;#stop=apc;pol=n;neut=c;ap=//open;#stop=apc;mdual=off;#wait=500;#many"},
    {21, 12, "", "#stop=bpc;accl;mode=acdc;earth=c;#stop=apc;pol=n;neut=c;ap=//open;#stop=apc;mdual=off;#wait=500;#many"},
    {21, 13, "", "#stop=bpc;accl;mode=acdc;earth=c;#stop=apc;pol=n;neut=c;ap=//open;#stop=apc;mdual=off;#wait=500;#many"},
    {21, 14, "", "#stop=bpc;accl;mode=acdc;earth=c;#stop=apc;pol=n;neut=c;ap=//open;#stop=apc;mdual=off;#wait=500;#many"},
    {21, 15, "", "#stop=bpc;accl;mode=acdc;earth=c;#stop=apc;pol=n;neut=c;ap=//open;#stop=apc;mdual=off;#wait=500;#many"},
    {21, 16, "", "#stop=bpc;accl;mode=acdc;earth=c;#stop=apc;pol=n;neut=c;ap=//open;#stop=apc;mdual=off;#wait=500;#many"},
    {22, 1, "", "#stop=bpc;nominal=on;spat;mode=acdc;#stop=apc;ap=RA,LL/V1/OPEN;mdual=off;#wait=500;#many;nominal=off"},
    {22, 3, "", "#stop=bpc;nominal=on;spat;mode=acdc;#stop=apc;ap=RA,LL/V1/OPEN;mdual=off;#wait=500;#many;nominal=off"},
    {22, 4, "", "#stop=bpc;nominal=on;spat;mode=acdc;#stop=apc;ap=RA,LL/V1/OPEN;mdual=off;#wait=500;#many;nominal=off"},
    {22, 6, "", "#stop=bpc;nominal=on;spat;mode=acdc;#stop=apc;ap=RA,LL/V1/OPEN;mdual=off;#wait=500;#many;nominal=off"},
    {22, 7, "", "#stop=bpc;nominal=on;spat;mode=acdc;#stop=apc;ap=RA,LL/V1/OPEN;mdual=off;#wait=500;#many;nominal=off"},
    {23, 0, "", "#stop=bpc;accv;earth=o;pol=n;#stop=apc;neut=c;#stop=apc;#wait=500;#many"},
    {23, 2, "", "#stop=bpc;accv;earth=c;pol=n;#stop=apc;neut=o;#stop=apc;#wait=500;#many"},
    {23, 3, "", "#stop=bpc;accv;earth=c;pol=n;#stop=apc;neut=c;#stop=apc;#wait=500;#many"},
    {23, 4, "", "#stop=bpc;accv;earth=o;pol=n;#stop=apc;neut=c;#stop=apc;#wait=500;#many"},
    {23, 5, "", "#stop=bpc;accv;earth=c;pol=r;#stop=apc;neut=o;#stop=apc;#wait=500;#many"},
    {23, 6, "", "#stop=bpc;accv;earth=c;pol=r;#stop=apc;neut=c;#stop=apc;#wait=500;#many"},
    {23, 7, "", "#stop=bpc;accv;earth=o;pol=r;#stop=apc;neut=c;#stop=apc;#wait=500;#many"},
    {23, 8, "", "#stop=bpc;accv;earth=c;pol=n;#stop=apc;neut=c;#stop=apc;#wait=500;#many"},
    {23, 9, "", "#stop=bpc;accv;earth=c;pol=n;#stop=apc;neut=c;#stop=apc;#wait=500;#many"},
    {23, 10, "", "#stop=bpc;accv;earth=c;pol=n;#stop=apc;neut=c;#stop=apc;#wait=500;#many"},
    {23, 11, "", "#stop=bpc;accv;earth=c;pol=n;#stop=apc;neut=c;#stop=apc;#wait=500;#many"},
    {23, 12, "", "#stop=bpc;accv;earth=c;pol=n;#stop=apc;neut=c;#stop=apc;#wait=500;#many"},
    {23, 13, "", "#stop=bpc;accv;earth=c;pol=n;#stop=apc;neut=c;#stop=apc;#wait=500;#many"},
    {23, 14, "", "#stop=bpc;accv;earth=c;pol=n;#stop=apc;neut=c;#stop=apc;#wait=500;#many"},
    {23, 15, "", "#stop=bpc;accv;earth=c;pol=n;#stop=apc;neut=c;#stop=apc;#wait=500;#many"},
    {23, 16, "", "#stop=bpc;accv;earth=c;pol=n;#stop=apc;neut=c;#stop=apc;#wait=500;#many"},
    {24, 3, "", "#stop=bpc;ecg;#stop=ecg;CPL30;#wait=0;quit;exit;#done"},

};

// No name generator is given, so GoogleTest numbers the cases by their position in the table.
// Inserting a row shifts the numbers of those after it, which matters to anyone filtering by test
// name.
INSTANTIATE_TEST_SUITE_P(EveryAllowedPair, VtiTemplatePowerConfigTest, ::testing::ValuesIn(kPcRows));

// ---- options, applied-part texts and the documented cases ----

struct OptRow {
    // Becomes part of the test name, so it must be unique within the table and made of letters and
    // digits; GoogleTest rejects duplicates and characters such as spaces or dashes.
    const char* name;
    int32_t code;
    int32_t pc;
    // Inserted as it stands. An empty text does not remove its instruction, unlike nap: the result
    // is a bare "ap=".
    const char* ap;
    const char* nap;
    // An empty {} in a row means the defaults of Opts, so a row names just the options it is
    // about.
    Opts opts;
    const char* expected;
};

void PrintTo(const OptRow& row, std::ostream* os) { *os << row.name; }

class VtiTemplateOptionTest : public ::testing::TestWithParam<OptRow> { };

// Unlike the power configuration test, this one does not ask IsAllowed first, because some rows
// deliberately use values such as 17 and -1 that lie outside the enum.
TEST_P(VtiTemplateOptionTest, FillsTheOptionPlaceholders)
{
    const OptRow& row = GetParam();
    CMicroSequence seq;
    seq.Initialize(row.code, row.pc, QString::fromUtf8(row.ap), QString::fromUtf8(row.nap), makeOptions(row.opts));
    expectInstructions(seq, QString::fromUtf8(row.expected));
}

// Several rows pin the order of replacement. Power placeholders are filled before %A, so
// "%P%E%N%V%A" given as applied parts stays literal. %A is filled before %X, so a group text of
// "%A" stays too. Option placeholders come later: with pe = 1, "RA%R" becomes "RAhigh", and a
// group text of "%U" becomes "ac" when meas is 1. Durations are seconds times 1000, so 60 gives
// #wait=60000, and 2147483 gives 2147483000, the largest whole second that fits a signed 32-bit
// number. Zero and negative durations pass through as 0 and -3000.
const OptRow kOptRows[] = {
    // Patient leakage with a group: 13 instructions; without NAP the grp= instruction goes: 12.
    {"PatLeakWithGroup", 10, 3, "RA,LL", "LA", {},
        "#stop=bpc;pat;earth=c;pol=n;#stop=apc;neut=c;mode=acdc;#stop=apc;ap=RA,LL;grp=LA;mdual=off;#wait=500;#many"},
    {"PatLeakWithoutGroup", 10, 3, "RA,LL", "", {},
        "#stop=bpc;pat;earth=c;pol=n;#stop=apc;neut=c;mode=acdc;#stop=apc;ap=RA,LL;mdual=off;#wait=500;#many"},
    {"MapHighReverse", 12, 6, "RA", "", {.mapV = 1, .mapP = 1},
        "#stop=bpc;map;map=high;pol=r;#stop=apc;map=rev;ap=RA;mode=acdc;mdual=off;#wait=500;#many"},
    {"MapLowNormalWithGroup", 12, 3, "V1", "V2,V3", {},
        "#stop=bpc;map;map=low;pol=n;#stop=apc;map=norm;ap=V1;grp=V2,V3;mode=acdc;mdual=off;#wait=500;#many"},
    {"MapValuesOutsideTheirListsAreEmpty", 12, 3, "RA", "", {.mapV = 2, .mapP = -1},
        "#stop=bpc;map;map=;pol=n;#stop=apc;map=;ap=RA;mode=acdc;mdual=off;#wait=500;#many"},
    {"MapDc", 12, 6, "RA", "", {.meas = 2}, "#stop=bpc;map;map=low;pol=r;#stop=apc;map=norm;ap=RA;mode=dc;mdual=off;#wait=500;#many"},
    {"MainsL2Gnd", 1, 10, "", "", {}, "#stop=bpc;#stop=apc;mains=l2-gnd;#stop=apc;#wait=300;#many"},
    {"EarthHighFourWire", 2, 1, "", "", {.pe = 1, .wires = 1}, "#stop=bpc;#stop=apc;eres=high;#stop=apc;rwire=4;#wait=300;#many"},
    {"EarthUnknownValuesLowTwoWire", 2, 1, "", "", {.pe = 7, .wires = -1},
        "#stop=bpc;#stop=apc;eres=low;#stop=apc;rwire=2;#wait=300;#many"},
    // The zeroing builds the earth test with applied parts "-1", which the template does not use.
    {"Zeroing", 2, 1, "-1", "", {}, "#stop=bpc;#stop=apc;eres=low;#stop=apc;rwire=2;#wait=300;#many"},
    {"Insulation250V", 3, 1, "", "", {.voltage = 1, .duration = 2}, "#stop=bpc;#stop=apc;mins;#stop=apc;ins=low;#wait=2000;#many"},
    {"InsulationUnknownVoltageHigh", 4, 1, "", "", {.voltage = 3}, "#stop=bpc;#stop=apc;apins;#stop=apc;ins=high;#wait=2000;#many"},
    {"InsulationMinute", 5, 1, "", "", {.duration = 60}, "#stop=bpc;#stop=apc;inse;#stop=apc;ins=high;#wait=60000;#many"},
    {"InsulationZeroDuration", 6, 1, "", "", {.duration = 0}, "#stop=bpc;#stop=apc;insb;#stop=apc;ins=high;#wait=0;#many"},
    {"InsulationNegativeDuration", 7, 1, "", "", {.duration = -3}, "#stop=bpc;#stop=apc;insd;#stop=apc;ins=high;#wait=-3000;#many"},
    {"InsulationLongestDuration", 7, 1, "", "", {.voltage = 1, .duration = 2147483},
        "#stop=bpc;#stop=apc;insd;#stop=apc;ins=low;#wait=2147483000;#many"},
    {"PointToPointFourWire", 14, 1, "", "", {.wires = 1}, "#stop=bpc;#stop=apc;ppr;rwire=4;#stop=apc;#wait=300;#many"},
    {"PointToPointLeakAc", 15, 1, "", "", {.meas = 1}, "#stop=bpc;#stop=apc;ppl;mode=ac;#stop=apc;mdual=off;#wait=300;#many"},
    {"PointToPointLeakDc", 15, 1, "", "", {.meas = 2}, "#stop=bpc;#stop=apc;ppl;mode=dc;#stop=apc;mdual=off;#wait=300;#many"},
    {"PointToPointLeakUnknownTypeAcdc", 15, 1, "", "", {.meas = 3},
        "#stop=bpc;#stop=apc;ppl;mode=acdc;#stop=apc;mdual=off;#wait=300;#many"},
    {"EarthLeakDc", 8, 6, "all//", "", {.meas = 2},
        "#stop=bpc;earthl;pol=r;#stop=apc;neut=c;mode=dc;ap=all//;#stop=apc;mdual=off;#wait=500;#many"},
    {"EnclosureAc", 9, 7, "RA//GND", "", {.meas = 1},
        "#stop=bpc;encl;earth=o;pol=r;#stop=apc;neut=c;mode=ac;ap=RA//GND;#stop=apc;mdual=off;#wait=500;#many"},
    {"AuxDc", 11, 5, "RA/LL/", "", {.meas = 2},
        "#stop=bpc;aux;earth=c;pol=r;#stop=apc;neut=o;mode=dc;#stop=apc;ap=RA/LL/;mdual=off;#wait=500;#many"},
    {"AltEquipEarthOpenAc", 17, 0, "", "", {.meas = 1},
        "#stop=bpc;nominal=on;saf;altearth=o;mode=ac;ap=all//;#stop=apc;mdual=off;#wait=500;#many;nominal=off"},
    {"DiffDc", 18, 7, "", "", {.meas = 2}, "#stop=bpc;diff;mode=dc;earth=o;#stop=apc;pol=r;ap=//gnd;#stop=apc;mdual=off;#wait=500;#many"},
    {"DirectEquipmentAc", 19, 4, "", "", {.meas = 1},
        "#stop=bpc;dirl;mode=ac;earth=o;#stop=apc;pol=n;ap=all//;#stop=apc;mdual=off;#wait=500;#many"},
    {"DirectAppliedPartDc", 20, 6, "LA", "", {.meas = 2},
        "#stop=bpc;nominal=on;dmap;mode=dc;#stop=apc;pol=r;#stop=apc;ap=LA;mdual=off;#wait=500;#many;nominal=off"},
    {"AccessibleLeakAc", 21, 15, "", "", {.meas = 1},
        "#stop=bpc;accl;mode=ac;earth=c;#stop=apc;pol=n;neut=c;ap=//open;#stop=apc;mdual=off;#wait=500;#many"},
    {"AltAppliedPartDc", 22, 7, "V1,V2//GND", "", {.meas = 2},
        "#stop=bpc;nominal=on;spat;mode=dc;#stop=apc;ap=V1,V2//GND;mdual=off;#wait=500;#many;nominal=off"},
    // The ECG test: waveform command and duration in milliseconds.
    {"EcgSine10For40s", 24, 3, "", "", {.wave = 9, .ecg = 40}, "#stop=bpc;ecg;#stop=ecg;SN10;#wait=40000;quit;exit;#done"},
    {"EcgDefaults", 24, 3, "", "", {}, "#stop=bpc;ecg;#stop=ecg;CPL30;#wait=0;quit;exit;#done"},
    {"EcgVfibLongest", 24, 3, "", "", {.wave = 15, .ecg = 32767}, "#stop=bpc;ecg;#stop=ecg;VFIB;#wait=32767000;quit;exit;#done"},
    {"EcgUnknownWaveformLeavesAnEmptyInstruction", 24, 3, "", "", {.wave = 20, .ecg = 10},
        "#stop=bpc;ecg;#stop=ecg;;#wait=10000;quit;exit;#done"},
    {"EcgNegativeWaveformLeavesAnEmptyInstruction", 24, 3, "", "", {.wave = -1, .ecg = 5},
        "#stop=bpc;ecg;#stop=ecg;;#wait=5000;quit;exit;#done"},
    // Texts substituted earlier pass the later replacements; those before them stay literal.
    {"ApHoldingAnOptionPlaceholderIsFilled", 9, 3, "RA%R", "", {.pe = 1},
        "#stop=bpc;encl;earth=c;pol=n;#stop=apc;neut=c;mode=acdc;ap=RAhigh;#stop=apc;mdual=off;#wait=500;#many"},
    {"ApHoldingMapCurrentIsFilled", 20, 3, "%MC", "", {.mapC = 2},
        "#stop=bpc;nominal=on;dmap;mode=acdc;#stop=apc;pol=n;#stop=apc;ap=7.5ma;mdual=off;#wait=500;#many;nominal=off"},
    {"ApHoldingUnknownMapCurrentIsEmptied", 20, 3, "x%MCx", "", {.mapC = 3},
        "#stop=bpc;nominal=on;dmap;mode=acdc;#stop=apc;pol=n;#stop=apc;ap=xx;mdual=off;#wait=500;#many;nominal=off"},
    {"ApHoldingPowerPlaceholdersStaysLiteral", 11, 6, "%P%E%N%V%A", "", {},
        "#stop=bpc;aux;earth=c;pol=r;#stop=apc;neut=c;mode=acdc;#stop=apc;ap=%P%E%N%V%A;mdual=off;#wait=500;#many"},
    {"NapHoldingApPlaceholderStaysLiteral", 10, 3, "RA", "%A", {},
        "#stop=bpc;pat;earth=c;pol=n;#stop=apc;neut=c;mode=acdc;#stop=apc;ap=RA;grp=%A;mdual=off;#wait=500;#many"},
    {"NapHoldingModeIsFilled", 10, 3, "RA", "%U", {.meas = 1},
        "#stop=bpc;pat;earth=c;pol=n;#stop=apc;neut=c;mode=ac;#stop=apc;ap=RA;grp=ac;mdual=off;#wait=500;#many"},
    {"EmptyApGivesABareInstruction", 9, 3, "", "", {},
        "#stop=bpc;encl;earth=c;pol=n;#stop=apc;neut=c;mode=acdc;ap=;#stop=apc;mdual=off;#wait=500;#many"},
    // The builder fills any power configuration; values outside the enum take the defaults.
    {"UnknownPowerConfigTakesDefaults", 9, 17, "RA", "", {},
        "#stop=bpc;encl;earth=c;pol=n;#stop=apc;neut=c;mode=acdc;ap=RA;#stop=apc;mdual=off;#wait=500;#many"},
    {"NegativePowerConfigTakesDefaults", 1, -1, "", "", {}, "#stop=bpc;#stop=apc;mains=l1-l2;#stop=apc;#wait=300;#many"},
};

// Builds the test names from the row names, so a case can be run by name and keeps it when rows
// are moved.
INSTANTIATE_TEST_SUITE_P(Cases, VtiTemplateOptionTest, ::testing::ValuesIn(kOptRows),
    [](const ::testing::TestParamInfo<OptRow>& info) { return std::string(info.param.name); });

// States the counts as plain numbers, so they do not depend on splitting an expected text. It also
// goes through the enum constants where the tables pass raw integers.
TEST(VtiMicroSequenceTest, TheDocumentedPatientLeakageCountsAreThirteenAndTwelve)
{
    CMicroSequence with;
    with.Initialize(etcPatLeak, epcNC, QStringLiteral("RA,LL"), QStringLiteral("LA"), makeOptions({}));
    EXPECT_EQ(with.Count(), 13);
    CMicroSequence without;
    // Here the group is a null string, while the table rows pass an empty one; both must drop the
    // grp= instruction.
    without.Initialize(etcPatLeak, epcNC, QStringLiteral("RA,LL"), QString(), makeOptions({}));
    EXPECT_EQ(without.Count(), 12);
    CMicroSequence ecg;
    // Eight parts: #stop=bpc, ecg, #stop=ecg, the waveform command, #wait, quit, exit and #done.
    // Both applied-part texts may be null because this template does not use them.
    ecg.Initialize(etcECGTest, epcNC, QString(), QString(), makeOptions({.wave = 9, .ecg = 40}));
    EXPECT_EQ(ecg.Count(), 8);
}

// The object is const, so this also holds Count and Instruction to being callable on a const
// sequence. Index 0 is already past the end here and must be tolerated.
TEST(VtiMicroSequenceTest, IsEmptyBeforeInitialize)
{
    const CMicroSequence seq;
    EXPECT_EQ(seq.Count(), 0);
    EXPECT_EQ(seq.Instruction(0), QString());
    EXPECT_EQ(seq.Instruction(-1), QString());
}

// ---- failures: errVTI_InvalidMuSeq, text 905 with (template id, text so far, directive) ----

struct FailRow {
    const char* name;
    int32_t code;
    const char* ap;
    const char* nap;
    Opts opts;
    // 64 bits wide because the id is the code plus 8000: for 2147483647 that is 2147491647, which
    // does not fit a signed 32-bit number. A negative code goes below the base, so -1 gives 7999.
    int64_t templateId;
    // The template as far as it had been filled when the failure was found. Placeholders still
    // standing in it show which steps had not run; it is empty when no template exists for the
    // code.
    const char* textSoFar;
    // Names a required directive that was not found. It is empty in this table, where the failures
    // have other causes; the directive test further down covers the filled case.
    const char* directive;
};

void PrintTo(const FailRow& row, std::ostream* os) { *os << row.name; }

class VtiMicroSequenceFailureTest : public ::testing::TestWithParam<FailRow> { };

// Checks both sides of a failure: the error the caller catches, and the values handed to the
// language fake to build its text. The power configuration is fixed, as the rows vary the code,
// the texts and the options.
TEST_P(VtiMicroSequenceFailureTest, RaisesInvalidMuSeqWithItsPlaceholders)
{
    const FailRow& row = GetParam();
    // Must come before the call under test, because the checks after the catch block read the
    // calls it recorded.
    ScopedHostFakes fakes;
    CMicroSequence seq;
    try {
        seq.Initialize(row.code, epcNC, QString::fromUtf8(row.ap), QString::fromUtf8(row.nap), makeOptions(row.opts));
        // Reached when Initialize did not throw. FAIL returns from the test, so the checks below
        // do not run against a call that never happened.
        FAIL() << "no error";
    } catch (const com::Error& e) {
        EXPECT_EQ(e.number(), errVTI_InvalidMuSeq);
        EXPECT_EQ(e.source(), QStringLiteral("CMicroSequence"));
        // Compares the beginning only, so the description may go on with further details after
        // this sentence.
        EXPECT_TRUE(e.description().startsWith(QStringLiteral("The micro sequence stored as %1 is invalid.").arg(row.templateId)))
            << qPrintable(e.description());
    }
    // A failed build must leave nothing that could be run: the new sequence still has no
    // instructions, even where part of the text had been filled.
    EXPECT_EQ(seq.Count(), 0);
    // Fatal, because back() on an empty container is undefined behaviour.
    ASSERT_FALSE(fakes.language().calls.empty());
    // The last recorded call is taken to be the one for this error, so the test does not depend on
    // whether other texts were asked for earlier.
    const auto& call = fakes.language().calls.back();
    EXPECT_TRUE(call.text.startsWith(QStringLiteral("21905::")));
    // The three values travel as one list inside a single parameter, not as three parameters. The
    // size check must stay fatal since the next line indexes the list.
    ASSERT_EQ(call.params.size(), 1);
    const QVariantList values = call.params[0].toList();
    ASSERT_EQ(values.size(), 3);
    // Read as a 64-bit number so that the id of the LargestCode row arrives uncut.
    EXPECT_EQ(values[0].toLongLong(), row.templateId);
    EXPECT_EQ(values[1].toString(), QString::fromUtf8(row.textSoFar));
    EXPECT_EQ(values[2].toString(), QString::fromUtf8(row.directive));
}

// The texts show when each check runs. A separator, line end or escape character in an
// applied-part text is found after the power placeholders are filled but before %U, %A or %X; in
// NapWithSeparator %A is still open although "RA" is fine, so both texts are checked before either
// goes in. Overflow is found later: 2147484 times 1000 is 2147484000, above 2147483647, and the
// text already has ins=high but still #wait=%D. Code 1 fails the same way with -2147484 although
// its template has no duration.
INSTANTIATE_TEST_SUITE_P(Cases, VtiMicroSequenceFailureTest,
    ::testing::Values(FailRow {"NoTemplateAbove", 25, "", "", {}, 8025, "", ""},
        FailRow {"HeadingIsNoTemplate", 0, "", "", {}, 8000, "", ""}, FailRow {"FormatHeadingIsNoTemplate", 100, "", "", {}, 8100, "", ""},
        FailRow {"UnitIsNoTemplate", 201, "", "", {}, 8201, "", ""}, FailRow {"NegativeCode", -1, "", "", {}, 7999, "", ""},
        FailRow {"LargestCode", 2147483647, "", "", {}, 2147491647LL, "", ""},
        // An overflowing duration fails every template, as the options are all filled.
        FailRow {
            "DurationOverflow", 3, "", "", {.duration = 2147484}, 8003, "#stop=bpc;#stop=apc;mins;#stop=apc;ins=high;#wait=%D;#many", ""},
        FailRow {"NegativeDurationOverflow", 1, "", "", {.duration = -2147484}, 8001,
            "#stop=bpc;#stop=apc;mains=l1-l2;#stop=apc;#wait=300;#many", ""},
        // Applied-part texts that would add instructions or lines of their own.
        FailRow {"ApWithSeparator", 9, "RA;#done", "", {}, 8009,
            "#stop=bpc;encl;earth=c;pol=n;#stop=apc;neut=c;mode=%U;ap=%A;#stop=apc;mdual=off;#wait=500;#many", ""},
        FailRow {"ApWithLineEnd", 11, "RA\r\nstd=none", "", {}, 8011,
            "#stop=bpc;aux;earth=c;pol=n;#stop=apc;neut=c;mode=%U;#stop=apc;ap=%A;mdual=off;#wait=500;#many", ""},
        FailRow {"NapWithSeparator", 10, "RA", "LA;pol=r", {}, 8010,
            "#stop=bpc;pat;earth=c;pol=n;#stop=apc;neut=c;mode=%U;#stop=apc;ap=%A;grp=%X;mdual=off;#wait=500;#many", ""},
        FailRow {"NapWithEscape", 10, "RA", "LA\x1b", {}, 8010,
            "#stop=bpc;pat;earth=c;pol=n;#stop=apc;neut=c;mode=%U;#stop=apc;ap=%A;grp=%X;mdual=off;#wait=500;#many", ""}),
    [](const ::testing::TestParamInfo<FailRow>& info) { return std::string(info.param.name); });

// One template text given directly, without a stored template behind it, so the missing directives
// can be tried out freely.
struct DirectiveRow {
    const char* name;
    const char* templ;
    // The expected text in the error, with its placeholders already replaced: "mains=%V" is
    // reported as "mains=l1-l2". This pins the directive check to after the filling.
    const char* filled;
    // The one directive reported, even when both are missing.
    const char* directive;
};

void PrintTo(const DirectiveRow& row, std::ostream* os) { *os << row.name; }

class VtiMicroSequenceDirectiveTest : public ::testing::TestWithParam<DirectiveRow> { };

// A filled text must hold "#stop" and "#wait" (case-sensitive); "#stop" is looked for first.
TEST_P(VtiMicroSequenceDirectiveTest, RequiresStopAndWait)
{
    const DirectiveRow& row = GetParam();
    ScopedHostFakes fakes;
    CMicroSequence seq;
    // The id is not looked up here; 8099 simply has to come back in the error values. The text
    // argument is what gets filled and checked.
    EXPECT_THROW(seq.InitializeFromTemplate(8099, QString::fromUtf8(row.templ), epcNC, QStringLiteral("RA"), QString(), makeOptions({})),
        com::Error);
    EXPECT_EQ(seq.Count(), 0);
    ASSERT_FALSE(fakes.language().calls.empty());
    const QVariantList values = fakes.language().calls.back().params[0].toList();
    ASSERT_EQ(values.size(), 3);
    EXPECT_EQ(values[0].toLongLong(), 8099);
    EXPECT_EQ(values[1].toString(), QString::fromUtf8(row.filled));
    EXPECT_EQ(values[2].toString(), QString::fromUtf8(row.directive));
}

// NeitherReportsStop and Empty pin which directive is named when both are absent.
// UpperCaseDoesNotCount has both words in capitals and must still fail as lacking "#stop".
INSTANTIATE_TEST_SUITE_P(Cases, VtiMicroSequenceDirectiveTest,
    ::testing::Values(DirectiveRow {"NoStop", "mains=%V;#wait=300;#many", "mains=l1-l2;#wait=300;#many", "#stop"},
        DirectiveRow {"NoWait", "#stop=bpc;pol=%P;#many", "#stop=bpc;pol=n;#many", "#wait"},
        DirectiveRow {"NeitherReportsStop", "ap=%A;#many", "ap=RA;#many", "#stop"},
        DirectiveRow {"UpperCaseDoesNotCount", "#STOP=bpc;#WAIT=300", "#STOP=bpc;#WAIT=300", "#stop"},
        DirectiveRow {"Empty", "", "", "#stop"}),
    [](const ::testing::TestParamInfo<DirectiveRow>& info) { return std::string(info.param.name); });

// Shows that splitting neither trims nor drops anything. The doubled semicolon and the trailing
// one each leave an empty instruction, so this text gives four: "#stop=bpc", "", "#wait=1000" and
// "". It also shows that #many is not required.
TEST(VtiMicroSequenceTest, AGivenTemplateIsSplitAsItStands)
{
    CMicroSequence seq;
    seq.InitializeFromTemplate(8099, QStringLiteral("#stop=bpc;;#wait=%D;"), epcNC, QString(), QString(), makeOptions({.duration = 1}));
    expectInstructions(seq, QStringLiteral("#stop=bpc;;#wait=1000;"));
}

// A null options pointer must surface as the same error number as other bad input, not as a crash,
// even for the mains template, whose text uses no option.
TEST(VtiMicroSequenceTest, MissingOptionsFailAsAnInvalidSequence)
{
    ScopedHostFakes fakes;
    CMicroSequence seq;
    try {
        // The code and power configuration are valid together, which leaves the null pointer as
        // the reason for the failure.
        seq.Initialize(etcMains, epcMainsL1L2, QString(), QString(), Ptr<_COrvTestOptions>());
        FAIL() << "no error";
    } catch (const com::Error& e) {
        EXPECT_EQ(e.number(), errVTI_InvalidMuSeq);
    }
    EXPECT_EQ(seq.Count(), 0);
}

// ---- the executor's rules for single instructions ----

struct LeadRow {
    // A single whole instruction including its keyword, not just the lead text, since the keyword
    // decides whether anything is changed.
    const char* in;
    // Selects between two rule sets: false rewrites the third part of ap=, true also renames the
    // keyword to ap2=.
    bool type2;
    const char* out;
};

// These rows have no name field, so the input text identifies a failing case; the suffix separates
// equal inputs used with both settings, such as "ap=//gnd".
void PrintTo(const LeadRow& row, std::ostream* os) { *os << row.in << (row.type2 ? " (type 2)" : ""); }

class VtiLeadConfigTest : public ::testing::TestWithParam<LeadRow> { };

// The function is static and gets all it needs as arguments, so no sequence has to be built and a
// row is simply text in, text out.
TEST_P(VtiLeadConfigTest, AdaptsTheLeadConfigurationToTheAnalyzer)
{
    const LeadRow& row = GetParam();
    EXPECT_EQ(CMicroSequence::AdaptLeadConfig(QString::fromUtf8(row.in), row.type2), QString::fromUtf8(row.out));
}

// What follows the second slash becomes GND, even if it holds another slash: "RA/V1/LA/V2" gives
// "RA/V1/GND". It stays when empty, and when it is exactly "OPEN" or "open" with an empty middle
// part. So "RA,LL//OPEN" is kept, but "RA,LL/V1/OPEN" and "RA//Open" end in GND. Texts with fewer
// than two slashes, and those that do not start with lower-case "ap=", pass unchanged.
INSTANTIATE_TEST_SUITE_P(TypeOne, VtiLeadConfigTest,
    ::testing::Values(LeadRow {"ap=RA,LL/V1/OPEN", false, "ap=RA,LL/V1/GND"}, LeadRow {"ap=RA,LL//OPEN", false, "ap=RA,LL//OPEN"},
        LeadRow {"ap=RA,LL//open", false, "ap=RA,LL//open"}, LeadRow {"ap=RA//Open", false, "ap=RA//GND"},
        LeadRow {"ap=all//RA", false, "ap=all//GND"}, LeadRow {"ap=RA//RA,LL", false, "ap=RA//GND"},
        LeadRow {"ap=RA/V1/", false, "ap=RA/V1/"}, LeadRow {"ap=RA/V1", false, "ap=RA/V1"}, LeadRow {"ap=RA/V1/GND", false, "ap=RA/V1/GND"},
        LeadRow {"ap=RA/V1/LA/V2", false, "ap=RA/V1/GND"}, LeadRow {"ap=//gnd", false, "ap=//GND"},
        LeadRow {"ap=//open", false, "ap=//open"}, LeadRow {"ap=all//", false, "ap=all//"}, LeadRow {"ap=RA//GND", false, "ap=RA//GND"},
        LeadRow {"ap=RA", false, "ap=RA"}, LeadRow {"ap=", false, "ap="}, LeadRow {"grp=LA/V1/OPEN", false, "grp=LA/V1/OPEN"},
        LeadRow {"AP=RA//x", false, "AP=RA//x"}, LeadRow {"", false, ""}));

// The keyword becomes ap2 and a third part of exactly "gnd" or "GND" becomes ALL; the mixed-case
// "Gnd" is left alone, and so are open and empty parts. Anything from a second equals sign on is
// dropped, so "ap=RA=x" gives "ap2=RA". Other instructions such as "pol=n" pass through untouched.
INSTANTIATE_TEST_SUITE_P(TypeTwo, VtiLeadConfigTest,
    ::testing::Values(LeadRow {"ap=RA//gnd", true, "ap2=RA//ALL"}, LeadRow {"ap=RA/LL/GND", true, "ap2=RA/LL/ALL"},
        LeadRow {"ap=//gnd", true, "ap2=//ALL"}, LeadRow {"ap=//open", true, "ap2=//open"}, LeadRow {"ap=all//", true, "ap2=all//"},
        LeadRow {"ap=RA,LL/V1/OPEN", true, "ap2=RA,LL/V1/OPEN"}, LeadRow {"ap=RA//Gnd", true, "ap2=RA//Gnd"},
        LeadRow {"ap=RA=x", true, "ap2=RA"}, LeadRow {"pol=n", true, "pol=n"}));

TEST(VtiExecutorRulesTest, StandardCommands)
{
    // Includes one value below and one above the known codes: -1 and 6 must both fall back to
    // std=none, the same command as 0.
    const std::pair<int32_t, const char*> rows[] = {{-1, "std=none"}, {0, "std=none"}, {1, "std=aami"}, {2, "std=601"}, {3, "std=1010"},
        {4, "std=353"}, {5, "std=asnz"}, {6, "std=none"}};
    for (const auto& [code, command] : rows) EXPECT_EQ(CMicroSequence::StdCommand(code), QString::fromUtf8(command)) << code;
}

// The deciding text is the whole part before the equals sign, compared without regard to case, so
// "MAINS" and "mains=l1-l2" both count.
TEST(VtiExecutorRulesTest, PowerOffScreenCommands)
{
    // The false rows guard against loose matching. "mains2" rules out a prefix test, " mains"
    // shows that blanks are not trimmed, "=mains" has an empty name, and "ins=high" must not be
    // taken for insb, insd or inse.
    const std::pair<const char*, bool> rows[]
        = {{"mains=l1-l2", true}, {"MAINS", true}, {"saf", true}, {"ppl", true}, {"ppr", true}, {"PPV", true}, {"insb", true},
            {"insd", true}, {"inse", true}, {"apins", true}, {"mins", true}, {"eres=low", true}, {"ins=high", false}, {"earthl", false},
            {"", false}, {"=mains", false}, {"mains2", false}, {"#stop=apc", false}, {"rwire=2", false}, {" mains", false}};
    for (const auto& [command, expected] : rows)
        EXPECT_EQ(CMicroSequence::IsPowerOffScreenCommand(QString::fromUtf8(command)), expected) << command;
}

} // namespace
