#pragma once

#include "HostTypes.h"

// A collection of standards (the run's selection, or an element's limit data).
class QUORIN_INTERFACE_VISIBILITY IStandards : public com::IUnknown {
public:
    COM_INTERFACE_ID("{9EF8968C-AB19-11D3-9A8E-0050DA3393D8}")
    virtual int32_t Count() = 0;
    // By 1-based position when index is not 0, else by source and name; Nothing when absent.
    virtual Ptr<IStandard> Item(int32_t index, const QString& source = {}, const QString& name = {}) = 0;
    virtual QList<Ptr<IStandard>> NewEnum() = 0;
    virtual void Add(const Ptr<IStandard>& standard) = 0;
    virtual void Remove(const QString& source, const QString& name) = 0;
    virtual void Clear() = 0;
    // A copy of the whole collection (every standard cloned).
    virtual Ptr<IStandards> Clone() = 0;
    virtual void UpdateReferences(const Ptr<ITestElement>& element) = 0;
    // XML: an "ExpectedResult"-style list of "Standard" children.
    virtual void Load(const Ptr<IXmlElement>& element) = 0;
    virtual void Save(const Ptr<IXmlDocument>& document, const Ptr<IXmlElement>& parent) = 0;
};

inline constexpr com::Guid CLSID_CStandards = com::guid("{9EF8968D-AB19-11D3-9A8E-0050DA3393D8}");
