// quorin-host run's verdict as a technician meets it, against the analyzer simulator and the
// shipped catalogue: a reading that no chosen standard judges is not passed, a reading that was not
// taken is shown, saved and printed as not measured, negative readings and readings in another
// unit are judged by what they are, and every reading a run took survives an analyzer error, a
// garbled reply or a stop.

#include "HostProgram.h"
#include "ResultLineText.h"
#include "SequenceEdits.h"
#include "TestSupport.h"
#include "orvsim/Simulator.h"

#include <QFile>
#include <QRegularExpression>
#include <algorithm>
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
    // The number of the ESC (counted from the first command the analyzer got) that ends the
    // reading stream of the nth (from 1) command WORD in the exchange.
    static int streamEndOf(const QStringList& commands, const QString& word, int nth = 1)
    {
        qsizetype at = -1;
        for (int found = 0; found < nth && at < commands.size();)
            if (++at < commands.size() && commands[at].section(QLatin1Char('='), 0, 0) == word) ++found;
        if (at >= commands.size()) return 0;
        const qsizetype end = commands.indexOf(QStringLiteral("\x1b"), commands.indexOf(QStringLiteral("mread"), at));
        return at < 0 || end < 0 ? 0 : int(commands.mid(0, end + 1).count(QStringLiteral("\x1b")));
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

    testsupport::ScopedTimeScale scale {0.02};
    testsupport::TempDir dir;
    testsupport::HostProgram program {dir};
    orvsim::Simulator sim;
};

// The terminal says each test as it ends, not all of them once the window has closed: the
// protective earth's line stands before the power prompt of a later test. Applied parts go by
// their names in module order (the walk measures the BF parts before the CF one), the verdict
// first, the limit with its sense and unit.
TEST_F(RunVerdict, EachTestIsPrintedAsItEndsInModuleOrder)
{
    ASSERT_NO_FATAL_FAILURE(start());
    const HostRun r = run(shipped(QStringLiteral("iec62353-direct.xml")));
    EXPECT_EQ(r.code, 0) << r.out.toStdString() << r.err.toStdString();
    const qsizetype earth = r.out.indexOf(QStringLiteral("Protective earth resistance\n  PASS"));
    const qsizetype power = r.out.indexOf(QStringLiteral("prompt: Power On/Off Delay"));
    ASSERT_GE(earth, 0) << r.out.toStdString();
    ASSERT_GE(power, 0) << r.out.toStdString();
    EXPECT_LT(earth, power) << r.out.toStdString();
    EXPECT_EQ(tgfix::resultLines(r.out, QStringLiteral("Direct applied part leakage, normal condition")),
        (QStringList {"PASS ECG 14 µA AC+DC ≤ 50 µA IEC 62353:2014", "PASS SpO2 probe 14 µA AC+DC ≤ 5000 µA IEC 62353:2014",
            "PASS Temperature probe 14 µA AC+DC ≤ 5000 µA IEC 62353:2014"}))
        << r.out.toStdString();
    EXPECT_FALSE(r.out.contains(QStringLiteral("::1::CF")) || r.out.contains(QStringLiteral("::ST"))) << "no keys, names";
    EXPECT_EQ(r.out.count(QStringLiteral("\nProtective earth resistance\n")), 1) << "each test's lines once";
    EXPECT_EQ(lastLine(r), QStringLiteral("PASSED"));
}

