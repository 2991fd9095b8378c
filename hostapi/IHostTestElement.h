#pragma once

#include "ITestElement.h"

// The host's element base (class CHostTestElement): plain storage of everything the host
// persists for an element. It answers as ITestElement too: with its owner while one is set
// (setOwner), so handing out the base is handing out the owner element; without owner, with a
// stand-in of its own (host/data/HostElementBase.h tells the whole rule).
class QUORIN_INTERFACE_VISIBILITY IHostTestElement : public com::IUnknown {
public:
    COM_INTERFACE_ID("{A7827F8F-871B-11D4-BF79-0001029EEF77}")
    virtual void Initialize(const QString& plugInId, int32_t testId, int32_t id) = 0;
    virtual QString PlugInID() = 0;
    virtual int32_t TestID() = 0;
    virtual int32_t ID() = 0;
    virtual void setID(int32_t id) = 0;
    virtual HostObject Configuration() = 0;
    virtual void setConfiguration(const HostObject& config) = 0;
    virtual Ptr<ILimitData> Limits() = 0;
    virtual void setLimits(const Ptr<ILimitData>& limits) = 0;
    virtual Ptr<IResultData> Result() = 0;
    virtual void setResult(const Ptr<IResultData>& result) = 0;
    virtual Ptr<IElementInfo> Info() = 0;
    virtual Ptr<IElementFilter> Filter() = 0;
    virtual Ptr<ITestElement> Parent() = 0;
    virtual void setParent(const Ptr<ITestElement>& parent) = 0;
    // The element whose base this is (no reference is kept: the owner owns the base). The owner
    // sets it after creating the base and clears it (or terminates the base) before it goes away.
    virtual void setOwner(ITestElement* owner) = 0;
    // A new base holding a copy of the stored data (configuration, limits and result cloned).
    virtual Ptr<IHostTestElement> Clone() = 0;
    // Reads a "TestElement" or "ResultItem" element into the base and its result.
    virtual void Load(const Ptr<IXmlElement>& element, const HostObject& context) = 0;
    // option: HOST_SAVE_DEFINITION, or with HOST_SAVE_RESULTS the result as well.
    virtual Ptr<IXmlElement> Save(const Ptr<IXmlDocument>& document, int32_t option) = 0;
    virtual void PrintReport(const Ptr<IReport>& report, const HostObject& option) = 0;
    virtual void Terminate() = 0;
};

// Save options of the element bases (bits).
inline constexpr int32_t HOST_SAVE_DEFINITION = 0;
inline constexpr int32_t HOST_SAVE_RESULTS = 1;

inline constexpr com::Guid CLSID_CHostTestElement = com::guid("{BE9EF4AA-AC5D-11D3-9A8E-0050DA3393D8}");
