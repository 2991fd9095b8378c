#pragma once

// Default interface of COrvTestResult (read only; the session fills it).

#include "OrvEnums.h"
#include "hostapi/HostTypes.h"

class QUORIN_INTERFACE_VISIBILITY _COrvTestResult : public com::IUnknown {
public:
    COM_INTERFACE_ID("{A2AC4269-C466-4F29-A44E-576EF013FBCC}")
    // The reading in the unit of the test code (milliampere readings in microampere).
    virtual float Value() = 0;
    // "OL" after an over-range reading, else empty.
    virtual QString ValueUnknown() = 0;
    virtual EOrvTestState State() = 0;
    // The translated "AC", "DC" or "AC+DC", or empty.
    virtual QString UnitSuffix() = 0;
    // How many digits after the point the analyzer sent with the reading, in the unit of Value
    // ("50.04 uA" 2, "0.450 Ohm" 3, "1.5 mA" read in microampere 0); -1 without a reading.
    virtual int32_t Decimals() = 0;

protected:
    ~_COrvTestResult() = default;
};
