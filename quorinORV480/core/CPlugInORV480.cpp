/*
 * Acts as the plug-in object the host talks to: it loads settings and the test catalogue, hands
 * out copies of tests and standards, and answers questions about elements and their applied parts.
 * Initialize must succeed before Setup or Tests answer; it reads the settings, then LoadTemplate
 * turns the XML catalogue into a container through the recursive CreateTestElement and
 * ApplyElementData. CreateTest and GetTemplateStandard search that container and return clones.
 * CreateDUTData makes the device's module setup and keeps it in m_dut, which CheckModules and
 * TestWithoutAppliedParts read later.
 */
#include "CPlugInORV480.h"

#include "CPlugInSetup.h"
#include "CTestGroup.h"
#include "CTestMulti.h"
#include "CTestSingle.h"
#include "MModuleUtils.h"
#include "hostapi/Host.h"
#include "hostapi/IElementInfo.h"
#include "hostapi/IHostTestContainer.h"
#include "hostapi/ILimit.h"
#include "hostapi/ILimitData.h"
#include "hostapi/ILimitList.h"
#include "hostapi/ILimitView.h"
#include "hostapi/IResultData.h"
#include "hostapi/IStandard.h"
#include "hostapi/IStandards.h"
#include "hostapi/ITestContainer.h"
#include "hostapi/ITestElement.h"
#include "hostapi/IXmlDocument.h"
#include "hostapi/IXmlElement.h"
#include "hostapi/IXmlFile.h"
#include "hostapi/IXmlNodeList.h"
#include "hostapi/IXmlService.h"
#include "platform/ClassRegistry.h"
#include "platform/Vb.h"
#include "quorinORV480/base/IAutoTest.h"
#include "quorinORV480/base/MMiscTools.h"
#include "quorinORV480/base/TestIdRanges.h"
#include "quorinORV480/config/CCfgModuleOptions.h"
#include "quorinORV480/config/CConfigECG.h"
#include "quorinORV480/config/CConfigResistance.h"
#include "quorinORV480/config/CConfigTestGroup.h"
#include "quorinORV480/config/CModuleSetup.h"
#include "quorinORV480/results/CMeasurement.h"
#include "quorinORV480/results/CResultData.h"
#include "quorinORV480/results/CResultTestGroup.h"
#include "quorinORV480vti/_COrvSafetyTest.h"

#include <QIcon>

namespace {
constexpr int32_t errNotInitialized = plugerr::NotInitialized;
constexpr int32_t errCatalogueMissing = plugerr::CatalogueMissing;
constexpr int32_t errCatalogueInvalid = plugerr::CatalogueInvalid;
constexpr int32_t errTestsState = plugerr::TestsState;
constexpr int32_t errCatalogueUnreadable = plugerr::CatalogueUnreadable;

// These must match the catalogue's ClassName attribute exactly, case included; CreateTestElement
// rejects any other value.
const QString kGroupClass = QStringLiteral("quorinORV480.CTestGroup");
const QString kSingleClass = QStringLiteral("quorinORV480.CTestSingle");
const QString kMultiClass = QStringLiteral("quorinORV480.CTestMulti");

[[noreturn]] void invalidCatalogue() { host::raiseHostError(errCatalogueInvalid, CPlugInORV480::ErrorSource(), 3); }

// The entry's analyzer test (test code and power configuration): one the instrument library
// refuses (a code missing, garbled or unknown) makes the catalogue invalid instead of leaving the
// test at code 0.
void loadAnalyzerTest(const Ptr<IAutoTest>& test, const Ptr<IXmlElement>& child)
{
    try {
        test->SafetyTest()->Load(child);
    } catch (const com::Error&) {
        invalidCatalogue();
    }
}

// The file error that the loader reports for a failed load of the catalogue file.
bool isFileError(int32_t number) { return number >= 52 && number <= 76; }
} // namespace

const QString& CPlugInORV480::ProgID()
{
    static const QString p = QStringLiteral("QuorinORV480.CPlugInORV480");
    return p;
}

