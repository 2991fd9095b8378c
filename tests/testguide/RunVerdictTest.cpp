// quorin-host run's verdict as a technician meets it, against the analyzer simulator and the
// shipped catalogue: a reading that no chosen standard judges is not passed, a reading that was not
// taken is shown, saved and printed as not measured, negative readings and readings in another
// unit are judged by what they are, and every reading a run took survives an analyzer error, a
// garbled reply or a stop.

#include "HostProgram.h"
#include "SequenceEdits.h"
#include "TestSupport.h"
#include "orvsim/Simulator.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

using testsupport::HostRun;

const QString kIec62353 = QStringLiteral("IEC 62353:2014");
const QString kIec60601 = QStringLiteral("IEC 60601-1:2005");

class RunVerdict : public ::testing::Test {
protected:
    void SetUp() override
    {
        program.setEnv(QStringLiteral("QUORIN_TIME_SCALE"), QStringLiteral("0.02"));
        program.writeRegistry(QStringLiteral(QUORIN_CATALOGUE));
    }
    void TearDown() override { sim.stop(); }

    void start()
    {
        QString error;
        ASSERT_TRUE(sim.start(&error)) << error.toStdString();
    }
    void fault(const QString& text)
    {
        QString error;
        ASSERT_TRUE(sim.addFault(text, &error)) << error.toStdString();
    }

    // quorin-host new into the test's folder.
    QString newDocument(const QString& name, const QStringList& args)
    {
        const QString file = dir.file(name);
        const HostRun r = program.run(QStringList {"new", file} + args);
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        return file;
    }
    // A shipped sequence document, copied into the test's folder.
    QString shipped(const QString& name)
    {
        const QString file = dir.file(name);
        QFile::remove(file);
        EXPECT_TRUE(QFile::copy(QStringLiteral(QUORIN_SEQUENCES_DIR "/") + name, file));
        return file;
    }
    // quorin-host run with --answer auto, saving the document and writing the PDF report.
    HostRun run(const QString& seq, const QStringList& more = {})
    {
        QFile::remove(saved());
        QFile::remove(pdf());
        return program.run(
            QStringList {"run", seq, "--port", sim.slavePath(), "--answer", "auto", "--save", saved(), "--report", pdf()} + more);
    }
    QString saved() const { return dir.file(QStringLiteral("saved.xml")); }
    QString pdf() const { return dir.file(QStringLiteral("report.pdf")); }
    // The report of the saved document, as quorin-host report writes it, in HTML.
    QString report()
    {
        const QString html = dir.file(QStringLiteral("report.html"));
        QFile::remove(html);
        const HostRun r = program.run({"report", saved(), "--html", html});
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        return testsupport::readText(html);
    }
    static QString lastLine(const HostRun& r) { return r.out.trimmed().section(QLatin1Char('\n'), -1); }
    static QString lineOf(const HostRun& r, const QString& start)
    {
        for (const QString& line : r.out.split(QLatin1Char('\n')))
            if (line.startsWith(start)) return line;
        return {};
    }

    testsupport::ScopedTimeScale scale {0.02};
    testsupport::TempDir dir;
    testsupport::HostProgram program {dir};
    orvsim::Simulator sim;
};

// A reading that no chosen standard has a figure for is not judged: not passed, named in the last
// line, exit status 3; its result is saved as not passed and printed with its reading.
TEST_F(RunVerdict, AReadingWithoutALimitIsNotJudged)
{
    ASSERT_NO_FATAL_FAILURE(start());
    const QString seq = newDocument(QStringLiteral("x.xml"), {"--test", "100", "--test", "500", "--standard", kIec62353});
    const HostRun r = run(seq);
    EXPECT_EQ(r.code, 3) << r.out.toStdString() << r.err.toStdString();
    const QString line = lineOf(r, QStringLiteral("Equipment current"));
    EXPECT_TRUE(line.endsWith(QStringLiteral("IEC 62353:2014: no limit -"))) << r.out.toStdString();
    EXPECT_TRUE(lastLine(r).startsWith(QStringLiteral("NOT JUDGED: nothing failed, 1 reading had no limit in the chosen standards: ")))
        << lastLine(r).toStdString();
    EXPECT_TRUE(lastLine(r).contains(QStringLiteral("::ST"))) << lastLine(r).toStdString();
    EXPECT_FALSE(r.out.contains(QStringLiteral("\nPASSED")));
    const QString doc = testsupport::readText(saved());
    EXPECT_TRUE(doc.contains(QStringLiteral("<Measurement"))) << "the reading is kept";
    EXPECT_FALSE(doc.contains(QStringLiteral("<Status>1</Status>"))) << "nothing reads as passed";
    EXPECT_TRUE(QFile::exists(pdf()));
}

