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
// and writing one field leaves the others alone.
TEST(VtiTestOptionsTest, FieldsKeepWhatIsWritten)
{
    Ptr<_COrvTestOptions> o = com::make<COrvTestOptions>();
    o->setStopBeforeNewPC(true);
    o->setStopAfterNewPC(true);
    o->setDelayTimePowerOn(-5);
    o->setDelayTimePowerOff(32767);
    o->setTestStandard(etsUserDefined);
    o->setPECurrent(EPECurrent(9));
    o->setResWires(erw_4wire);
    o->setTestVoltage(etv_250);
    o->setMeasType(emt_DC);
    o->setAppliedParts(eap_both);
    o->setMapLevel(11);
    o->setMapLimit(12);
    o->setWaveformType(ewt_Vfib);
    o->setECGDuration(40);
    o->setTotalLeakage(true);
    o->setDuration(2147483647);
    o->setPolaritySwitchingDelay(7);
    o->setMAPVoltage(eomv_110);
    o->setMAPPolarity(eomp_Reverse);
    o->setMAPCurrent(eomc_7_5mA);
    o->setPowerOFFScreen(eopo_before);

    EXPECT_TRUE(o->StopBeforeNewPC());
    EXPECT_TRUE(o->StopAfterNewPC());
    EXPECT_EQ(o->DelayTimePowerOn(), -5);
    EXPECT_EQ(o->DelayTimePowerOff(), 32767);
    EXPECT_EQ(o->TestStandard(), etsUserDefined);
    EXPECT_EQ(int32_t(o->PECurrent()), 9);
    EXPECT_EQ(o->ResWires(), erw_4wire);
    EXPECT_EQ(o->TestVoltage(), etv_250);
    EXPECT_EQ(o->measType(), emt_DC);
    EXPECT_EQ(o->AppliedParts(), eap_both);
    EXPECT_EQ(o->MapLevel(), 11);
    EXPECT_EQ(o->MapLimit(), 12);
    EXPECT_EQ(o->WaveformType(), ewt_Vfib);
    EXPECT_EQ(o->ECGDuration(), 40);
    EXPECT_TRUE(o->TotalLeakage());
    EXPECT_EQ(o->Duration(), 2147483647);
    EXPECT_EQ(o->PolaritySwitchingDelay(), 7);
    EXPECT_EQ(o->MAPVoltage(), eomv_110);
    EXPECT_EQ(o->MAPPolarity(), eomp_Reverse);
    EXPECT_EQ(o->MAPCurrent(), eomc_7_5mA);
    EXPECT_EQ(o->PowerOFFScreen(), eopo_before);
}

class VtiWaveformTest : public ::testing::TestWithParam<std::pair<int32_t, const char*>> {};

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
