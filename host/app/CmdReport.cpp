// report: the report of a saved sequence document with its results, as PDF or HTML.
#include "HostCommand.h"
#include "HostPlugIns.h"
#include "OutputFiles.h"

#include "host/data/CSequenceDocument.h"
#include "host/data/SequenceReport.h"
#include "host/services/CReport.h"

int commands::report(const CommandLine& line, QTextStream& out, QTextStream& err)
{
    const QString file = line.arguments().value(0);
    const QString pdf = line.value(QStringLiteral("pdf"));
    const QString html = line.value(QStringLiteral("html"));
    if (file.isEmpty() || (pdf.isEmpty() && html.isEmpty())) {
        err << "quorin-host report: give a document and --pdf FILE or --html FILE\n";
        return 2;
    }

    // Neither report may replace the document it is made from, nor the other report.
    if (const QString clash
        = OutputFiles::clash({{QStringLiteral("FILE"), file}}, {{QStringLiteral("--pdf"), pdf}, {QStringLiteral("--html"), html}});
        !clash.isEmpty()) {
        err << "quorin-host report: " << clash << "\n";
        return 2;
    }

    int rc = 0;
    {
        CSequenceDocument doc([](const QString& id) { return hostplugins::plugIn(id); });
        try {
            doc.load(file);
            const Ptr<CReport> report = com::make<CReport>();
            SequenceReport::print(doc, *report);
            if (!html.isEmpty()) {
                report->saveHtml(html);
                out << "report: " << html << "\n";
            }
            if (!pdf.isEmpty()) {
                const int pages = report->savePdf(pdf);
                out << "report: " << pdf << " (" << pages << (pages == 1 ? " page" : " pages") << ")\n";
            }
        } catch (const com::Error& e) {
            err << "quorin-host report: " << e.description() << " (" << e.numberText() << ")\n";
            rc = 1;
        }
    }
    hostplugins::release();
    return rc;
}
