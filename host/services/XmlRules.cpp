#include "XmlRules.h"

#include "hostapi/IXmlService.h"
#include "platform/ComError.h"

#include <QHash>
#include <QXmlStreamReader>
#include <optional>

namespace {

bool isNameStart(QChar c) { return c.isLetter() || c == QLatin1Char('_') || c == QLatin1Char(':'); }

bool isNameChar(QChar c)
{
    return isNameStart(c) || c.isDigit() || c == QLatin1Char('-') || c == QLatin1Char('.') || c.isMark() || c == QChar(0xB7);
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
    XmlNode* element = nullptr;
    bool hasMarkup = false; // child elements, comments or processing instructions
    bool hasText = false; // text that is not only blanks, or a CDATA section
    QList<XmlNode*> blanks;
};

// Tag and attribute names come again and again: one text each, shared by every node that has it.
class NameTable {
public:
    const QString& operator()(QStringView name)
    {
        const auto found = m_names.constFind(name);
        if (found != m_names.cend()) return *found;
        QString kept = name.toString();
        const QStringView key(kept);
        return *m_names.insert(key, std::move(kept));
    }

private:
    // The keys look at the texts they stand for.
    QHash<QStringView, QString> m_names;
};

// Builds the tree from the stream reader itself: the DOM parser of this Qt version drops text
// that is only blanks (a value of two spaces would load empty), and it lets characters through in
// processing instructions that no XML file can hold.
XmlNode::Ref build(QXmlStreamReader& reader, const QString& source, const QString& where)
{
    using Kind = XmlNode::Kind;
    reader.setNamespaceProcessing(false);
    const XmlNode::Ref doc = XmlNode::make(Kind::Document);
    NameTable names;
    QList<OpenElement> open;
    bool hasRoot = false;
    const auto fail = [&](const QString& message) { parseError(message, reader.lineNumber(), reader.columnNumber(), source, where); };
    const auto appendToCurrent = [&](XmlNode::Ref node) {
        if (!open.isEmpty()) open.last().hasMarkup = true;
        (open.isEmpty() ? doc.data() : open.last().element)->append(std::move(node));
    };
    const auto appendText = [&](const QString& text, bool cdata) {
        if (open.isEmpty()) return; // blanks around the root element are no content
        OpenElement& parent = open.last();
        const QList<XmlNode::Ref>& children = parent.element->children();
        XmlNode* last = children.isEmpty() ? nullptr : children.constLast().data();
        if (cdata) {
            if (last && last->kind() == Kind::CData) last->setValue(last->value() + text);
            else parent.element->append(XmlNode::make(Kind::CData, {}, text));
            parent.hasText = true;
            return;
        }
        if (last && last->kind() == Kind::Text) {
            // One text node per run of characters, as a reload of the saved text would give.
            last->setValue(last->value() + text);
            if (!isBlank(text)) {
                parent.blanks.removeAll(last);
                parent.hasText = true;
            }
            return;
        }
        XmlNode::Ref node = XmlNode::make(Kind::Text, {}, text);
        if (isBlank(text)) parent.blanks.append(node.data());
        else parent.hasText = true;
        parent.element->append(std::move(node));
    };

    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD: {
            XmlNode::Ref type = XmlNode::make(Kind::DocumentType, reader.dtdName().toString());
            if (!reader.dtdPublicId().isEmpty()) type->setAttribute(QStringLiteral("public"), reader.dtdPublicId().toString());
            if (!reader.dtdSystemId().isEmpty()) type->setAttribute(QStringLiteral("system"), reader.dtdSystemId().toString());
            doc->append(std::move(type));
            break;
        }
        case QXmlStreamReader::StartElement: {
            if (open.size() >= XmlRules::MaxDepth) fail(QStringLiteral("elements nested deeper than %1 levels").arg(XmlRules::MaxDepth));
            XmlNode::Ref element = XmlNode::make(Kind::Element, names(reader.qualifiedName()));
            const QXmlStreamAttributes attributes = reader.attributes();
            for (const QXmlStreamAttribute& a : attributes)
                if (!a.isDefault()) element->setAttribute(names(a.qualifiedName()), a.value().toString());
            XmlNode* node = element.data();
            appendToCurrent(std::move(element));
            if (open.isEmpty()) hasRoot = true;
            open.append(OpenElement {node, false, false, {}});
            break;
        }
        case QXmlStreamReader::EndElement: {
            const OpenElement closed = open.takeLast();
            if (closed.hasMarkup && !closed.hasText) closed.element->removeInOrder(closed.blanks);
            break;
        }
        case QXmlStreamReader::Characters: appendText(reader.text().toString(), reader.isCDATA()); break;
        case QXmlStreamReader::EntityReference: appendText(reader.text().toString(), false); break;
        case QXmlStreamReader::Comment: {
            const QString text = reader.text().toString();
            if (!isAllXmlChars(text)) fail(QStringLiteral("a comment holds a character that XML does not allow"));
            appendToCurrent(XmlNode::make(Kind::Comment, {}, text));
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
            appendToCurrent(XmlNode::make(Kind::ProcessingInstruction, target, data));
            break;
        }
        default: break;
        }
    }
    if (reader.hasError()) fail(reader.errorString());
    if (!hasRoot) fail(QStringLiteral("the document has no root element"));
    return doc;
}

template <class Input> XmlNode::Ref parseWith(const Input& input, const QString& source, const QString& where)
{
    QXmlStreamReader reader(input);
    return build(reader, source, where);
}

