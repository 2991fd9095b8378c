#include "XmlRules.h"

#include "XmlAttributeOrder.h"
#include "hostapi/IXmlService.h"
#include "platform/ComError.h"

#include <QXmlStreamReader>
#include <optional>

namespace {

bool isNameStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_') || c == QLatin1Char(':');
}

bool isNameChar(QChar c)
{
    return isNameStart(c) || c.isDigit() || c == QLatin1Char('-') || c == QLatin1Char('.') || c.isMark()
        || c == QChar(0xB7);
}

bool isXmlChar(char32_t u)
{
    return u == 0x9 || u == 0xA || u == 0xD || (u >= 0x20 && u <= 0xD7FF) || (u >= 0xE000 && u <= 0xFFFD)
        || (u >= 0x10000 && u <= 0x10FFFF);
}

[[noreturn]] void parseError(const QString& message, qint64 line, qint64 column, const QString& source, const QString& where)
{
    QString text = QStringLiteral("The XML document is not well-formed: %1 (line %2, column %3)").arg(message).arg(line).arg(column);
    if (!where.isEmpty()) text += QStringLiteral(" in '%1'").arg(where);
    com::raise(XML_E_PARSE, source, text);
}

// The first character of the text that XML 1.0 cannot store (a lone surrogate counts as one).
std::optional<char32_t> firstNonXmlChar(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        char32_t code = c.unicode();
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            code = QChar::surrogateToUcs4(c, text.at(i + 1));
            ++i;
        }
        if (!isXmlChar(code)) return code;
    }
    return std::nullopt;
}

bool isAllXmlChars(QStringView text) { return !firstNonXmlChar(text); }

bool isBlank(QStringView text)
{
    for (QChar c : text)
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\n') && c != QLatin1Char('\r')) return false;
    return true;
}

// What an open element has held so far: blank text between child elements is layout and goes
// when the element closes; blank text that is the element's whole content, or that stands among
// other text, is kept.
struct OpenElement {
    QDomElement element;
    bool hasMarkup = false;     // child elements, comments or processing instructions
    bool hasText = false;       // text that is not only blanks, or a CDATA section
    QList<QDomText> blanks;
};

// Builds the tree from the stream reader itself: the DOM parser of this Qt version drops text
// that is only blanks (a value of two spaces would load empty), and it lets characters through in
// processing instructions that no XML file can hold.
QDomDocument build(QXmlStreamReader& reader, const QString& source, const QString& where, XmlAttributeOrder* order)
{
    reader.setNamespaceProcessing(false);
    QDomDocument doc;
    QList<QDomNode> prolog;   // comments and processing instructions before a document type
    QList<OpenElement> open;
    const auto fail = [&](const QString& message) { parseError(message, reader.lineNumber(), reader.columnNumber(), source, where); };
    const auto appendToCurrent = [&](const QDomNode& node) {
        if (open.isEmpty()) {
            doc.appendChild(node);
            if (doc.documentElement().isNull()) prolog.append(node);
        } else {
            open.last().element.appendChild(node);
        }
    };
    const auto appendText = [&](const QString& text, bool cdata) {
        if (open.isEmpty()) return;   // blanks around the root element are no content
        OpenElement& parent = open.last();
        const QDomNode last = parent.element.lastChild();
        if (cdata) {
            if (last.isCDATASection()) {
                QDomCDATASection section = last.toCDATASection();
                section.setData(section.data() + text);
            } else {
                parent.element.appendChild(doc.createCDATASection(text));
            }
            parent.hasText = true;
            return;
        }
        if (last.isText() && !last.isCDATASection()) {
            // One text node per run of characters, as a reload of the saved text would give.
            QDomText node = last.toText();
            node.setData(node.data() + text);
            if (!isBlank(text)) {
                parent.blanks.removeAll(node);
                parent.hasText = true;
            }
            return;
        }
        QDomText node = doc.createTextNode(text);
        parent.element.appendChild(node);
        if (isBlank(text))
            parent.blanks.append(node);
        else
            parent.hasText = true;
    };

    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD: {
            QDomImplementation impl;
            QDomDocument typed(impl.createDocumentType(reader.dtdName().toString(), reader.dtdPublicId().toString(),
                                                       reader.dtdSystemId().toString()));
            const QDomNode type = typed.doctype();
            for (const QDomNode& node : std::as_const(prolog)) typed.insertBefore(typed.importNode(node, true), type);
            prolog.clear();
            doc = typed;
            break;
        }
        case QXmlStreamReader::StartElement: {
            if (open.size() >= XmlRules::MaxDepth) fail(QStringLiteral("elements nested deeper than %1 levels").arg(XmlRules::MaxDepth));
            QDomElement element = doc.createElement(reader.qualifiedName().toString());
            const QXmlStreamAttributes attributes = reader.attributes();
            if (order && attributes.size() > 1) {
                QStringList names;
                names.reserve(attributes.size());
                for (const QXmlStreamAttribute& a : attributes) {
                    if (a.isDefault()) continue;
                    names.append(a.qualifiedName().toString());
                    element.setAttribute(names.constLast(), a.value().toString());
                }
                order->loaded(element, std::move(names));
            } else {
                for (const QXmlStreamAttribute& a : attributes)
                    if (!a.isDefault()) element.setAttribute(a.qualifiedName().toString(), a.value().toString());
            }
            if (!open.isEmpty()) open.last().hasMarkup = true;
            appendToCurrent(element);
            open.append(OpenElement{element, false, false, {}});
            break;
        }
        case QXmlStreamReader::EndElement: {
            OpenElement closed = open.takeLast();
            if (closed.hasMarkup && !closed.hasText)
                for (QDomText& blank : closed.blanks) closed.element.removeChild(blank);
            break;
        }
        case QXmlStreamReader::Characters:
            appendText(reader.text().toString(), reader.isCDATA());
            break;
        case QXmlStreamReader::EntityReference:
            appendText(reader.text().toString(), false);
            break;
        case QXmlStreamReader::Comment: {
            const QString text = reader.text().toString();
            if (!isAllXmlChars(text)) fail(QStringLiteral("a comment holds a character that XML does not allow"));
            if (!open.isEmpty()) open.last().hasMarkup = true;
            appendToCurrent(doc.createComment(text));
            break;
        }
        case QXmlStreamReader::ProcessingInstruction: {
            const QString target = reader.processingInstructionTarget().toString();
            const QString data = reader.processingInstructionData().toString();
            if (!XmlRules::isValidName(target) || !isAllXmlChars(data))
                fail(QStringLiteral("a processing instruction holds a character that XML does not allow"));
            // The XML declaration is written anew on every save; keeping the parsed one would let
            // a stale encoding name contradict the bytes.
            if (target.compare(QLatin1String("xml"), Qt::CaseInsensitive) == 0) break;
            if (!open.isEmpty()) open.last().hasMarkup = true;
            appendToCurrent(doc.createProcessingInstruction(target, data));
            break;
        }
        default:
            break;
        }
    }
    if (reader.hasError()) fail(reader.errorString());
    if (doc.documentElement().isNull()) fail(QStringLiteral("the document has no root element"));
    return doc;
}

