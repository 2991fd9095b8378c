#pragma once

#include "FakeTestElement.h"

// Stand-ins of the configuration model's tests: a plug-in object with settable settings and
// template standards, and the shared test element (which answers both ITestElement and IAutoTest;
// here also, for a single test, the CTestSingle class identity).

#include "ModuleFixtures.h"
#include "hostapi/IElementFilter.h"
#include "hostapi/IElementInfo.h"
#include "hostapi/ILimit.h"
#include "hostapi/ILimitData.h"
#include "hostapi/ILimitList.h"
#include "hostapi/IResultData.h"
#include "hostapi/IStandard.h"
#include "hostapi/IStandards.h"
#include "hostapi/ITestElement.h"
#include "hostapi/IXmlDocument.h"
#include "hostapi/IXmlElement.h"
#include "hostapi/IXmlNodeList.h"
#include "hostapi/IXmlService.h"
#include "quorinORV480/base/IAutoTest.h"
#include "quorinORV480vti/_COrvSafetyTest.h"

#include <map>
#include <tuple>

namespace cfgfix {

using modfix::englishOf;

class ConfigPlugIn : public CPlugInORV480 {
public:
    int32_t nomenclature = 0;
    int32_t polarityDelay = 3;
    int nomenclatureReads = 0;
    // Template standards by test ID, source and name.
    std::map<std::tuple<int32_t, QString, QString>, Ptr<IStandard>> templates;

    int32_t Nomenclature() override
    {
        ++nomenclatureReads;
        return nomenclature;
    }
    int32_t PolarityDelay() override { return polarityDelay; }
    Ptr<IStandard> GetTemplateStandard(int32_t testId, const QString& source, const QString& name) override
    {
        const auto it = templates.find({testId, source, name});
        return it == templates.end() ? Ptr<IStandard>() : it->second->Clone();
    }
    Ptr<CModuleSetup> DUTModuleSetup() override { return {}; }
};

class ScopedConfigPlugIn {
public:
    ScopedConfigPlugIn() : m_previous(MModuleUtils::GetPlugIn()), m_plugIn(com::make<ConfigPlugIn>()) { MModuleUtils::SetPlugIn(m_plugIn); }
    ~ScopedConfigPlugIn() { MModuleUtils::SetPlugIn(m_previous); }
    ScopedConfigPlugIn(const ScopedConfigPlugIn&) = delete;
    ScopedConfigPlugIn& operator=(const ScopedConfigPlugIn&) = delete;
    ConfigPlugIn* operator->() { return m_plugIn.get(); }

private:
    Ptr<CPlugInORV480> m_previous;
    Ptr<ConfigPlugIn> m_plugIn;
};

// The shared test element of any test ID, with a configuration, under a parent (which need not
// hold it); with single set it answers as a CTestSingle.
class TestElement : public testelement::FakeTestElement {
public:
    bool single = false;

