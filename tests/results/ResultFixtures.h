#pragma once

// Helpers of the results' tests: measurements made the way the test elements make them, limit
// data whose judging fails, and a document that gives no element.

#include "ConfigFixtures.h"
#include "hostapi/ILoadContext.h"
#include "hostapi/IXmlDocument.h"
#include "hostapi/IElementFilter.h"
#include "hostapi/IElementInfo.h"
#include "hostapi/ITestContainer.h"
#include "hostapi/ILimitView.h"
#include "quorinORV480/config/CLimitData.h"
#include "quorinORV480/results/CMeasurement.h"

namespace resfix {

using namespace cfgfix;

inline const QString kQuorin = QStringLiteral("Quorin");

// A measurement as the builders make it: Initialize, then value, unit, flags and status.
inline Ptr<CMeasurement> reading(const QString& key, const QVariant& value, int32_t status = 1, const QString& flags = {},
                                 int32_t testCode = 7, const QString& unit = QStringLiteral("uA"))
{
    const Ptr<CMeasurement> m = com::make<CMeasurement>();
    m->Initialize(key, QStringLiteral("Reading ") + key, testCode, {}, QString(), flags.contains(QLatin1Char('O')));
    m->setValue(value);
    m->setUnit(unit);
    m->setFlags(flags);
    m->setStatus(status);
    return m;
}

// Limit data whose judging raises, as limit data that cannot read its standards does.
class BrokenLimits : public com::Object<ILimitData> {
public:
    QString Description() override { return {}; }
    void setDescription(const QString&) override {}
    bool HasDialog() override { return false; }
    Ptr<IStandards> Standards() override { return {}; }
    Ptr<ITestElement> Owner() override { return {}; }
    Ptr<ILimitData> Clone() override { return {}; }
    Ptr<IDialog> CreateDialog() override { return {}; }
    Ptr<IStandard> CreateStandard(const QString&, const QString&) override { return {}; }
    void Load(const Ptr<IXmlElement>&, const HostObject&) override {}
    Ptr<IXmlElement> Save(const Ptr<IXmlDocument>&) override { return {}; }
    void PrintReport(const HostObject&, const HostObject&) override {}
    void UpdateLimits(const HostObject&) override {}
    Ptr<IStandards> FindFailedStandards(const Ptr<IMeasurement>&, const Ptr<IStandards>&) override
    {
        com::raise(com::hr(0x80048001), QStringLiteral("Standards"), QStringLiteral("the standards cannot be read"));
    }
};

// A document that creates no elements.
class BarrenDocument : public com::Object<IXmlDocument> {
public:
    Ptr<IXmlElement> DocumentElement() override { return {}; }
    void setDocumentElement(const Ptr<IXmlElement>&) override {}
    Ptr<IXmlElement> CreateElement(const QString&) override { return {}; }
    QString Xml() override { return {}; }
    void LoadXml(const QString&) override {}
};

// Limit data of one test with the standards "IEC 62353" (::CF_AC upper 10, ::ST upper 0.3) and
// "IEC 60601" (::CF_AC upper 50, lower 1).
inline Ptr<CLimitData> twoStandards()
{
    const Ptr<CLimitData> limits = com::make<CLimitData>();
    limits->Initialize(TestElement::make(910), true);
    const Ptr<IStandard> a = limits->CreateStandard(kQuorin, QStringLiteral("IEC 62353"));
    a->Limits()->Clear();
    addLimit(a, QStringLiteral("::CF_AC"), 10.0f);
    addLimit(a, QStringLiteral("::ST"), 0.3f);
    const Ptr<IStandard> b = limits->CreateStandard(kQuorin, QStringLiteral("IEC 60601"));
    b->Limits()->Clear();
    addLimit(b, QStringLiteral("::CF_AC"), 50.0f, 1.0f);
    return limits;
}

inline Ptr<IStandards> selection(const QStringList& names)
{
    const Ptr<IStandards> s = newStandards();
    for (const QString& n : names) s->Add(newStandard(kQuorin, n));
    return s;
}

// The children part of a group element.
class ChildrenPart : public ITestContainer {
public:
    QList<Ptr<ITestElement>> children;
    int32_t Count() override { return int32_t(children.size()); }
    Ptr<ITestElement> Item(int32_t index) override { return children.value(index - 1); }
    void Add(const Ptr<ITestElement>& element, const Ptr<ITestElement>&, int32_t) override { children << element; }
    Ptr<ITestElement> FindElement(int32_t) override { return {}; }
    void Remove(const Ptr<ITestElement>&) override {}
    QList<Ptr<ITestElement>> NewEnum() override { return children; }
};

// A test element of the plug-in with the host's info and filter objects, a result, limit data and
// a configuration; with ChildrenPart a group that holds children.
template <class... Extra>
class NodeT : public com::Object<ITestElement, IAutoTest, Extra...> {
public:
    int32_t testId = 0;
    int32_t id = 0;
    QString plugInId = QStringLiteral("ORV480");
    Ptr<ITestElement> parent;
    Ptr<IElementInfo> info;
    Ptr<IElementFilter> filter;
    Ptr<IResultData> result;
    Ptr<ILimitData> limits;
    Ptr<IConfigData> configuration;

