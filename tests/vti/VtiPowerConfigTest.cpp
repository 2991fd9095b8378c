// Whether a change of the equipment outlet's power configuration switches it on or off.

#include "quorinORV480vti/CPowerConfig.h"

#include <gtest/gtest.h>

namespace {

struct ToggleRow {
    int32_t present;
    int32_t next;
    bool on;
    bool off;
};

TEST(VtiPowerConfigTest, TogglesFollowThePowerStates)
{
    const ToggleRow rows[] = {
        {epcOff, epcNC, true, false}, // switch-on
        {epcNC, epcOff, false, true}, // switch-off
        {epcNC, epcNCRM, true, true}, // polarity change goes through off
        {epcNCRM, epcOE, true, true}, {epcOffOE, epcNC, false, false}, // 0 is not in the power-off set
        {epcNC, epcOE, false, false}, // powered to powered, same polarity
        {epcNC, epcON, false, true}, // neutral open counts as off
        {epcON, epcNC, true, false}, {epcONRM, epcNCRM, true, false}, {epcOff, epcMainsL1L2, false, false},
        {epcNC, epcMainsL2Gnd, false, true}, {epcNC, epcAccessNC, false, false}, // accessible configurations are in no set
        {epcNCRM, epcAccessNC, false, true}, // ... but the polarity still differs
    };
    for (const ToggleRow& r : rows) {
        CPowerConfig pc;
        pc.Power = r.present;
        EXPECT_EQ(pc.WillToggleOn(r.next), r.on) << r.present << " -> " << r.next;
        EXPECT_EQ(pc.WillToggleOff(r.next), r.off) << r.present << " -> " << r.next;
    }
}

TEST(VtiPowerConfigTest, ClassificationsAreFixedSets)
{
    for (int32_t v = -1; v <= 17; ++v) {
        const bool on = v == 3 || v == 4 || v == 6 || v == 7;
        const bool offState = v == 1 || v == 2 || v == 5 || (v >= 8 && v <= 10);
        const bool reversed = v >= 5 && v <= 7;
        EXPECT_EQ(CPowerConfig::IsPowerOn(v), on) << v;
        EXPECT_EQ(CPowerConfig::IsPowerOffState(v), offState) << v;
        EXPECT_EQ(CPowerConfig::IsReversed(v), reversed) << v;
    }
    EXPECT_EQ(CPowerConfig().Power, epcOff);
}

} // namespace
