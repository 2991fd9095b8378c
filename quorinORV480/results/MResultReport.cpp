/*
 * Supplies the column format, header row and printing of the results table in a report. A result's
 * PrintReport fetches format and header, adds its own rows and hands all three to PrintTable, so
 * the cells must keep the same order in each.
 */
#include "MResultReport.h"

#include "hostapi/Host.h"
#include "hostapi/IReport.h"
#include "hostapi/IStandard.h"
#include "quorinORV480/config/ConfigGlobals.h"

namespace MResultReport {

namespace {
// The fixed columns: the empty first cell, the name, the standard's name and the last cell.
constexpr int32_t kFixedWidth = 560 + 2240 + 2240 + 560;

QString caption(const Ptr<IReport>& report, const QString& text)
{
    return com::valueOr("MResultReport::caption", QString(), [&] { return report->Translate(host::plugInId(), text); });
}
} // namespace

QString TableFormat(const Ptr<IReport>& report)
{
    int32_t page = 0;
    com::skip("MResultReport::TableFormat", [&] { page = report->PageWidth(REPORT_WIDTH_BODY); });
    // Four equal columns share what the fixed ones leave: a page of 9600 gives (9600 - 5600) / 4 =
    // 1000 each.
    const int32_t n = (page - kFixedWidth) / 4; // truncates toward zero
    QString format = QStringLiteral("<560|<2240");
    for (int i = 0; i < 4; ++i) format += QStringLiteral("|>+") + QString::number(n);
    return format + QStringLiteral("|>+!2240|<+560;");
}

QString TableHeader(const Ptr<IReport>& report, bool withUnit)
{
    const QString open = QStringLiteral("{\\i\\b ");
    const QString next = QStringLiteral("}|") + open;
    // Without a unit the cell stays, only empty, so that the limit captions keep their columns.
    QString header = QLatin1Char('|') + open + caption(report, QStringLiteral("312::Result:")) + next
        + caption(report, QStringLiteral("231::Value")) + next + (withUnit ? caption(report, QStringLiteral("234::Unit")) : QString());
    int32_t options = 0;
    com::skip("MResultReport::TableHeader", [&] { options = report->Options(); });
    if (options & REPORT_OPTION_LIMITS) {
        header += next + caption(report, QStringLiteral("232::High limit")) + next + caption(report, QStringLiteral("233::Low limit"))
            + next + caption(report, QStringLiteral("20852::Standard"));
    }
    return header + QStringLiteral("};");
}

void PrintTable(const Ptr<IReport>& report, const QString& format, const QString& header, const QString& rows)
{
    // Without rows not even the style is touched.
    if (rows.isEmpty()) return;
    // Each setting is skipped on its own, so a failing one does not lose the table.
    com::skip("MResultReport::PrintTable/SetStyle", [&] { report->SetStyle(REPORT_STYLE_RESULTS); });
    com::skip("MResultReport::PrintTable/SetIndent", [&] { report->SetIndent(0); });
    com::skip("MResultReport::PrintTable/SetKeepTogether", [&] { report->SetKeepTogether(1); });
    com::skip("MResultReport::PrintTable/PrintTable", [&] { report->PrintTable(format, header, rows, 0, 0, 0); });
}

// Leaves a single null standard in the shared gStandards; the group's PrintReport calls this even
// when it printed nothing.
void EndOfTest() { gStandards = {Ptr<IStandard>()}; }

} // namespace MResultReport
