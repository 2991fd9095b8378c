#pragma once

#include "hostapi/HostTypes.h"
#include "quorinORV480/base/ClassInterface.h"

#include "quorinORV480/config/OptionFields.h"
#include "quorinORV480vti/OrvEnums.h"

#include <span>

// The ECG test's options: waveform and duration of the analyzer's ECG output.
class CCfgECGOptions : public com::Object<com::IUnknown> {
    QUORIN_CLASS_INTERFACE("{27D0C0E9-0E66-46DB-B0F3-2B329A56BF96}")
public:
    int16_t Duration = 10; // seconds
    bool Indefinite = false; // stored and cloned only
    EWaveformType WaveformType = ewt_Complex30BPM;

    Ptr<CCfgECGOptions> Clone();
    // Element "ECGOptions": WaveType, Duration, Indefinite. Load does not reset and does not clamp.
    void Load(const Ptr<IXmlElement>& ixeIn);
    Ptr<IXmlElement> Save(const Ptr<IXmlDocument>& ixdDoc);
    // The stored fields in the order they are saved.
    static std::span<const optfields::Field<CCfgECGOptions>> Fields();
};
