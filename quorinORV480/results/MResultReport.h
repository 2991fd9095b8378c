#pragma once

#include "hostapi/HostTypes.h"

// The result table that every result of the plug-in prints: its column format, its header, and
// the printing of the rows.
namespace MResultReport {

// "<560|<2240|>+N|>+N|>+N|>+N|>+!2240|<+560;" with N a quarter of what the page width leaves.
QString TableFormat(const Ptr<IReport>& report);
// The captions Result, Value, Unit (the unit caption only when withUnit), and with the report's
// limit option High limit, Low limit and Standard, as bold italic cells.
QString TableHeader(const Ptr<IReport>& report, bool withUnit);
// Prints the table when there are rows. Failing calls are skipped.
void PrintTable(const Ptr<IReport>& report, const QString& format, const QString& header, const QString& rows);
// The rows of one test are printed: the standards its limits left for them are used up, so a
// test printed after it without standards of its own prints no one else's limits.
void EndOfTest();

} // namespace MResultReport
