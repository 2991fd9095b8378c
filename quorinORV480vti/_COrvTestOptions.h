#pragma once

// Default interface of COrvTestOptions: the 21 option fields in their order, each as getter then
// setter, then SetWaveformCmd. The plug-in library binds to this order.

#include "OrvEnums.h"
#include "hostapi/HostTypes.h"

class QUORIN_INTERFACE_VISIBILITY _COrvTestOptions : public com::IUnknown {
public:
    COM_INTERFACE_ID("{942E8536-3AAE-4275-A3C1-686181E6BFB3}")
    // Show the stop screen before the power configuration changes
    virtual bool StopBeforeNewPC() = 0;
    virtual void setStopBeforeNewPC(bool value) = 0;
    // Show the stop screen after the power configuration changed
    virtual bool StopAfterNewPC() = 0;
    virtual void setStopAfterNewPC(bool value) = 0;
    // Seconds to wait after the outlet was switched on
    virtual int16_t DelayTimePowerOn() = 0;
    virtual void setDelayTimePowerOn(int16_t value) = 0;
    // Seconds to wait after the outlet was switched off
    virtual int16_t DelayTimePowerOff() = 0;
    virtual void setDelayTimePowerOff(int16_t value) = 0;
    // The analyzer's test standard, sent before each test
    virtual EOrvTestStd TestStandard() = 0;
    virtual void setTestStandard(EOrvTestStd value) = 0;
    // Protective-earth test current (%R)
    virtual EPECurrent PECurrent() = 0;
    virtual void setPECurrent(EPECurrent value) = 0;
    // Resistance wiring (%W)
    virtual EResWires ResWires() = 0;
    virtual void setResWires(EResWires value) = 0;
    // Insulation test voltage (%I)
    virtual ETestVoltage TestVoltage() = 0;
    virtual void setTestVoltage(ETestVoltage value) = 0;
    // Leakage measurement type (%U); also picks the reading's unit suffix
    virtual EMeasType measType() = 0;
    virtual void setMeasType(EMeasType value) = 0;
    // Applied parts open, grounded or both (plug-in run code only)
    virtual EAppliedParts AppliedParts() = 0;
    virtual void setAppliedParts(EAppliedParts value) = 0;
    // Kept for callers; not read by the libraries
    virtual int16_t MapLevel() = 0;
    virtual void setMapLevel(int16_t value) = 0;
    // Kept for callers; not read by the libraries
    virtual int16_t MapLimit() = 0;
    virtual void setMapLimit(int16_t value) = 0;
    // ECG waveform (%C through SetWaveformCmd)
    virtual EWaveformType WaveformType() = 0;
    virtual void setWaveformType(EWaveformType value) = 0;
    // ECG test duration in seconds (%T in ms)
    virtual int16_t ECGDuration() = 0;
    virtual void setECGDuration(int16_t value) = 0;
    // Total-leakage measurement (plug-in run and limit code only)
    virtual bool TotalLeakage() = 0;
    virtual void setTotalLeakage(bool value) = 0;
    // Insulation test duration in seconds (%D in ms)
    virtual int32_t Duration() = 0;
    virtual void setDuration(int32_t value) = 0;
    // Seconds between polarity changes
    virtual int16_t PolaritySwitchingDelay() = 0;
    virtual void setPolaritySwitchingDelay(int16_t value) = 0;
    // Mains-on-applied-part voltage (%MV)
    virtual EOrvMAPVoltage MAPVoltage() = 0;
    virtual void setMAPVoltage(EOrvMAPVoltage value) = 0;
    // Mains-on-applied-part polarity (%MP)
    virtual EOrvMAPPolarity MAPPolarity() = 0;
    virtual void setMAPPolarity(EOrvMAPPolarity value) = 0;
    // Mains-on-applied-part current limit (%MC)
    virtual EOrvMAPCurrent MAPCurrent() = 0;
    virtual void setMAPCurrent(EOrvMAPCurrent value) = 0;
    // When the power-off screen is shown
    virtual EOrvPowerOFFScreen PowerOFFScreen() = 0;
    virtual void setPowerOFFScreen(EOrvPowerOFFScreen value) = 0;
    // The analyzer's command for WaveformType, or an invalid QVariant (Empty) outside 0 to 15.
    virtual QVariant SetWaveformCmd() = 0;

protected:
    ~_COrvTestOptions() = default;
};
