#include "quorinORV480vti/COrvTestOptions.h"

#include <gtest/gtest.h>

namespace {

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

// The fields are plain: every value written, also one outside its enum, reads back unchanged,
// and writing one field leaves every other at its initial value.
struct OptionFieldRow {
    const char* name;
    void (*write)(_COrvTestOptions&);
    int64_t (*read)(_COrvTestOptions&);
    int64_t written;
};

TEST(VtiTestOptionsTest, EachFieldKeepsWhatIsWrittenAndLeavesTheOthers)
{
    const OptionFieldRow rows[] = {
        {"StopBeforeNewPC", [](_COrvTestOptions& o) { o.setStopBeforeNewPC(true); },
            [](_COrvTestOptions& o) { return int64_t(o.StopBeforeNewPC()); }, int64_t(1)},
        {"StopAfterNewPC", [](_COrvTestOptions& o) { o.setStopAfterNewPC(true); },
            [](_COrvTestOptions& o) { return int64_t(o.StopAfterNewPC()); }, int64_t(1)},
        {"DelayTimePowerOn", [](_COrvTestOptions& o) { o.setDelayTimePowerOn(-5); },
            [](_COrvTestOptions& o) { return int64_t(o.DelayTimePowerOn()); }, int64_t(-5)},
        {"DelayTimePowerOff", [](_COrvTestOptions& o) { o.setDelayTimePowerOff(32767); },
            [](_COrvTestOptions& o) { return int64_t(o.DelayTimePowerOff()); }, int64_t(32767)},
        {"TestStandard", [](_COrvTestOptions& o) { o.setTestStandard(etsUserDefined); },
            [](_COrvTestOptions& o) { return int64_t(o.TestStandard()); }, int64_t(etsUserDefined)},
        {"PECurrent", [](_COrvTestOptions& o) { o.setPECurrent(EPECurrent(9)); },
            [](_COrvTestOptions& o) { return int64_t(o.PECurrent()); }, int64_t(9)},
        {"ResWires", [](_COrvTestOptions& o) { o.setResWires(erw_4wire); }, [](_COrvTestOptions& o) { return int64_t(o.ResWires()); },
            int64_t(erw_4wire)},
        {"TestVoltage", [](_COrvTestOptions& o) { o.setTestVoltage(etv_250); },
            [](_COrvTestOptions& o) { return int64_t(o.TestVoltage()); }, int64_t(etv_250)},
        {"measType", [](_COrvTestOptions& o) { o.setMeasType(emt_DC); }, [](_COrvTestOptions& o) { return int64_t(o.measType()); },
            int64_t(emt_DC)},
        {"AppliedParts", [](_COrvTestOptions& o) { o.setAppliedParts(eap_both); },
            [](_COrvTestOptions& o) { return int64_t(o.AppliedParts()); }, int64_t(eap_both)},
        {"MapLevel", [](_COrvTestOptions& o) { o.setMapLevel(11); }, [](_COrvTestOptions& o) { return int64_t(o.MapLevel()); },
            int64_t(11)},
        {"MapLimit", [](_COrvTestOptions& o) { o.setMapLimit(12); }, [](_COrvTestOptions& o) { return int64_t(o.MapLimit()); },
            int64_t(12)},
        {"WaveformType", [](_COrvTestOptions& o) { o.setWaveformType(ewt_Vfib); },
            [](_COrvTestOptions& o) { return int64_t(o.WaveformType()); }, int64_t(ewt_Vfib)},
        {"ECGDuration", [](_COrvTestOptions& o) { o.setECGDuration(40); }, [](_COrvTestOptions& o) { return int64_t(o.ECGDuration()); },
            int64_t(40)},
        {"TotalLeakage", [](_COrvTestOptions& o) { o.setTotalLeakage(true); },
            [](_COrvTestOptions& o) { return int64_t(o.TotalLeakage()); }, int64_t(1)},
        {"Duration", [](_COrvTestOptions& o) { o.setDuration(2147483647); }, [](_COrvTestOptions& o) { return int64_t(o.Duration()); },
            int64_t(2147483647)},
        {"PolaritySwitchingDelay", [](_COrvTestOptions& o) { o.setPolaritySwitchingDelay(7); },
            [](_COrvTestOptions& o) { return int64_t(o.PolaritySwitchingDelay()); }, int64_t(7)},
        {"MAPVoltage", [](_COrvTestOptions& o) { o.setMAPVoltage(eomv_110); }, [](_COrvTestOptions& o) { return int64_t(o.MAPVoltage()); },
            int64_t(eomv_110)},
        {"MAPPolarity", [](_COrvTestOptions& o) { o.setMAPPolarity(eomp_Reverse); },
            [](_COrvTestOptions& o) { return int64_t(o.MAPPolarity()); }, int64_t(eomp_Reverse)},
        {"MAPCurrent", [](_COrvTestOptions& o) { o.setMAPCurrent(eomc_7_5mA); },
            [](_COrvTestOptions& o) { return int64_t(o.MAPCurrent()); }, int64_t(eomc_7_5mA)},
        {"PowerOFFScreen", [](_COrvTestOptions& o) { o.setPowerOFFScreen(eopo_before); },
            [](_COrvTestOptions& o) { return int64_t(o.PowerOFFScreen()); }, int64_t(eopo_before)},
    };
    const Ptr<_COrvTestOptions> initial = com::make<COrvTestOptions>();
    for (const OptionFieldRow& row : rows) {
        Ptr<_COrvTestOptions> o = com::make<COrvTestOptions>();
        row.write(*o);
        for (const OptionFieldRow& other : rows) {
            const int64_t expected = &other == &row ? other.written : other.read(*initial);
            EXPECT_EQ(other.read(*o), expected) << "wrote " << row.name << ", read " << other.name;
        }
    }
}

class VtiWaveformTest : public ::testing::TestWithParam<std::pair<int32_t, const char*>> { };

TEST_P(VtiWaveformTest, SetWaveformCmdGivesTheAnalyzersCommand)
{
    const auto& [waveform, command] = GetParam();
    auto o = com::make<COrvTestOptions>();
    o->setWaveformType(EWaveformType(waveform));
    const QVariant v = o->SetWaveformCmd();
    if (!command) {
        EXPECT_FALSE(v.isValid()) << waveform;   // Empty
        return;
    }
    EXPECT_EQ(v.metaType().id(), QMetaType::QString);
    EXPECT_EQ(v.toString(), QString::fromLatin1(command));
}

INSTANTIATE_TEST_SUITE_P(
    EveryWaveform, VtiWaveformTest,
    ::testing::Values(std::pair<int32_t, const char*>{0, "CPL30"}, std::pair<int32_t, const char*>{1, "CPL60"},
                      std::pair<int32_t, const char*>{2, "CPL120"}, std::pair<int32_t, const char*>{3, "CPL180"},
                      std::pair<int32_t, const char*>{4, "CPL240"}, std::pair<int32_t, const char*>{5, "PLS30"},
                      std::pair<int32_t, const char*>{6, "PLS60"}, std::pair<int32_t, const char*>{7, "SQ125"},
                      std::pair<int32_t, const char*>{8, "SQ2"}, std::pair<int32_t, const char*>{9, "SN10"},
                      std::pair<int32_t, const char*>{10, "SN40"}, std::pair<int32_t, const char*>{11, "SN50"},
                      std::pair<int32_t, const char*>{12, "SN60"}, std::pair<int32_t, const char*>{13, "SN100"},
                      std::pair<int32_t, const char*>{14, "TR2"}, std::pair<int32_t, const char*>{15, "VFIB"},
                      std::pair<int32_t, const char*>{16, nullptr}, std::pair<int32_t, const char*>{-1, nullptr},
                      std::pair<int32_t, const char*>{2147483647, nullptr}));

} // namespace
