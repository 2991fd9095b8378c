#pragma once

// The library's string table (resources/StringTable.txt): error texts, micro-sequence templates,
// number formats and units, each under its numeric id.

#include "OrvTypeLib.h"

#include <QHash>
#include <QString>
#include <cstdint>
#include <optional>

namespace MResources {

// The text stored under the id, or nullopt when the table has no entry for it.
QUORIN_VTI_EXPORT std::optional<QString> LoadResString(int64_t id);

// Parses string-table text into the entries; rejects (returns nullopt with a reason) a data line
// without a tab, with an id that is not a whole decimal number, or with an id given twice.
QUORIN_VTI_EXPORT std::optional<QHash<int64_t, QString>> ParseStringTable(const QString& text, QString* reason = nullptr);

} // namespace MResources
