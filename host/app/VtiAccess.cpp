/*
 * Gives the commands the instrument library's classes and turns the analyzer's text into text that
 * cannot steer a terminal.
 */
#include "VtiAccess.h"

#include "HostComponents.h"

namespace vtiaccess {

com::Unknown createClass(const com::Guid& category, const QString& command)
{
    return hostcomponents::createFirst(
        category, {}, {com::REGDB_E_CLASSNOTREG, command, QStringLiteral("The instrument library is neither registered nor found"), {}});
}

QString terminalText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        // Only the CR of a pair is dropped: "a\r\nb" keeps its line break, while a lone CR falls
        // through and shows as \x0d.
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n')) continue; // CR LF is a line break
        const bool control = c < 0x20 || (c >= 0x7f && c <= 0x9f);
        if (c == u'\n' || !control) out += QChar(c);
        else out += QStringLiteral("\\x%1").arg(uint(c), 2, 16, QLatin1Char('0'));
    }
    return out;
}

} // namespace vtiaccess
