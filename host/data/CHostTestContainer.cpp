/*
 * Keeps an ordered list of child elements and passes saving, loading, printing, running and
 * terminating on to them. Three members change together: the children, their identity pointers at
 * the same positions, and a hash set of those pointers; insertChild, takeChild and setChildren
 * keep them in step. Loading has two stages: readChildren builds the new children aside, and
 * takeChildren then swaps them in and terminates the old ones. Loops that call into children with
 * effects mostly run over a copy of the list, so a child may change the container meanwhile.
 */
#include "CHostTestContainer.h"

#include "ElementIdentity.h"
#include "XmlHelpers.h"
#include "hostapi/HostErrors.h"
#include "hostapi/ITestSetup.h"
#include "hostapi/IXmlDocument.h"
#include "hostapi/IXmlElement.h"

#include <QSet>

namespace {

const QString kTestContainerSource = QStringLiteral("CHostTestContainer");
const QString kHostTestContainerChildren = QStringLiteral("Children");
const QString kHostTestContainerTestElement = QStringLiteral("TestElement");
// A parent chain longer than this is taken as broken (it cannot be a real sequence).
constexpr int kHostTestContainerMaxDepth = 10000;

// The process-wide factory is built on the first call, so it can be set or read while other
// statics are still being initialised.
hostdata::ElementFactory& defaultFactory()
{
    static hostdata::ElementFactory factory;
    return factory;
}

// Runs a call whose failure changes nothing for the caller (the language's Err is left alone).
template <class F> void quietly(F&& call)
{
    // Only com::Error is swallowed; any other exception still reaches the caller.
    try {
        call();
    } catch (const com::Error&) {
    }
}

// Text for error messages. When ID or TestID raises, the assignment never happens and "?" remains,
// so the error being reported is not replaced by a second one. The element must not be null.
QString describe(const Ptr<ITestElement>& element)
{
    QString text = QStringLiteral("?");
    quietly([&] { text = QStringLiteral("%1 (test %2)").arg(element->ID()).arg(element->TestID()); });
    return text;
}
} // namespace

// Positions count from 1: with three children, 1 to 3 give a child, while 0 and 4 give null
// instead of an error.
Ptr<ITestElement> CHostTestContainer::Item(int32_t index)
{
    if (index < 1 || index > m_children.size()) return {};
    return m_children[index - 1];
}

// Gives the position counted from 0, or -1 for null or a stranger. The hash set answers the "not
// here" case at once; only a known child costs a scan of the list. The pointers are compared and
// never called.
int CHostTestContainer::indexOf(const com::IUnknown* identity) const
{
    if (!identity || !m_identitySet.contains(const_cast<com::IUnknown*>(identity))) return -1;
    return int(m_identities.indexOf(identity));
}

// The position runs from 0 to the number of children, the latter meaning the end. Duplicates and
// parents are the business of Add, which checks before it calls this.
void CHostTestContainer::insertChild(int position, const Ptr<ITestElement>& child, com::IUnknown* identity)
{
    m_children.insert(position, child);
    m_identities.insert(position, identity);
    m_identitySet.insert(identity);
}

// The position must be valid. The returned pointer keeps the child alive after the list has let go
// of it, which Remove needs to clear the parent.
Ptr<ITestElement> CHostTestContainer::takeChild(int position)
{
    m_identitySet.remove(m_identities.takeAt(position));
    return m_children.takeAt(position);
}

// Replaces the whole list and rebuilds both identity members from it. Parents are not set and the
// old children are not terminated here; takeChildren and terminateChildren see to that.
void CHostTestContainer::setChildren(QList<Ptr<ITestElement>> children)
{
    m_children = std::move(children);
    m_identities.clear();
    m_identitySet.clear();
    m_identities.reserve(m_children.size());
    m_identitySet.reserve(m_children.size());
    for (const Ptr<ITestElement>& child : std::as_const(m_children)) {
        com::IUnknown* identity = hostdata::elementIdentity(child).get();
        m_identities.append(identity);
        m_identitySet.insert(identity);
    }
}

