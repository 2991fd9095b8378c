/*
 * Holds a test sequence in memory and moves it to and from an XML file. Plug-ins, found through
 * the resolver, make the elements and the device data; the document keeps them and hands its
 * standards and device data to a run object. Saving lets each part write its own XML below one
 * root. Loading builds a complete second set of objects and swaps it in only when all of it has
 * been read.
 */
#include "CSequenceDocument.h"

#include "CHostTestContainer.h"
#include "CStandards.h"
#include "CTestSetup.h"
#include "XmlHelpers.h"
#include "host/services/CHostServices.h"
#include "hostapi/Host.h"
#include "hostapi/HostErrors.h"
#include "hostapi/IConfigData.h"
#include "hostapi/IHostTestElement.h"
#include "hostapi/ILoadContext.h"
#include "hostapi/IResultData.h"
#include "hostapi/IXmlDocument.h"
#include "hostapi/IXmlElement.h"
#include "hostapi/IXmlFile.h"
#include "hostapi/IXmlNodeList.h"
#include "hostapi/IXmlService.h"

namespace {
const QString kSequenceDocumentSource = QStringLiteral("CSequenceDocument");
const QString kRoot = QStringLiteral("QuorinSequence");
// Version 2 marks a document whose results hold a status 0, which means "measured, not judged"
// (or not measured) in it: a reader of version 1 takes 0 for "not performed", hides such results
// and drops them at its next save, so it must refuse the document. A document without one stays
// version 1, readable by both.
const QString kVersion = QStringLiteral("1");
const QString kVersionUnjudged = QStringLiteral("2");
const QString kStatus = QStringLiteral("Status");
const QString kResultWrapper = QStringLiteral("Result");

// Whether a status node of a stored result (below a "Result" wrapper) holds 0.
bool holdsStatusZero(const Ptr<IXmlElement>& element, bool inResult)
{
    for (const Ptr<IXmlElement>& child : hostdata::xml::childElements(element)) {
        const QString tag = child->TagName();
        if (inResult && tag == kStatus) {
            // Starts at a value other than 0, so a call that leaves it unset does not count as a
            // status 0.
            int32_t status = -1;
            host::xmlService()->ReadStatus(child, status, QString());
            if (status == RESULT_NOT_PERFORMED) return true;
            continue;
        }
        // Once below a Result wrapper the flag stays set for all deeper nodes: the Status in
        // Result/X/Status is tested, while one outside such a wrapper is only searched for
        // children.
        if (holdsStatusZero(child, inResult || tag == kResultWrapper)) return true;
    }
    return false;
}

[[noreturn]] void refuse(const QString& path, const QString& why)
{
    com::raise(HOST_E_LOAD_CONTENT, kSequenceDocumentSource, QStringLiteral("%1 is not a sequence document: %2").arg(path, why));
}

bool parseTestId(const QString& text, int32_t& id)
{
    bool ok = false;
    id = text.toInt(&ok);
    return ok;
}

// A plug-in makes device data only for a sequence that needs it, and looks at the host's current
// sequence to tell: these elements are that sequence while the plug-in is asked.
HostObject createDeviceData(const Ptr<IPlugIn>& plugIn, const QList<Ptr<ITestElement>>& sequence)
{
    const Ptr<CHostServices> services = com::make<CHostServices>();
    // The previous sequence is read before the new one is set, and the destructor puts it back
    // whether CreateDUTData returns or raises.
    struct Restore {
        std::optional<QList<Ptr<ITestElement>>> previous;
        ~Restore() { CHostServices::setCurrentSequence(std::move(previous)); }
    } restore {services->SequenceElements()};
    CHostServices::setCurrentSequence(sequence);
    return plugIn->CreateDUTData();
}
} // namespace

// The standards exist from the start, since save and newRunObject use them without a check.
CSequenceDocument::CSequenceDocument(PlugInResolver resolver) : m_resolver(std::move(resolver)), m_standards(com::make<CStandards>()) { }

CSequenceDocument::~CSequenceDocument() { clear(); }

Ptr<IPlugIn> CSequenceDocument::plugIn(const QString& plugInId)
{
    // An unset resolver is treated like one that finds nothing: both raise.
    Ptr<IPlugIn> p = m_resolver ? m_resolver(plugInId) : Ptr<IPlugIn>();
    if (!p)
        com::raise(HOST_E_LOAD_CREATE, kSequenceDocumentSource, QStringLiteral("No plug-in with the id \"%1\" is loaded").arg(plugInId));
    return p;
}

