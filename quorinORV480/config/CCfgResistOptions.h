#pragma once

#include "quorinORV480/base/ClassInterface.h"
#include "quorinORV480/base/PlugInExport.h"
#include "hostapi/HostTypes.h"

// The options of the resistance tests 400, 700 and 800.
class QUORIN_PLUGIN_EXPORT CCfgResistOptions : public com::Object<com::IUnknown> {
    QUORIN_CLASS_INTERFACE("{D96BC425-8130-4BA5-9798-96FE97FF0F41}")
public:
    int32_t MeasType = 0;    // EMeasType; also selects the test's limit keys
    int32_t ResWires = 0;    // EResWires
    int32_t PECurrent = 0;   // EPECurrent: 0 200 mA, 1 25 A
    bool mfSkipCal = false;  // no lead calibration before the measurement

    Ptr<CCfgResistOptions> Clone();
    // Element "ResOptions": MeasType, ResWires, PECurrent, SkipCalibration (-1 or 0). No reset.
    void Load(const Ptr<IXmlElement>& ixeIn);
    Ptr<IXmlElement> Save(const Ptr<IXmlDocument>& ixdDoc);
};