const QString& CPlugInORV480::ErrorSource()
{
    static const QString s = QStringLiteral("quorinORV480.CPlugInORV480");
    return s;
}

CPlugInORV480::CPlugInORV480() = default;

CPlugInORV480::~CPlugInORV480()
{
    // Destructors also run at shutdown, when the trace may already be gone: this one stays quiet.
    if (m_tests) com::skip([&] { m_tests.as<ITestElement>()->Terminate(); });
    m_tests = nullptr;
}

QString CPlugInORV480::ID() { return host::plugInId(); }

QString CPlugInORV480::Name()
{
    return com::valueOr("CPlugInORV480::Name", QString(), [] { return host::tr(QStringLiteral("20000::ORV480 Safety Analyzer")); });
}

QString CPlugInORV480::VersionText(int major, int minor, int revision)
{
    return QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(revision);
}

QString CPlugInORV480::Version()
{
    return VersionText(QUORIN_PLUGIN_VERSION_MAJOR, QUORIN_PLUGIN_VERSION_MINOR, QUORIN_PLUGIN_VERSION_REVISION);
}

// Size 0 picks a 16x16 icon, 1 a 32x16 one and 2 the plug-in's 32x32 one whatever the test; other
// sizes give an empty icon. Test ID 0 has an icon of its own at size 0 only.
QIcon CPlugInORV480::IconFor(int32_t testId, int32_t size)
{
    QString name;
    switch (size) {
    case 0:
        name = testId == 0                  ? QStringLiteral("ORV480(16X16)")
            : testid::isGroupTestId(testId) ? QStringLiteral("TE:GROUP:16X16")
            : testId == 2100                ? QStringLiteral("TE:ECG:16X16")
                                            : QStringLiteral("TE:ITEM:16X16");
        break;
    case 1:
        name = testid::isGroupTestId(testId) ? QStringLiteral("TE:GROUP:32X16")
            : testId == 2100                 ? QStringLiteral("TE:ECG:32X16")
                                             : QStringLiteral("TE:ITEM:32X16");
        break;
    case 2: name = QStringLiteral("ORV480(32X32)"); break;
    default: return {};
    }
    QString file = name;
    // The resource files carry underscores where the names have colons: "TE:ITEM:16X16" is read
    // from ":/quorinORV480/icons/TE_ITEM_16X16.png".
    file.replace(QLatin1Char(':'), QLatin1Char('_'));
    return QIcon(QStringLiteral(":/quorinORV480/icons/%1.png").arg(file));
}

Ptr<ISetup> CPlugInORV480::Setup()
{
    return host::hostCall(ErrorSource(), {errNotInitialized}, [&] {
        if (!m_initialized) host::raiseHostError(errNotInitialized, ErrorSource(), 4);
        return m_setup.as<ISetup>();
    });
}

Ptr<ITestContainer> CPlugInORV480::Tests()
{
    return host::hostCall(ErrorSource(), {errNotInitialized, errTestsState}, [&] {
        if (!m_tests || !m_initialized) host::raiseHostError(errNotInitialized, ErrorSource(), 4);
        return m_tests;
    });
}

void CPlugInORV480::Initialize()
{
    host::hostCall(ErrorSource(), {errCatalogueMissing, errCatalogueInvalid, errCatalogueUnreadable}, [&] {
        m_updateNomenClature = false;
        m_setup = com::make<CPlugInSetup>();
        // The settings are loaded before the catalogue because LoadTemplate takes the catalogue's
        // path from them.
        m_setup->RegLoad(0, {});
        const Ptr<ITestContainer> tests = LoadTemplate(m_setup);
        // A second Initialize replaces the catalogue only once the new one has loaded.
        if (m_tests) com::skip("CPlugInORV480::Initialize", [&] { m_tests.as<ITestElement>()->Terminate(); });
        m_tests = tests;
        // Set only after the catalogue has loaded, so a failed first Initialize leaves Setup and
        // Tests raising the not-initialized error even though m_setup already exists.
        m_initialized = true;
        MModuleUtils::SetPlugIn(self<CPlugInORV480>());
    });
}