void CHostTestContainer::Add(const Ptr<ITestElement>& element, const Ptr<ITestElement>& reference, int32_t mode)
{
    if (!element) com::raise(HOST_E_ADD, kTestContainerSource, QStringLiteral("No element to add"));
    if (mode != HOST_ADD_BEFORE && mode != HOST_ADD_AFTER)
        com::raise(com::vberr::InvalidProcedureCall, kTestContainerSource, QStringLiteral("Not a way to add an element: %1").arg(mode));
    // Identities are compared because one object can be reached through different interface
    // pointers.
    const com::Unknown identity = hostdata::elementIdentity(element);
    if (m_identitySet.contains(identity.get()))
        com::raise(HOST_E_ADD, kTestContainerSource, QStringLiteral("The element %1 is already in the container").arg(describe(element)));

    // A parent is compared with the container in its element form, the same form that is handed to
    // setParent below. An element that already names this container as parent but is not in the
    // list passes the check.
    const Ptr<ITestElement> self = asElement();
    const Ptr<ITestElement> parent = hostdata::parentOf(element);
    if (parent && !hostdata::sameElement(parent, self))
        com::raise(
            HOST_E_BADPARENT, kTestContainerSource, QStringLiteral("The element %1 belongs to another container").arg(describe(element)));
    // The container itself or one of its ancestors would become its own descendant.
    QSet<com::IUnknown*> visited;
    // Walks from the container up through its parents. The visited set ends the walk when the
    // chain loops, and the depth limit ends one that goes on and on; neither is reported as an
    // error.
    Ptr<ITestElement> ancestor = self;
    for (int depth = 0; ancestor && depth < kHostTestContainerMaxDepth; ++depth) {
        const com::Unknown id = hostdata::elementIdentity(ancestor);
        if (id.get() == identity.get())
            com::raise(
                HOST_E_BADPARENT, kTestContainerSource, QStringLiteral("The element %1 contains this container").arg(describe(element)));
        if (visited.contains(id.get())) break;
        visited.insert(id.get());
        ancestor = hostdata::parentOf(ancestor);
    }

    // With children A, B, C and reference B, at is 1: adding before gives position 1 (A, X, B, C),
    // adding after gives 2 (A, B, X, C).
    int position = int(m_children.size());
    if (reference) {
        const int at = indexOf(hostdata::elementIdentity(reference).get());
        if (at < 0)
            com::raise(
                HOST_E_NOTCHILD, kTestContainerSource, QStringLiteral("The reference %1 is not in the container").arg(describe(reference)));
        position = mode == HOST_ADD_BEFORE ? at : at + 1;
    }
    // The parent is set first: if the element refuses by raising an error, the list has not been
    // touched.
    element->setParent(self);
    insertChild(position, element, identity.get());
}

void CHostTestContainer::Remove(const Ptr<ITestElement>& element)
{
    // A null element and an element that is no child both end as -1 and raise the same error
    // number; only the text differs.
    const int at = element ? indexOf(hostdata::elementIdentity(element).get()) : -1;
    if (at < 0)
        com::raise(HOST_E_NOTCHILD, kTestContainerSource,
            element ? QStringLiteral("The element %1 is not in the container").arg(describe(element))
                    : QStringLiteral("No element to remove"));
    const Ptr<ITestElement> child = takeChild(at);
    // The parent is cleared only if it still is this container, so an element that has meanwhile
    // been given another parent keeps it. A failure is ignored because the child is already out of
    // the list.
    if (hostdata::sameElement(hostdata::parentOf(child), asElement())) quietly([&] { child->setParent(nullptr); });
}

