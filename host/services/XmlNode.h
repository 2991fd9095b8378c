#pragma once

#include "platform/PlatformExport.h"

#include <QExplicitlySharedDataPointer>
#include <QList>
#include <QSharedData>
#include <QString>
#include <QStringView>

// A node of the host's XML documents: the document itself, its document type, elements, text,
// CDATA sections, comments and processing instructions. An element keeps its attributes in the
// order they were set (a loaded element's: as in its file), in one list searched one by one:
// elements have a handful.
//
// A node belongs to its parent and to every handle (Ref) to it: it lives while it is in a tree
// or held. A parent that goes lets its held children go free of it. One allocation per node and
// one for an element's attributes, where a DOM of Qt's makes one per attribute and a hash per
// element: large documents load, save and free in a fraction of the time and memory.
class PLATFORM_EXPORT XmlNode : public QSharedData {
public:
    enum class Kind : quint8 { Document, DocumentType, Element, Text, CData, Comment, ProcessingInstruction };
    using Ref = QExplicitlySharedDataPointer<XmlNode>;
    struct Attribute {
        QString name;
        QString value;
    };

    // name: an element's tag, a processing instruction's target, a document type's name.
    // value: the text of text, CDATA and comments, a processing instruction's data.
    XmlNode(Kind kind, QString name = {}, QString value = {});
    ~XmlNode();
    XmlNode(const XmlNode&) = delete;
    XmlNode& operator=(const XmlNode&) = delete;

    static Ref make(Kind kind, QString name = {}, QString value = {}) { return Ref(new XmlNode(kind, std::move(name), std::move(value))); }

    Kind kind() const { return m_kind; }
    bool isElement() const { return m_kind == Kind::Element; }
    const QString& name() const { return m_name; }
    void setName(QString name) { m_name = std::move(name); }
    const QString& value() const { return m_value; }
    void setValue(QString value) { m_value = std::move(value); }

    XmlNode* parent() const { return m_parent; }
    const QList<Ref>& children() const { return m_children; }
    // Appends the node, taking it out of the tree it was in.
    void append(Ref child);
    // Puts the node in place of the child at that position.
    void replace(qsizetype at, Ref child);
    // Takes the child out; it lives on while held.
    void remove(XmlNode* child);
    // Takes those children out, given in their order among the children, in one pass.
    void removeInOrder(const QList<XmlNode*>& taken);
    qsizetype indexOf(const XmlNode* child) const;

    // An element's attributes in their order.
    const QList<Attribute>& attributes() const { return m_attributes; }
    // The value, or nullptr when the element has no such attribute.
    const QString* attribute(QStringView name) const;
    // Sets the value in place, or appends the attribute.
    void setAttribute(const QString& name, const QString& value);
    void removeAttribute(QStringView name);
    // Of a document type, kept with its attributes.
    QString publicId() const;
    QString systemId() const;

    // The first child element of that tag (of any tag for an empty name).
    XmlNode* firstChildElement(QStringView tag = {}) const;
    // The first element of that tag below this one, in document order ("*": of any tag).
    XmlNode* firstDescendant(QStringView tag) const;
    // The text and CDATA below, in document order.
    QString text() const;
    // A copy of the node and everything below it, in no tree.
    Ref deepCopy() const;

private:
    void collectText(QString& out) const;

    Kind m_kind;
    XmlNode* m_parent = nullptr;
    QString m_name;
    QString m_value;
    QList<Attribute> m_attributes;
    QList<Ref> m_children;
};
