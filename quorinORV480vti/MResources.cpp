/*
 * Turns the embedded string-table text into a hash from id to text and answers lookups from it.
 * The first lookup loads and parses the resource, and later ones share that one read-only hash.
 */
#include "MResources.h"

#include <QFile>
#include <QStringList>
#include <QtGlobal>

namespace MResources {

namespace {
const QHash<int64_t, QString>& table()
{
    // Filled once, on the first call. A failed load is kept as well: the hash stays empty for the
    // life of the process and each lookup then gives nullopt, with a single warning in the log.
    static const QHash<int64_t, QString> entries = [] {
        QFile file(QStringLiteral(":/QuorinORV480vti/StringTable.txt"));
        if (!file.open(QIODevice::ReadOnly)) {
            qWarning("QuorinORV480vti: the string table resource is missing");
            return QHash<int64_t, QString>();
        }
        QString reason;
        auto parsed = ParseStringTable(QString::fromUtf8(file.readAll()), &reason);
        if (!parsed) {
            qWarning("QuorinORV480vti: the string table is damaged: %s", qPrintable(reason));
            return QHash<int64_t, QString>();
        }
        return *parsed;
    }();
    return entries;
}
} // namespace

std::optional<QHash<int64_t, QString>> ParseStringTable(const QString& text, QString* reason)
{
    QHash<int64_t, QString> entries;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype n = 0; n < lines.size(); ++n) {
        QString line = lines[n];
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        bool ok = false;
        // An id needs at least one character before the tab, so a line starting with a tab fails
        // like one without a tab.
        const qlonglong id = tab > 0 ? line.left(tab).toLongLong(&ok) : 0;
        if (!ok) {
            if (reason) *reason = QStringLiteral("line %1: no numeric id before a tab").arg(n + 1);
            return std::nullopt;
        }
        if (entries.contains(id)) {
            if (reason) *reason = QStringLiteral("line %1: id %2 given twice").arg(n + 1).arg(id);
            return std::nullopt;
        }
        // Only the first tab separates; later ones stay in the text. "900", a tab and nothing more
        // stores an empty text, which a lookup reports as found.
        entries.insert(id, line.mid(tab + 1));
    }
    return entries;
}

std::optional<QString> LoadResString(int64_t id)
{
    const auto& t = table();
    const auto it = t.constFind(id);
    if (it == t.constEnd()) return std::nullopt;
    return *it;
}

} // namespace MResources
