#pragma once

#include "platform/PlatformExport.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>

// A language table: the texts of one language by plug-in and text id.
//
// File format (UTF-8, one entry a line):
//     # a comment
//     20514=Modul-Einrichtung        an entry for every plug-in (before the first section)
//     [ORV480]                       the entries below belong to that plug-in only
//     20794= (F)                     the text is everything after the first "=", blanks included
//     21900=Fehler %%1\nmehr         "\n", "\t" and "\\" stand for a line break, a tab, a backslash
//     T1708=Kommentar                an id may begin with one letter
// An entry of the plug-in's section wins over one for every plug-in. Lines that are not entries
// are skipped and listed in problems().
class PLATFORM_EXPORT LanguageTable {
public:
    // A language id text: a decimal id, perhaps with one letter before it ("T1708"), "::" and the
    // default text. The id is kept as the table's key: the letter, then the number.
    struct IdText {
        QString id;
        QString defaultText;
    };
    static std::optional<IdText> split(const QString& text);
    // Replaces "%%1", "%%2" ... by params[0], params[1] ... (as the language converts them to
    // text); a placeholder without a parameter stays as it is.
    static QString fill(const QString& text, const QVariantList& params);

    // A language table larger than this is refused.
    static constexpr qint64 MaxFileBytes = 16 * 1024 * 1024;

    // Reads the file; false (and an empty table) when it cannot be read or is no regular file.
    bool load(const QString& path);
    std::optional<QString> lookup(const QString& plugInId, const QString& id) const;
    bool isEmpty() const { return m_common.isEmpty() && m_byPlugIn.isEmpty(); }
    const QStringList& problems() const { return m_problems; }

private:
    QHash<QString, QString> m_common;
    QHash<QString, QHash<QString, QString>> m_byPlugIn;
    QStringList m_problems;
};
