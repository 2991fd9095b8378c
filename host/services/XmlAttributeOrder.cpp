/*
 * Remembers the order in which an element's attributes were set, which the DOM's attribute map
 * does not promise to keep, so that names can list them that way. Entries are keyed by the address
 * of the node behind a handle; added, removed and loaded maintain them, and copyTree carries them
 * over to a copied tree. Elements without an entry have their attributes listed by name. added has
 * to be called after the attribute is set, because it reads the element's present attributes.
 */
#include "XmlAttributeOrder.h"

#include <QDomNamedNodeMap>
#include <algorithm>

namespace {

// The DOM's node behind a handle: handles of one node share it, and it lives while a handle does.
class DomNodeKey : public QDomNode {
public:
    explicit DomNodeKey(const QDomNode& node) : QDomNode(node) { }
    // impl is protected in QDomNode, which is why a derived class is needed to read it.
    const void* key() const { return impl; }
};

} // namespace

const void* XmlAttributeOrder::keyOf(const QDomNode& node) { return DomNodeKey(node).key(); }

QStringList XmlAttributeOrder::unnoted(const QDomElement& element)
{
    const QDomNamedNodeMap attributes = element.attributes();
    QStringList names;
    names.reserve(attributes.count());
    for (int i = 0; i < attributes.count(); ++i) names.append(attributes.item(i).nodeName());
    // Sorting makes the result the same each time for the same attributes.
    std::sort(names.begin(), names.end());
    return names;
}

void XmlAttributeOrder::added(const QDomElement& element, const QString& name)
{
    const void* key = keyOf(element);
    const auto found = m_entries.find(key);
    if (found != m_entries.end()) {
        // An attribute that is set again keeps its place.
        if (!found->names.contains(name)) found->names.append(name);
        return;
    }
    const QDomNamedNodeMap attributes = element.attributes();
    const int count = attributes.count();
    // A single attribute has no order to remember.
    if (count < 2) return;
    QStringList names;
    if (count == 2) {
        // The usual case: the one set before this one came first.
        const QString first = attributes.item(0).nodeName();
        // The map may give the two in either order: with "a" just set beside "b", both ways lead
        // to b, a.
        names = {first == name ? attributes.item(1).nodeName() : first, name};
    } else {
        // More, set unnoted: those by name, then this one.
        names = unnoted(element);
        names.removeOne(name);
        names.append(name);
    }
    // The entry holds a handle too, so the node stays alive and its address cannot pass to another
    // node while it is a key.
    m_entries.insert(key, Entry {element, std::move(names)});
}

void XmlAttributeOrder::removed(const QDomElement& element, const QString& name)
{
    const auto found = m_entries.find(keyOf(element));
    if (found == m_entries.end()) return;
    found->names.removeOne(name);
    if (found->names.size() < 2) m_entries.erase(found);
}

void XmlAttributeOrder::loaded(const QDomElement& element, QStringList names)
{
    if (names.size() < 2) return;
    QStringList& last = m_lastByTag[element.tagName()];
    // Taking the stored list shares its data, so a run of like elements with one tag holds a
    // single list.
    if (last == names) names = last;
    else last = names;
    m_entries.insert(keyOf(element), Entry {element, std::move(names)});
}

void XmlAttributeOrder::copyTree(const XmlAttributeOrder& from, const QDomNode& source, const QDomNode& copy)
{
    if (from.m_entries.isEmpty()) return;
    QDomNode s = source;
    QDomNode c = copy;
    // Walks both trees in step, depth first, without recursion.
    while (!s.isNull() && !c.isNull()) {
        if (s.isElement()) {
            const auto found = from.m_entries.constFind(keyOf(s));
            if (found != from.m_entries.cend()) m_entries.insert(keyOf(c), Entry {c.toElement(), found->names});
        }
        // Descends only where both sides have children; a shallow copy gets just the entry of its
        // top node.
        if (!s.firstChild().isNull() && !c.firstChild().isNull()) {
            s = s.firstChild();
            c = c.firstChild();
            continue;
        }
        // Climbs until a sibling is left, but not above source. For a with children b and c, and d
        // under b, the walk is a, b, d, c and then ends at a.
        while (!s.isNull() && s != source && s.nextSibling().isNull()) {
            s = s.parentNode();
            c = c.parentNode();
        }
        if (s.isNull() || s == source) break;
        s = s.nextSibling();
        c = c.nextSibling();
    }
}

QStringList XmlAttributeOrder::names(const QDomElement& element) const
{
    const int count = element.attributes().count();
    const auto found = m_entries.constFind(keyOf(element));
    if (found == m_entries.cend()) return unnoted(element);
    if (found->names.size() == count) return found->names;
    // Attributes set or removed unnoted: the noted ones that are left, in their order, then the
    // others by name.
    QStringList names;
    // Noted c, a, b with b gone and e and d set unnoted gives c, a, d, e.
    for (const QString& name : found->names)
        if (element.hasAttribute(name)) names.append(name);
    for (const QString& name : unnoted(element))
        if (!names.contains(name)) names.append(name);
    return names;
}
