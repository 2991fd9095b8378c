#pragma once

#include "hostapi/HostTypes.h"
#include "quorinORV480/base/ClassInterface.h"

#include "quorinORV480/config/OptionFields.h"
#include "quorinORV480vti/OrvEnums.h"

#include <span>

// The options of the resistance tests 400, 700 and 800.
class CCfgResistOptions : public com::Object<com::IUnknown> {
    QUORIN_CLASS_INTERFACE("{D96BC425-8130-4BA5-9798-96FE97FF0F41}")
public:
    EMeasType MeasType = emt_ACDC; // also selects the test's limit keys
    EResWires ResWires = erw_2wire;
    EPECurrent PECurrent = epec_200mA;
    bool mfSkipCal = false; // no lead calibration before the measurement

    Ptr<CCfgResistOptions> Clone();
    // Element "ResOptions": MeasType, ResWires, PECurrent, SkipCalibration (-1 or 0). No reset.
    void Load(const Ptr<IXmlElement>& ixeIn);
    Ptr<IXmlElement> Save(const Ptr<IXmlDocument>& ixdDoc);
    // The stored fields in the order they are saved.
    static std::span<const optfields::Field<CCfgResistOptions>> Fields();
};
