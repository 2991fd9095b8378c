#include "CPowerConfig.h"

// value  powered  power-off state  reversed
//   0       -           -             -      epcOffOE
//   1       -           x             -      epcOff
//   2       -           x             -      epcON
//   3       x           -             -      epcNC
//   4       x           -             -      epcOE
//   5       -           x             x      epcONRM
//   6       x           -             x      epcNCRM
//   7       x           -             x      epcOERM
//  8-10     -           x             -      mains measurements
// 11-16     -           -             -      accessible configurations

bool CPowerConfig::IsPowerOn(int32_t epc) { return epc == epcNC || epc == epcOE || epc == epcNCRM || epc == epcOERM; }

bool CPowerConfig::IsPowerOffState(int32_t epc)
{
    switch (epc) {
    case epcOff:
    case epcON:
    case epcONRM:
    case epcMainsL1L2:
    case epcMainsL1Gnd:
    case epcMainsL2Gnd: return true;
    default: return false;
    }
}

bool CPowerConfig::IsReversed(int32_t epc) { return epc == epcONRM || epc == epcNCRM || epc == epcOERM; }

bool CPowerConfig::WillToggleOn(int32_t epcNew) const
{
    if (!IsPowerOn(epcNew)) return false;
    return IsPowerOffState(Power) || IsReversed(epcNew) != IsReversed(Power);
}

bool CPowerConfig::WillToggleOff(int32_t epcNew) const
{
    if (IsPowerOffState(epcNew)) return IsPowerOn(Power);
    return IsReversed(epcNew) != IsReversed(Power);
}