// The writer. Elements that hold only elements, comments and processing instructions are laid
// out one child a line; an element with any text is written exactly as it is, so that a reload
// gives back the same text (layout blanks would otherwise become part of a value). Everything is
// appended to one text in place: a save writes every element of a large document.
class DomTextWriter {
public:
    explicit DomTextWriter(QString& out) : m_out(out) { }

    void node(const XmlNode& node, int level, bool layout);

private:
    void escaped(QStringView text, bool inAttribute);
    void children(const XmlNode& parent, int level, bool layout);
    void lineAt(int level);

    QString& m_out;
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

void DomTextWriter::lineAt(int level)
{
    m_out.append(QLatin1Char('\n'));
    m_out.resize(m_out.size() + 2 * level, QLatin1Char(' '));
}

bool holdsText(const XmlNode& node)
{
    for (const XmlNode::Ref& child : node.children())
        if (child->kind() == XmlNode::Kind::Text || child->kind() == XmlNode::Kind::CData) return true;
    return false;
}

void DomTextWriter::children(const XmlNode& parent, int level, bool layout)
{
    for (const XmlNode::Ref& child : parent.children()) {
        if (layout) lineAt(level + 1);
        node(*child, level + 1, layout);
    }
    if (layout) lineAt(level);
}

void DomTextWriter::node(const XmlNode& node, int level, bool layout)
{
    switch (node.kind()) {
    case XmlNode::Kind::Element: {
        m_out.append(QLatin1Char('<'));
        m_out.append(node.name());
        // In the order they were set.
        for (const XmlNode::Attribute& a : node.attributes()) {
            m_out.append(QLatin1Char(' '));
            m_out.append(a.name);
            m_out.append(QLatin1String("=\""));
            escaped(a.value, true);
            m_out.append(QLatin1Char('"'));
        }
        if (node.children().isEmpty()) {
            m_out.append(QLatin1String("/>"));
            break;
        }
        m_out.append(QLatin1Char('>'));
        children(node, level, layout && !holdsText(node));
        m_out.append(QLatin1String("</"));
        m_out.append(node.name());
        m_out.append(QLatin1Char('>'));
        break;
    }
    case XmlNode::Kind::CData: {
        QString data = node.value();
        data.replace(QLatin1String("]]>"), QLatin1String("]]]]><![CDATA[>"));
        m_out.append(QLatin1String("<![CDATA["));
        m_out.append(data);
        m_out.append(QLatin1String("]]>"));
        break;
    }
    case XmlNode::Kind::Text: escaped(node.value(), false); break;
    case XmlNode::Kind::Comment:
        m_out.append(QLatin1String("<!--"));
        m_out.append(node.value());
        m_out.append(QLatin1String("-->"));
        break;
    case XmlNode::Kind::ProcessingInstruction:
        m_out.append(QLatin1String("<?"));
        m_out.append(node.name());
        if (!node.value().isEmpty()) {
            m_out.append(QLatin1Char(' '));
            m_out.append(node.value());
        }
        m_out.append(QLatin1String("?>"));
        break;
    case XmlNode::Kind::DocumentType: {
        m_out.append(QLatin1String("<!DOCTYPE "));
        m_out.append(node.name());
        const QString publicId = node.publicId();
        const QString systemId = node.systemId();
        if (!publicId.isEmpty()) {
            m_out.append(QLatin1String(" PUBLIC \""));
            m_out.append(publicId);
            m_out.append(QLatin1String("\" \""));
            m_out.append(systemId);
            m_out.append(QLatin1Char('"'));
        } else if (!systemId.isEmpty()) {
            m_out.append(QLatin1String(" SYSTEM \""));
            m_out.append(systemId);
            m_out.append(QLatin1Char('"'));
        }
        m_out.append(QLatin1Char('>'));
        break;
    }
    case XmlNode::Kind::Document: break;
    }
}

QString writeDocument(const XmlNode& doc, bool declaration)
{
    QString out;
    if (declaration) out.append(QLatin1String("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"));
    DomTextWriter writer(out);
    for (const XmlNode::Ref& child : doc.children()) {
        writer.node(*child, 0, true);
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
    if (!isValidName(name)) com::raise(com::vberr::InvalidProcedureCall, source, QStringLiteral("'%1' is not a valid XML name").arg(name));
}

void XmlRules::checkText(const QString& text, const QString& source)
{
    if (const std::optional<char32_t> code = firstNonXmlChar(text))
        com::raise(com::vberr::InvalidProcedureCall, source,
            QStringLiteral("The text holds a character that an XML document cannot store (U+%1)")
                .arg(QString::number(uint(*code), 16).toUpper().rightJustified(4, QLatin1Char('0'))));
}

XmlNode::Ref XmlRules::parse(const QByteArray& data, const QString& source, const QString& where)
{
    if (data.size() > MaxDocumentBytes)
        parseError(QStringLiteral("the document is larger than %1 bytes").arg(MaxDocumentBytes), 1, 0, source, where);
    return parseWith(data, source, where);
}

XmlNode::Ref XmlRules::parse(const QString& text, const QString& source)
{
    if (text.size() > MaxDocumentBytes)
        parseError(QStringLiteral("the document is larger than %1 characters").arg(MaxDocumentBytes), 1, 0, source, {});
    return parseWith(text, source, {});
}

QString XmlRules::toText(const XmlNode& doc) { return writeDocument(doc, false); }

QByteArray XmlRules::toFileBytes(const XmlNode& doc) { return writeDocument(doc, true).toUtf8(); }
