// The report is the record: a shipped sequence performed with quorin-host run against the
// simulator, its report read back (pdftotext) and set beside the report quorin-host report prints
// from the saved document, after a dialog's OK too; a run that ended early still lists every test
// of its sequence.

#include "HostSimFixture.h"
#include "ReportRows.h"
#include "ResultLineText.h"

#include <QFile>
#include <QRegularExpression>

namespace {

using testsupport::HostRun;

class ReportRecord : public tgfix::HostSimFixture {
protected:
    void SetUp() override
    {
        // The applied parts' leakage within the CF limit: a healthy patient monitor.
        sim.setReading(20, QStringLiteral("6 uA"));
        ASSERT_NO_FATAL_FAILURE(startWith(QStringLiteral(QUORIN_CATALOGUE)));
        ASSERT_TRUE(QFile::copy(QStringLiteral(QUORIN_SOURCE_DIR "/sequences/iec62353-direct.xml"), sequence));
    }

    // Runs the sequence with every prompt answered; the document goes to `saved`, the report to
    // `pdf`.
    HostRun runSequence()
    {
        return host({"run", sequence, "--port", sim.slavePath(), "--answer", "auto", "--save", saved, "--report", pdf});
    }

    // The report quorin-host report prints from the saved document, as text.
    QStringList reprint()
    {
        const QString again = dir.file(QStringLiteral("again.pdf"));
        const HostRun r = host({"report", saved, "--pdf", again});
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        return testsupport::pdfPages(again);
    }

    // The names of the tests and groups of the sequence document, in order.
    QStringList elementNames() const
    {
        static const QRegularExpression info(QStringLiteral("<Info [^>]*Name=\"([^\"]+)\""));
        QStringList names;
        for (auto it = info.globalMatch(testsupport::readText(sequence)); it.hasNext();) names << it.next().captured(1);
        return names;
    }

    const QString sequence = dir.file(QStringLiteral("sequence.xml"));
    const QString saved = dir.file(QStringLiteral("saved.xml"));
    const QString pdf = dir.file(QStringLiteral("run.pdf"));
};

// quorin-host report prints the saved run's report as the run wrote it, page for page (the
// times come from the record); a dialog's OK saves the document as it was, so the reprint stays
// the run's report.
TEST_F(ReportRecord, AReprintIsTheRunsReport)
{
    const HostRun r = runSequence();
    ASSERT_EQ(r.code, 0) << r.out.toStdString() << r.err.toStdString();
    const QStringList written = testsupport::pdfPages(pdf);
    ASSERT_FALSE(written.isEmpty());
    EXPECT_EQ(reprint(), written);

    const QString before = testsupport::readText(saved);
    for (const char* dialog : {"--configuration", "--limits"}) {
        const HostRun edit = host({"edit", saved, "--element", "1000", dialog, "--answer", "auto"});
        ASSERT_EQ(edit.code, 0) << dialog << ": " << edit.err.toStdString();
        EXPECT_EQ(testsupport::readText(saved), before) << dialog << ": OK changed nothing, so nothing is written otherwise";
    }
    EXPECT_EQ(reprint(), written);
}

// A run the analyzer ended at the insulation of the mains to PE: every test of the sequence is in
// its report, those that never ran NOT PERFORMED, also the multi tests of the family where it
// ended; the reprint says the same.
TEST_F(ReportRecord, EveryTestOfTheSequenceIsInTheReportOfARunThatEndedEarly)
{
    QString error;
    ASSERT_TRUE(sim.addFault(QStringLiteral("error=57@mins"), &error)) << error.toStdString();
    const HostRun r = runSequence();
    ASSERT_EQ(r.code, 1) << r.out.toStdString() << r.err.toStdString();

    const QList<QStringList> rows = tgfix::reportRows(program, dir, saved);
    const QStringList names = elementNames();
    ASSERT_GE(names.size(), 10);
    for (const QString& name : names) EXPECT_FALSE(tgfix::headingOf(rows, name).isEmpty()) << name.toStdString();
    for (const char* name : {"Insulation resistance, applied parts to PE", "Insulation resistance, mains to applied parts",
             "Direct applied part leakage, normal condition"}) {
        const QStringList heading = tgfix::headingOf(rows, QString::fromUtf8(name));
        EXPECT_EQ(heading.isEmpty() ? QString() : heading.last(), QStringLiteral("NOT PERFORMED")) << name;
    }
    EXPECT_EQ(reprint(), testsupport::pdfPages(pdf));
}

// A reading is printed with the digits the analyzer sent, on the terminal and in the report;
// a document saved by the previous version (readings stored with the test code's format) still
// loads and prints as it did.
TEST_F(ReportRecord, ReadingsKeepTheDigitsTheAnalyzerSent)
{
    sim.setReading(2, QStringLiteral("0.450 Ohm"));
    sim.setReading(20, QStringLiteral("50.04 uA")); // over the CF limit of 50 uA
    const HostRun r = runSequence();
    ASSERT_EQ(r.code, 1) << r.out.toStdString() << r.err.toStdString();
    EXPECT_TRUE(tgfix::anyStartsWith(
        tgfix::resultLines(r.out, QStringLiteral("Protective earth resistance")), QStringLiteral("FAIL Protective earth point 1 0.450 Ω ")))
        << r.out.toStdString();
    EXPECT_TRUE(tgfix::anyStartsWith(
        tgfix::resultLines(r.out, QStringLiteral("Direct applied part leakage, normal condition")), QStringLiteral("FAIL ECG 50.04 µA")))
        << r.out.toStdString();

    const QList<QStringList> rows = tgfix::reportRows(program, dir, saved);
    EXPECT_EQ(tgfix::rowNamed(rows, QStringLiteral("Protective earth point 1")).value(2), QStringLiteral("0.450"));
    EXPECT_EQ(tgfix::rowNamed(rows, QStringLiteral("ECG")).value(2), QStringLiteral("50.04"));
    const QString text = testsupport::pdfPages(pdf).join(QLatin1Char(' '));
    EXPECT_TRUE(text.contains(QStringLiteral("50.04")) && text.contains(QStringLiteral("0.450"))) << text.toStdString();

    QString older = testsupport::readText(saved);
    ASSERT_TRUE(older.contains(QStringLiteral("Format=\"0.00\"")));
    older.replace(QStringLiteral("Format=\"0.00\""), QStringLiteral("Format=\"##0.0\""));
    const QString olderFile = dir.file(QStringLiteral("older.xml"));
    ASSERT_TRUE(testsupport::writeText(olderFile, older));
    const QList<QStringList> olderRows = tgfix::reportRows(program, dir, olderFile);
    EXPECT_EQ(tgfix::rowNamed(olderRows, QStringLiteral("ECG")).value(2), QStringLiteral("50.0"));
    EXPECT_EQ(tgfix::rowNamed(olderRows, QStringLiteral("Protective earth point 1")).value(2), QStringLiteral("0.450"));
}

} // namespace