// Direct children are checked before any deeper level, so a direct child wins over a nested
// element with the same ID, whatever their order.
Ptr<ITestElement> CHostTestContainer::FindElement(int32_t id)
{
    for (const Ptr<ITestElement>& child : m_children) {
        try {
            if (child->ID() == id) return child;
        } catch (const com::Error&) {
            // A child that cannot tell its ID is not the one.
        }
    }
    // The base of a plug-in's group answers for its own children only; a container of its own
    // (a plug-in's template container, a sequence) finds its elements at any depth: its children
    // first, then below each child in turn.
    if (hasOwner()) return {};
    // An error anywhere below a child ends the search of that child's whole branch, since
    // findBelow does not catch it; the search goes on with the next child.
    for (const Ptr<ITestElement>& child : m_children) {
        try {
            if (const Ptr<ITestContainer> inner = child.query<ITestContainer>())
                if (Ptr<ITestElement> found = findBelow(inner, id)) return found;
        } catch (const com::Error&) {
            // A group that cannot be searched holds nothing to find.
        }
    }
    return {};
}

// Searches level by level within each container: its own children first, then each child that is
// itself a container, depth first. Null means not found.
Ptr<ITestElement> CHostTestContainer::findBelow(const Ptr<ITestContainer>& container, int32_t id)
{
    const QList<Ptr<ITestElement>> children = container->NewEnum();
    for (const Ptr<ITestElement>& child : children)
        if (child->ID() == id) return child;
    for (const Ptr<ITestElement>& child : children)
        if (const Ptr<ITestContainer> inner = child.query<ITestContainer>())
            if (Ptr<ITestElement> found = findBelow(inner, id)) return found;
    return {};
}

void CHostTestContainer::UpdateReferences()
{
    std::optional<com::Error> first;
    // The copy keeps the loop valid, and the children alive, if a child's update adds or removes
    // elements.
    const QList<Ptr<ITestElement>> children = m_children;
    for (const Ptr<ITestElement>& child : children) {
        try {
            child->UpdateReferences();
        } catch (const com::Error& e) {
            if (!first) first = e;
        }
    }
    if (first) com::raise(*first);
}

// An empty own factory counts as not set. The result can still be empty when no default was set
// either, so callers must test it before use.
hostdata::ElementFactory CHostTestContainer::elementFactory() const { return m_factory ? m_factory : defaultFactory(); }

void CHostTestContainer::setDefaultElementFactory(hostdata::ElementFactory factory) { defaultFactory() = std::move(factory); }

hostdata::ElementFactory CHostTestContainer::defaultElementFactory() { return defaultFactory(); }

// Only the container's own factory is carried over here; the new container starts without
// children.
Ptr<hostdata::HostElementBase<IHostTestContainer>> CHostTestContainer::newBase()
{
    Ptr<CHostTestContainer> copy = com::make<CHostTestContainer>();
    copy->m_factory = m_factory;
    return copy;
}

void* CHostTestContainer::ownInterface(const com::Guid& iid)
{
    if (iid == ITestContainer::iid) return static_cast<ITestContainer*>(&m_containerStandIn);
    return HostElementBase::ownInterface(iid);
}

// An empty container writes no "Children" element, which readChildren takes as no children. A
// child that saves nothing stops the save, as it would otherwise be missing without notice after
// loading.
void CHostTestContainer::saveChildren(const Ptr<IXmlDocument>& document, const Ptr<IXmlElement>& saved, int32_t option)
{
    if (m_children.isEmpty()) return;
    const Ptr<IXmlElement> children = hostdata::xml::appendElement(document, saved, kHostTestContainerChildren, kTestContainerSource);
    for (const Ptr<ITestElement>& child : m_children) {
        const Ptr<IXmlElement> element = child->Save(document, option);
        if (!element) com::raise(HOST_E_SAVE, kTestContainerSource, QStringLiteral("The element %1 saved nothing").arg(describe(child)));
        children->AppendChild(element);
    }
}

