#pragma once

// The test element of tests that walk, judge, show, print, save or load elements without running
// them, built as the plug-in's elements are: the host's real element base keeps its data, its
// info, filter, limits, configuration, result and parent (a group's base, the host's container
// base, also its children); the flags of IAutoTest are plain fields. A group is made as one (its
// base a container, IsGroup set), and only a group answers as ITestContainer. As the plug-in's
// elements do, it loads "TestElement" and "ResultItem" elements and refuses other tags, clones
// its base, its flags and (a group) each child, and updates the references of its limits and its
// children. Without owner rules of its own it accepts any parent; Perform notes the selected
// elements it reaches and runs nothing.
//
// An element tree is a web of references (children hold their parent): Terminate the top element
// (it terminates its children through the base) or keep the tree in a Tree, which does that.

#include "host/services/HostLibrary.h"
#include "hostapi/HostErrors.h"
#include "hostapi/IConfigData.h"
#include "hostapi/IElementFilter.h"
#include "hostapi/IElementInfo.h"
#include "hostapi/IHostTestContainer.h"
#include "hostapi/IHostTestElement.h"
#include "hostapi/ILimitData.h"
#include "hostapi/IResultData.h"
#include "hostapi/IStandards.h"
#include "hostapi/ITestContainer.h"
#include "hostapi/ITestElement.h"
#include "hostapi/ITestSetup.h"
#include "hostapi/IXmlElement.h"
#include "platform/ClassRegistry.h"
#include "quorinORV480/base/IAutoTest.h"
#include "quorinORV480vti/_COrvSafetyTest.h"

#include <functional>
#include <initializer_list>

namespace testelement {

class FakeTestElement : public com::Object<ITestElement, IAutoTest, ITestContainer> {
public:
    // A new test of this plug-in with that test ID and element ID.
    static Ptr<FakeTestElement> make(int32_t testId, int32_t id = 1)
    {
        const Ptr<FakeTestElement> e = com::make<FakeTestElement>();
        e->base->Initialize(QStringLiteral("ORV480"), testId, id);
        return e;
    }
    // The same as a group.
    static Ptr<FakeTestElement> makeGroup(int32_t testId, int32_t id = 1)
    {
        const Ptr<FakeTestElement> e = com::make<FakeTestElement>(true);
        e->base->Initialize(QStringLiteral("ORV480"), testId, id);
        return e;
    }

    explicit FakeTestElement(bool isGroup = false) : group(isGroup)
    {
        hostobjects::load();
        base = isGroup ? Ptr<IHostTestElement>(com::createObject<IHostTestContainer>(CLSID_CHostTestContainer))
                       : com::createObject<IHostTestElement>(CLSID_CHostTestElement);
        base->setOwner(this);
    }
    ~FakeTestElement() override
    {
        if (base) com::skip([&] { base->Terminate(); });
    }

    // The element's data, kept by the host's base (a container base for a group).
    Ptr<IHostTestElement> base;
    // IsGroup's answer (and whether it answers as ITestContainer); a group made as one also holds
    // its children in a container base.
    bool group;
    // IAutoTest's answers.
    bool requireModules = false;
    bool hasDCLimits = false;
    bool hasTotalLimits = false;
    QString unit = QStringLiteral("mA");
    // The result a "ResultItem" element is loaded into; without one the base's own rules apply.
    std::function<Ptr<IResultData>()> newResult;
    // How often the flags were read, and whether Terminate was called.
    int unitReads = 0;
    int requireModulesReads = 0;
    bool terminated = false;
    // The IDs of the elements Perform reached while selected, in order (shared by all of them).
    static inline QList<int32_t> performed;

