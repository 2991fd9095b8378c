/*
 * Links the elements of a sequence into a tree, with children held through ITestContainer, and
 * gives access to an element's limits, configuration and result.
 */
#pragma once

#include "HostTypes.h"

// A test element of a sequence; implemented by the plug-ins' elements and the host's element bases.
class QUORIN_INTERFACE_VISIBILITY ITestElement : public com::IUnknown {
public:
    COM_INTERFACE_ID("{9EF89680-AB19-11D3-9A8E-0050DA3393D8}")
    virtual QString PlugInID() = 0;
    // Numbers the test within its plug-in, as IPlugIn.CreateTest takes it, whereas ID can be set
    // on the element itself.
    virtual int32_t TestID() = 0;
    virtual int32_t ID() = 0;
    virtual void setID(int32_t id) = 0;
    virtual Ptr<ITestElement> Parent() = 0;
    virtual void setParent(const Ptr<ITestElement>& parent) = 0;
    virtual Ptr<IElementInfo> Info() = 0;
    virtual Ptr<IElementFilter> Filter() = 0;
    virtual Ptr<IResultData> Result() = 0;
    virtual Ptr<ILimitData> Limits() = 0;
    virtual Ptr<IConfigData> Configuration() = 0;
    virtual void Initialize(const QString& plugInId, int32_t testId, int32_t id) = 0;
    virtual Ptr<ITestElement> Clone() = 0;
    // Returns no verdict: readings go to Result, and how the run goes on is kept in testSetup's
    // RunState, for example RUN_ABORTED (2) once the operator aborts.
    virtual void Perform(const Ptr<ITestSetup>& testSetup) = 0;
    virtual void Load(const Ptr<IXmlElement>& element, const HostObject& context) = 0;
    virtual Ptr<IXmlElement> Save(const Ptr<IXmlDocument>& document, int32_t option) = 0;
    virtual void PrintReport(const Ptr<IReport>& report, const HostObject& option) = 0;
    virtual bool QuerySetParent(const Ptr<ITestElement>& parent) = 0;
    virtual void Terminate() = 0;
    virtual void UpdateReferences() = 0;
    virtual QVariant GetMeasurementList() = 0;
};