// A protective earth that gives no reading keeps the run from passing: the test's result is saved
// and printed as not measured, with the reason, and the run ends INCOMPLETE.
TEST_F(RunVerdict, AProtectiveEarthWithoutAReadingIsNotPassed)
{
    sim.setReading(2, QStringLiteral("----"));
    sim.setReading(19, QStringLiteral("45 uA"));
    ASSERT_NO_FATAL_FAILURE(start());
    const HostRun r = run(shipped(QStringLiteral("iec62353-single-tests.xml")));
    EXPECT_EQ(r.code, 1) << r.out.toStdString() << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("Protective earth resistance ::ST1 not measured | IEC 62353:2014: ..0.3 -")))
        << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("Protective earth resistance: no reading: The analyzer gave no reading.")))
        << r.out.toStdString();
    EXPECT_EQ(lastLine(r), QStringLiteral("INCOMPLETE: Protective earth resistance: no reading: The analyzer gave no reading."));
    const QString doc = testsupport::readText(saved());
    EXPECT_TRUE(doc.contains(QStringLiteral("Outcome=\"3\""))) << doc.toStdString();
    EXPECT_TRUE(doc.contains(QStringLiteral("Key=\"::ST1\" Flags=\"N\"")) || doc.contains(QStringLiteral("Flags=\"N\" Key=\"::ST1\"")));
    const QString printed = report();
    EXPECT_TRUE(printed.contains(QStringLiteral("NOT MEASURED"))) << printed.toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("No reading was taken: The analyzer gave no reading."))) << printed.toStdString();
}

// A garbled reply on the applied-part leakage is no reading: the CF ECG cable's row says not
// measured in the output, the saved document and the report, and the run is not passed.
TEST_F(RunVerdict, AGarbledAppliedPartReadingIsShownAsNotMeasured)
{
    sim.setReading(19, QStringLiteral("45 uA"));
    ASSERT_NO_FATAL_FAILURE(start());
    for (const char* reply : {"abc", "12,5 uA", "nan uA"}) {
        SCOPED_TRACE(reply);
        sim.setReading(20, QString::fromLatin1(reply));
        const HostRun r = run(shipped(QStringLiteral("iec62353-direct.xml")));
        EXPECT_EQ(r.code, 1) << r.out.toStdString() << r.err.toStdString();
        EXPECT_TRUE(r.out.contains(QStringLiteral("Direct applied part leakage, normal condition ::1::CF not measured")))
            << r.out.toStdString();
        EXPECT_TRUE(lastLine(r).startsWith(QStringLiteral("INCOMPLETE: Direct applied part leakage, normal condition: no reading")))
            << lastLine(r).toStdString();
        const QString doc = testsupport::readText(saved());
        EXPECT_GE(doc.count(QStringLiteral("Flags=\"N\"")), 2) << "each applied part, both polarities";
        EXPECT_TRUE(report().contains(QStringLiteral("NOT MEASURED")));
    }
}

// Currents and voltages are judged by their size: a DC leakage of -600 µA fails 500 µA.
TEST_F(RunVerdict, ANegativeLeakageFailsItsUpperLimit)
{
    sim.setReading(19, QStringLiteral("-600 uA"));
    ASSERT_NO_FATAL_FAILURE(start());
    const HostRun r = run(shipped(QStringLiteral("iec62353-single-tests.xml")));
    EXPECT_EQ(r.code, 1) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("Direct equipment leakage, class I ::ST -600 µA AC+DC | IEC 62353:2014: ..500 FAIL")))
        << r.out.toStdString();
    EXPECT_TRUE(lastLine(r).startsWith(QStringLiteral("FAILED: "))) << lastLine(r).toStdString();
}

// A reply in another unit of the same quantity is scaled to the test's unit; a unit of another
// quantity is no reading.
TEST_F(RunVerdict, AReadingInAnotherUnitIsScaled)
{
    ASSERT_NO_FATAL_FAILURE(start());
    const QString seq = shipped(QStringLiteral("iec62353-single-tests.xml"));

    sim.setReading(19, QStringLiteral("0.0006 A"));
    HostRun r = run(seq);
    EXPECT_TRUE(r.out.contains(QStringLiteral("Direct equipment leakage, class I ::ST 600 µA AC+DC | IEC 62353:2014: ..500 FAIL")))
        << r.out.toStdString();
    EXPECT_EQ(r.code, 1);

    sim.setReading(19, QStringLiteral("0.045 mA"));
    r = run(seq);
    EXPECT_TRUE(r.out.contains(QStringLiteral("Direct equipment leakage, class I ::ST 45 µA AC+DC | IEC 62353:2014: ..500 PASS")))
        << r.out.toStdString();

    sim.setReading(19, QStringLiteral("45 V"));
    r = run(seq);
    EXPECT_TRUE(r.out.contains(QStringLiteral("Direct equipment leakage, class I ::ST not measured"))) << r.out.toStdString();
    EXPECT_EQ(r.code, 1);
}

