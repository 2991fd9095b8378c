#pragma once

#include "XmlNode.h"
#include "platform/PlatformExport.h"

#include <QByteArray>
#include <QString>

// What the host's XML objects accept: names, texts, and documents to parse.
class PLATFORM_EXPORT XmlRules {
public:
    // Documents beyond these limits are refused as malformed: the DOM parser's time grows with the
    // square of the nesting depth and its writer recurses once per level, so a hostile or torn file
    // must not reach it.
    static constexpr qint64 MaxDocumentBytes = 64 * 1024 * 1024;
    static constexpr int MaxDepth = 256;

    static bool isValidName(const QString& name);
    // Raises 5 (invalid procedure call) for a name XML cannot hold.
    static void checkName(const QString& name, const QString& source);
    // Raises 5 for a text with a character XML 1.0 cannot store (control characters, lone
    // surrogates): written as they are they would make the saved file unreadable.
    static void checkText(const QString& text, const QString& source);

    // Parses a document into a tree (its Document node); raises XML_E_PARSE (0x80048ACD) with line
    // and column for a malformed one. where names the file in the error text (empty for a text).
    static XmlNode::Ref parse(const QByteArray& data, const QString& source, const QString& where);
    static XmlNode::Ref parse(const QString& text, const QString& source);

    // The document as indented text, without an XML declaration; attributes in their order.
    static QString toText(const XmlNode& doc);
    // The document as the bytes of a file: UTF-8 with an XML declaration, indented.
    static QByteArray toFileBytes(const XmlNode& doc);
};
