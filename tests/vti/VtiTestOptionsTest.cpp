/*
 * Checks the options object that carries the settings of a test: its defaults, the independence of
 * its fields, and the analyzer command it derives from the waveform. The first test compares a new
 * object with written-out defaults. The second drives a table of setter and getter pairs, writing
 * one field on a new object and then reading back the whole table. The last runs SetWaveformCmd
 * over the known waveform numbers and some outside them.
 */
#include "quorinORV480vti/COrvTestOptions.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// The expected defaults are spelled out here because the field test below takes its own from a new
// object and would not notice a changed one.
TEST(VtiTestOptionsTest, ANewObjectHasTheDefaults)
{
    auto o = com::make<COrvTestOptions>();
    EXPECT_FALSE(o->StopBeforeNewPC());
    EXPECT_FALSE(o->StopAfterNewPC());
    EXPECT_EQ(o->DelayTimePowerOn(), 2);
    EXPECT_EQ(o->DelayTimePowerOff(), 0);
    EXPECT_EQ(o->TestStandard(), etsNONE);
    EXPECT_EQ(o->PECurrent(), epec_200mA);
    EXPECT_EQ(o->ResWires(), erw_2wire);
    EXPECT_EQ(o->TestVoltage(), etv_500);
    EXPECT_EQ(o->measType(), emt_ACDC);
    EXPECT_EQ(o->AppliedParts(), eap_open);
    EXPECT_EQ(o->MapLevel(), 0);
    EXPECT_EQ(o->MapLimit(), 0);
    EXPECT_EQ(o->WaveformType(), ewt_Complex30BPM);
    EXPECT_EQ(o->ECGDuration(), 0);
    EXPECT_FALSE(o->TotalLeakage());
    EXPECT_EQ(o->Duration(), 2);
    EXPECT_EQ(o->PolaritySwitchingDelay(), 2);
    EXPECT_EQ(o->MAPVoltage(), eomv_100);
    EXPECT_EQ(o->MAPPolarity(), eomp_Normal);
    EXPECT_EQ(o->MAPCurrent(), eomc_1mA);
    EXPECT_EQ(o->PowerOFFScreen(), eopo_After);
}

// One field of the options: how to write it, how to read it back (as a number), and a value that
// differs from its default.
struct OptionField {
    // Names the field in failure messages.
    const char* name;
    std::function<void(_COrvTestOptions&)> write;
    // Widens bool, enum and integer fields to one type, so that a single loop can compare them
    // all.
    std::function<int64_t(_COrvTestOptions&)> read;
    int64_t written;
};

// T is deduced from the setter, the getter and the value, and the three must agree exactly. That
// is why the table casts its numbers, as in int16_t(-5): a plain -5 would be an int and would not
// compile.
template <class T> OptionField field(const char* name, void (_COrvTestOptions::*set)(T), T (_COrvTestOptions::*get)(), T value)
{
    return {name, [set, value](_COrvTestOptions& o) { (o.*set)(value); }, [get](_COrvTestOptions& o) { return int64_t((o.*get)()); },
        int64_t(value)};
}