// Finds the catalogue's template and returns a clone with its limits reset, leaving the template
// as it was. An unknown ID or a failed clone gives null, while a failed reset still gives the
// clone. Errors are skipped here, so callers have to check for null.
Ptr<ITestElement> CPlugInORV480::CreateTest(int32_t testId)
{
    Ptr<ITestElement> clone;
    com::skip("CPlugInORV480::CreateTest/FindElement", [&] {
        const Ptr<ITestElement> templ = m_tests->FindElement(testId);
        if (!templ) return;
        // The flag is up only while the clone is made and its limits are reset. It is cleared
        // outside the skipped block, so an error in between cannot leave it set for later calls.
        m_updateNomenClature = true;
        Ptr<ITestElement> c;
        com::skip("CPlugInORV480::CreateTest/Clone", [&] { c = templ->Clone(); });
        com::skip("CPlugInORV480::CreateTest/ResetLimits", [&] { c.as<IAutoTest>()->ResetLimits(); });
        clone = c;
    });
    m_updateNomenClature = false;
    return clone;
}

bool CPlugInORV480::wantsDUTModules(const Ptr<ITestElement>& element)
{
    const int32_t testId = element->TestID();
    // Catalogue single tests are ruled out before their configuration is looked at.
    if (testid::isCatalogueSingle(testId)) return false;
    const Ptr<CConfigTestGroup> cfg = element->Configuration().query<CConfigTestGroup>();
    if (!cfg) return false;
    const Ptr<CModuleSetup> setup = cfg->Modules()->ModuleSeup();
    // Only a group that has a module setup with no modules in it asks for the device's; a group
    // with modules of its own, or without a setup object, does not.
    return setup && setup->Count() == 0;
}

// Elements of this plug-in answer for themselves and their children are not searched; containers
// of other plug-ins are searched to any depth, and the first element in need ends the search.
bool CPlugInORV480::NeedsDUTModules(const Ptr<ITestContainer>& container)
{
    for (const Ptr<ITestElement>& element : container->NewEnum()) {
        if (element->PlugInID() == host::plugInId()) {
            if (wantsDUTModules(element)) return true;
        } else if (const Ptr<ITestContainer> inner = element.query<ITestContainer>()) {
            if (NeedsDUTModules(inner)) return true;
        }
    }
    return false;
}

HostObject CPlugInORV480::CreateDUTData()
{
    return host::hostCall(ErrorSource(), std::function<bool(int32_t)>(), [&]() -> HostObject {
        // Cleared first, so that a sequence needing no device modules does not leave the setup of
        // an earlier call behind for the later checks.
        m_dut = nullptr;
        bool found = false;
        const auto elements = host::languageService()->SequenceElements();
        if (elements) {
            for (const Ptr<ITestElement>& element : *elements) {
                if (element->PlugInID() == host::plugInId()) {
                    if (wantsDUTModules(element)) found = true;
                } else if (const Ptr<ITestContainer> inner = element.query<ITestContainer>()) {
                    found = NeedsDUTModules(inner);
                }
                // Leaving at the first match also protects the result: the container branch
                // assigns found, so another pass could turn a true back to false.
                if (found) break;
            }
        }
        if (!found) return {};
        // The host receives the same object that m_dut keeps. CheckModules relies on this identity
        // to name the device's setup, and TestWithoutAppliedParts sees the modules that are added
        // to it afterwards.
        m_dut = com::make<CModuleSetup>();
        return m_dut.query<com::IUnknown>();
    });
}

