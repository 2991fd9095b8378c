#include "HostElementBase.h"

#include "CElementFilter.h"
#include "CElementInfo.h"
#include "XmlHelpers.h"
#include "host/services/IReportOutline.h"
#include "hostapi/HostErrors.h"
#include "hostapi/IConfigData.h"
#include "hostapi/ILimitData.h"
#include "hostapi/IReport.h"
#include "hostapi/IResultData.h"
#include "hostapi/IStandards.h"
#include "hostapi/ITestContainer.h"
#include "hostapi/ITestSetup.h"
#include "hostapi/IXmlDocument.h"
#include "hostapi/IXmlElement.h"
#include "platform/Vb.h"

namespace hostdata {

namespace {
const QString kHostElementBaseTestElement = QStringLiteral("TestElement");
const QString kResultItem = QStringLiteral("ResultItem");
const QString kInfo = QStringLiteral("Info");
const QString kDescription = QStringLiteral("Description");
const QString kFilter = QStringLiteral("Filter");
const QString kConfiguration = QStringLiteral("Configuration");
const QString kLimits = QStringLiteral("Limits");
const QString kHostElementBaseChildren = QStringLiteral("Children");
const QString kResult = QStringLiteral("Result");

// The body width when the writer gives none (A4 between 2 cm margins).
constexpr int32_t kFallbackWidth = 9638;

// The element inside a wrapper: Nothing without wrapper; a wrapper without element raises.
Ptr<IXmlElement> wrapped(const Ptr<IXmlElement>& element, const QString& wrapper, const QString& source)
{
    const Ptr<IXmlElement> w = element->SelectElement(wrapper, 0);
    if (!w) return {};
    Ptr<IXmlElement> inner = xml::firstChildElement(w);
    if (!inner) xml::raiseContent(source, QStringLiteral("The element \"%1\" is empty").arg(wrapper));
    return inner;
}

// A stored test element holds only what it saves; anything else (a result element renamed, or
// moved under the configuration) would load as nothing and be gone at the next save, so the
// document is refused naming it. The result wrapper holds its one result.
void checkStoredParts(const Ptr<IXmlElement>& element, const QString& source)
{
    // These are the wrappers saveElement writes. A new part has to be added in both places, or
    // Load refuses what Save has written.
    static const QStringList parts = {kInfo, kFilter, kConfiguration, kLimits, kHostElementBaseChildren, kResult};
    const QString where = QStringLiteral("The test element %1 (test %2)")
                              .arg(element->GetAttribute(QStringLiteral("ID")), element->GetAttribute(QStringLiteral("TestID")));
    for (const Ptr<IXmlElement>& child : xml::childElements(element)) {
        const QString tag = child->TagName();
        if (!parts.contains(tag))
            com::raise(HOST_E_LOAD_ELEMENT, source,
                QStringLiteral("%1 holds \"%2\", which is no part of a test element (%3): it would be lost at the next save")
                    .arg(where, tag, parts.join(QStringLiteral(", "))));
        // Test elements in there can have results of their own, which the search below would take
        // for misplaced ones.
        if (tag == kHostElementBaseChildren) continue;
        if (tag == kResult) {
            // Only a second element is refused here; an empty wrapper is left to wrapped(), which
            // raises for it.
            const QList<Ptr<IXmlElement>> inner = xml::childElements(child);
            if (inner.size() > 1)
                com::raise(HOST_E_LOAD_ELEMENT, source,
                    QStringLiteral("%1 holds \"%2\" in its \"%3\" beside its result: it would be lost at the next save")
                        .arg(where, inner.at(1)->TagName(), kResult));
            continue;
        }
        for (const QString& misplaced : {kResult, kResultItem})
            if (child->SelectElement(misplaced, 1))
                com::raise(HOST_E_LOAD_ELEMENT, source,
                    QStringLiteral("%1 holds \"%2\" inside its \"%3\", where no result is read: it would be lost at the next save")
                        .arg(where, misplaced, tag));
    }
}

// Table cells are separated by "|" and rows ended by ";"; braces open and close captions.
QString cellText(const Ptr<IReport>& report, const QString& text)
{
    // The two lists pair up by position, so a name such as "A|B" prints as "A/B" instead of
    // opening another cell.
    return report->ReplaceChars(text, QStringLiteral("|;{}"), QStringLiteral("/,()"));
}
} // namespace

// Configuration, limits and result are not made here, which is why the methods below test for each
// of them before using it.
template <class I> HostElementBase<I>::HostElementBase() : m_info(com::make<CElementInfo>()), m_filter(com::make<CElementFilter>()) { }

template <class I> HostElementBase<I>::~HostElementBase() = default;

template <class I> void HostElementBase<I>::Initialize(const QString& plugInId, int32_t testId, int32_t id)
{
    m_plugInId = plugInId;
    m_testId = testId;
    m_id = id;
}

template <class I> Ptr<IElementInfo> HostElementBase<I>::Info() { return m_info; }

template <class I> Ptr<IElementFilter> HostElementBase<I>::Filter() { return m_filter; }

template <class I> void HostElementBase<I>::setParent(const Ptr<ITestElement>& parent)
{
    // A base handed in as parent stands for its owner.
    m_parent = parent ? parent.template query<ITestElement>() : Ptr<ITestElement>();
}

template <class I> Ptr<ITestElement> HostElementBase<I>::asElement() { return this->template self<I>().template query<ITestElement>(); }

// The base's own interfaces come first, and only a failed query goes on to the owner. A query that
// fails while another is being delegated returns its failure at once, so base and owner cannot
// call each other without end.
template <class I> com::HRESULT HostElementBase<I>::QueryInterface(const com::Guid& iid, void** out)
{
    const com::HRESULT hr = com::Object<I>::QueryInterface(iid, out);
    if (hr == com::S_OK || !out || !m_owner || m_delegating) return hr;
    // The element's own interfaces are the owner's; the flag stops an owner that asks back.
    m_delegating = true;
    const com::HRESULT delegated = m_owner->QueryInterface(iid, out);
    m_delegating = false;
    return delegated;
}

// With an owner this declines even ITestElement, so that the query fails here and QueryInterface
// passes it on. That makes the owner the one answer for both, which comparing elements by identity
// relies on.
template <class I> void* HostElementBase<I>::queryOther(const com::Guid& iid) { return m_owner ? nullptr : ownInterface(iid); }

template <class I> void* HostElementBase<I>::ownInterface(const com::Guid& iid)
{
    // The cast to ITestElement has to come before the pointer becomes void*, since the caller will
    // use it as exactly that interface.
    if (iid == ITestElement::iid) return static_cast<ITestElement*>(&m_standIn);
    return nullptr;
}

// The copy gets the identity, info, filter, configuration and limits. Result, parent and owner are
// not passed on by this method.
template <class I> Ptr<IHostTestElement> HostElementBase<I>::Clone()
{
    // Made through newBase, so that a derived class decides which type the copy has.
    Ptr<HostElementBase> copy = newBase();
    copy->m_plugInId = m_plugInId;
    copy->m_testId = m_testId;
    copy->m_id = m_id;
    copy->m_info = CElementInfo::copyOf(m_info);
    copy->m_filter->setSelected(m_filter ? m_filter->Selected() : true);
    if (m_configuration) {
        const Ptr<IConfigData> config = m_configuration.template query<IConfigData>();
        // A configuration without IConfigData cannot be cloned, so original and copy then share
        // the same object.
        copy->m_configuration = config ? config->Clone().template query<com::IUnknown>() : m_configuration;
    }
    if (m_limits) copy->m_limits = m_limits->Clone();
    return copy->template self<I>();
}

template <class I> Ptr<IXmlElement> HostElementBase<I>::Save(const Ptr<IXmlDocument>& document, int32_t option)
{
    try {
        return saveElement(document, option);
    } catch (const com::Error& e) {
        // An error that is already a save error passes unchanged. Otherwise each level of nested
        // elements would wrap it again and hide the message naming the element where it began.
        if (e.number() == HOST_E_SAVE) throw;
        com::raise(HOST_E_SAVE, className(),
            QStringLiteral("The element %1 (test %2) could not be saved: %3 (error %4)")
                .arg(m_id)
                .arg(m_testId)
                .arg(e.description(), e.numberText()));
    }
}

// Writes the parts in a fixed order, with the children before the result. The children get the
// same option and so can decide about their own results.
template <class I> Ptr<IXmlElement> HostElementBase<I>::saveElement(const Ptr<IXmlDocument>& document, int32_t option)
{
    const QString source = className();
    const Ptr<IXmlElement> saved = xml::createElement(document, kHostElementBaseTestElement, source);
    saved->SetAttribute(QStringLiteral("PlugIn"), m_plugInId);
    saved->SetAttribute(QStringLiteral("TestID"), QString::number(m_testId));
    saved->SetAttribute(QStringLiteral("ID"), QString::number(m_id));

    const Ptr<IXmlElement> info = xml::appendElement(document, saved, kInfo, source);
    if (m_info) {
        info->SetAttribute(QStringLiteral("Name"), m_info->Name());
        info->SetAttribute(QStringLiteral("TestType"), m_info->TestType());
        info->SetAttribute(QStringLiteral("Parameter"), m_info->Parameter());
        if (!m_info->Description().isEmpty()) xml::appendElement(document, info, kDescription, source)->setText(m_info->Description());
    }
    xml::appendElement(document, saved, kFilter, source)
        ->SetAttribute(QStringLiteral("Selected"), vb::boolText(m_filter ? m_filter->Selected() : true));

    if (m_configuration) {
        const Ptr<IConfigData> config = m_configuration.template query<IConfigData>();
        // Raises instead of skipping, because a configuration left out here would be missing
        // without notice after the next load.
        if (!config) com::raise(HOST_E_SAVE, source, QStringLiteral("The configuration is not an object that can save itself"));
        // The wrapper is appended only once there is something to put in it, because loading
        // refuses an empty one. Limits and result follow the same rule.
        if (const Ptr<IXmlElement> c = config->Save(document)) xml::appendElement(document, saved, kConfiguration, source)->AppendChild(c);
    }
    if (m_limits)
        if (const Ptr<IXmlElement> l = m_limits->Save(document)) xml::appendElement(document, saved, kLimits, source)->AppendChild(l);
    saveChildren(document, saved, option);
    // Tested as a bit, so other options can be combined with it. Without it the element is stored
    // with no Result wrapper, which loads without touching a result.
    if ((option & HOST_SAVE_RESULTS) && m_result)
        if (const Ptr<IXmlElement> r = m_result->Save(document)) xml::appendElement(document, saved, kResult, source)->AppendChild(r);
    return saved;
}

template <class I> void HostElementBase<I>::Load(const Ptr<IXmlElement>& element, const HostObject& context)
{
    const QString source = className();
    if (!element) com::raise(HOST_E_LOAD_ELEMENT, source, QStringLiteral("No element to load"));
    const QString tag = element->TagName();
    // A bare result goes to the result object alone and changes nothing else in this element. This
    // is also where an owner arrives when loadTestElement gives it the stored result and it hands
    // that back, so m_result must be set by then.
    if (tag == kResultItem) {
        if (!m_result) com::raise(HOST_E_LOAD_CREATE, source, QStringLiteral("There is no result to load the \"ResultItem\" into"));
        m_result->Load(element, context);
        return;
    }
    if (tag != kHostElementBaseTestElement)
        com::raise(
            HOST_E_LOAD_ELEMENT, source, QStringLiteral("\"%1\" is not an element of a test (\"TestElement\" or \"ResultItem\")").arg(tag));
    loadTestElement(element, context);
}

// Loads a whole stored element in three stages: reading and checking, taking over the values, and
// finally the result. A new check belongs in the first stage, before the configuration loads.
template <class I> void HostElementBase<I>::loadTestElement(const Ptr<IXmlElement>& element, const HostObject& context)
{
    const QString source = className();
    // Everything is read and checked before anything changes.
    checkStoredParts(element, source);
    const QString plugInId = xml::requiredAttribute(element, QStringLiteral("PlugIn"), source);
    const int32_t testId = xml::requiredInt(element, QStringLiteral("TestID"), source);
    const int32_t id = xml::requiredInt(element, QStringLiteral("ID"), source);
    // A base without a plug-in name takes that of the document, and a test number of 0 likewise
    // accepts any. Once set they must match: a base for test 5 refuses an element with TestID 7.
    if (!m_plugInId.isEmpty() && plugInId != m_plugInId)
        xml::raiseContent(source, QStringLiteral("The element belongs to the plug-in \"%1\", not to \"%2\"").arg(plugInId, m_plugInId));
    if (m_testId != 0 && testId != m_testId)
        xml::raiseContent(source, QStringLiteral("The element is the test %1, not the test %2").arg(testId).arg(m_testId));

    // These stay empty when the element has no Info, and the empty texts then replace the current
    // ones.
    QString name, description, testType, parameter;
    if (const Ptr<IXmlElement> info = element->SelectElement(kInfo, 0)) {
        name = info->GetAttribute(QStringLiteral("Name"));
        testType = info->GetAttribute(QStringLiteral("TestType"));
        parameter = info->GetAttribute(QStringLiteral("Parameter"));
        if (const Ptr<IXmlElement> d = info->SelectElement(kDescription, 0)) description = d->Text();
    }
    // An element without a Filter, or a Filter without the attribute, counts as selected.
    bool selected = true;
    if (const Ptr<IXmlElement> filter = element->SelectElement(kFilter, 0))
        if (filter->HasAttribute(QStringLiteral("Selected"))) selected = vb::isTrueText(filter->GetAttribute(QStringLiteral("Selected")));

    const Ptr<IXmlElement> configElement = wrapped(element, kConfiguration, source);
    Ptr<IConfigData> config;
    if (configElement) {
        config = m_configuration.template query<IConfigData>();
        if (!config) com::raise(HOST_E_LOAD_CREATE, source, QStringLiteral("There is no configuration to load the saved one into"));
    }
    const Ptr<IXmlElement> limitsElement = wrapped(element, kLimits, source);
    if (limitsElement && !m_limits)
        com::raise(HOST_E_LOAD_CREATE, source, QStringLiteral("There are no limits to load the saved ones into"));
    const Ptr<IXmlElement> resultElement = wrapped(element, kResult, source);
    // Under an owner a missing result is no error at this point, since the owner provides it
    // later.
    if (resultElement && !m_owner && !m_result)
        com::raise(HOST_E_LOAD_CREATE, source, QStringLiteral("There is no result to load the saved one into"));

    // The children come before the configuration and limits because those two load into the live
    // objects. A child that cannot be read thus raises while both are still untouched.
    PendingChildren pending = readChildren(element, context);
    try {
        if (configElement) config->Load(configElement, context);
        if (limitsElement) m_limits->Load(limitsElement, context);
    } catch (...) {
        // The new children are not part of this element yet, so nobody else would terminate them.
        terminateAll(pending.elements);
        throw;
    }

    m_plugInId = plugInId;
    m_testId = testId;
    m_id = id;
    // Terminate sets the info and filter to null, so a terminated element needs new ones before it
    // can take the loaded values.
    if (!m_info) m_info = com::make<CElementInfo>();
    m_info->setName(name);
    m_info->setDescription(description);
    m_info->SetTypeParameter(testType, parameter);
    if (!m_filter) m_filter = com::make<CElementFilter>();
    m_filter->setSelected(selected);
    takeChildren(pending);

    // Comes last because the owner's Load calls back into this base, which by then has its new
    // identity, settings and children.
    if (resultElement) {
        // The owner makes its result object and hands the element back to this base.
        if (m_owner) m_owner->Load(resultElement, context);
        else m_result->Load(resultElement, context);
    }
}

// Prints the heading, configuration, result and children in that order. A writer with
// IReportOutline gets the heading through BeginElement; any other report gets it as a table from
// printTitle.
template <class I> void HostElementBase<I>::PrintReport(const Ptr<IReport>& report, const HostObject& option)
{
    if (!report) return;
    // The host's own writer hears whose heading and result it prints, to print their verdicts.
    const Ptr<IReportOutline> outline = report.template query<IReportOutline>();
    // Closes the element in its destructor, so that EndElement also follows when one of the parts
    // raises while printing. The call goes through com::skip, as an error leaving a destructor
    // would end the program.
    struct Element {
        Ptr<IReportOutline> outline;
        ~Element()
        {
            if (outline) com::skip("HostElementBase::PrintReport", [&] { outline->EndElement(); });
        }
    } element;
    if (outline) {
        outline->BeginElement(
            m_info ? m_info->Name() : QString(), m_info ? m_info->Description() : QString(), asElement(), childrenAreTests());
        // Set only after BeginElement has returned, so an element that failed to open is not
        // closed.
        element.outline = outline;
    } else {
        printTitle(report);
    }
    if (const Ptr<IConfigData> config = m_configuration.template query<IConfigData>()) config->PrintReport(report, option);
    // The limit data only notes the standards to print; the result's rows use them.
    if (m_limits) m_limits->PrintReport(report.template query<com::IUnknown>(), option);
    if (m_result) {
        if (outline) outline->BeginResult();
        m_result->PrintReport(report, option);
        if (outline) outline->EndResult(m_result);
    }
    printChildren(report, option);
}

// True only for a container that has children, none of them a container itself. Three plain tests
// give true; adding one group to them, or having no children at all, gives false.
template <class I> bool HostElementBase<I>::childrenAreTests()
{
    const Ptr<ITestContainer> container = asElement().template query<ITestContainer>();
    if (!container) return false;
    const QList<Ptr<ITestElement>> children = container->NewEnum();
    if (children.isEmpty()) return false;
    for (const Ptr<ITestElement>& child : children)
        if (child && child.template query<ITestContainer>()) return false;
    return true;
}

template <class I> void HostElementBase<I>::printTitle(const Ptr<IReport>& report)
{
    int32_t width = report->PageWidth(REPORT_WIDTH_BODY);
    if (width <= 0) width = kFallbackWidth;
    // The description column gets the remainder, so rounding loses nothing of the width. For 9638
    // the columns are 3855 and 5783, and the format reads "<3855|<5783;".
    const int32_t nameWidth = width * 2 / 5;
    const QString format = QStringLiteral("<%1|<%2;").arg(nameWidth).arg(width - nameWidth);
    const QString name = m_info ? m_info->Name() : QString();
    const QString description = m_info ? m_info->Description() : QString();
    // Both texts go in with a single arg call, so a "%2" inside a name is printed as it stands and
    // not replaced by the description.
    const QString row = QStringLiteral("{\\i\\b %1}|%2;").arg(cellText(report, name), cellText(report, description));
    report->PrintTable(format, QString(), row, 0);
}

// Drops every reference this element holds, which breaks the cycles between parent, children and
// owner. Methods that can still be called afterwards therefore test the info and filter for null.
template <class I> void HostElementBase<I>::Terminate()
{
    // Terminating the children or releasing the owner can lead back here; the inner call then
    // returns at once and the outer one finishes the work.
    if (m_terminating) return;
    m_terminating = true;
    // Releasing the last reference of the owner may bring this base down with it: keep it alive.
    const Ptr<I> keep = this->template self<I>();
    m_owner = nullptr;
    terminateChildren();
    m_configuration = nullptr;
    m_limits = nullptr;
    m_result = nullptr;
    m_parent = nullptr;
    m_info = nullptr;
    m_filter = nullptr;
    m_terminating = false;
}

// One element that raises does not keep the others from being terminated. The list must hold no
// null entries, as they are called without a test.
template <class I> void HostElementBase<I>::terminateAll(const QList<Ptr<ITestElement>>& elements)
{
    for (const Ptr<ITestElement>& e : elements) {
        try {
            e->Terminate();
        } catch (const com::Error&) {
            // An element that cannot terminate is still released.
        }
    }
}

// Called between the limits and the result. A plain test has no children to write.
template <class I> void HostElementBase<I>::saveChildren(const Ptr<IXmlDocument>&, const Ptr<IXmlElement>&, int32_t) { }

// An empty Children element is accepted; one with an element in it raises, before anything of this
// test has changed, instead of dropping the children.
template <class I>
typename HostElementBase<I>::PendingChildren HostElementBase<I>::readChildren(const Ptr<IXmlElement>& element, const HostObject&)
{
    if (const Ptr<IXmlElement> children = element->SelectElement(kHostElementBaseChildren, 0))
        if (xml::firstChildElement(children))
            xml::raiseContent(className(), QStringLiteral("The test %1 cannot hold children").arg(m_testId));
    return {};
}

// Runs after all checks, when the new identity and info are already in place.
template <class I> void HostElementBase<I>::takeChildren(PendingChildren&) { }

template <class I> void HostElementBase<I>::printChildren(const Ptr<IReport>&, const HostObject&) { }

template <class I> void HostElementBase<I>::terminateChildren() { }

template <class I> void HostElementBase<I>::performAsElement(const Ptr<ITestSetup>&) { }

template <class I> void HostElementBase<I>::updateChildReferences() { }

// Nothing when there is no configuration or when it does not offer IConfigData.
template <class I> Ptr<IConfigData> HostElementBase<I>::ElementStandIn::Configuration()
{
    return m_base->m_configuration.template query<IConfigData>();
}

template <class I> Ptr<ITestElement> HostElementBase<I>::ElementStandIn::Clone() { return m_base->Clone().template query<ITestElement>(); }

template <class I> void HostElementBase<I>::ElementStandIn::PrintReport(const Ptr<IReport>& report, const HostObject& option)
{
    // The selection is tested only on this way in. Calling PrintReport on the base itself prints a
    // deselected element too.
    if (report && m_base->m_filter && m_base->m_filter->Selected()) m_base->PrintReport(report, option);
}

template <class I> void HostElementBase<I>::ElementStandIn::UpdateReferences()
{
    // The standards are given asElement(), so under an owner they note the owner and not this
    // base.
    if (m_base->m_limits)
        if (const Ptr<IStandards> standards = m_base->m_limits->Standards()) standards->UpdateReferences(m_base->asElement());
    m_base->updateChildReferences();
}

// The variant holds an object reference that is Nothing, which is not the same as an empty
// variant.
template <class I> QVariant HostElementBase<I>::ElementStandIn::GetMeasurementList() { return com::toVariant(com::Unknown()); }

// The method bodies are in this source file, so the template links only for the interfaces listed
// here. A further one needs its own line.
template class HostElementBase<IHostTestElement>;
template class HostElementBase<IHostTestContainer>;

} // namespace hostdata