// The shipped IEC 62353 sequence of the class I patient monitor judges its equipment leakage by the
// class I limit only: 150 µA is within 500 µA (a class II limit of 100 µA is not the device's).
TEST_F(RunVerdict, AClassIMonitorIsJudgedByItsClass)
{
    sim.setReading(19, QStringLiteral("150 uA"));
    sim.setReading(20, QStringLiteral("6 uA"));
    ASSERT_NO_FATAL_FAILURE(start());
    const HostRun r = run(shipped(QStringLiteral("iec62353-direct.xml")));
    EXPECT_EQ(r.code, 0) << r.out.toStdString() << r.err.toStdString();
    EXPECT_FALSE(r.out.contains(QStringLiteral("class II"))) << r.out.toStdString();
    EXPECT_EQ(lastLine(r), QStringLiteral("PASSED"));
}

// A status 0 in a result means "measured, not judged" (or not measured); a reader of version 1
// takes it for "not performed" and drops such results at its next save. A document that holds one
// is saved as version 2, which that reader refuses; one that does not stays version 1, and this
// version reads both.
TEST_F(RunVerdict, ADocumentAnOlderReaderWouldMisreadIsMarkedByItsVersion)
{
    sim.setReading(19, QStringLiteral("150 uA"));
    sim.setReading(20, QStringLiteral("6 uA"));
    ASSERT_NO_FATAL_FAILURE(start());
    const auto versionOf = [](const QString& file) {
        static const QRegularExpression root(QStringLiteral("<QuorinSequence Version=\"([^\"]*)\""));
        return root.match(testsupport::readText(file)).captured(1);
    };
    const QString passing = shipped(QStringLiteral("iec62353-direct.xml"));
    EXPECT_EQ(versionOf(passing), QStringLiteral("1")) << "a sequence without results";
    HostRun r = run(passing);
    ASSERT_EQ(r.code, 0) << r.out.toStdString() << r.err.toStdString();
    EXPECT_EQ(versionOf(saved()), QStringLiteral("1")) << "every reading judged";
    EXPECT_FALSE(report().isEmpty());

    r = run(newDocument(QStringLiteral("x.xml"), {"--test", "100", "--test", "500", "--standard", kIec62353}));
    ASSERT_EQ(r.code, 3) << r.out.toStdString() << r.err.toStdString();
    EXPECT_EQ(versionOf(saved()), QStringLiteral("2")) << "a reading not judged";
    EXPECT_TRUE(report().contains(QStringLiteral("NOT JUDGED")));
    // A document edited and saved again keeps its mark.
    r = program.run({"edit", saved(), "--device", "location=Ward 4"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(versionOf(saved()), QStringLiteral("2"));
}

// The patient monitor's patient leakage under all leads, judged by IEC 60601-1.
class RunVerdictWalk : public RunVerdict {
protected:
    QString allLeads()
    {
        const QString seq = newDocument(QStringLiteral("pat.xml"),
            {"--test", "100", "--test", "400", "--test", "1300:1310", "--standard", kIec60601, "--modules",
                QStringLiteral(QUORIN_SEQUENCES_DIR "/devices/patient-monitor.xml")});
        seqedit::setAttribute(seq, QStringLiteral("PLConfiguration"), QStringLiteral("1"), 0);
        seqedit::setAttribute(seq, QStringLiteral("PLConfiguration"), QStringLiteral("1"), 1);
        return seq;
    }
};

// A communication error on one lead, then a lead above its limit: every reading is kept, the lead
// without a reading is not measured, the later leads are filed under their own leads, and the run
// fails; the document and the report hold the patient leakage rows.
TEST_F(RunVerdictWalk, ReadingsAfterAnAnalyzerErrorAreKeptInTheirRows)
{
    sim.setReading(10, QStringLiteral("12.5 uA")); // above the CF limit of 10 uA
    ASSERT_NO_FATAL_FAILURE(start());
    // An error reply to the lead configurations from the third on: the ECG cable's first lead (RA)
    // ends in a communication error, the session sends the next ones afresh.
    for (const char* f : {"error=20@ap#3", "error=20@ap#4", "error=20@ap#5"}) ASSERT_NO_FATAL_FAILURE(fault(QString::fromLatin1(f)));
    const HostRun r = run(allLeads());
    EXPECT_EQ(r.code, 1) << r.out.toStdString() << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("message: "))) << "the operator is told of the error";
    EXPECT_TRUE(r.out.contains(QStringLiteral("Patient leakage, normal condition ::1::CF#1 not measured"))) << r.out.toStdString();
    for (int lead = 2; lead <= 5; ++lead)
        EXPECT_TRUE(r.out.contains(
            QStringLiteral("Patient leakage, normal condition ::1::CF#%1 12.5 µA AC+DC | IEC 60601-1:2005: ..10 FAIL").arg(lead)))
            << lead << "\n"
            << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("Patient leakage, normal condition: analyzer error: "))) << r.out.toStdString();
    EXPECT_TRUE(lastLine(r).startsWith(QStringLiteral("FAILED: 4 readings failed"))) << lastLine(r).toStdString();
    const QString doc = testsupport::readText(saved());
    EXPECT_EQ(doc.count(QStringLiteral("Key=\"::1::CF#")), 5) << doc.toStdString();
    EXPECT_TRUE(doc.contains(QStringLiteral("Outcome=\"2\"")));
    const QString printed = report();
    EXPECT_TRUE(printed.contains(QStringLiteral("Analyzer error: "))) << printed.toStdString();
    EXPECT_GE(printed.count(QStringLiteral("12.5")), 4) << printed.toStdString();
}

