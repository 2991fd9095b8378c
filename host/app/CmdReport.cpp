// report: the report of a saved sequence document with its results, as PDF or HTML.
#include "HostCommand.h"
#include "HostPlugIns.h"
#include "OutputFiles.h"

#include "host/data/CSequenceDocument.h"
#include "host/data/SequenceReport.h"
#include "host/services/CReport.h"

namespace {

// Works in three stages: read the arguments, refuse clashing outputs, then load and print. Each
// return of 2 comes before the document is loaded, so those paths have no plug-ins to release.
int reportCommand(const QStringList& args, QTextStream& out, QTextStream& err)
{
    QString file, pdf, html;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // The value is taken only when another argument follows. A trailing --pdf therefore falls
        // through to the refusal below, as does a second document name. When an option is
        // repeated, its last value wins.
        if ((a == QLatin1String("--pdf") || a == QLatin1String("--html")) && i + 1 < args.size())
            (a == QLatin1String("--pdf") ? pdf : html) = args[++i];
        else if (file.isEmpty() && !a.startsWith(QLatin1String("--")))
            file = a;
        else {
            err << "quorin-host report: unexpected argument " << a << "\n";
            return 2;
        }
    }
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

    // The inner block makes the document and the report go out of scope before the plug-ins are
    // released below, since the document gets its plug-ins through the callback given here.
    int rc = 0;
    {
        CSequenceDocument doc([](const QString& id) { return hostplugins::plugIn(id); });
        try {
            doc.load(file);
            const Ptr<CReport> report = com::make<CReport>();
            // The elements are printed once, and both output formats are saved from this one
            // report.
            SequenceReport::print(doc, *report);
            // HTML is written first, so if the PDF then fails, the HTML file and its output line
            // remain although the status is 1.
            if (!html.isEmpty()) {
                report->saveHtml(html);
                out << "report: " << html << "\n";
            }
            if (!pdf.isEmpty()) {
                const int pages = report->savePdf(pdf);
                out << "report: " << pdf << " (" << pages << (pages == 1 ? " page" : " pages") << ")\n";
            }
        } catch (const com::Error& e) {
            // A failed load, print or save ends up here, and control still reaches the release
            // below.
            err << "quorin-host report: " << e.description() << " (" << e.numberText() << ")\n";
            rc = 1;
        }
    }
    hostplugins::release();
    return rc;
}

// Constructed during static initialisation, which hands the name, summary, usage text and handler
// to the registrar.
const HostCommandRegistrar reportCmd({
    QStringLiteral("report"),
    QStringLiteral("write the report of a saved sequence document with its results"),
    QStringLiteral("Usage: quorin-host report FILE [--pdf OUT.pdf] [--html OUT.html]\n\n"
                   "Loads a sequence document as run --save wrote it (the elements with their results),\n"
                   "has every element print itself into the host's report and writes it as PDF, HTML or\n"
                   "both, with the same head as run --report: the overall verdict, the run's start and end,\n"
                   "the standards, the device, the analyzer, the operator and the software (\"not recorded\"\n"
                   "where the document does not say). Exit status 0 with the report written; 1 when the\n"
                   "document or a result in it cannot be loaded (the host's error text and number are\n"
                   "printed) or the file cannot be written; 2 for wrong arguments, among them an output\n"
                   "that names the document itself or the other output (nothing is written then).\n"),
    reportCommand,
});

} // namespace