// A reading that no chosen standard has a figure for is not judged: not passed, named in the last
// line, exit status 3; its result is saved as not passed and printed with its reading.
TEST_F(RunVerdict, AReadingWithoutALimitIsNotJudged)
{
    ASSERT_NO_FATAL_FAILURE(start());
    const QString seq = newDocument(QStringLiteral("x.xml"), {"--test", "100", "--test", "500", "--standard", kIec62353});
    const HostRun r = run(seq);
    EXPECT_EQ(r.code, 3) << r.out.toStdString() << r.err.toStdString();
    const QStringList lines = tgfix::resultLines(r.out, QStringLiteral("Equipment current"));
    ASSERT_EQ(lines.size(), 1) << r.out.toStdString();
    EXPECT_TRUE(
        lines.first().startsWith(QStringLiteral("NOT JUDGED ")) && lines.first().endsWith(QStringLiteral(" A no limit IEC 62353:2014")))
        << r.out.toStdString();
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
    EXPECT_TRUE(tgfix::resultLines(r.out, QStringLiteral("Protective earth resistance"))
                    .contains(QStringLiteral("NOT MEASURED Protective earth point 1 — Ω ≤ 0.3 Ω IEC 62353:2014")))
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
        EXPECT_TRUE(tgfix::anyStartsWith(tgfix::resultLines(r.out, QStringLiteral("Direct applied part leakage, normal condition")),
            QStringLiteral("NOT MEASURED ECG — µA")))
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
    EXPECT_TRUE(tgfix::resultLines(r.out, QStringLiteral("Direct equipment leakage, class I"))
                    .contains(QStringLiteral("FAIL -600 µA AC+DC ≤ 500 µA IEC 62353:2014")))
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
    EXPECT_TRUE(tgfix::resultLines(r.out, QStringLiteral("Direct equipment leakage, class I"))
                    .contains(QStringLiteral("FAIL 600 µA AC+DC ≤ 500 µA IEC 62353:2014")))
        << r.out.toStdString();
    EXPECT_EQ(r.code, 1);

    sim.setReading(19, QStringLiteral("0.045 mA"));
    r = run(seq);
    EXPECT_TRUE(tgfix::resultLines(r.out, QStringLiteral("Direct equipment leakage, class I"))
                    .contains(QStringLiteral("PASS 45 µA AC+DC ≤ 500 µA IEC 62353:2014")))
        << r.out.toStdString();

    sim.setReading(19, QStringLiteral("45 V"));
    r = run(seq);
    EXPECT_TRUE(tgfix::anyStartsWith(
        tgfix::resultLines(r.out, QStringLiteral("Direct equipment leakage, class I")), QStringLiteral("NOT MEASURED —")))
        << r.out.toStdString();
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
    // The ECG cable's leads under its name, in the order of its posts.
    const QStringList lines = tgfix::resultLines(r.out, QStringLiteral("Patient leakage, normal condition"));
    const qsizetype ecg = lines.indexOf(QStringLiteral("ECG"));
    ASSERT_GE(ecg, 0) << r.out.toStdString();
    EXPECT_TRUE(lines.value(ecg + 1).startsWith(QStringLiteral("NOT MEASURED RA — µA"))) << r.out.toStdString();
    for (const char* lead : {"LA", "LL", "RL", "V1"})
        EXPECT_TRUE(lines.contains(QStringLiteral("FAIL %1 12.5 µA AC+DC ≤ 10 µA IEC 60601-1:2005").arg(QLatin1String(lead))))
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
    const QStringList lines = tgfix::resultLines(r.out, QStringLiteral("Patient leakage, normal condition"));
    EXPECT_TRUE(std::any_of(lines.cbegin(), lines.cend(), [](const QString& l) { return l.contains(QStringLiteral(" SpO2 probe 5 µA")); }))
        << r.out.toStdString();
    EXPECT_TRUE(tgfix::anyStartsWith(lines, QStringLiteral("NOT MEASURED RA —"))) << r.out.toStdString();
    EXPECT_TRUE(lastLine(r).startsWith(QStringLiteral("INCOMPLETE: Patient leakage, normal condition: analyzer error: ")))
        << lastLine(r).toStdString();
    const QString doc = testsupport::readText(saved());
    EXPECT_TRUE(doc.contains(QStringLiteral("Key=\"::2::BF\""))) << "the readings taken before are kept";
    EXPECT_EQ(doc.count(QStringLiteral("Flags=\"N\"")), 1) << doc.toStdString();
    EXPECT_TRUE(doc.contains(QStringLiteral("Outcome=\"2\""))) << "the test says it ended in the analyzer's error";
    EXPECT_EQ(r.out.count(QStringLiteral("message: ")), 1) << r.out.toStdString();
}

const QString kStreamEndUnanswered = QStringLiteral("The analyzer did not answer the end of its reading stream");