    // The container base of an element made as a group, else nothing.
    Ptr<IHostTestContainer> container() const { return base.query<IHostTestContainer>(); }
    // Takes child into this group, as its last child.
    void adopt(const Ptr<ITestElement>& child) { Add(child, nullptr, HOST_ADD_AFTER); }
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
    Ptr<ITestElement> Clone() override
    {
        const Ptr<FakeTestElement> copy = makeLike();
        copy->copyFrom(*this);
        return copy;
    }
    void Perform(const Ptr<ITestSetup>& testSetup) override
    {
        if (!testSetup->IsSelected(self<ITestElement>())) return;
        performed.append(ID());
        for (const Ptr<ITestElement>& child : NewEnum()) child->Perform(testSetup);
    }
    void Load(const Ptr<IXmlElement>& element, const HostObject& context) override
    {
        const QString tag = element->TagName();
        if (tag == QLatin1String("ResultItem")) {
            if (newResult) base->setResult(newResult());
        } else if (tag != QLatin1String("TestElement")) {
            com::raise(HOST_E_WRONGTAG, QStringLiteral("FakeTestElement"), QStringLiteral("wrong tag %1").arg(tag));
        }
        base->Load(element, context);
    }
    Ptr<IXmlElement> Save(const Ptr<IXmlDocument>& document, int32_t option) override { return base->Save(document, option); }
    void PrintReport(const Ptr<IReport>& report, const HostObject& option) override { base->PrintReport(report, option); }
    bool QuerySetParent(const Ptr<ITestElement>&) override { return true; }
    void Terminate() override
    {
        terminated = true;
        base->Terminate();
    }
    void UpdateReferences() override
    {
        if (const Ptr<ILimitData> limits = base->Limits())
            if (const Ptr<IStandards> standards = limits->Standards()) standards->UpdateReferences(self<ITestElement>());
        if (const Ptr<IHostTestContainer> c = container()) c->UpdateReferences();
    }
    QVariant GetMeasurementList() override { return {}; }

    // ITestContainer: an element made as a test holds nothing and takes nothing, as its plain
    // element base does.
    int32_t Count() override
    {
        const Ptr<IHostTestContainer> c = container();
        return c ? c->Count() : 0;
    }
    Ptr<ITestElement> Item(int32_t index) override
    {
        const Ptr<IHostTestContainer> c = container();
        return c ? c->Item(index) : Ptr<ITestElement>();
    }
    void Add(const Ptr<ITestElement>& element, const Ptr<ITestElement>& reference, int32_t mode) override
    {
        const Ptr<IHostTestContainer> c = container();
        if (!c) com::raise(HOST_E_ADD, QStringLiteral("FakeTestElement"), QStringLiteral("a test holds no children"));
        c->Add(element, reference, mode);
        element->setParent(self<ITestElement>());
    }
    Ptr<ITestElement> FindElement(int32_t id) override
    {
        const Ptr<IHostTestContainer> c = container();
        return c ? c->FindElement(id) : Ptr<ITestElement>();
    }
    void Remove(const Ptr<ITestElement>& element) override
    {
        if (const Ptr<IHostTestContainer> c = container()) c->Remove(element);
    }
    QList<Ptr<ITestElement>> NewEnum() override
    {
        const Ptr<IHostTestContainer> c = container();
        return c ? c->NewEnum() : QList<Ptr<ITestElement>>();
    }

    // IAutoTest
    bool IsGroup() override { return group; }
    int32_t ChildCount() override { return Count(); }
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

protected:
    // A new element of the same class, its base of the same kind, for Clone.
    virtual Ptr<FakeTestElement> makeLike() { return com::make<FakeTestElement>(bool(container())); }
    // What a clone takes from source: a clone of its base (data, configuration, limits and result
    // cloned), its flags, and a clone of each child.
    virtual void copyFrom(FakeTestElement& source)
    {
        base->Terminate();
        base = source.base->Clone();
        base->setOwner(this);
        group = source.group;
        requireModules = source.requireModules;
        hasDCLimits = source.hasDCLimits;
        hasTotalLimits = source.hasTotalLimits;
        unit = source.unit;
        newResult = source.newResult;
        for (const Ptr<ITestElement>& child : source.NewEnum()) Add(child->Clone(), nullptr, HOST_ADD_AFTER);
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
