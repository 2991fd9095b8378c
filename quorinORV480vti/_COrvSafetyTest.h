#pragma once

// Default interface of COrvSafetyTest. The plug-in library binds to it early: the members keep
// this order (a property with read and write access is the getter, then the setter).

#include "OrvEnums.h"
#include "hostapi/HostTypes.h"

class QUORIN_INTERFACE_VISIBILITY _COrvSafetyTest : public com::IUnknown {
public:
    COM_INTERFACE_ID("{2D1CFBEB-2F1B-4FB4-ADBB-73460AE3E1BA}")
    virtual EOrvTestCode TestCode() = 0;
    virtual EOrvPowerConfiguration PowerConfig() = 0;
    // The power phase of PowerConfig, or 0 where the configuration has none.
    virtual EOrvPowerPhase Phase() = 0;
    virtual int16_t LeadNo() = 0;
    virtual void setLeadNo(int16_t leadNo) = 0;
    virtual QString AP() = 0;
    virtual void setAP(const QString& ap) = 0;
    virtual QString NAP() = 0;
    virtual void setNAP(const QString& nap) = 0;
    // Unit text and number format of the test code; an invalid QVariant (Empty) when there is none.
    virtual QVariant Unit() = 0;
    virtual QVariant ValueFormat() = 0;
    virtual bool IsLeadTest() = 0;
    // Stores both and validates the pair; raises errVTI_InvalidTest for an invalid one.
    virtual void Initialize(EOrvTestCode testCode, EOrvPowerConfiguration powerConfig) = 0;
    // Reads and writes the catalogue's ORV480Test element.
    virtual void Load(const Ptr<IXmlElement>& element) = 0;
    virtual Ptr<IXmlElement> Save(const Ptr<IXmlDocument>& document) = 0;

protected:
    ~_COrvSafetyTest() = default;
};