Ptr<IStandard> CPlugInORV480::GetTemplateStandard(int32_t testId, const QString& source, const QString& name)
{
    Ptr<IStandard> copy;
    com::skip("CPlugInORV480::GetTemplateStandard/FindElement", [&] {
        const Ptr<ITestElement> element = m_tests->FindElement(testId);
        if (!element) return;
        const Ptr<IStandard> standard = element->Limits()->Standards()->Item(0, source, name);
        if (!standard) return;
        // The later removal of limits works on this clone, so the catalogue's standard keeps its
        // full list. The copy stays null when the test or the standard is not found, or when
        // cloning fails.
        copy = standard->Clone();
    });
    if (copy && Nomenclature() == 1) {
        com::skip("CPlugInORV480::GetTemplateStandard/Limits", [&] {
            const Ptr<ILimitList> limits = copy->Limits();
            // Positions start at 1 and the walk runs downwards, because a removal shifts the
            // entries behind it. With three limits, removing number 2 turns the old 3 into 2; that
            // one has already been looked at, whereas an upward walk would miss it.
            for (int32_t i = limits->Count(); i >= 1; --i)
                com::skip("CPlugInORV480::GetTemplateStandard/Item", [&] {
                    // The key must be exactly "::BF"; a key with more text before or after it
                    // stays. An error on one limit does not keep the others from being checked.
                    if (limits->Item(i)->Key() == QLatin1String("::BF")) limits->Remove(i);
                });
        });
    }
    return copy;
}

// Before Initialize there is no setup object, and the answer is 0, as for PolarityDelay.
int32_t CPlugInORV480::Nomenclature() { return m_setup ? m_setup->Nomenclature() : 0; }

int32_t CPlugInORV480::PolarityDelay() { return m_setup ? m_setup->PolarityDelay() : 0; }

// --- the catalogue ---

Ptr<ITestContainer> CPlugInORV480::LoadTemplate(const Ptr<CPlugInSetup>& setup)
{
    // Two levels of handling: the inner one turns a parse error into a missing TemplateData, the
    // outer one translates what remains into the plug-in's catalogue errors.
    try {
        const QString path = setup->TemplatePath();
        const Ptr<IXmlDocument> doc = host::xmlService()->NewDocument();
        Ptr<IXmlElement> data;
        try {
            doc.as<IXmlFile>()->Load(path);
            data = doc->DocumentElement()->SelectElement(QStringLiteral("TemplateData"), 0);
        } catch (const com::Error& e) {
            // A torn file counts as one without its catalogue.
            if (e.number() != XML_E_PARSE) throw;
        }
        // A TemplateData element without child nodes is refused like a missing one, so an empty
        // file does not pass as a catalogue without tests.
        if (!data || !data->HasChildNodes()) invalidCatalogue();

        const Ptr<ITestContainer> container = com::createObject<ITestContainer>(CLSID_CHostTestContainer);
        try {
            const Ptr<IXmlNodeList> children = data->ChildNodes();
            const int32_t count = children->Count();
            // Node lists count from 0, unlike the limit list in GetTemplateStandard, which counts
            // from 1.
            for (int32_t i = 0; i < count; ++i) {
                const Ptr<IXmlElement> child = children->Item(i);
                // Nodes with other tags are ignored, but a TestElement with invalid data raises an
                // error, and that gives up the whole catalogue rather than the one entry.
                if (child->TagName() != QLatin1String("TestElement")) continue;
                if (const Ptr<ITestElement> element = CreateTestElement(child)) container->Add(element, nullptr, 1);
            }
        } catch (...) {
            // Nothing half-loaded stays behind: the elements built so far are released.
            com::skip("CPlugInORV480::LoadTemplate", [&] { container.as<ITestElement>()->Terminate(); });
            throw;
        }
        return container;
    } catch (const com::Error& e) {
        // This check must precede the range check, because file not found, error 53, also lies
        // within 52 to 76. So 53 is reported as a missing catalogue, and 70, permission denied, as
        // an unreadable one.
        if (e.number() == com::vberr::FileNotFound) host::raiseHostError(errCatalogueMissing, ErrorSource(), 3);
        if (isFileError(e.number())) host::raiseHostError(errCatalogueUnreadable, ErrorSource(), 3);
        // Passes on the source stored in the error, so the place that found the entry invalid is
        // not replaced by this one.
        if (e.number() == errCatalogueInvalid) host::errorService()->RaiseHostError(host::plugInId(), errCatalogueInvalid, e.source(), 1);
        host::errorService()->RaiseErrObject(e, ErrorSource());
        throw;
    }
}

