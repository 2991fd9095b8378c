#pragma once

// A test element as the measurement dialogs read it (its information and limit data) over the
// host's own standards and limits, and measurements judged through that limit data.

#include "FakeTestElement.h"
#include "RunFixtures.h"

#include "hostapi/IElementFilter.h"
#include "hostapi/IElementInfo.h"
#include "hostapi/ILimit.h"
#include "hostapi/ILimitData.h"
#include "hostapi/ILimitList.h"
#include "hostapi/IMeasurement.h"
#include "hostapi/IResultData.h"
#include "hostapi/IStandard.h"
#include "hostapi/IStandards.h"
#include "hostapi/ITestElement.h"
#include "hostapi/IXmlDocument.h"
#include "hostapi/IXmlElement.h"
#include "quorinORV480/results/CMeasurement.h"

#include <optional>

namespace runfix {

struct LimitRow {
    QString standard;
    QString key;
    std::optional<float> upper;
    std::optional<float> lower;
};

// The limit data of a test: the host's standards; the standards named in failedNames fail every
// measurement.
class LimitData : public com::Object<ILimitData> {
public:
    Ptr<IStandards> standards = com::createObject<IStandards>(CLSID_CStandards);
    QStringList failedNames;

    void add(const LimitRow& row)
    {
        Ptr<IStandard> standard = standards->Item(0, QStringLiteral("IEC"), row.standard);
        if (!standard) {
            standard = com::createObject<IStandard>(CLSID_CStandard);
            standard->Init(QStringLiteral("IEC"), row.standard, 1);
            standards->Add(standard);
            standard = standards->Item(0, QStringLiteral("IEC"), row.standard);
        }
        const Ptr<ILimit> limit = standard->Limits()->Add(row.key, row.key, QStringLiteral("Ohm"));
        if (row.upper) limit->SetValue(LIMIT_UPPER, *row.upper);
        if (row.lower) limit->SetValue(LIMIT_LOWER, *row.lower);
    }

    QString Description() override { return {}; }
    void setDescription(const QString&) override { }
    bool HasDialog() override { return false; }
    Ptr<IStandards> Standards() override { return standards; }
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
        if (failedNames.isEmpty()) return {};
        Ptr<IStandards> failed = com::createObject<IStandards>(CLSID_CStandards);
        for (const QString& name : failedNames) {
            Ptr<IStandard> s = com::createObject<IStandard>(CLSID_CStandard);
            s->Init(QStringLiteral("IEC"), name, 1);
            failed->Add(s);
        }
        return failed;
    }
};

// The shared test element (test 400) with the limit data the dialogs judge by; they read its
// information and limit data, nothing else.
class Element : public testelement::FakeTestElement {
public:
    Element()
    {
        Initialize(QStringLiteral("ORV480"), 400, 1);
        setLimits(limits);
    }
    Ptr<LimitData> limits = com::make<LimitData>();
    Ptr<IElementInfo> info = Info();
};

inline Ptr<Element> element(const std::vector<LimitRow>& rows, const QStringList& failed = {})
{
    Ptr<Element> e = com::make<Element>();
    for (const LimitRow& r : rows) e->limits->add(r);
    e->limits->failedNames = failed;
    e->info->SetTypeParameter(QStringLiteral("Protective Earth Resistance"), QString());
    return e;
}

// A reading of that test code under that key, judged through the element's limit data.
inline Ptr<CMeasurement> reading(const Ptr<Element>& e, const QString& key, double value, int32_t testCode = 2, const QString& flags = {},
    const QString& unit = QStringLiteral("Ohm"))
{
    Ptr<CMeasurement> m = com::make<CMeasurement>();
    m->Initialize(key, QStringLiteral("reading"), testCode, nullptr, QString::number(value), false);
    m->setValue(value);
    m->setUnit(unit);
    if (!flags.isEmpty()) m->setFlags(flags);
    m->Evaluate(e->limits, e->limits->standards);
    return m;
}

} // namespace runfix
