/*
 * Ties an element's limits to its standards and checks measurements against a selection of them.
 */
#pragma once

#include "HostTypes.h"

// An element's limit data over the standards (implemented by the plug-in).
class QUORIN_INTERFACE_VISIBILITY ILimitData : public com::IUnknown {
public:
    COM_INTERFACE_ID("{9EF89688-AB19-11D3-9A8E-0050DA3393D8}")
    virtual QString Description() = 0;
    virtual void setDescription(const QString& text) = 0;
    virtual bool HasDialog() = 0;
    virtual Ptr<IStandards> Standards() = 0;
    virtual Ptr<ITestElement> Owner() = 0;
    virtual Ptr<ILimitData> Clone() = 0;
    virtual Ptr<IDialog> CreateDialog() = 0;
    // Source and name together pick out a standard, the same pair that ILimitView.SelectStandard
    // looks it up by.
    virtual Ptr<IStandard> CreateStandard(const QString& source, const QString& name) = 0;
    virtual void Load(const Ptr<IXmlElement>& element, const HostObject& context) = 0;
    virtual Ptr<IXmlElement> Save(const Ptr<IXmlDocument>& document) = 0;
    // Unlike in IConfigData, the report arrives as a plain HostObject, so an implementation has to
    // query it for IReport before using it as one.
    virtual void PrintReport(const HostObject& report, const HostObject& option) = 0;
    virtual void UpdateLimits(const HostObject& argument) = 0;
    virtual Ptr<IStandards> FindFailedStandards(const Ptr<IMeasurement>& measurement, const Ptr<IStandards>& selected) = 0;
};
