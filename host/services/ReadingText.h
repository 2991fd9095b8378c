#pragma once

#include "platform/PlatformExport.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

// How the host says a reading wherever it prints one (the report's tables, the terminal's result
// lines): its limit with its sense and unit, and the order of the readings of the device's modules.
class PLATFORM_EXPORT ReadingText {
public:
    // A limit with its sense and unit: "≤ 0.3 Ω" (a high limit), "≥ 2 MΩ" (a low one), "1 to 10 MΩ"
    // (both); empty for neither. The unit is the reading's without the kind of current it names
    // ("µA AC+DC" gives "µA").
    static QString limit(const QString& high, const QString& low, const QString& unit);
    // Where a reading stands among the device's modules, by its key: the module ID, or the
    // group's and the member's; nothing for a reading of no module (a single test, a class, a
    // total).
    static std::optional<std::pair<int, int>> moduleOrder(const QString& key);
    // The places of the readings (by their keys) in the order to print them: the readings of
    // modules in module order in the places module readings had, the others where they were.
    static QList<int> inModuleOrder(const QStringList& keys);
};
