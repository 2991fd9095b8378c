/*
 * Keeps a tree of nodes whose two links must always agree: a parent's list holds counted handles
 * to its children, while each child points back with a plain pointer that owns nothing. The
 * members that move nodes therefore update both sides, and a node leaves its old parent before it
 * enters a new one. Lookups return plain pointers into the tree, good only while the node or
 * attribute stays where it is.
 */
#include "XmlNode.h"

namespace {
// The parser stores the ids under these same two names, so a change here must be made there too.
const QString kXmlNodePublicId = QStringLiteral("public");
const QString kXmlNodeSystemId = QStringLiteral("system");
} // namespace

XmlNode::XmlNode(Kind kind, QString name, QString value) : m_kind(kind), m_name(std::move(name)), m_value(std::move(value)) { }

XmlNode::~XmlNode()
{
    // Children held elsewhere live on outside this tree.
    for (const Ref& child : std::as_const(m_children)) child->m_parent = nullptr;
}

void XmlNode::append(Ref child)
{
    // The by-value handle keeps the node alive when its old parent lets go. A node already in this
    // list moves to the end.
    if (child->m_parent) child->m_parent->remove(child.data());
    child->m_parent = this;
    m_children.append(std::move(child));
}

void XmlNode::replace(qsizetype at, Ref child)
{
    const XmlNode* replaced = m_children[at].data();
    if (child->m_parent) child->m_parent->remove(child.data());
    // Taking the child out may have shifted this very list. With children A, B, C, replace(2, A)
    // first leaves B, C; C is now at 1, and the result is B, A.
    at = indexOf(replaced);
    m_children[at]->m_parent = nullptr;
    child->m_parent = this;
    m_children[at] = std::move(child);
}

void XmlNode::remove(XmlNode* child)
{
    const qsizetype at = indexOf(child);
    if (at < 0) return;
    // Comes before removeAt, which may drop the last handle and destroy the child.
    child->m_parent = nullptr;
    m_children.removeAt(at);
}

// Compacts the list in place. For A, x, B, y with x and y taken, B moves to slot 1 and the list is
// cut to two. A node listed out of order is never met, and blocks those after it.
void XmlNode::removeInOrder(const QList<XmlNode*>& taken)
{
    if (taken.isEmpty()) return;
    qsizetype next = 0; // the next of `taken` to meet
    qsizetype kept = 0;
    for (qsizetype i = 0; i < m_children.size(); ++i) {
        if (next < taken.size() && m_children[i].data() == taken[next]) {
            m_children[i]->m_parent = nullptr;
            ++next;
            continue;
        }
        if (kept != i) m_children[kept] = std::move(m_children[i]);
        ++kept;
    }
    m_children.resize(kept);
}

qsizetype XmlNode::indexOf(const XmlNode* child) const
{
    // From the end: a node taken out again is mostly the last one put in.
    for (qsizetype i = m_children.size() - 1; i >= 0; --i)
        if (m_children[i].data() == child) return i;
    return -1;
}

const QString* XmlNode::attribute(QStringView name) const
{
    for (const Attribute& a : m_attributes)
        if (a.name == name) return &a.value;
    return nullptr;
}

void XmlNode::setAttribute(const QString& name, const QString& value)
{
    for (Attribute& a : m_attributes) {
        if (a.name == name) {
            a.value = value;
            return;
        }
    }
    m_attributes.append(Attribute {name, value});
}

void XmlNode::removeAttribute(QStringView name)
{
    for (qsizetype i = 0; i < m_attributes.size(); ++i) {
        if (m_attributes[i].name == name) {
            m_attributes.removeAt(i);
            return;
        }
    }
}

QString XmlNode::publicId() const
{
    const QString* id = attribute(kXmlNodePublicId);
    return id ? *id : QString();
}

QString XmlNode::systemId() const
{
    const QString* id = attribute(kXmlNodeSystemId);
    return id ? *id : QString();
}

XmlNode* XmlNode::firstChildElement(QStringView tag) const
{
    for (const Ref& child : m_children)
        if (child->isElement() && (tag.isEmpty() || child->m_name == tag)) return child.data();
    return nullptr;
}

XmlNode* XmlNode::firstDescendant(QStringView tag) const
{
    // Only "*" matches any tag here; an empty one does not, unlike in firstChildElement.
    const bool any = tag == QLatin1String("*");
    for (const Ref& child : m_children) {
        if (!child->isElement()) continue;
        if (any || child->m_name == tag) return child.data();
        if (XmlNode* below = child->firstDescendant(tag)) return below;
    }
    return nullptr;
}

// Goes down into elements and skips comments and processing instructions: x, an element holding y,
// then z give "xyz".
void XmlNode::collectText(QString& out) const
{
    for (const Ref& child : m_children) {
        switch (child->m_kind) {
        case Kind::Text:
        case Kind::CData: out += child->m_value; break;
        case Kind::Element: child->collectText(out); break;
        default: break;
        }
    }
}

QString XmlNode::text() const
{
    // The usual element holds one text node: its text, shared.
    if (m_children.size() == 1 && (m_children[0]->m_kind == Kind::Text || m_children[0]->m_kind == Kind::CData))
        return m_children[0]->m_value;
    QString out;
    collectText(out);
    return out;
}

XmlNode::Ref XmlNode::deepCopy() const
{
    Ref copy = make(m_kind, m_name, m_value);
    copy->m_attributes = m_attributes;
    copy->m_children.reserve(m_children.size());
    for (const Ref& child : m_children) {
        Ref c = child->deepCopy();
        // Linked directly, since a fresh copy has no earlier parent to leave.
        c->m_parent = copy.data();
        copy->m_children.append(std::move(c));
    }
    return copy;
}
