#pragma once

// What the three test elements (CTestGroup, CTestSingle, CTestMulti) share. Each owns a host
// element base (the container base for a group) that stores everything the host persists, and
// hands the host's calls on to it; each keeps the flags of IAutoTest that the catalogue sets.
// Derived is the element's own class: its ClassName names it in the host's errors, and Clone
// makes a new one and copies into it with its CopyFrom.
//
// A terminated element (Terminate released its base) answers Nothing, 0 or an empty text and
// ignores what is set, as every element did before its base was gone.

#include "hostapi/ITestElement.h"
#include "quorinORV480/base/IAutoTest.h"

template <class Derived, class HostBase, class... Extra> class TestElementBase : public com::Object<ITestElement, Extra..., IAutoTest> {
public:
    // A new empty result of the element's kind.
    virtual void CreateResult() = 0;

    // IAutoTest
    bool RequireModules() override { return m_requireModules; }
    void setRequireModules(bool value) override { m_requireModules = value; }
    bool HasDCLimits() override { return m_hasDCLimits; }
    void setHasDCLimits(bool value) override { m_hasDCLimits = value; }
    bool HasTotalLimits() override { return m_hasTotalLimits; }
    void setHasTotalLimits(bool value) override { m_hasTotalLimits = value; }
    QString Unit() override { return m_unit; }
    void setUnit(const QString& unit) override { m_unit = unit; }

    // ITestElement
    QString PlugInID() override;
    int32_t TestID() override;
    int32_t ID() override;
    void setID(int32_t id) override;
    Ptr<ITestElement> Parent() override;
    void setParent(const Ptr<ITestElement>& parent) override;
    Ptr<IElementInfo> Info() override;
    Ptr<IElementFilter> Filter() override;
    Ptr<IResultData> Result() override;
    Ptr<ILimitData> Limits() override;
    Ptr<IConfigData> Configuration() override;
    void Initialize(const QString& plugInId, int32_t testId, int32_t id) override;
    Ptr<ITestElement> Clone() override;
    void Perform(const Ptr<ITestSetup>& testSetup) override;
    void Load(const Ptr<IXmlElement>& element, const HostObject& context) override;
    Ptr<IXmlElement> Save(const Ptr<IXmlDocument>& document, int32_t option) override;
    // A selected element prints through its base.
    void PrintReport(const Ptr<IReport>& report, const HostObject& option) override;
    // A plug-in parent must be of the same hundred, unless it is the element with ID 100.
    bool QuerySetParent(const Ptr<ITestElement>& parent) override;
    void Terminate() override;
    void UpdateReferences() override;
    QVariant GetMeasurementList() override;

protected:
    // Makes the base of that host class and becomes its owner.
    explicit TestElementBase(const com::Guid& hostClass);
    ~TestElementBase() override;

    // The element's Perform inside the host's error convention.
    virtual void performInWindow(const Ptr<ITestSetup>& testSetup) = 0;

    Ptr<ITestElement> self() { return Ptr<ITestElement>(static_cast<ITestElement*>(this)); }
    // Takes base in place of the current one, which is terminated; nothing happens without one.
    void replaceBase(const Ptr<HostBase>& base);
    // A clone of the source's base in place of this one's, and the source's flags and unit.
    void copyBaseFrom(const TestElementBase& source);

    Ptr<HostBase> m_base;
    QString m_unit;
    bool m_requireModules = false;
    bool m_hasDCLimits = false;
    bool m_hasTotalLimits = false;
};
