/*
 * Wraps a QDom tree in the host's XML interfaces, with one QDomDocument shared by the document,
 * element and node list objects. Each wrapper holds a shared pointer to it, so an element or list
 * stays usable after the DomDocument object is gone. Lookups make a new wrapper each time: two
 * wrappers can stand for the same node, and a change through one is seen through the other, but
 * their pointers differ. A new element belongs to the tree only once it is passed to AppendChild
 * or setDocumentElement.
 */
#pragma once

// A small XML document and element over QDom with the host's XML interfaces, so that the
// instrument library's XML readers and writers can be tested on their own.

#include "hostapi/IXmlDocument.h"
#include "hostapi/IXmlElement.h"
#include "hostapi/IXmlNodeList.h"
#include "hostapi/IXmlService.h"

#include <QDomDocument>
#include <memory>

namespace vtifakes {

class DomDocument;

// QDomElement is a handle, so copying it into this object does not copy the node.
class DomElement : public com::Object<IXmlElement> {
public:
    DomElement(std::shared_ptr<QDomDocument> doc, QDomElement e) : m_doc(std::move(doc)), m_e(std::move(e)) { }
    QDomElement dom() const { return m_e; }

    QString TagName() override { return m_e.tagName(); }
    void setTagName(const QString& name) override { m_e.setTagName(name); }
    // A missing attribute and an empty one both read as an empty string; HasAttribute tells them
    // apart.
    QString GetAttribute(const QString& name) override { return m_e.attribute(name); }
    bool HasAttribute(const QString& name) override { return m_e.hasAttribute(name); }
    void SetAttribute(const QString& name, const QString& value) override { m_e.setAttribute(name, value); }
    void RemoveAttribute(const QString& name) override { m_e.removeAttribute(name); }
    Ptr<IXmlNodeList> ChildNodes() override;
    // Counts text nodes too, unlike DomNodeList. An element holding only text answers true here
    // while its list has Count 0.
    bool HasChildNodes() override { return m_e.hasChildNodes(); }
    // Looks at direct children only and takes the first match, or returns null. The second
    // argument has no effect.
    Ptr<IXmlElement> SelectElement(const QString& name, int32_t) override
    {
        const QDomElement c = m_e.firstChildElement(name);
        return c.isNull() ? Ptr<IXmlElement>() : Ptr<IXmlElement>(com::make<DomElement>(m_doc, c));
    }
    // Null and foreign implementations both fail the cast and raise. A node that already has a
    // parent is moved, not copied.
    Ptr<IXmlElement> AppendChild(const Ptr<IXmlElement>& child) override
    {
        auto* c = dynamic_cast<DomElement*>(child.get());
        if (!c) com::raise(com::E_INVALIDARG, QStringLiteral("DomElement"), QStringLiteral("Not an element of this kind"));
        m_e.appendChild(c->m_e);
        return child;
    }
    // Unlike AppendChild, silently ignores null or a foreign element.
    void RemoveChild(const Ptr<IXmlElement>& child) override
    {
        if (auto* c = dynamic_cast<DomElement*>(child.get())) m_e.removeChild(c->m_e);
    }
    Ptr<IXmlElement> AppendTextElement(const QString& name, const QString& text) override
    {
        QDomElement c = m_doc->createElement(name);
        c.appendChild(m_doc->createTextNode(text));
        m_e.appendChild(c);
        return com::make<DomElement>(m_doc, c);
    }
    QString Text() override { return m_e.text(); }
    void setText(const QString& text) override { m_e.appendChild(m_doc->createTextNode(text)); }
    Ptr<IXmlDocument> OwnerDocument() override;

private:
    std::shared_ptr<QDomDocument> m_doc;
    QDomElement m_e;
};

// A live view: it keeps the parent and walks its child elements on each call, so later additions
// and removals show. Text and comments are skipped.
class DomNodeList : public com::Object<IXmlNodeList> {
public:
    DomNodeList(std::shared_ptr<QDomDocument> doc, QDomElement parent) : m_doc(std::move(doc)), m_parent(std::move(parent)) { }
    int32_t Count() override
    {
        int32_t n = 0;
        for (QDomElement c = m_parent.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) ++n;
        return n;
    }
    Ptr<IXmlElement> Item(int32_t index) override
    {
        int32_t n = 0;
        // In <a/>text<b/>, index 1 yields b. A negative index, or one not below Count, matches
        // nothing and gives null.
        for (QDomElement c = m_parent.firstChildElement(); !c.isNull(); c = c.nextSiblingElement())
            if (n++ == index) return com::make<DomElement>(m_doc, c);
        return {};
    }

private:
    std::shared_ptr<QDomDocument> m_doc;
    QDomElement m_parent;
};

class DomDocument : public com::Object<IXmlDocument> {
public:
    DomDocument() : m_doc(std::make_shared<QDomDocument>()) { }
    // Shares an existing tree, which is how OwnerDocument hands back the document an element lives
    // in.
    explicit DomDocument(std::shared_ptr<QDomDocument> doc) : m_doc(std::move(doc)) { }

    Ptr<IXmlElement> DocumentElement() override
    {
        const QDomElement root = m_doc->documentElement();
        return root.isNull() ? Ptr<IXmlElement>() : Ptr<IXmlElement>(com::make<DomElement>(m_doc, root));
    }
    void setDocumentElement(const Ptr<IXmlElement>& root) override
    {
        auto* e = dynamic_cast<DomElement*>(root.get());
        if (!e) com::raise(com::E_INVALIDARG, QStringLiteral("DomDocument"), QStringLiteral("Not an element of this kind"));
        // XML allows a single root, so the old one goes first. The type check above has passed by
        // then, so a bad argument leaves the tree untouched.
        const QDomElement old = m_doc->documentElement();
        if (!old.isNull()) m_doc->removeChild(old);
        m_doc->appendChild(e->dom());
    }
    Ptr<IXmlElement> CreateElement(const QString& name) override { return com::make<DomElement>(m_doc, m_doc->createElement(name)); }
    QString Xml() override { return m_doc->toString(2); }
    void LoadXml(const QString& text) override
    {
        // Parses into a separate document, so malformed text raises without losing the current
        // content.
        QDomDocument parsed;
        const auto result = parsed.setContent(text);
        if (!result) com::raise(XML_E_PARSE, QStringLiteral("DomDocument"), QStringLiteral("Malformed XML"));
        *m_doc = parsed;
    }

private:
    std::shared_ptr<QDomDocument> m_doc;
};

// Defined here because they create classes that are complete only at this point.
inline Ptr<IXmlNodeList> DomElement::ChildNodes() { return com::make<DomNodeList>(m_doc, m_e); }
inline Ptr<IXmlDocument> DomElement::OwnerDocument() { return com::make<DomDocument>(m_doc); }

} // namespace vtifakes