Ptr<ITestElement> CSequenceDocument::createElement(const QString& plugInId, int32_t testId)
{
    // The element is not yet part of the document: addTest appends it, while load collects it in a
    // list of its own.
    Ptr<ITestElement> e = plugIn(plugInId)->CreateTest(testId);
    if (!e)
        com::raise(
            HOST_E_LOAD_CREATE, kSequenceDocumentSource, QStringLiteral("The plug-in \"%1\" has no test %2").arg(plugInId).arg(testId));
    return e;
}

void CSequenceDocument::addElement(const Ptr<ITestElement>& element)
{
    if (!element) com::raise(com::vberr::ObjectNotSet, kSequenceDocumentSource, QStringLiteral("No element to add"));
    m_elements.append(element);
}

Ptr<ITestElement> CSequenceDocument::addTest(const QString& plugInId, int32_t testId)
{
    Ptr<ITestElement> e = createElement(plugInId, testId);
    addElement(e);
    return e;
}

HostObject CSequenceDocument::deviceData(const QString& plugInId)
{
    auto it = m_deviceData.find(plugInId);
    // Only data that was really made is kept: when the plug-in gives none, the next call asks
    // again, with the elements as they are by then. Data already held is returned as it is, even
    // if elements have been added since.
    if (it != m_deviceData.end() && *it) return *it;
    HostObject data = createDeviceData(plugIn(plugInId), m_elements);
    if (data) m_deviceData.insert(plugInId, data);
    return data;
}

// Replaces what is held for the plug-in; a null object makes the next deviceData call ask the
// plug-in again.
void CSequenceDocument::setDeviceData(const QString& plugInId, const HostObject& data) { m_deviceData.insert(plugInId, data); }

Ptr<CTestSetup> CSequenceDocument::newRunObject()
{
    Ptr<CTestSetup> setup = com::make<CTestSetup>();
    setup->selectAll();
    setup->setStandards(m_standards);
    for (auto it = m_deviceData.cbegin(); it != m_deviceData.cend(); ++it)
        if (*it) setup->setDUTData(it.key(), *it);
    return setup;
}

void CSequenceDocument::save(const QString& path, bool withResults)
{
    Ptr<IXmlDocument> doc = host::xmlService()->NewDocument();
    Ptr<IXmlElement> root = doc->CreateElement(kRoot);
    root->SetAttribute(QStringLiteral("Version"), kVersion);
    doc->setDocumentElement(root);
    Ptr<IXmlElement> standards = root->AppendChild(doc->CreateElement(QStringLiteral("Standards")));
    m_standards->Save(doc, standards);
    m_device.save(doc, root);
    for (auto it = m_deviceData.cbegin(); it != m_deviceData.cend(); ++it) {
        Ptr<IConfigData> config = it.value().query<IConfigData>();
        // Data that does not offer IConfigData is left out of the file. A holder is written even
        // when Save gives nothing; load then keeps the data as the plug-in made it.
        if (!config) continue;
        Ptr<IXmlElement> holder = root->AppendChild(doc->CreateElement(QStringLiteral("DeviceData")));
        holder->SetAttribute(QStringLiteral("PlugIn"), it.key());
        if (Ptr<IXmlElement> saved = config->Save(doc)) holder->AppendChild(saved);
    }
    Ptr<IXmlElement> elements = root->AppendChild(doc->CreateElement(QStringLiteral("Elements")));
    const int32_t option = withResults ? HOST_SAVE_RESULTS : HOST_SAVE_DEFINITION;
    for (const Ptr<ITestElement>& e : std::as_const(m_elements))
        if (Ptr<IXmlElement> saved = e->Save(doc, option)) elements->AppendChild(saved);
    if (withResults) {
        m_run.save(doc, root);
        // The version can be settled only now, as the search goes through the XML the elements
        // have just written: one status 0 below a Result turns "1" into "2". A save without
        // results stays at "1".
        if (holdsStatusZero(elements, false)) root->SetAttribute(QStringLiteral("Version"), kVersionUnjudged);
    }
    doc.as<IXmlFile>()->Save(path);
}