template <class Input> QDomDocument parseWith(const Input& input, const QString& source, const QString& where, XmlAttributeOrder* order)
{
    QXmlStreamReader reader(input);
    return build(reader, source, where, order);
}

// The writer. Elements that hold only elements, comments and processing instructions are laid
// out one child a line; an element with any text is written exactly as it is, so that a reload
// gives back the same text (layout blanks would otherwise become part of a value). Everything is
// appended to one text in place: a save writes every element of a large document.
class DomTextWriter {
public:
    DomTextWriter(QString& out, const XmlAttributeOrder* order) : m_out(out), m_order(order) { }

    void node(const QDomNode& node, int level, bool layout);

private:
    void escaped(QStringView text, bool inAttribute);
    void attribute(const QString& name, const QString& value);
    void children(const QDomNode& parent, int level, bool layout);
    void lineAt(int level);

    QString& m_out;
    const XmlAttributeOrder* m_order;
};

void DomTextWriter::escaped(QStringView text, bool inAttribute)
{
    // Runs of plain characters go in one piece.
    qsizetype plain = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        QLatin1String entity;
        switch (text[i].unicode()) {
        case '&': entity = QLatin1String("&amp;"); break;
        case '<': entity = QLatin1String("&lt;"); break;
        case '>': entity = QLatin1String("&gt;"); break;
        case '\r': entity = QLatin1String("&#xd;"); break;
        case '"':
            if (inAttribute) entity = QLatin1String("&quot;");
            break;
        case '\t':
            if (inAttribute) entity = QLatin1String("&#x9;");
            break;
        case '\n':
            if (inAttribute) entity = QLatin1String("&#xa;");
            break;
        default: break;
        }
        if (entity.isEmpty()) continue;
        m_out.append(text.mid(plain, i - plain));
        m_out.append(entity);
        plain = i + 1;
    }
    m_out.append(text.mid(plain));
}

void DomTextWriter::attribute(const QString& name, const QString& value)
{
    m_out.append(QLatin1Char(' '));
    m_out.append(name);
    m_out.append(QLatin1String("=\""));
    escaped(value, true);
    m_out.append(QLatin1Char('"'));
}

void DomTextWriter::lineAt(int level)
{
    m_out.append(QLatin1Char('\n'));
    m_out.resize(m_out.size() + 2 * level, QLatin1Char(' '));
}

bool holdsText(const QDomNode& node)
{
    for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling())
        if (child.isText() || child.isEntityReference()) return true;
    return false;
}

void DomTextWriter::children(const QDomNode& parent, int level, bool layout)
{
    for (QDomNode child = parent.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (layout) lineAt(level + 1);
        node(child, level + 1, layout);
    }
    if (layout) lineAt(level);
}

