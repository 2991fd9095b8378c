#pragma once

// The power configuration of the analyzer's equipment outlet as the session last set it, and the
// judgement whether a change to another configuration switches the outlet on or off.

#include "OrvEnums.h"
#include "OrvTypeLib.h"

class QUORIN_VTI_EXPORT CPowerConfig {
public:
    // The present configuration (an EOrvPowerConfiguration value); off when a session starts.
    int32_t Power = epcOff;

    // The change to epcNew powers the outlet: it is off now, or the polarity flips (which goes
    // through off and on again).
    bool WillToggleOn(int32_t epcNew) const;
    // The change to epcNew switches the outlet off, or flips the polarity.
    bool WillToggleOff(int32_t epcNew) const;

    // The three fixed classifications of a configuration value.
    static bool IsPowerOn(int32_t epc);
    static bool IsPowerOffState(int32_t epc);
    static bool IsReversed(int32_t epc);
};
