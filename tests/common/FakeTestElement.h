#pragma once

// The test element of tests that walk, judge, show or print elements without running them: the
// host's real container base (CHostTestContainer) keeps its data, its info, filter, limits,
// configuration, result, parent and children, as the plug-in's elements keep theirs in a host base;
// the flags of IAutoTest are plain fields. A group is an element with IsGroup set, and only a group
// answers as ITestContainer. Without owner rules of its own it accepts any parent, performs and runs
// nothing, and clones and saves through the base.
//
// An element tree is a web of references (children hold their parent): Terminate the top element
// (it terminates its children through the base) or keep the tree in a Tree, which does that.

#include "host/services/HostLibrary.h"
#include "hostapi/IConfigData.h"
#include "hostapi/IElementFilter.h"
#include "hostapi/IElementInfo.h"
#include "hostapi/IHostTestContainer.h"
#include "hostapi/ILimitData.h"
#include "hostapi/IResultData.h"
#include "hostapi/ITestContainer.h"
#include "hostapi/ITestElement.h"
#include "hostapi/IXmlElement.h"
#include "platform/ClassRegistry.h"
#include "quorinORV480/base/IAutoTest.h"
#include "quorinORV480vti/_COrvSafetyTest.h"

#include <initializer_list>

namespace testelement {

class FakeTestElement : public com::Object<ITestElement, IAutoTest, ITestContainer> {
public:
    // A new element of this plug-in with that test ID and element ID.
    static Ptr<FakeTestElement> make(int32_t testId, int32_t id = 1)
    {
        const Ptr<FakeTestElement> e = com::make<FakeTestElement>();
        e->base->Initialize(QStringLiteral("ORV480"), testId, id);
        return e;
    }
    // The same as a group (IsGroup).
    static Ptr<FakeTestElement> makeGroup(int32_t testId, int32_t id = 1)
    {
        const Ptr<FakeTestElement> e = make(testId, id);
        e->group = true;
        return e;
    }

    FakeTestElement()
    {
        hostobjects::load();
        base = com::createObject<IHostTestContainer>(CLSID_CHostTestContainer);
        base->setOwner(this);
    }
    ~FakeTestElement() override
    {
        if (base) com::skip([&] { base->Terminate(); });
    }

    // The element's data, kept by the host's base.
    Ptr<IHostTestContainer> base;
    // IAutoTest's answers.
    bool group = false;
    bool requireModules = false;
    bool hasDCLimits = false;
    bool hasTotalLimits = false;
    QString unit = QStringLiteral("mA");
    // How often the flags were read.
    int unitReads = 0;
    int requireModulesReads = 0;

    // Takes child into this element, as its last child.
    void adopt(const Ptr<ITestElement>& child)
    {
        base->Add(child, nullptr, HOST_ADD_AFTER);
        child->setParent(self<ITestElement>());
    }
    void setConfiguration(const com::Unknown& config) { base->setConfiguration(config); }
    void setLimits(const Ptr<ILimitData>& limits) { base->setLimits(limits); }
    void setResult(const Ptr<IResultData>& result) { base->setResult(result); }
    void setPlugInId(const QString& plugInId) { base->Initialize(plugInId, base->TestID(), base->ID()); }

    // ITestElement
    QString PlugInID() override { return base->PlugInID(); }
    int32_t TestID() override { return base->TestID(); }
    int32_t ID() override { return base->ID(); }
    void setID(int32_t id) override { base->setID(id); }
    Ptr<ITestElement> Parent() override { return base->Parent(); }
    void setParent(const Ptr<ITestElement>& parent) override { base->setParent(parent); }
    Ptr<IElementInfo> Info() override { return base->Info(); }
    Ptr<IElementFilter> Filter() override { return base->Filter(); }
    Ptr<IResultData> Result() override { return base->Result(); }
    Ptr<ILimitData> Limits() override { return base->Limits(); }
    Ptr<IConfigData> Configuration() override { return base->Configuration().query<IConfigData>(); }
    void Initialize(const QString& plugInId, int32_t testId, int32_t id) override { base->Initialize(plugInId, testId, id); }
    Ptr<ITestElement> Clone() override { return {}; }
    void Perform(const Ptr<ITestSetup>&) override { }
    void Load(const Ptr<IXmlElement>& element, const HostObject& context) override { base->Load(element, context); }
    Ptr<IXmlElement> Save(const Ptr<IXmlDocument>& document, int32_t option) override { return base->Save(document, option); }
    void PrintReport(const Ptr<IReport>& report, const HostObject& option) override { base->PrintReport(report, option); }
    bool QuerySetParent(const Ptr<ITestElement>&) override { return true; }
    void Terminate() override { base->Terminate(); }
    void UpdateReferences() override { base->UpdateReferences(); }
    QVariant GetMeasurementList() override { return {}; }

    // ITestContainer
    int32_t Count() override { return base->Count(); }
    Ptr<ITestElement> Item(int32_t index) override { return base->Item(index); }
    void Add(const Ptr<ITestElement>& element, const Ptr<ITestElement>& reference, int32_t mode) override
    {
        base->Add(element, reference, mode);
        element->setParent(self<ITestElement>());
    }
    Ptr<ITestElement> FindElement(int32_t id) override { return base->FindElement(id); }
    void Remove(const Ptr<ITestElement>& element) override { base->Remove(element); }
    QList<Ptr<ITestElement>> NewEnum() override { return base->NewEnum(); }

    // IAutoTest
    bool IsGroup() override { return group; }
    int32_t ChildCount() override { return base->Count(); }
    Ptr<_COrvSafetyTest> SafetyTest() override { return {}; }
    bool RequireModules() override
    {
        ++requireModulesReads;
        return requireModules;
    }
    void setRequireModules(bool value) override { requireModules = value; }
    bool HasDCLimits() override { return hasDCLimits; }
    void setHasDCLimits(bool value) override { hasDCLimits = value; }
    bool HasTotalLimits() override { return hasTotalLimits; }
    void setHasTotalLimits(bool value) override { hasTotalLimits = value; }
    QString Unit() override
    {
        ++unitReads;
        return unit;
    }
    void setUnit(const QString& value) override { unit = value; }
    void RunTest(const Ptr<CAutoRunSetup>&) override { }
    void ResetResult(int32_t) override { }
    void Initialize(int32_t testId, int32_t id, const com::Unknown& config) override
    {
        base->Initialize(PlugInID(), testId, id);
        base->setConfiguration(config);
    }
    void ResetLimits() override { }

    // Only a group is a container, as among the plug-in's elements.
    com::HRESULT QueryInterface(const com::Guid& iid, void** out) override
    {
        if (!group && iid == ITestContainer::iid) {
            if (out) *out = nullptr;
            return com::E_NOINTERFACE;
        }
        return Object::QueryInterface(iid, out);
    }
};

// Terminates the elements it holds when it goes, so that a test's tree is released however the
// test ends.
class Tree {
public:
    Tree() = default;
    Tree(std::initializer_list<Ptr<ITestElement>> tops) : m_tops(tops) { }
    ~Tree()
    {
        for (const Ptr<ITestElement>& e : m_tops) com::skip([&] { e->Terminate(); });
    }
    Tree(const Tree&) = delete;
    Tree& operator=(const Tree&) = delete;
    void add(const Ptr<ITestElement>& top) { m_tops << top; }

private:
    QList<Ptr<ITestElement>> m_tops;
};

} // namespace testelement