// Builds one catalogue entry and, for a group, everything below it by calling itself. Class name
// and ID are checked before an object is made; from then on a failure terminates the element built
// here and is thrown on to the caller, which does the same with its own level, up to LoadTemplate.
Ptr<ITestElement> CPlugInORV480::CreateTestElement(const Ptr<IXmlElement>& x)
{
    return host::hostCall(ErrorSource(), {errCatalogueInvalid}, [&] {
        const QString cls = x->GetAttribute(QStringLiteral("ClassName"));
        if (cls != kGroupClass && cls != kSingleClass && cls != kMultiClass) invalidCatalogue();
        const QString id = x->GetAttribute(QStringLiteral("ID"));
        if (id.isEmpty()) invalidCatalogue();
        const int32_t testId = vb::valLng(id, 0);

        Ptr<IAutoTest> element;
        // Stays empty for multi tests and for single tests that have neither resistance nor ECG
        // options.
        com::Unknown config;
        if (cls == kGroupClass) {
            element = com::make<CTestGroup>();
            config = com::make<CConfigTestGroup>().query<com::IUnknown>();
        } else if (cls == kSingleClass) {
            element = com::make<CTestSingle>();
            if (testid::hasResistanceOptions(testId)) config = com::make<CConfigResistance>().query<com::IUnknown>();
            else if (testId == 2100) config = com::make<CConfigECG>().query<com::IUnknown>();
        } else {
            element = com::make<CTestMulti>();
        }
        const Ptr<ITestElement> ite = element.as<ITestElement>();
        try {
            // The element gets its ID and configuration before ApplyElementData, which loads
            // limits, unit and flags into it.
            element->Initialize(testId, testId, config);
            ApplyElementData(ite, x);
            // A single or multi test without its analyzer test would run as test code 0.
            if (cls != kGroupClass && com::valueOr("CPlugInORV480::CreateTestElement/SafetyTest", 0, [&] {
                    // An error while reading the code also counts as 0, so it makes the catalogue
                    // invalid in the same way.
                    return int32_t(element->SafetyTest()->TestCode());
                }) == 0)
                invalidCatalogue();
            // Decided by the interface, not by the class name: TestElement nodes below an element
            // that is no container are left unread.
            if (const Ptr<ITestContainer> group = element.query<ITestContainer>()) {
                const Ptr<IXmlNodeList> children = x->ChildNodes();
                const int32_t count = children->Count();
                for (int32_t i = 0; i < count; ++i) {
                    const Ptr<IXmlElement> child = children->Item(i);
                    if (child->TagName() != QLatin1String("TestElement")) continue;
                    if (const Ptr<ITestElement> inner = CreateTestElement(child)) group->Add(inner, nullptr, 1);
                }
            }
        } catch (...) {
            com::skip("CPlugInORV480::CreateTestElement/Terminate", [&] { ite->Terminate(); });
            // Rethrows the original error; one raised by Terminate has been skipped above and
            // cannot replace it.
            throw;
        }
        return ite;
    });
}