// The fields are plain: every value written, also one outside its enum or at the end of its
// range, reads back unchanged, and writing one field leaves every other at its default (a setter
// that wrote into a neighbour's member would change two fields here).
TEST(VtiTestOptionsTest, EachFieldReadsBackWhatIsWrittenAndNoOther)
{
    using O = _COrvTestOptions;
    // A field added to the options needs a row here; without one, neither its own round trip nor a
    // setter that spills into it is checked.
    const std::vector<OptionField> fields {
        field("StopBeforeNewPC", &O::setStopBeforeNewPC, &O::StopBeforeNewPC, true),
        field("StopAfterNewPC", &O::setStopAfterNewPC, &O::StopAfterNewPC, true),
        field("DelayTimePowerOn", &O::setDelayTimePowerOn, &O::DelayTimePowerOn, int16_t(-5)),
        field("DelayTimePowerOff", &O::setDelayTimePowerOff, &O::DelayTimePowerOff, int16_t(32767)),
        field("TestStandard", &O::setTestStandard, &O::TestStandard, etsUserDefined),
        field("PECurrent", &O::setPECurrent, &O::PECurrent, EPECurrent(9)),
        field("ResWires", &O::setResWires, &O::ResWires, erw_4wire),
        field("TestVoltage", &O::setTestVoltage, &O::TestVoltage, etv_250),
        field("measType", &O::setMeasType, &O::measType, emt_DC),
        field("AppliedParts", &O::setAppliedParts, &O::AppliedParts, eap_both),
        field("MapLevel", &O::setMapLevel, &O::MapLevel, int16_t(11)),
        field("MapLimit", &O::setMapLimit, &O::MapLimit, int16_t(12)),
        field("WaveformType", &O::setWaveformType, &O::WaveformType, ewt_Vfib),
        field("ECGDuration", &O::setECGDuration, &O::ECGDuration, int16_t(40)),
        field("TotalLeakage", &O::setTotalLeakage, &O::TotalLeakage, true),
        field("Duration", &O::setDuration, &O::Duration, int32_t(2147483647)),
        field("PolaritySwitchingDelay", &O::setPolaritySwitchingDelay, &O::PolaritySwitchingDelay, int16_t(7)),
        field("MAPVoltage", &O::setMAPVoltage, &O::MAPVoltage, eomv_110),
        field("MAPPolarity", &O::setMAPPolarity, &O::MAPPolarity, eomp_Reverse),
        field("MAPCurrent", &O::setMAPCurrent, &O::MAPCurrent, eomc_7_5mA),
        field("PowerOFFScreen", &O::setPowerOFFScreen, &O::PowerOFFScreen, eopo_before),
    };
    const Ptr<_COrvTestOptions> fresh = com::make<COrvTestOptions>();
    std::vector<int64_t> defaults;
    for (const OptionField& f : fields) {
        defaults.push_back(f.read(*fresh));
        // A written value equal to the default would let a setter that does nothing pass.
        EXPECT_NE(f.written, defaults.back()) << f.name << ": the value written must differ from the default";
    }
    // With 21 fields this makes 21 times 21 comparisons. A new object for each written field keeps
    // earlier writes from hiding or causing a difference.
    for (const OptionField& written : fields) {
        const Ptr<_COrvTestOptions> o = com::make<COrvTestOptions>();
        written.write(*o);
        // The row being written is recognised by its address in the table; the others must still
        // show the default recorded above.
        for (size_t i = 0; i < fields.size(); ++i)
            EXPECT_EQ(fields[i].read(*o), &fields[i] == &written ? written.written : defaults[i])
                << fields[i].name << " after writing " << written.name;
    }
}

// The waveform as a number, and the command expected for it, or a null pointer when there is none.
class VtiWaveformTest : public ::testing::TestWithParam<std::pair<int32_t, const char*>> { };

TEST_P(VtiWaveformTest, SetWaveformCmdGivesTheAnalyzersCommand)
{
    const auto& [waveform, command] = GetParam();
    auto o = com::make<COrvTestOptions>();
    // The cast lets numbers that have no waveform reach the object, as a stored or passed integer
    // could.
    o->setWaveformType(EWaveformType(waveform));
    const QVariant v = o->SetWaveformCmd();
    if (!command) {
        EXPECT_FALSE(v.isValid()) << waveform; // Empty
        // Ends the case here, since there is no command text to compare with.
        return;
    }
    // toString would also convert a number, so the type held by the variant is checked separately.
    EXPECT_EQ(v.metaType().id(), QMetaType::QString);
    EXPECT_EQ(v.toString(), QString::fromLatin1(command));
}

// Numbers 0 to 15 each have a command. 16 and -1 lie just outside that range and, like the largest
// 32-bit value, must give an empty variant instead of a neighbour's command.
INSTANTIATE_TEST_SUITE_P(EveryWaveform, VtiWaveformTest,
    ::testing::Values(std::pair<int32_t, const char*> {0, "CPL30"}, std::pair<int32_t, const char*> {1, "CPL60"},
        std::pair<int32_t, const char*> {2, "CPL120"}, std::pair<int32_t, const char*> {3, "CPL180"},
        std::pair<int32_t, const char*> {4, "CPL240"}, std::pair<int32_t, const char*> {5, "PLS30"},
        std::pair<int32_t, const char*> {6, "PLS60"}, std::pair<int32_t, const char*> {7, "SQ125"},
        std::pair<int32_t, const char*> {8, "SQ2"}, std::pair<int32_t, const char*> {9, "SN10"},
        std::pair<int32_t, const char*> {10, "SN40"}, std::pair<int32_t, const char*> {11, "SN50"},
        std::pair<int32_t, const char*> {12, "SN60"}, std::pair<int32_t, const char*> {13, "SN100"},
        std::pair<int32_t, const char*> {14, "TR2"}, std::pair<int32_t, const char*> {15, "VFIB"},
        std::pair<int32_t, const char*> {16, nullptr}, std::pair<int32_t, const char*> {-1, nullptr},
        std::pair<int32_t, const char*> {2147483647, nullptr}));

} // namespace
