/*
 * Words a reading's limit and works out the order in which readings are printed. inModuleOrder
 * asks moduleOrder for each key's numbers and sorts only the readings that have them.
 */
#include "ReadingText.h"

#include <algorithm>

QString ReadingText::limit(const QString& high, const QString& low, const QString& unit)
{
    const QString h = high.trimmed(), l = low.trimmed();
    const QString base = unit.trimmed().section(QLatin1Char(' '), 0, 0);
    const QString tail = base.isEmpty() ? QString() : QLatin1Char(' ') + base;
    if (!h.isEmpty() && !l.isEmpty()) return l + QStringLiteral(" to ") + h + tail;
    if (!h.isEmpty()) return QStringLiteral("≤ ") + h + tail;
    if (!l.isEmpty()) return QStringLiteral("≥ ") + l + tail;
    return {};
}

// "::12$3::x" gives (12, 3). "::12" gives (12, 0) and so sorts before members numbered from 1.
std::optional<std::pair<int, int>> ReadingText::moduleOrder(const QString& key)
{
    if (!key.startsWith(QLatin1String("::"))) return std::nullopt;
    const qsizetype end = key.indexOf(QLatin1String("::"), 2);
    const QString part = key.mid(2, end < 0 ? -1 : end - 2);
    bool ok = false, memberOk = true;
    int group = 0, member = 0;
    const qsizetype dollar = part.indexOf(QLatin1Char('$'));
    if (dollar >= 0) {
        group = part.left(dollar).toInt(&ok);
        member = part.mid(dollar + 1).toInt(&memberOk);
    } else {
        group = part.toInt(&ok);
    }
    if (!ok || !memberOk) return std::nullopt;
    return std::make_pair(group, member);
}

QList<int> ReadingText::inModuleOrder(const QStringList& keys)
{
    QList<int> order;
    QList<int> places;
    QList<std::pair<std::pair<int, int>, int>> keyed;
    for (int i = 0; i < keys.size(); ++i) {
        order << i;
        if (const auto module = moduleOrder(keys[i])) {
            places << i;
            keyed << std::make_pair(*module, i);
        }
    }
    // Stable, so readings with equal numbers keep the order they came in.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // The k-th place that held a module reading gets the k-th sorted one: keys "A", "::3", "B",
    // "::1" give 0, 3, 2, 1.
    for (int k = 0; k < places.size(); ++k) order[places[k]] = keyed[k].second;
    return order;
}
