#include "XmlRules.h"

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
QDomDocument build(QXmlStreamReader& reader, const QString& source, const QString& where)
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
            for (const QXmlStreamAttribute& a : attributes)
                if (!a.isDefault()) element.setAttribute(a.qualifiedName().toString(), a.value().toString());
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

template <class Input>
QDomDocument parseWith(const Input& input, const QString& source, const QString& where)
{
    QXmlStreamReader reader(input);
    return build(reader, source, where);
}

// The writer. Elements that hold only elements, comments and processing instructions are laid
// out one child a line; an element with any text is written exactly as it is, so that a reload
// gives back the same text (layout blanks would otherwise become part of a value).
void escapeText(QString& out, QStringView text, bool attribute)
{
    for (QChar c : text) {
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '\r': out += QLatin1String("&#xd;"); break;
        case '"': out += attribute ? QLatin1String("&quot;") : QLatin1String("\""); break;
        case '\t': out += attribute ? QLatin1String("&#x9;") : QLatin1String("\t"); break;
        case '\n': out += attribute ? QLatin1String("&#xa;") : QLatin1String("\n"); break;
        default: out += c; break;
        }
    }
}

bool holdsText(const QDomNode& node)
{
    for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling())
        if (child.isText() || child.isEntityReference()) return true;
    return false;
}

void writeNode(QString& out, const QDomNode& node, int level, bool layout);

void writeChildren(QString& out, const QDomNode& parent, int level, bool layout)
{
    for (QDomNode child = parent.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (layout) out += QLatin1Char('\n') + QString(2 * (level + 1), QLatin1Char(' '));
        writeNode(out, child, level + 1, layout);
    }
    if (layout) out += QLatin1Char('\n') + QString(2 * level, QLatin1Char(' '));
}

void writeNode(QString& out, const QDomNode& node, int level, bool layout)
{
    switch (node.nodeType()) {
    case QDomNode::ElementNode: {
        const QDomElement e = node.toElement();
        out += QLatin1Char('<') + e.tagName();
        const QDomNamedNodeMap attributes = e.attributes();
        for (int i = 0; i < attributes.count(); ++i) {
            const QDomAttr a = attributes.item(i).toAttr();
            out += QLatin1Char(' ') + a.name() + QLatin1String("=\"");
            escapeText(out, a.value(), true);
            out += QLatin1Char('"');
        }
        if (!e.hasChildNodes()) {
            out += QLatin1String("/>");
            break;
        }
        out += QLatin1Char('>');
        writeChildren(out, e, level, layout && !holdsText(e));
        out += QLatin1String("</") + e.tagName() + QLatin1Char('>');
        break;
    }
    case QDomNode::CDATASectionNode: {
        QString data = node.toCDATASection().data();
        data.replace(QLatin1String("]]>"), QLatin1String("]]]]><![CDATA[>"));
        out += QLatin1String("<![CDATA[") + data + QLatin1String("]]>");
        break;
    }
    case QDomNode::TextNode: escapeText(out, node.toText().data(), false); break;
    case QDomNode::EntityReferenceNode: out += QLatin1Char('&') + node.nodeName() + QLatin1Char(';'); break;
    case QDomNode::CommentNode: out += QLatin1String("<!--") + node.toComment().data() + QLatin1String("-->"); break;
    case QDomNode::ProcessingInstructionNode: {
        const QDomProcessingInstruction pi = node.toProcessingInstruction();
        out += QLatin1String("<?") + pi.target();
        if (!pi.data().isEmpty()) out += QLatin1Char(' ') + pi.data();
        out += QLatin1String("?>");
        break;
    }
    case QDomNode::DocumentTypeNode: {
        const QDomDocumentType type = node.toDocumentType();
        out += QLatin1String("<!DOCTYPE ") + type.name();
        if (!type.publicId().isEmpty())
            out += QLatin1String(" PUBLIC \"") + type.publicId() + QLatin1String("\" \"") + type.systemId() + QLatin1Char('"');
        else if (!type.systemId().isEmpty())
            out += QLatin1String(" SYSTEM \"") + type.systemId() + QLatin1Char('"');
        out += QLatin1Char('>');
        break;
    }
    default: break;
    }
}

QString writeDocument(const QDomDocument& doc, bool declaration)
{
    QString out;
    if (declaration) out += QLatin1String("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    for (QDomNode child = doc.firstChild(); !child.isNull(); child = child.nextSibling()) {
        writeNode(out, child, 0, true);
        out += QLatin1Char('\n');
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

QDomDocument XmlRules::parse(const QByteArray& data, const QString& source, const QString& where)
{
    if (data.size() > MaxDocumentBytes)
        parseError(QStringLiteral("the document is larger than %1 bytes").arg(MaxDocumentBytes), 1, 0, source, where);
    return parseWith(data, source, where);
}

QDomDocument XmlRules::parse(const QString& text, const QString& source)
{
    if (text.size() > MaxDocumentBytes)
        parseError(QStringLiteral("the document is larger than %1 characters").arg(MaxDocumentBytes), 1, 0, source, {});
    return parseWith(text, source, {});
}

QString XmlRules::toText(const QDomDocument& doc)
{
    return writeDocument(doc, false);
}

QByteArray XmlRules::toFileBytes(const QDomDocument& doc)
{
    return writeDocument(doc, true).toUtf8();
}
