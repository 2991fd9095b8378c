#pragma once

// Helpers of the results' tests: measurements made the way the test elements make them, limit
// data whose judging fails, and a document that gives no element.

#include "ConfigFixtures.h"
#include "hostapi/IElementFilter.h"
#include "hostapi/IElementInfo.h"
#include "hostapi/ILimitView.h"
#include "hostapi/ILoadContext.h"
#include "hostapi/ITestContainer.h"
#include "hostapi/IXmlDocument.h"
#include "quorinORV480/config/CLimitData.h"
#include "quorinORV480/results/CMeasurement.h"

namespace resfix {

using namespace cfgfix;

inline const QString kQuorin = QStringLiteral("Quorin");

// A measurement as the builders make it: Initialize, then value, unit, flags and status.
inline Ptr<CMeasurement> reading(const QString& key, const QVariant& value, int32_t status = RESULT_PASSED, const QString& flags = {},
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
    void setDescription(const QString&) override { }
    bool HasDialog() override { return false; }
    Ptr<IStandards> Standards() override { return {}; }
    Ptr<ITestElement> Owner() override { return {}; }
    Ptr<ILimitData> Clone() override { return {}; }
    Ptr<IDialog> CreateDialog() override { return {}; }
    Ptr<IStandard> CreateStandard(const QString&, const QString&) override { return {}; }
    void Load(const Ptr<IXmlElement>&, const HostObject&) override { }
    Ptr<IXmlElement> Save(const Ptr<IXmlDocument>&) override { return {}; }
    void PrintReport(const HostObject&, const HostObject&) override { }
    void UpdateLimits(const HostObject&) override { }
    Ptr<IStandards> FindFailedStandards(const Ptr<IMeasurement>&, const Ptr<IStandards>&) override
    {
        com::raise(com::hr(0x80048001), QStringLiteral("Standards"), QStringLiteral("the standards cannot be read"));
    }
};

// A document that creates no elements.
class BarrenDocument : public com::Object<IXmlDocument> {
public:
    Ptr<IXmlElement> DocumentElement() override { return {}; }
    void setDocumentElement(const Ptr<IXmlElement>&) override { }
    Ptr<IXmlElement> CreateElement(const QString&) override { return {}; }
    QString Xml() override { return {}; }
    void LoadXml(const QString&) override { }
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

// The shared test element as the result tests use it: it runs per module and reads in uA; a
// group node is a group.
class Node : public testelement::FakeTestElement {
public:
    explicit Node(bool isGroup = false) : FakeTestElement(isGroup)
    {
        requireModules = true;
        unit = QStringLiteral("uA");
    }
};

using GroupNode = Node;

inline Ptr<Node> node(int32_t testId, int32_t id, const Ptr<IResultData>& result = {}, bool isGroup = false)
{
    const Ptr<Node> n = com::make<Node>(isGroup);
    n->Initialize(QStringLiteral("ORV480"), testId, id);
    n->setResult(result);
    return n;
}

inline Ptr<GroupNode> groupNode(int32_t testId, int32_t id) { return node(testId, id, {}, true); }

template <class G, class C> void adopt(const Ptr<G>& group, const Ptr<C>& child) { group->adopt(child.template query<ITestElement>()); }

// Breaks the parent links of a tree so that it is released.
template <class G> void release(const Ptr<G>& group) { group->Terminate(); }

} // namespace resfix
