#pragma once

#include "platform/PlatformExport.h"

#include <QDomElement>
#include <QHash>
#include <QStringList>

// The order of the attributes of a document's elements: the order in which they were set, which
// for a loaded element is their order in the file. The DOM keeps an element's attributes in a
// hash whose order follows the process's hash seed; the writer takes them in this order instead,
// so that the same document is written as the same bytes by every process.
//
// Only elements with two attributes or more need an entry. An entry holds its element, so the
// node (whose address is the key) lives as long as the entry; clear() lets them go.
class PLATFORM_EXPORT XmlAttributeOrder {
public:
    void clear() { m_entries.clear(); }
    bool isEmpty() const { return m_entries.isEmpty(); }

    // Notes that the element got an attribute it did not have (call after setting it).
    void added(const QDomElement& element, const QString& name);
    // Notes that the element lost the attribute (call before or after removing it).
    void removed(const QDomElement& element, const QString& name);
    // A loaded element's attributes in their order in the file; names equal to the last list
    // given for an element of the same tag share its storage.
    void loaded(const QDomElement& element, QStringList names);
    // The order of the source's subtree, given to its copy (a node imported from another
    // document: the two trees have one shape).
    void copyTree(const XmlAttributeOrder& from, const QDomNode& source, const QDomNode& copy);

    // The element's attribute names in their order: those noted, then any the element has that
    // were not (set behind this object's back), by name. Empty for an element without attributes.
    QStringList names(const QDomElement& element) const;

private:
    struct Entry {
        QDomElement element;
        QStringList names;
    };
    static const void* keyOf(const QDomNode& node);
    // The names of an element that has no entry: none, its only one, or all of them by name.
    static QStringList unnoted(const QDomElement& element);

    QHash<const void*, Entry> m_entries;
    QHash<QString, QStringList> m_lastByTag;
};