// Walks the entry's child nodes and applies each known tag, in the order of the file. A failure
// costs only the item concerned, with one exception: an ORV480Test node that cannot be loaded ends
// the catalogue load. Unknown tags, nested TestElement nodes among them, are passed over here.
void CPlugInORV480::ApplyElementData(const Ptr<ITestElement>& target, const Ptr<IXmlElement>& x)
{
    QString type, parameter, name, description;
    const Ptr<IAutoTest> test = target.query<IAutoTest>();
    Ptr<IXmlNodeList> children;
    com::skip("CPlugInORV480::ApplyElementData/ChildNodes", [&] { children = x->ChildNodes(); });
    // Stays 0 when the list or its count cannot be read; the loop is then left out, and the empty
    // texts are still set at the end.
    int32_t count = 0;
    com::skip("CPlugInORV480::ApplyElementData/Count", [&] { count = children->Count(); });
    for (int32_t i = 0; i < count; ++i) {
        Ptr<IXmlElement> child;
        QString tag;
        // The skip returns false after an error, and the loop goes on with the next node instead
        // of using a half-read one.
        if (!com::skip("CPlugInORV480::ApplyElementData/Item", [&] {
                child = children->Item(i);
                tag = child->TagName();
            }))
            continue;
        // Sets one Boolean property from the Required attribute. Only the exact text "True" gives
        // true; "true" or "1" gives false. A tag that is absent leaves its property untouched.
        const auto flag = [&](void (IAutoTest::*set)(bool)) {
            com::skip("CPlugInORV480::ApplyElementData/get",
                [&] { (test.get()->*set)(child->GetAttribute(QStringLiteral("Required")) == QLatin1String("True")); });
        };
        // The four texts are collected first and written after the loop, since type and parameter
        // share one call and may stand in any order in the file. If a tag occurs twice, the later
        // one counts.
        if (tag == QLatin1String("Type")) type = GetElementText(child);
        else if (tag == QLatin1String("Parameter")) parameter = GetElementText(child);
        else if (tag == QLatin1String("Name")) name = GetElementText(child);
        else if (tag == QLatin1String("Description")) description = GetElementText(child);
        else if (tag == QLatin1String("ExpectedResult"))
            com::skip("CPlugInORV480::ApplyElementData/Limits", [&] { target->Limits()->Load(child, nullptr); });
        else if (tag == QLatin1String("Unit"))
            com::skip("CPlugInORV480::ApplyElementData/setUnit", [&] { test->setUnit(GetElementText(child)); });
        else if (tag == QLatin1String("ORV480Test")) loadAnalyzerTest(test, child);
        else if (tag == QLatin1String("Module")) flag(&IAutoTest::setRequireModules);
        else if (tag == QLatin1String("DCLimit")) flag(&IAutoTest::setHasDCLimits);
        else if (tag == QLatin1String("TotalLimit")) flag(&IAutoTest::setHasTotalLimits);
    }
    com::skip("CPlugInORV480::ApplyElementData/Info.parameter", [&] { target->Info()->SetTypeParameter(type, parameter); });
    com::skip("CPlugInORV480::ApplyElementData/Info.description", [&] { target->Info()->setDescription(description); });
    com::skip("CPlugInORV480::ApplyElementData/Info.name", [&] { target->Info()->setName(name); });
}

QString CPlugInORV480::GetElementText(const Ptr<IXmlElement>& x)
{
    return com::valueOr("CPlugInORV480::GetElementText", QString(), [&] {
        if (!x) return QString();
        // The text comes from the LID attribute by way of the host's translation, not from the
        // node's content. A node without an LID gives an empty text.
        const QString lid = x->GetAttribute(QStringLiteral("LID"));
        return lid.isEmpty() ? QString() : host::tr(lid);
    });
}

// The checks run from group through multi to single, and the first match decides; an element that
// matches none is ELEMENT_OTHER.
ElementKind CPlugInORV480::KindOf(const Ptr<ITestElement>& element)
{
    const com::Unknown object = element ? element.query<com::IUnknown>() : com::Unknown();
    if (core::isTestGroup(object)) return ELEMENT_GROUP;
    if (core::isMultiTest(object)) return ELEMENT_MULTI;
    if (core::isSingleTest(object)) return ELEMENT_SINGLE;
    return ELEMENT_OTHER;
}

// An element that does not implement IAutoTest gives an empty unit instead of an error.
QString CPlugInORV480::UnitOf(const Ptr<ITestElement>& element)
{
    const Ptr<IAutoTest> test = element ? element.query<IAutoTest>() : Ptr<IAutoTest>();
    return test ? test->Unit().trimmed() : QString();
}

std::optional<ElementInstrumentTest> CPlugInORV480::InstrumentTestOf(const Ptr<ITestElement>& element)
{
    const Ptr<IAutoTest> test = element ? element.query<IAutoTest>() : Ptr<IAutoTest>();
    const Ptr<_COrvSafetyTest> safety = test ? test->SafetyTest() : Ptr<_COrvSafetyTest>();
    // No analyzer test gives nullopt, which callers can tell apart from an analyzer test with code
    // 0.
    if (!safety) return std::nullopt;
    return ElementInstrumentTest {int32_t(safety->TestCode()), int32_t(safety->PowerConfig())};
}