// The analyzer's port gone as the ESC that ends a reading stream goes out: the reading that came
// whole is kept, judged, saved and printed, the test's record says the stream's end went
// unanswered, and the run ends there, not passed.
TEST_F(RunVerdict, AReadingWhoseStreamEndGoesUnansweredIsKept)
{
    sim.setReading(2, QStringLiteral("0.105 Ohm"));
    ASSERT_NO_FATAL_FAILURE(start());
    const QString seq = newDocument(QStringLiteral("pe.xml"), {"--test", "100", "--test", "400", "--standard", kIec62353});
    run(seq);
    const int esc = streamEndOf(sim.commands(), QStringLiteral("eres"));
    ASSERT_GT(esc, 0) << sim.commands().join(' ').toStdString();
    sim.clearLog();
    ASSERT_NO_FATAL_FAILURE(fault(QStringLiteral("drop@esc#%1").arg(esc)));
    const HostRun r = run(seq);
    EXPECT_EQ(r.code, 1) << r.out.toStdString() << r.err.toStdString();
    EXPECT_EQ(tgfix::resultLines(r.out, QStringLiteral("Protective earth resistance")),
        QStringList {QStringLiteral("PASS Protective earth point 1 0.105 Ω ≤ 0.3 Ω IEC 62353:2014")})
        << r.out.toStdString();
    EXPECT_TRUE(lastLine(r).startsWith(QStringLiteral("INCOMPLETE: Protective earth resistance: analyzer error: ") + kStreamEndUnanswered))
        << lastLine(r).toStdString();
    const QString doc = testsupport::readText(saved());
    EXPECT_TRUE(doc.contains(QStringLiteral(">0.105</Value>"))) << doc.toStdString();
    EXPECT_FALSE(doc.contains(QStringLiteral("Flags=\"N\""))) << "nothing reads as not measured";
    EXPECT_TRUE(doc.contains(kStreamEndUnanswered)) << doc.toStdString();
    const QString printed = report();
    EXPECT_TRUE(printed.contains(QStringLiteral("0.105"))) << printed.toStdString();
    EXPECT_TRUE(printed.contains(kStreamEndUnanswered)) << printed.toStdString();
}

// The same in a walk over the applied parts (the class BF probes first, then the CF ECG cable):
// the probe whose stream end went unanswered keeps its reading in its own row, and the walk ends
// there, since the analyzer is gone.
TEST_F(RunVerdictWalk, AReadingWhoseStreamEndGoesUnansweredKeepsItsRow)
{
    sim.setReading(10, QStringLiteral("5 uA"));
    ASSERT_NO_FATAL_FAILURE(start());
    const QString seq = allLeads();
    run(seq);
    const int esc = streamEndOf(sim.commands(), QStringLiteral("pat"), 2);
    ASSERT_GT(esc, 0) << sim.commands().join(' ').toStdString();
    sim.clearLog();
    ASSERT_NO_FATAL_FAILURE(fault(QStringLiteral("drop@esc#%1").arg(esc)));
    const HostRun r = run(seq);
    EXPECT_EQ(r.code, 1) << r.out.toStdString() << r.err.toStdString();
    EXPECT_TRUE(tgfix::resultLines(r.out, QStringLiteral("Patient leakage, normal condition"))
                    .contains(QStringLiteral("PASS Temperature probe 5 µA AC+DC ≤ 100 µA IEC 60601-1:2005")))
        << r.out.toStdString();
    EXPECT_TRUE(
        lastLine(r).startsWith(QStringLiteral("INCOMPLETE: Patient leakage, normal condition: analyzer error: ") + kStreamEndUnanswered))
        << lastLine(r).toStdString();
    const QString doc = testsupport::readText(saved());
    EXPECT_TRUE(doc.contains(QStringLiteral("Key=\"::3::BF\""))) << doc.toStdString();
    EXPECT_FALSE(doc.contains(QStringLiteral("Flags=\"N\""))) << "no row reads as not measured\n" << doc.toStdString();
    EXPECT_TRUE(doc.contains(kStreamEndUnanswered));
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
    EXPECT_EQ(tgfix::resultLines(r.out, QStringLiteral("Protective earth resistance")),
        QStringList {QStringLiteral("FAIL Protective earth point 1 OL Ω ≤ 0.3 Ω IEC 62353:2014")})
        << r.out.toStdString();
    EXPECT_TRUE(lastLine(r).startsWith(QStringLiteral("FAILED: 1 reading failed: Protective earth resistance ::ST1")))
        << lastLine(r).toStdString();
    EXPECT_TRUE(testsupport::readText(saved()).contains(QStringLiteral("Flags=\"O\"")));
}

