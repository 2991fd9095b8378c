/*
 * Implements the configuration, limit data, result and test element that stand in for a plug-in in
 * the host data tests. The three data classes write their content to a tagged XML element and
 * raise an error when loaded from another tag. FakeElement::create initialises the element's base,
 * gives it a configuration and limit data, then calls bind so that both point back to the element.
 * Copying an element ends in bind too.
 */
#include "Fixtures.h"

#include "hostapi/HostErrors.h"
#include "hostapi/IReport.h"
#include "hostapi/ITestSetup.h"
#include "hostapi/IXmlDocument.h"
#include "hostapi/IXmlElement.h"
#include "platform/ClassRegistry.h"

namespace fixtures {

// The copy carries the value alone: its owner is empty, loads starts at 0 and both failure
// switches are off.
Ptr<IConfigData> FakeConfig::Clone()
{
    Ptr<FakeConfig> copy = com::make<FakeConfig>();
    copy->value = value;
    return copy;
}

void FakeConfig::Load(const Ptr<IXmlElement>& element, const HostObject&)
{
    // Checked before anything changes, so a refused load leaves value and loads as they were.
    if (failLoad || element->TagName() != QLatin1String("FakeConfig"))
        com::raise(0x80040001, QStringLiteral("FakeConfig"), QStringLiteral("cannot load"));
    value = element->GetAttribute(QStringLiteral("Value"));
    ++loads;
}

Ptr<IXmlElement> FakeConfig::Save(const Ptr<IXmlDocument>& document)
{
    if (failSave) com::raise(0x80040001, QStringLiteral("FakeConfig"), QStringLiteral("cannot save"));
    Ptr<IXmlElement> e = document->CreateElement(QStringLiteral("FakeConfig"));
    e->SetAttribute(QStringLiteral("Value"), value);
    return e;
}

void FakeConfig::PrintReport(const Ptr<IReport>& report, const HostObject&) { report->PrintText(QStringLiteral("config ") + value); }

FakeLimits::FakeLimits() : standards(com::createObject<IStandards>(CLSID_CStandards)) { }

Ptr<ILimitData> FakeLimits::Clone()
{
    Ptr<FakeLimits> copy = com::make<FakeLimits>();
    copy->standards = standards->Clone();
    return copy;
}

void FakeLimits::Load(const Ptr<IXmlElement>& element, const HostObject&)
{
    if (element->TagName() != QLatin1String("ExpectedResult"))
        com::raise(0x8004A4EE, QStringLiteral("FakeLimits"), QStringLiteral("wrong tag"));
    // Loading into a fresh list keeps the old standards in place if this load raises.
    Ptr<IStandards> loaded = com::createObject<IStandards>(CLSID_CStandards);
    loaded->Load(element);
    standards = loaded;
}

Ptr<IXmlElement> FakeLimits::Save(const Ptr<IXmlDocument>& document)
{
    // With no standards the result is an empty pointer, not an empty element, so callers must
    // expect null.
    if (standards->Count() == 0) return {};
    Ptr<IXmlElement> e = document->CreateElement(QStringLiteral("ExpectedResult"));
    standards->Save(document, e);
    return e;
}

void FakeLimits::PrintReport(const HostObject& report, const HostObject&)
{
    if (Ptr<IReport> r = report.query<IReport>()) r->PrintText(QStringLiteral("limits %1").arg(standards->Count()));
}

void FakeResult::Load(const Ptr<IXmlElement>& element, const HostObject&)
{
    if (element->TagName() != QLatin1String("ResultItem"))
        com::raise(0x8004A3EB, QStringLiteral("FakeResult"), QStringLiteral("wrong tag"));
    // toInt gives 0 for text that is not a number, so such a status loads as 0.
    status = element->GetAttribute(QStringLiteral("Status")).toInt();
    comment = element->Text();
}

Ptr<IXmlElement> FakeResult::Save(const Ptr<IXmlDocument>& document)
{
    Ptr<IXmlElement> e = document->CreateElement(QStringLiteral("ResultItem"));
    e->SetAttribute(QStringLiteral("Status"), QString::number(status));
    e->setText(comment);
    return e;
}

void FakeResult::PrintReport(const Ptr<IReport>& report, const HostObject&) { report->PrintText(QStringLiteral("result %1").arg(status)); }

FakeElement::FakeElement(bool isGroup) : FakeTestElement(isGroup)
{
    ++Counts::elements;
    newResult = [] { return com::make<FakeResult>(); };
}

FakeElement::~FakeElement() { --Counts::elements; }

Ptr<FakeElement> FakeElement::create(int32_t testId, int32_t id, bool isGroup, const QString& value)
{
    Ptr<FakeElement> e = com::make<FakeElement>(isGroup);
    e->base->Initialize(kPlugIn, testId, id);
    Ptr<FakeConfig> config = com::make<FakeConfig>();
    config->value = value;
    e->base->setConfiguration(config.query<com::IUnknown>());
    e->base->setLimits(com::make<FakeLimits>());
    e->bind();
    return e;
}

Ptr<FakeConfig> FakeElement::config() const
{
    // The cast below is unchecked: it relies on the configuration being a FakeConfig, as create
    // makes it.
    const HostObject c = base->Configuration();
    return c ? Ptr<FakeConfig>(static_cast<FakeConfig*>(c.query<IConfigData>().get())) : Ptr<FakeConfig>();
}

// Works on what the base holds at the time of the call, so the configuration and limit data must
// be set first.
void FakeElement::bind()
{
    // The plug-in's configurations and limit data hold their element: the cycle Terminate breaks.
    if (Ptr<FakeConfig> c = config()) c->owner = self<ITestElement>();
    if (Ptr<ILimitData> l = base->Limits()) static_cast<FakeLimits*>(l.get())->owner = self<ITestElement>();
}

void FakeElement::copyFrom(FakeTestElement& source)
{
    FakeTestElement::copyFrom(source);
    // Cloned data has no owner, so this has to follow the base's copy.
    bind();
}

Ptr<ITestElement> makeElement(const QString& plugInId, int32_t testId)
{
    if (plugInId != kPlugIn) return {};
    // Test 200 becomes a group, test 201 a single test; both get element id 0.
    return FakeElement::create(testId, 0, testId % 100 == 0);
}

} // namespace fixtures