// The analyzer's port gone in the middle of the walk: the lead being measured says not measured,
// nothing more is sent, the run ends there and is not passed.
TEST_F(RunVerdictWalk, ALostAnalyzerMidWalkLeavesItsLeadsNotMeasured)
{
    sim.setReading(10, QStringLiteral("5 uA"));
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(fault(QStringLiteral("drop@pat#3")));
    const HostRun r = run(allLeads());
    EXPECT_EQ(r.code, 1) << r.out.toStdString() << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("::2::BF 5 µA"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("::1::CF#1 not measured"))) << r.out.toStdString();
    EXPECT_TRUE(lastLine(r).startsWith(QStringLiteral("INCOMPLETE: Patient leakage, normal condition: analyzer error: ")))
        << lastLine(r).toStdString();
    const QString doc = testsupport::readText(saved());
    EXPECT_TRUE(doc.contains(QStringLiteral("Key=\"::2::BF\""))) << "the readings taken before are kept";
    EXPECT_EQ(doc.count(QStringLiteral("Flags=\"N\"")), 1) << doc.toStdString();
    EXPECT_TRUE(doc.contains(QStringLiteral("Outcome=\"2\""))) << "the test says it ended in the analyzer's error";
    EXPECT_EQ(r.out.count(QStringLiteral("message: ")), 1) << r.out.toStdString();
}

// An earth that stays open: the analyzer answers every reading "!32" (no resistance measurable).
// The operator's prompt comes; answered automatically it is skipped, not repeated for ever, and
// the reading is over range: it fails, shown as OL.
TEST_F(RunVerdict, AnOpenProtectiveEarthFailsOverRange)
{
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(fault(QStringLiteral("reply=!32\\r\\n@mread")));
    const QString seq = newDocument(QStringLiteral("pe.xml"), {"--test", "100", "--test", "400", "--standard", kIec62353});
    const HostRun r = run(seq);
    EXPECT_EQ(r.code, 1) << r.out.toStdString() << r.err.toStdString();
    EXPECT_EQ(r.out.count(QStringLiteral("prompt: No Resistance Measurement")), 1) << r.out.toStdString();
    EXPECT_FALSE(r.out.contains(QStringLiteral("message: "))) << "no communication error\n" << r.out.toStdString();
    EXPECT_EQ(lineOf(r, QStringLiteral("Protective earth resistance ::ST1")),
        QStringLiteral("Protective earth resistance ::ST1 OL Ω | IEC 62353:2014: ..0.3 FAIL"));
    EXPECT_TRUE(lastLine(r).startsWith(QStringLiteral("FAILED: 1 reading failed: Protective earth resistance ::ST1")))
        << lastLine(r).toStdString();
    EXPECT_TRUE(testsupport::readText(saved()).contains(QStringLiteral("Flags=\"O\"")));
}

} // namespace
