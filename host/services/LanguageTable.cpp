/*
 * Loads id=text lines into one common table and one table per plug-in, and looks an id up in the
 * plug-in's table before the common one. load and split both pass ids through idOf, so an id from
 * the file and one from a caller take the same form and match. fill and split are static and need
 * no loaded table; they put parameters into a text and part an id from its default text.
 */
#include "LanguageTable.h"

#include "FileAccess.h"
#include "platform/Com.h"
#include "platform/Vb.h"

#include <QRegularExpression>

namespace {

// One pass from left to right, so an escaped backslash is used up before the letter behind it:
// "\\n" in the file gives a backslash and an "n", not a line break. Unknown escapes and a
// backslash at the end stay as written.
QString unescape(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\\') && i + 1 < text.size()) {
            const QChar n = text.at(i + 1);
            if (n == QLatin1Char('n')) {
                out += QLatin1Char('\n');
                ++i;
                continue;
            }
            if (n == QLatin1Char('t')) {
                out += QLatin1Char('\t');
                ++i;
                continue;
            }
            if (n == QLatin1Char('\\')) {
                out += QLatin1Char('\\');
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

QString paramText(const QVariant& v)
{
    if (com::isObject(v)) return {};
    // A parameter with no text form shows as empty: the message is worth more than the reason.
    return com::valueOr(QString(), [&] { return vb::cStr(v); });
}

} // namespace

// Brings an id to its key form: "020514" gives "20514" and "T01708" gives "T1708". The letter
// keeps its case, so "t1708" is another key.
std::optional<QString> LanguageTable::idOf(QStringView text)
{
    QString letter;
    if (!text.isEmpty() && text.front().isLetter() && text.front().unicode() < 128) {
        letter = text.front();
        text = text.mid(1);
    }
    // Nine digits are at most 999999999, so toInt below cannot overflow. A letter without digits
    // ends here too.
    if (text.isEmpty() || text.size() > 9) return std::nullopt;
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
    return letter + QString::number(text.toInt());
}

std::optional<LanguageTable::IdText> LanguageTable::split(const QString& text)
{
    // Only the first "::" separates: "20514::Setup::A" gives the default text "Setup::A".
    const qsizetype sep = text.indexOf(QLatin1String("::"));
    if (sep <= 0) return std::nullopt;
    const std::optional<QString> id = idOf(QStringView(text).left(sep));
    if (!id) return std::nullopt;
    return IdText {*id, text.mid(sep + 2)};
}

QString LanguageTable::fill(const QString& text, const QVariantList& givenParams)
{
    // A caller with several values may pass them as one argument that is itself a list.
    const QVariantList params = givenParams.size() == 1 && givenParams.first().metaType().id() == QMetaType::QVariantList
        ? givenParams.first().toList()
        : givenParams;
    if (params.isEmpty() || !text.contains(QLatin1String("%%"))) return text;
    static const QRegularExpression placeholder(QStringLiteral("%%(\\d+)"));
    QString out;
    qsizetype last = 0;
    for (auto it = placeholder.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // Placeholders count from 1, so "%%0" becomes -1 and stays as written, as does a number
        // too large to convert, which reads as 0. The pattern takes all digits: "%%10" is the
        // tenth parameter, not the first followed by "0".
        const qsizetype index = m.captured(1).toLongLong() - 1;
        out += QStringView(text).mid(last, m.capturedStart() - last);
        // Matches come from the original text, so a "%%2" inside a parameter's value is not
        // replaced in turn.
        out += index >= 0 && index < params.size() ? paramText(params.at(index)) : m.captured();
        last = m.capturedEnd();
    }
    out += QStringView(text).mid(last);
    return out;
}

bool LanguageTable::load(const QString& path)
{
    // Cleared before reading, so a failed load leaves no entries of an earlier file behind.
    m_common.clear();
    m_byPlugIn.clear();
    m_problems.clear();
    // Read as the host reads its documents: a pipe or a device is refused, not waited on.
    QByteArray bytes;
    try {
        bytes = FileAccess::readAll(path, QStringLiteral("LanguageTable"), MaxFileBytes);
    } catch (const com::Error& e) {
        m_problems << e.description();
        return false;
    }
    if (bytes.size() > MaxFileBytes) {
        m_problems << QStringLiteral("%1: the file is larger than %2 bytes").arg(path).arg(MaxFileBytes);
        return false;
    }
    const QString content = QString::fromUtf8(bytes);
    QHash<QString, QString>* section = &m_common;
    int lineNo = 0;
    // The lines are views into content, which has to outlive the loop.
    for (QStringView line : QStringView(content).split(QLatin1Char('\n'))) {
        ++lineNo;
        // Only the carriage return goes; other blanks at the end belong to the entry's text.
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        const QStringView trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#'))) continue;
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
            const QString plugIn = trimmed.mid(1, trimmed.size() - 2).trimmed().toString();
            // "[]" and "[*]" lead back to the common table, and a repeated name continues its
            // earlier section. Adding a plug-in may move the inner tables, but the old pointer is
            // replaced in the same step.
            section = plugIn.isEmpty() || plugIn == QLatin1String("*") ? &m_common : &m_byPlugIn[plugIn];
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        const std::optional<QString> id = eq > 0 ? idOf(line.left(eq).trimmed()) : std::nullopt;
        if (!id) {
            m_problems << QStringLiteral("%1:%2: not an entry: %3").arg(path).arg(lineNo).arg(line.toString());
            continue;
        }
        // A repeated id in the same section replaces the earlier text.
        section->insert(*id, unescape(line.mid(eq + 1)));
    }
    return true;
}

// An entry with an empty text is returned as an empty string; nullopt means that neither table has
// the id.
std::optional<QString> LanguageTable::lookup(const QString& plugInId, const QString& id) const
{
    const auto plugIn = m_byPlugIn.constFind(plugInId);
    if (plugIn != m_byPlugIn.cend()) {
        const auto it = plugIn->constFind(id);
        if (it != plugIn->cend()) return *it;
    }
    const auto it = m_common.constFind(id);
    if (it != m_common.cend()) return *it;
    return std::nullopt;
}