void CSequenceDocument::load(const QString& path)
{
    Ptr<IXmlDocument> doc = host::xmlService()->NewDocument();
    doc.as<IXmlFile>()->Load(path);
    Ptr<IXmlElement> root = doc->DocumentElement();
    if (!root || root->TagName() != kRoot) refuse(path, QStringLiteral("its root element is not %1").arg(kRoot));
    const QString version = root->GetAttribute(QStringLiteral("Version"));
    if (version != kVersion && version != kVersionUnjudged)
        refuse(path, QStringLiteral("version \"%1\" is not known").arg(root->GetAttribute(QStringLiteral("Version"))));
    // What the document does not read would be gone at its next save: a renamed part is refused.
    static const QStringList parts = {QStringLiteral("Standards"), QStringLiteral("Device"), QStringLiteral("DeviceData"),
        QStringLiteral("Elements"), QStringLiteral("TestRun")};
    for (const Ptr<IXmlElement>& child : hostdata::xml::childElements(root))
        if (!parts.contains(child->TagName()))
            com::raise(HOST_E_LOAD_ELEMENT, kSequenceDocumentSource,
                QStringLiteral("%1 holds \"%2\", which is no part of a sequence document (%3): it would be lost at the next save")
                    .arg(path, child->TagName(), parts.join(QStringLiteral(", "))));
    Ptr<ILoadContext> context = host::xmlService()->NewLoadContext();

    // Everything is read into new objects first, so a refused document changes nothing.
    Ptr<IStandards> standards = com::make<CStandards>();
    // A document without this part gets an empty list of standards, not the ones held before.
    if (Ptr<IXmlElement> s = root->SelectElement(QStringLiteral("Standards"))) standards->Load(s);
    const DeviceRecord device = DeviceRecord::load(root->SelectElement(QStringLiteral("Device")));
    const RunRecord run = RunRecord::load(root->SelectElement(QStringLiteral("TestRun")), kSequenceDocumentSource);

    QHash<QString, HostObject> deviceData;
    QList<Ptr<ITestElement>> loaded;
    // The default factory is set for the containers as a whole, and the new one captures this
    // document, so the previous one has to come back on both ways out, success and failure.
    const hostdata::ElementFactory previous = CHostTestContainer::defaultElementFactory();
    CHostTestContainer::setDefaultElementFactory([this](const QString& id, int32_t testId) { return createElement(id, testId); });
    try {
        // The elements are made first, so that a plug-in asked for its device data sees the
        // sequence; the device data loads before the elements, as it stands in the file.
        QList<Ptr<IXmlElement>> savedElements;
        QList<Ptr<IXmlElement>> savedDeviceData;
        Ptr<IXmlNodeList> children = root->ChildNodes();
        for (int32_t i = 0; i < children->Count(); ++i) {
            Ptr<IXmlElement> child = children->Item(i);
            if (child->TagName() == QLatin1String("DeviceData")) {
                savedDeviceData.append(child);
            } else if (child->TagName() == QLatin1String("Elements")) {
                Ptr<IXmlNodeList> list = child->ChildNodes();
                for (int32_t j = 0; j < list->Count(); ++j) {
                    Ptr<IXmlElement> saved = list->Item(j);
                    int32_t testId = 0;
                    // savedElements holds the elements read so far, so a bad third one finds two
                    // there and is reported as element 3.
                    if (!parseTestId(saved->GetAttribute(QStringLiteral("TestID")), testId))
                        refuse(path, QStringLiteral("element %1 has no TestID").arg(savedElements.size() + 1));
                    // loaded and savedElements grow together, so index j in one belongs to index j
                    // in the other; the loop that loads the elements relies on it.
                    loaded.append(createElement(saved->GetAttribute(QStringLiteral("PlugIn")), testId));
                    savedElements.append(saved);
                }
            }
        }
        for (const Ptr<IXmlElement>& child : std::as_const(savedDeviceData)) {
            const QString id = child->GetAttribute(QStringLiteral("PlugIn"));
            // All elements are in loaded by now, wherever Elements stood in the file, so the
            // plug-in decides on the full sequence. If it makes no data, the stored data has
            // nowhere to go and the document is refused.
            Ptr<IConfigData> data = createDeviceData(plugIn(id), loaded).query<IConfigData>();
            if (!data) refuse(path, QStringLiteral("the plug-in \"%1\" keeps no device data for this sequence").arg(id));
            Ptr<IXmlElement> saved = child->ChildNodes()->Item(0);
            if (saved) data->Load(saved, context);
            deviceData.insert(id, data);
        }
        for (int32_t j = 0; j < loaded.size(); ++j) loaded[j]->Load(savedElements[j], context);
    } catch (...) {
        CHostTestContainer::setDefaultElementFactory(previous);
        // The new elements have not reached m_elements, so clear would not terminate them; the
        // document's own elements stay untouched.
        for (const Ptr<ITestElement>& e : std::as_const(loaded)) e->Terminate();
        throw;
    }
    CHostTestContainer::setDefaultElementFactory(previous);

    // From here on the old content goes: clear terminates the old elements, and the assignments
    // replace everything else.
    clear();
    m_elements = loaded;
    m_standards = standards;
    m_deviceData = deviceData;
    m_device = device;
    m_run = run;
}

void CSequenceDocument::clear()
{
    // Each element is terminated before the list lets go of it, and one that raises com::Error
    // does not keep the others from their turn.
    for (const Ptr<ITestElement>& e : std::as_const(m_elements))
        if (e) {
            try {
                e->Terminate();
            } catch (const com::Error&) {
                // An element that fails to let go is dropped all the same.
            }
        }
    m_elements.clear();
}
