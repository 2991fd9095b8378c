#pragma once

#include "hostapi/HostTypes.h"
#include "quorinORV480/base/ClassInterface.h"

#include "quorinORV480/config/OptionFields.h"
#include "quorinORV480vti/OrvEnums.h"

#include <span>

// The run and measurement options of a test group. Codes are the instrument library's enums;
// nothing is checked on assignment, only Load (and for the delay the constructor) clamps Duration
// and PolaritySwitchingDelay.
class CCfgTestOptions : public com::Object<com::IUnknown> {
    QUORIN_CLASS_INTERFACE("{7C6DFD4D-6291-488A-877B-036FF8A7714E}")
public:
    // Takes PolaritySwitchingDelay from the plug-in's settings, or from the registry while the
    // plug-in object does not exist yet (at least 1, as after a load); errors of the registry
    // pass to the caller.
    CCfgTestOptions();

    bool Optimized = true; // optimized runner; forced off for groups other than 100
    bool HaltOnTestFailure = true;
    bool MultiplePeTests = false;
    bool TotalLeakage = false;
    bool StopBeforeNewPC = false;
    bool StopAfterNewPC = false;
    int16_t DelayTimePowerOn = 2; // seconds
    int16_t DelayTimePowerOff = 0; // seconds
    EMeasType MeasType = emt_ACDC; // also selects the limit keys
    ETestVoltage TestVoltage = etv_500;
    EAppliedParts AppliedParts = eap_open; // open, earthed, both in turn
    int32_t Duration = 2; // seconds, 1 to 60 after a load
    EOrvMAPVoltage MAPVoltage = eomv_100;
    EOrvMAPPolarity MAPPolarity = eomp_Normal;
    EOrvMAPCurrent MAPCurrent = eomc_1mA;
    EOrvPLConfiguration PLConfiguration = eopl_Worst;
    EOrvPowerOFFScreen PowerOFFScreen = eopo_After;
    int16_t PolaritySwitchingDelay = 2; // seconds, 1 to 99 after a load

    Ptr<CCfgTestOptions> Clone();
    // A polarity switching delay as the options keep it: below 1 s it is 1 (a delay of 0 reloads
    // as 1), above 99 s it is 99, the longest the analyzer takes ("rptime=").
    static int16_t StoredPolarityDelay(int32_t seconds);
    // Element "TestOptions" with the children Run, StopOnPC and Delay. No reset; a missing child
    // ends the load with error 91 and the fields read before stay.
    void Load(const Ptr<IXmlElement>& ixeIn);
    Ptr<IXmlElement> Save(const Ptr<IXmlDocument>& ixdDoc);
    // The stored fields in the order they are saved.
    static std::span<const optfields::Field<CCfgTestOptions>> Fields();
};