// One reading judged through the whole run (the terminal, the saved document, the report) by the
// catalogue's figures, in the measurement mode of its group.
struct JudgementCase {
    const char* name;
    QStringList test; // the document's tests and standard
    int measType; // 0 AC+DC, 1 AC, 2 DC
    int code; // the analyzer test code read
    const char* reading;
    const char* line; // the test's name and the reading's line as printed, blanks run together
    int exitCode;
};

void PrintTo(const JudgementCase& c, std::ostream* os) { *os << c.name; }

class RunJudgement : public RunVerdict, public ::testing::WithParamInterface<JudgementCase> { };

// A device with one type BF applied part (the probe on post 6).
const char* const kBfProbe = R"(<PlugInData PlugIn="ORV480"><ModuleSetup>
  <Module ID="2" Class="2" Leads="1" FirstLead="6"><Field Name="Type" Key="True">SpO2 probe</Field></Module>
</ModuleSetup></PlugInData>)";

TEST_P(RunJudgement, AReadingIsJudgedByTheFigureOfItsMode)
{
    const JudgementCase& c = GetParam();
    const QString modules = dir.file(QStringLiteral("bf.xml"));
    ASSERT_TRUE(testsupport::writeText(modules, QString::fromUtf8(kBfProbe)));
    sim.setReading(c.code, QString::fromUtf8(c.reading));
    ASSERT_NO_FATAL_FAILURE(start());
    QStringList args = c.test;
    if (c.test.contains(QStringLiteral("1300:1310"))) args << QStringLiteral("--modules") << modules;
    const QString seq = newDocument(QStringLiteral("one.xml"), args);
    seqedit::setAttribute(seq, QStringLiteral("MeasType"), QString::number(c.measType));
    const HostRun r = run(seq);
    EXPECT_EQ(r.code, c.exitCode) << r.out.toStdString() << r.err.toStdString();
    const QString line = QString::fromUtf8(c.line);
    EXPECT_EQ(tgfix::resultLines(r.out, line.section(QLatin1Char('|'), 0, 0)), QStringList {line.section(QLatin1Char('|'), 1)})
        << r.out.toStdString();
    EXPECT_FALSE(lastLine(r).startsWith(QStringLiteral("PASSED")) && c.exitCode != 0) << lastLine(r).toStdString();
}

const QStringList kPatientLeakage {"--test", "1300:1310", "--standard", "IEC 60601-1:2005"};

INSTANTIATE_TEST_SUITE_P(Figures, RunJudgement,
    ::testing::Values(
        // A composite reading proves the d.c. figure (10 µA) only within it; above the a.c. figure it
        // fails; between the two it is not judged.
        JudgementCase {"composite_within_the_direct_figure", kPatientLeakage, 0, 10, "5 uA",
            "Patient leakage, normal condition|PASS SpO2 probe 5 µA AC+DC ≤ 100 µA IEC 60601-1:2005", 0},
        JudgementCase {"composite_between_the_figures", kPatientLeakage, 0, 10, "60 uA",
            "Patient leakage, normal condition|NOT JUDGED SpO2 probe 60 µA AC+DC ≤ 100 µA IEC 60601-1:2005 (the d.c. part was not "
            "measured: measure in DC mode)",
            3},
        JudgementCase {"composite_over_the_figure", kPatientLeakage, 0, 10, "150 uA",
            "Patient leakage, normal condition|FAIL SpO2 probe 150 µA AC+DC ≤ 100 µA IEC 60601-1:2005", 1},
        // The same readings in DC mode meet the d.c. figure itself.
        JudgementCase {"direct_within", kPatientLeakage, 2, 10, "5 uA",
            "Patient leakage, normal condition|PASS SpO2 probe 5 µA DC ≤ 10 µA IEC 60601-1:2005", 0},
        JudgementCase {"direct_over", kPatientLeakage, 2, 10, "60 uA",
            "Patient leakage, normal condition|FAIL SpO2 probe 60 µA DC ≤ 10 µA IEC 60601-1:2005", 1},
        // Accessible current under IEC 61010-1: 0.5 mA r.m.s. in normal condition.
        JudgementCase {"accessible_current_over", {"--test", "2000:2010", "--standard", "IEC 61010-1:2010"}, 0, 21, "3.43 mA",
            "Accessible leakage, normal condition|FAIL 3430 µA AC+DC ≤ 500 µA IEC 61010-1:2010", 1},
        // IEC 62353 has one figure, for the r.m.s. value: a reading of the d.c. part is not judged.
        JudgementCase {"direct_part_under_iec62353", {"--test", "1800:1810", "--standard", "IEC 62353:2014"}, 2, 19, "4900 uA",
            "Direct equipment leakage, class I|NOT JUDGED 4900 µA DC no limit IEC 62353:2014", 3}),
    [](const auto& info) { return std::string(info.param.name); });