// Follows element, configuration, module options and setup, and gives null as soon as one link is
// missing. A setup without modules is still returned, so callers that need modules must check its
// count.
Ptr<IConfigData> CPlugInORV480::OwnModuleSetupOf(const Ptr<ITestElement>& element)
{
    const Ptr<IConfigData> config = element ? element->Configuration() : Ptr<IConfigData>();
    // The configuration's class is reached through its class identifier.
    const Ptr<CConfigTestGroup> group = config ? config.query<CConfigTestGroup>() : Ptr<CConfigTestGroup>();
    if (!group) return {};
    const Ptr<CCfgModuleOptions> modules = group->Modules();
    const Ptr<CModuleSetup> setup = modules ? modules->ModuleSeup() : Ptr<CModuleSetup>();
    return setup ? Ptr<IConfigData>(setup) : Ptr<IConfigData>();
}

void CPlugInORV480::CheckModules(const HostObject& data)
{
    // The object may be a module setup or a test element. A setup is checked by itself; other
    // objects that are not elements are ignored.
    if (const Ptr<CModuleSetup> setup = data.query<CModuleSetup>()) {
        // Compares objects, not contents: only the very setup made by the last CreateDUTData is
        // called the device's.
        setup->CheckTestable(setup == m_dut ? QStringLiteral("The device's module setup") : QStringLiteral("The module setup"));
        return;
    }
    const Ptr<ITestElement> element = data.query<ITestElement>();
    if (!element) return;
    const QString which = QStringLiteral("element %1 (test %2)").arg(element->ID()).arg(element->TestID());
    if (const Ptr<CModuleSetup> own = OwnModuleSetupOf(element).query<CModuleSetup>())
        own->CheckTestable(QStringLiteral("The module setup of ") + which);
    // A run takes the applied parts kept with an earlier result as its working setup.
    const Ptr<IResultData> result = element->Result();
    Ptr<CModuleSetup> kept;
    // Single and group results are unrelated classes here, so both are tried; without a result of
    // either kind, nothing is checked.
    if (const Ptr<CResultData> r = result.query<CResultData>()) kept = r->ModuleSetup();
    else if (const Ptr<CResultTestGroup> g = result.query<CResultTestGroup>()) kept = g->ModuleSetup();
    if (kept) kept->CheckTestable(QStringLiteral("The module setup kept with the result of ") + which);
    // Children go back through this method as plain objects and take the element branch, so the
    // whole tree below is covered, each element with its own setup and its kept one.
    if (const Ptr<ITestContainer> container = element.query<ITestContainer>())
        for (const Ptr<ITestElement>& child : container->NewEnum()) CheckModules(child.query<com::IUnknown>());
}

// Searches depth first and returns the first element that requires modules while its working setup
// has none; null means that no such element was found. An element is judged before its children,
// so a group that itself requires modules is returned instead of a test inside it.
Ptr<ITestElement> CPlugInORV480::TestWithoutAppliedParts(const Ptr<ITestElement>& element)
{
    if (!element) return {};
    const Ptr<IAutoTest> test = element.query<IAutoTest>();
    // Elements of other plug-ins are not judged, but their children are still searched below.
    if (test && element->PlugInID() == host::plugInId() && test->RequireModules()) {
        // The run's working setup: the owner's own modules, else the device's.
        Ptr<CModuleSetup> setup;
        if (const Ptr<ITestElement> owner = MMiscTools::GetTestOwner(element)) setup = OwnModuleSetupOf(owner).query<CModuleSetup>();
        // The owner's setup takes precedence only when it holds modules. With 0 modules there and
        // 2 in m_dut, the device's setup is used and the element passes; with both empty or
        // missing, the element is returned.
        if (!setup || setup->Count() == 0) setup = m_dut;
        if (!setup || setup->Count() == 0) return element;
    }
    if (const Ptr<ITestContainer> container = element.query<ITestContainer>())
        for (const Ptr<ITestElement>& child : container->NewEnum())
            if (const Ptr<ITestElement> found = TestWithoutAppliedParts(child)) return found;
    return {};
}