void DomTextWriter::node(const QDomNode& node, int level, bool layout)
{
    switch (node.nodeType()) {
    case QDomNode::ElementNode: {
        const QDomElement e = node.toElement();
        const QString tag = e.tagName();
        m_out.append(QLatin1Char('<'));
        m_out.append(tag);
        const QDomNamedNodeMap attributes = e.attributes();
        const int count = attributes.count();
        if (count == 1) {
            const QDomNode a = attributes.item(0);
            attribute(a.nodeName(), a.nodeValue());
        } else if (count > 1) {
            // In the order they were set, never the hash's.
            const QStringList names = m_order ? m_order->names(e) : XmlAttributeOrder().names(e);
            for (const QString& name : names) attribute(name, e.attribute(name));
        }
        if (!e.hasChildNodes()) {
            m_out.append(QLatin1String("/>"));
            break;
        }
        m_out.append(QLatin1Char('>'));
        children(e, level, layout && !holdsText(e));
        m_out.append(QLatin1String("</"));
        m_out.append(tag);
        m_out.append(QLatin1Char('>'));
        break;
    }
    case QDomNode::CDATASectionNode: {
        QString data = node.toCDATASection().data();
        data.replace(QLatin1String("]]>"), QLatin1String("]]]]><![CDATA[>"));
        m_out.append(QLatin1String("<![CDATA["));
        m_out.append(data);
        m_out.append(QLatin1String("]]>"));
        break;
    }
    case QDomNode::TextNode: escaped(node.toText().data(), false); break;
    case QDomNode::EntityReferenceNode:
        m_out.append(QLatin1Char('&'));
        m_out.append(node.nodeName());
        m_out.append(QLatin1Char(';'));
        break;
    case QDomNode::CommentNode:
        m_out.append(QLatin1String("<!--"));
        m_out.append(node.toComment().data());
        m_out.append(QLatin1String("-->"));
        break;
    case QDomNode::ProcessingInstructionNode: {
        const QDomProcessingInstruction pi = node.toProcessingInstruction();
        m_out.append(QLatin1String("<?"));
        m_out.append(pi.target());
        if (!pi.data().isEmpty()) {
            m_out.append(QLatin1Char(' '));
            m_out.append(pi.data());
        }
        m_out.append(QLatin1String("?>"));
        break;
    }
    case QDomNode::DocumentTypeNode: {
        const QDomDocumentType type = node.toDocumentType();
        m_out.append(QLatin1String("<!DOCTYPE "));
        m_out.append(type.name());
        if (!type.publicId().isEmpty()) {
            m_out.append(QLatin1String(" PUBLIC \""));
            m_out.append(type.publicId());
            m_out.append(QLatin1String("\" \""));
            m_out.append(type.systemId());
            m_out.append(QLatin1Char('"'));
        } else if (!type.systemId().isEmpty()) {
            m_out.append(QLatin1String(" SYSTEM \""));
            m_out.append(type.systemId());
            m_out.append(QLatin1Char('"'));
        }
        m_out.append(QLatin1Char('>'));
        break;
    }
    default: break;
    }
}

QString writeDocument(const QDomDocument& doc, bool declaration, const XmlAttributeOrder* order)
{
    QString out;
    if (declaration) out.append(QLatin1String("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"));
    DomTextWriter writer(out, order);
    for (QDomNode child = doc.firstChild(); !child.isNull(); child = child.nextSibling()) {
        writer.node(child, 0, true);
        out.append(QLatin1Char('\n'));
    }
    return out;
}

} // namespace

bool XmlRules::isValidName(const QString& name)
{
    if (name.isEmpty() || !isNameStart(name.front())) return false;
    for (QChar c : name)
        if (!isNameChar(c)) return false;
    return true;
}

void XmlRules::checkName(const QString& name, const QString& source)
{
    if (!isValidName(name))
        com::raise(com::vberr::InvalidProcedureCall, source, QStringLiteral("'%1' is not a valid XML name").arg(name));
}

void XmlRules::checkText(const QString& text, const QString& source)
{
    if (const std::optional<char32_t> code = firstNonXmlChar(text))
        com::raise(com::vberr::InvalidProcedureCall, source,
                   QStringLiteral("The text holds a character that an XML document cannot store (U+%1)")
                       .arg(QString::number(uint(*code), 16).toUpper().rightJustified(4, QLatin1Char('0'))));
}

QDomDocument XmlRules::parse(const QByteArray& data, const QString& source, const QString& where, XmlAttributeOrder* order)
{
    if (data.size() > MaxDocumentBytes)
        parseError(QStringLiteral("the document is larger than %1 bytes").arg(MaxDocumentBytes), 1, 0, source, where);
    return parseWith(data, source, where, order);
}

QDomDocument XmlRules::parse(const QString& text, const QString& source, XmlAttributeOrder* order)
{
    if (text.size() > MaxDocumentBytes)
        parseError(QStringLiteral("the document is larger than %1 characters").arg(MaxDocumentBytes), 1, 0, source, {});
    return parseWith(text, source, {}, order);
}

QString XmlRules::toText(const QDomDocument& doc, const XmlAttributeOrder* order) { return writeDocument(doc, false, order); }

QByteArray XmlRules::toFileBytes(const QDomDocument& doc, const XmlAttributeOrder* order)
{
    return writeDocument(doc, true, order).toUtf8();
}