    NodeT()
    {
        hostobjects::load();
        info = com::createObject<IElementInfo>(CLSID_CElementInfo);
        filter = com::createObject<IElementFilter>(CLSID_CElementFilter);
        filter->setSelected(true);
    }
    QString PlugInID() override { return plugInId; }
    int32_t TestID() override { return testId; }
    int32_t ID() override { return id; }
    void setID(int32_t v) override { id = v; }
    Ptr<ITestElement> Parent() override { return parent; }
    void setParent(const Ptr<ITestElement>& p) override { parent = p; }
    Ptr<IElementInfo> Info() override { return info; }
    Ptr<IElementFilter> Filter() override { return filter; }
    Ptr<IResultData> Result() override { return result; }
    Ptr<ILimitData> Limits() override { return limits; }
    Ptr<IConfigData> Configuration() override { return configuration; }
    void Initialize(const QString&, int32_t t, int32_t i) override
    {
        testId = t;
        id = i;
    }
    Ptr<ITestElement> Clone() override { return {}; }
    void Perform(const Ptr<ITestSetup>&) override {}
    void Load(const Ptr<IXmlElement>&, const HostObject&) override {}
    Ptr<IXmlElement> Save(const Ptr<IXmlDocument>&, int32_t) override { return {}; }
    void PrintReport(const Ptr<IReport>&, const HostObject&) override {}
    bool QuerySetParent(const Ptr<ITestElement>&) override { return true; }
    void Terminate() override
    {
        parent = nullptr;
        configuration = nullptr;
        limits = nullptr;
        result = nullptr;
        if constexpr (sizeof...(Extra) > 0) this->children.clear();
    }
    void UpdateReferences() override {}
    QVariant GetMeasurementList() override { return {}; }

    bool IsGroup() override { return sizeof...(Extra) > 0; }
    int32_t ChildCount() override { return 0; }
    Ptr<_COrvSafetyTest> SafetyTest() override { return {}; }
    bool RequireModules() override { return true; }
    void setRequireModules(bool) override {}
    bool HasDCLimits() override { return false; }
    void setHasDCLimits(bool) override {}
    bool HasTotalLimits() override { return false; }
    void setHasTotalLimits(bool) override {}
    QString Unit() override { return QStringLiteral("uA"); }
    void setUnit(const QString&) override {}
    void RunTest(const Ptr<CAutoRunSetup>&) override {}
    void ResetResult(int32_t) override {}
    void Initialize(int32_t, int32_t, const com::Unknown&) override {}
    void ResetLimits() override {}
};

using Node = NodeT<>;
using GroupNode = NodeT<ChildrenPart>;

inline Ptr<Node> node(int32_t testId, int32_t id, const Ptr<IResultData>& result = {})
{
    const Ptr<Node> n = com::make<Node>();
    n->testId = testId;
    n->id = id;
    n->result = result;
    return n;
}

inline Ptr<GroupNode> groupNode(int32_t testId, int32_t id)
{
    const Ptr<GroupNode> g = com::make<GroupNode>();
    g->testId = testId;
    g->id = id;
    return g;
}

template <class G, class C>
void adopt(const Ptr<G>& group, const Ptr<C>& child)
{
    child->parent = group.template query<ITestElement>();
    group->children << child.template query<ITestElement>();
}

// Breaks the parent links of a tree so that it is released.
template <class G>
void release(const Ptr<G>& group)
{
    for (const Ptr<ITestElement>& c : group->children) c->Terminate();
    group->Terminate();
}

} // namespace resfix
