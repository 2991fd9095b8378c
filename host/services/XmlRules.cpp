#include "XmlRules.h"

#include "hostapi/IXmlService.h"
#include "platform/ComError.h"

#include <QTextStream>
#include <QXmlStreamReader>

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

// Checks well-formedness and depth before the DOM parser sees the document.
void prescan(QXmlStreamReader& reader, const QString& source, const QString& where)
{
    int depth = 0;
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (++depth > XmlRules::MaxDepth)
                parseError(QStringLiteral("elements nested deeper than %1 levels").arg(XmlRules::MaxDepth),
                           reader.lineNumber(), reader.columnNumber(), source, where);
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        }
    }
    if (reader.hasError()) parseError(reader.errorString(), reader.lineNumber(), reader.columnNumber(), source, where);
}

// The XML declaration is written anew on every save; keeping the parsed one would let a stale
// encoding name contradict the bytes.
void dropDeclaration(QDomDocument& doc)
{
    QDomNode first = doc.firstChild();
    if (first.isProcessingInstruction() && first.nodeName().compare(QLatin1String("xml"), Qt::CaseInsensitive) == 0)
        doc.removeChild(first);
}

template <class Input>
QDomDocument parseWith(const Input& input, const QString& source, const QString& where)
{
    {
        QXmlStreamReader reader(input);
        prescan(reader, source, where);
    }
    QDomDocument doc;
    QString message;
    int line = 0;
    int column = 0;
    if (!doc.setContent(input, false, &message, &line, &column)) parseError(message, line, column, source, where);
    dropDeclaration(doc);
    return doc;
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
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        char32_t code = c.unicode();
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            code = QChar::surrogateToUcs4(c, text.at(i + 1));
            ++i;
        }
        if (!isXmlChar(code))
            com::raise(com::vberr::InvalidProcedureCall, source,
                       QStringLiteral("The text holds a character that an XML document cannot store (U+%1)")
                           .arg(QString::number(uint(code), 16).toUpper().rightJustified(4, QLatin1Char('0'))));
    }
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
    return doc.toString(2);
}

QByteArray XmlRules::toFileBytes(const QDomDocument& doc)
{
    // Saving with the stream's encoding writes the declaration itself.
    QByteArray out;
    {
        QTextStream stream(&out);
        stream.setEncoding(QStringConverter::Utf8);
        doc.save(stream, 2, QDomNode::EncodingFromTextStream);
    }
    return out;
}