// Builds the children without touching the container's own list, so a failure at any point leaves
// that list as it was.
CHostTestContainer::PendingChildren CHostTestContainer::readChildren(const Ptr<IXmlElement>& element, const HostObject& context)
{
    PendingChildren pending;
    const Ptr<IXmlElement> children = element->SelectElement(kHostTestContainerChildren, 0);
    if (!children) return pending;
    const hostdata::ElementFactory factory = elementFactory();
    try {
        for (const Ptr<IXmlElement>& saved : hostdata::xml::childElements(children)) {
            if (saved->TagName() != kHostTestContainerTestElement)
                hostdata::xml::raiseContent(
                    kTestContainerSource, QStringLiteral("\"%1\" is not an element of a test").arg(saved->TagName()));
            const QString plugInId = hostdata::xml::requiredAttribute(saved, QStringLiteral("PlugIn"), kTestContainerSource);
            const int32_t testId = hostdata::xml::requiredInt(saved, QStringLiteral("TestID"), kTestContainerSource);
            // The factory is tested only once a child is to be made, so an element without
            // children loads even when there is no factory.
            if (!factory)
                com::raise(HOST_E_LOAD_CREATE, kTestContainerSource,
                    QStringLiteral("No element factory to make the test %1 of the plug-in \"%2\"").arg(testId).arg(plugInId));
            Ptr<ITestElement> child;
            try {
                child = factory(plugInId, testId);
            } catch (const com::Error& e) {
                // Whatever error the factory raised, the caller sees HOST_E_LOAD_CREATE; the
                // original description and number go into the text.
                com::raise(HOST_E_LOAD_CREATE, kTestContainerSource,
                    QStringLiteral("The test %1 of the plug-in \"%2\" could not be made: %3 (error %4)")
                        .arg(testId)
                        .arg(plugInId, e.description(), e.numberText()));
            }
            if (!child)
                com::raise(HOST_E_LOAD_CREATE, kTestContainerSource,
                    QStringLiteral("The plug-in \"%1\" made no test %2").arg(plugInId).arg(testId));
            // Appended before it loads, so that a child whose Load fails is terminated along with
            // those made earlier.
            pending.elements.append(child);
            child->Load(saved, context);
        }
    } catch (...) {
        terminateAll(pending.elements);
        throw;
    }
    return pending;
}

void CHostTestContainer::takeChildren(PendingChildren& pending)
{
    const QList<Ptr<ITestElement>> old = m_children;
    // The exchange leaves pending empty, so the new children are held by the container alone.
    setChildren(std::exchange(pending.elements, {}));
    const Ptr<ITestElement> self = asElement();
    // A child that refuses its parent stays in the list; by now the old children have been
    // replaced and there is no way back.
    for (const Ptr<ITestElement>& child : m_children) quietly([&] { child->setParent(self); });
    terminateAll(old);
}

void CHostTestContainer::printChildren(const Ptr<IReport>& report, const HostObject& option)
{
    const QList<Ptr<ITestElement>> children = m_children;
    for (const Ptr<ITestElement>& child : children) child->PrintReport(report, option);
}

void CHostTestContainer::terminateChildren()
{
    const QList<Ptr<ITestElement>> children = m_children;
    // The list is emptied first, so a child that looks at the container while terminating finds it
    // empty.
    setChildren({});
    terminateAll(children);
}

// Runs the children in order if the setup has this element selected; a null setup runs nothing.
// The run state is read after each child, so an abort during the second of five leaves the last
// three unperformed.
void CHostTestContainer::performAsElement(const Ptr<ITestSetup>& setup)
{
    if (!setup || !setup->IsSelected(asElement())) return;
    const QList<Ptr<ITestElement>> children = m_children;
    for (const Ptr<ITestElement>& child : children) {
        child->Perform(setup);
        if (setup->RunState() == RUN_ABORTED) break;
    }
}

bool hostdata::setElementFactory(const Ptr<IHostTestContainer>& container, ElementFactory factory)
{
    // The cast gives null for a null pointer as well as for another implementation, so both return
    // false.
    auto* own = dynamic_cast<CHostTestContainer*>(container.get());
    if (!own) return false;
    own->setElementFactory(std::move(factory));
    return true;
}