    static Ptr<TestElement> make(int32_t testId, const Ptr<IConfigData>& config = {}, const Ptr<ITestElement>& parent = {})
    {
        auto e = com::make<TestElement>();
        e->Initialize(QStringLiteral("ORV480"), testId, 1);
        e->setConfiguration(config);
        e->setParent(parent);
        return e;
    }

protected:
    void* queryOther(const com::Guid& iid) override
    {
        return single && iid == CLASSID_CTestSingle ? static_cast<void*>(static_cast<ITestElement*>(this)) : nullptr;
    }
};

inline Ptr<IStandard> newStandard(const QString& source, const QString& name, int32_t type = 1)
{
    hostobjects::load();
    Ptr<IStandard> s = com::createObject<IStandard>(CLSID_CStandard);
    s->Init(source, name, type);
    return s;
}

inline Ptr<IStandards> newStandards()
{
    hostobjects::load();
    return com::createObject<IStandards>(CLSID_CStandards);
}

// A limit with values (nullopt: none).
inline Ptr<ILimit> addLimit(
    const Ptr<IStandard>& s, const QString& key, std::optional<float> upper, std::optional<float> lower = std::nullopt)
{
    Ptr<ILimit> l = s->Limits()->Add(key, QString(), QStringLiteral("mA"));
    if (upper) l->SetValue(LIMIT_UPPER, *upper);
    if (lower) l->SetValue(LIMIT_LOWER, *lower);
    return l;
}

// "::B=0.1/-" style description of a standard's limits in order ("-" for no value).
inline QString describe(const Ptr<IStandard>& s)
{
    QStringList parts;
    const Ptr<ILimitList> limits = s->Limits();
    for (int32_t i = 1; i <= limits->Count(); ++i) {
        const Ptr<ILimit> l = limits->Item(i);
        const auto value
            = [&](int32_t which) { return l->HasValue(which) ? QString::number(double(l->Value(which))) : QStringLiteral("-"); };
        parts << l->Key() + QLatin1Char('=') + value(LIMIT_UPPER) + QLatin1Char('/') + value(LIMIT_LOWER);
    }
    return parts.join(QLatin1Char(' '));
}

inline QStringList keysOf(const Ptr<IStandard>& s)
{
    QStringList keys;
    const Ptr<ILimitList> limits = s->Limits();
    for (int32_t i = 1; i <= limits->Count(); ++i) keys << limits->Item(i)->Key();
    return keys;
}

} // namespace cfgfix

namespace cfgfix {

inline Ptr<IXmlDocument> newDocument()
{
    hostobjects::load();
    return host::xmlService()->NewDocument();
}

// The root element of the XML text (its document stays alive with it).
inline Ptr<IXmlElement> parse(const QString& xml)
{
    const Ptr<IXmlDocument> doc = newDocument();
    doc->LoadXml(xml);
    return doc->DocumentElement();
}

// The element's XML, compact: the element made the root of its document, without line breaks
// and indentation.
inline QString xmlOf(const Ptr<IXmlElement>& element)
{
    const Ptr<IXmlDocument> doc = element->OwnerDocument();
    doc->setDocumentElement(element);
    QString text = doc->Xml();
    text.remove(QRegularExpression(QStringLiteral("<\\?xml[^>]*\\?>")));
    text.replace(QRegularExpression(QStringLiteral(">\\s+<")), QStringLiteral("><"));
    return text.trimmed();
}

// The element's attributes in the given order, as name="value" joined by blanks; a missing
// attribute shows as name=(none).
inline QString attributesOf(const Ptr<IXmlElement>& element, const QStringList& names)
{
    QStringList parts;
    for (const QString& n : names)
        parts << (element->HasAttribute(n) ? n + QStringLiteral("=\"") + element->GetAttribute(n) + QLatin1Char('"')
                                           : n + QStringLiteral("=(none)"));
    return parts.join(QLatin1Char(' '));
}

// The names of the element's children in order, joined by ",".
inline QString childNames(const Ptr<IXmlElement>& element)
{
    QStringList names;
    const Ptr<IXmlNodeList> children = element->ChildNodes();
    for (int32_t i = 0; i < children->Count(); ++i) names << children->Item(i)->TagName();
    return names.join(QLatin1Char(','));
}

// A document that gives no element for the listed names and a real one for all others.
class RefusingDocument : public com::Object<IXmlDocument> {
public:
    explicit RefusingDocument(QStringList refused) : refused(std::move(refused)) { }
    QStringList refused;
    Ptr<IXmlDocument> real = newDocument();

    Ptr<IXmlElement> DocumentElement() override { return real->DocumentElement(); }
    void setDocumentElement(const Ptr<IXmlElement>& root) override { real->setDocumentElement(root); }
    Ptr<IXmlElement> CreateElement(const QString& name) override
    {
        return refused.contains(name) || refused.contains(QStringLiteral("*")) ? Ptr<IXmlElement>() : real->CreateElement(name);
    }
    QString Xml() override { return real->Xml(); }
    void LoadXml(const QString& text) override { real->LoadXml(text); }
};

// Runs the call and returns the number of the error it raised (0 when none).
template <class F> int32_t errorOf(F&& call)
{
    try {
        call();
    } catch (const com::Error& e) {
        return e.number();
    }
    return 0;
}

} // namespace cfgfix