// The reason a composite reading was not judged reaches the run's last line, the saved document
// and the report; the reprint says it as the run did.
TEST_F(RunVerdict, TheReasonACompositeReadingWasNotJudgedIsKept)
{
    const QString modules = dir.file(QStringLiteral("bf.xml"));
    ASSERT_TRUE(testsupport::writeText(modules, QString::fromUtf8(kBfProbe)));
    sim.setReading(10, QStringLiteral("60 uA"));
    ASSERT_NO_FATAL_FAILURE(start());
    const QString seq = newDocument(QStringLiteral("one.xml"), kPatientLeakage + QStringList {"--modules", modules});
    const HostRun r = run(seq);
    EXPECT_EQ(r.code, 3) << r.out.toStdString() << r.err.toStdString();
    const QString why = QStringLiteral("the d.c. part was not measured: measure in DC mode");
    EXPECT_EQ(lastLine(r),
        QStringLiteral("NOT JUDGED: nothing failed, 1 reading could not be judged by the figures: Patient leakage, normal condition "
                       "::2::BF (%1)")
            .arg(why));
    EXPECT_TRUE(testsupport::readText(saved()).contains(QStringLiteral("<NotJudgedReason>%1</NotJudgedReason>").arg(why)));
    const QString printed = report();
    EXPECT_TRUE(printed.contains(QStringLiteral("Not judged: ") + why)) << printed.toStdString();
    EXPECT_FALSE(printed.contains(QStringLiteral(">PASS<"))) << printed.toStdString();
}

// "!32" (no resistance measurable: an open test lead) on the insulation tests, skipped as the
// automatic answers skip it: the readings are not measured, never over range (which would pass
// as infinite insulation), and the run is incomplete; over the serial line and the wireless path.
TEST_F(RunVerdict, NoResistanceOnAnInsulationTestIsNotMeasured)
{
    sim.setReading(3, QStringLiteral("!32"));
    sim.setReading(4, QStringLiteral("!32"));
    ASSERT_NO_FATAL_FAILURE(start());
    QString error;
    const int port = sim.listenTcp(0, &error);
    ASSERT_GT(port, 0) << error.toStdString();
    const QString seq = shipped(QStringLiteral("iec62353-direct.xml"));
    for (const bool wireless : {false, true}) {
        SCOPED_TRACE(wireless ? "wireless" : "serial");
        QFile::remove(saved());
        const QStringList analyzer
            = wireless ? QStringList {"--wireless", QStringLiteral("127.0.0.1:%1").arg(port)} : QStringList {"--port", sim.slavePath()};
        const HostRun r = program.run(QStringList {"run", seq} + analyzer + QStringList {"--answer", "auto", "--save", saved()});
        EXPECT_EQ(r.code, 1) << r.out.toStdString() << r.err.toStdString();
        EXPECT_GE(r.out.count(QStringLiteral("prompt: No Resistance Measurement")), 1) << r.out.toStdString();
        EXPECT_EQ(tgfix::resultLines(r.out, QStringLiteral("Insulation resistance, mains to PE")),
            QStringList {QStringLiteral("NOT MEASURED — MΩ ≥ 2 MΩ IEC 62353:2014")})
            << r.out.toStdString();
        for (const QString& line : tgfix::resultLines(r.out, QStringLiteral("Insulation resistance, applied parts to PE")))
            EXPECT_TRUE(line.startsWith(QStringLiteral("NOT MEASURED "))) << line.toStdString();
        EXPECT_FALSE(r.out.contains(QStringLiteral(" OL "))) << r.out.toStdString();
        EXPECT_TRUE(lastLine(r).startsWith(QStringLiteral("INCOMPLETE: Insulation resistance, mains to PE: no reading")))
            << lastLine(r).toStdString();
        EXPECT_TRUE(testsupport::readText(saved()).contains(QStringLiteral("Flags=\"N\"")));
    }
}

} // namespace
