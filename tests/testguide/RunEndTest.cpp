// quorin-host run ends however the analyzer and the operator behave: automatic answers never
// repeat a step for ever, Ctrl+C, SIGTERM, SIGHUP and SIGQUIT stop the run the way its Stop
// button does, a port that vanishes in the middle of a lead walk is told once, and an analyzer
// out of reach never brings back the readings of the document's last run nor costs the document
// the ones it holds.

#include "HostProgram.h"
#include "HostSimFixture.h"
#include "ReportRows.h"
#include "ResultLineText.h"
#include "SequenceEdits.h"
#include "TestSupport.h"
#include "TextFiles.h"
#include "orvsim/Simulator.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <algorithm>
#include <csignal>
#include <gtest/gtest.h>

namespace {

using testsupport::HostRun;

const QString kRunEnd62353 = QStringLiteral("IEC 62353:2014");
const QString kRunEnd60601 = QStringLiteral("IEC 60601-1:2005");

class RunEnd : public tgfix::HostSimFixture {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(startWith(QStringLiteral(QUORIN_CATALOGUE))); }

    QString newSequence(const QString& name, const QStringList& tests, const QStringList& more = {})
    {
        const QString file = dir.file(name);
        QStringList args {"new", file};
        for (const QString& t : tests) args << QStringLiteral("--test") << t;
        const HostRun r = program.run(args + more);
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        return file;
    }
    void addFault(const QString& fault)
    {
        QString error;
        ASSERT_TRUE(sim.addFault(fault, &error)) << error.toStdString();
    }
    // quorin-host run of the document with automatic answers; a run that does not end within a
    // minute fails the test.
    HostRun runAuto(const QString& file, const QString& saved, const QStringList& more = {})
    {
        return program.run(QStringList {"run", file, "--port", sim.slavePath(), "--answer", "auto", "--save", saved} + more, {}, 60000);
    }
    static int countOf(const QString& text, const QString& part) { return int(text.count(part)); }
};

// The prompts whose default button repeats: a lead zeroing the analyzer does not answer, the
// multiple protective-earth prompt, the no-resistance prompt of a leakage stream ending in "!32",
// and the ECG verdict. Each is answered once, with the answer that ends it, and the run ends.
TEST_F(RunEnd, AutomaticAnswersNeverRepeat)
{
    addFault(QStringLiteral("silence@zero"));
    sim.setReading(19, QStringLiteral("45 uA|!32"));
    const QString seq = newSequence(QStringLiteral("seq.xml"), {"100", "400", "1800:1830", "2100"}, {"--standard", kRunEnd62353});
    seqedit::setFlag(seq, QStringLiteral("MultiPE"), true);
    const QString saved = dir.file(QStringLiteral("saved.xml"));
    const HostRun r = runAuto(seq, saved);
    const std::string log = (r.out + r.err).toStdString();
    EXPECT_EQ(r.code, 1) << log;

    // One zeroing (its three tries), then Skip: the protective earth is measured with the lead as
    // it is, and the output says so.
    const QStringList commands = sim.commandsEndingWith(QStringLiteral("local"));
    EXPECT_EQ(commands.count(QStringLiteral("zero")), 3) << commands.join(' ').toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("-> Skip: the test lead is not zeroed"))) << log;
    // One protective-earth point: Continue ends the series.
    EXPECT_EQ(countOf(r.out, QStringLiteral("prompt: Multiple Test Points")), 1) << log;
    const QStringList points = tgfix::resultLines(r.out, QStringLiteral("Protective earth resistance"));
    ASSERT_EQ(points.size(), 1) << log;
    EXPECT_TRUE(points.first().startsWith(QStringLiteral("PASS Protective earth point 1 0.105"))) << log;
    // The stream that ended in "!32" is skipped once and kept over range.
    EXPECT_EQ(countOf(r.out, QStringLiteral("prompt: No Resistance Measurement")), 1) << log;
    // The ECG verdict is nobody's: asked once, no verdict, not passed.
    EXPECT_EQ(countOf(r.out, QStringLiteral("prompt: ECG Test Result")), 1) << log;
    EXPECT_TRUE(r.out.contains(QStringLiteral("-> no verdict"))) << log;
    EXPECT_EQ(commands.count(QStringLiteral("ecg")), 1) << commands.join(' ').toStdString();
    const QStringList lines = r.out.split(QLatin1Char('\n'));
    const auto ecgLine
        = std::find_if(lines.begin(), lines.end(), [](const QString& l) { return l.startsWith(QLatin1String("ECG simulation")); });
    ASSERT_NE(ecgLine, lines.end()) << log;
    EXPECT_FALSE(ecgLine->contains(QLatin1String("PASS"))) << ecgLine->toStdString();
    // Nor does it read as a failed waveform: the verdict nobody gave is no "Fail".
    EXPECT_FALSE(ecgLine->contains(QLatin1String("Fail"))) << ecgLine->toStdString();
    EXPECT_FALSE(r.out.contains(QStringLiteral("\nPASSED"))) << log;

    EXPECT_EQ(commands.last(), QStringLiteral("local")) << "the analyzer is given back";
    const QString doc = testsupport::readText(saved);
    EXPECT_TRUE(doc.contains(QStringLiteral("0.105"))) << "the protective earth reading is saved";
    EXPECT_TRUE(doc.contains(QStringLiteral("Flags=\"O\""))) << "the leakage reading is saved over range";
}

// Ctrl+C, SIGTERM, SIGHUP (the terminal closed) or SIGQUIT in the middle of a measurement: the
// measurement is stopped (ESC) and the analyzer given back (local), the document saved with what
// was measured before, the report written, exit status 1.
TEST_F(RunEnd, ASignalStopsTheRunAndKeepsWhatWasMeasured)
{
    // The insulation test holds its voltage for a minute, a second of real time at this scale.
    program.setEnv(QStringLiteral("QUORIN_TIME_SCALE"), QStringLiteral("0.05"));
    const struct {
        int signal;
        const char* name;
        bool readerGone; // the output went through a pipe whose reader ended with the session
    } stops[] = {{SIGINT, "SIGINT", false}, {SIGTERM, "SIGTERM", false}, {SIGHUP, "SIGHUP", false}, {SIGHUP, "SIGHUP", true},
        {SIGQUIT, "SIGQUIT", false}};
    for (const auto& [signal, name, readerGone] : stops) {
        SCOPED_TRACE(std::string(name) + (readerGone ? ", output to nobody" : ""));
        sim.clearLog();
        const QString seq = newSequence(QStringLiteral("seq.xml"), {"100", "400", "1000:1010", "1800:1830"}, {"--standard", kRunEnd62353});
        for (int group = 0; group < int(testsupport::readText(seq).count(QStringLiteral(" Duration="))); ++group)
            seqedit::setAttribute(seq, QStringLiteral("Duration"), QStringLiteral("60"), group);
        const QString saved = dir.file(QStringLiteral("saved.xml"));
        const QString report = dir.file(QStringLiteral("report.pdf"));
        QFile::remove(saved);
        QFile::remove(report);
        QProcess process;
        // The output read by another program, as `run ... | tee log` is: that reader ends with the
        // session before the run does.
        QProcess reader;
        if (readerGone) {
            reader.setStandardOutputFile(QProcess::nullDevice());
            process.setStandardOutputProcess(&reader);
            reader.start(QStringLiteral("cat"), {});
        }
        program.start(process, {"run", seq, "--port", sim.slavePath(), "--answer", "auto", "--save", saved, "--report", report});
        ASSERT_TRUE(process.waitForStarted());
        QDeadlineTimer patience(60000);
        while (!sim.commands().contains(QStringLiteral("ins=high")) && !patience.hasExpired()) QThread::msleep(5);
        ASSERT_TRUE(sim.commands().contains(QStringLiteral("ins=high"))) << sim.commands().join(' ').toStdString();
        QThread::msleep(100);
        if (readerGone) {
            ::kill(pid_t(reader.processId()), SIGKILL);
            reader.waitForFinished();
        }
        ::kill(pid_t(process.processId()), signal);
        const HostRun r = testsupport::HostProgram::finish(process, 60000);
        const std::string log = (r.out + r.err).toStdString();
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << "ended by " << process.exitCode();
        EXPECT_EQ(r.code, 1) << log;
        if (!readerGone) {
            EXPECT_TRUE(r.out.contains(QStringLiteral("stop: %1").arg(QString::fromLatin1(name)))) << log;
        }

        const QStringList commands = sim.commandsEndingWith(QStringLiteral("local"));
        const QStringList after = commands.mid(commands.indexOf(QStringLiteral("ins=high")) + 1);
        ASSERT_FALSE(after.isEmpty()) << commands.join(' ').toStdString();
        EXPECT_EQ(after.first(), QStringLiteral("\x1b")) << "the measurement is ended first: " << after.join(' ').toStdString();
        EXPECT_EQ(after.last(), QStringLiteral("local")) << after.join(' ').toStdString();
        EXPECT_FALSE(after.contains(QStringLiteral("mread"))) << "nothing is read after the stop";
        EXPECT_FALSE(commands.contains(QStringLiteral("dirl"))) << "no test after the stop";

        const QString doc = testsupport::readText(saved);
        EXPECT_TRUE(doc.contains(QStringLiteral("0.105"))) << "what was measured is saved\n" << log;
        EXPECT_TRUE(QFile::exists(report)) << log;
    }
}

// The analyzer's port vanishing in the middle of the lead walk of a multi test: one message, the
// run ends, and nothing is sent to the port that has gone.
TEST_F(RunEnd, APortLostInALeadWalkIsToldOnce)
{
    addFault(QStringLiteral("drop@pat#2"));
    const QString seq = newSequence(QStringLiteral("seq.xml"), {"1300:1310"},
        {"--standard", kRunEnd60601, "--modules", QStringLiteral(QUORIN_SOURCE_DIR "/sequences/devices/patient-monitor.xml")});
    const HostRun r = runAuto(seq, dir.file(QStringLiteral("saved.xml")));
    const std::string log = (r.out + r.err).toStdString();
    EXPECT_EQ(r.code, 1) << log;
    EXPECT_EQ(countOf(r.out, QStringLiteral("message: ")), 1) << log;
    EXPECT_TRUE(r.out.contains(QStringLiteral("message: Instrument is not responding"))) << log;
    const QStringList commands = sim.commands();
    EXPECT_EQ(commands.count(QStringLiteral("pat")), 2) << commands.join(' ').toStdString();
}

// A status reply that comes garbled in the middle of a run (the analyzer's answer to the status
// query before a mains polarity is switched) ends that test as the line's failure, in words a
// technician reads as such, not as an error of the program's own.
TEST_F(RunEnd, AGarbledStatusIsACommunicationError)
{
    addFault(QStringLiteral("reply=1x.5 uA\\r\\n@stat2#1"));
    const QString seq = newSequence(QStringLiteral("seq.xml"), {"1800:1810,1830"}, {"--standard", kRunEnd62353});
    const HostRun r = runAuto(seq, dir.file(QStringLiteral("saved.xml")));
    const std::string log = (r.out + r.err).toStdString();
    EXPECT_EQ(r.code, 1) << log;
    EXPECT_TRUE(r.out.contains(QStringLiteral("message: The test could not be completed due to a communication error"))) << log;
    const QStringList lines = r.out.trimmed().split(QLatin1Char('\n'));
    EXPECT_TRUE(lines.last().startsWith(QStringLiteral("INCOMPLETE: "))) << log;
    EXPECT_TRUE(lines.last().contains(QStringLiteral("analyzer error: The test could not be completed due to a communication error")))
        << log;
    for (const char* internal : {"Type mismatch", "Unknown error number"}) EXPECT_FALSE(r.out.contains(QLatin1String(internal))) << log;
}

// A session that never opens measures nothing, and the operator did not stop it: the run ends
// INCOMPLETE with the cause, in the analyzer's words where it gave them (a ground fault), on the
// terminal, in the saved document and in the report; nowhere "stopped by the operator".
TEST_F(RunEnd, ASessionThatNeverOpenedIsRecordedWithItsCause)
{
    struct Case {
        const char* name;
        std::function<void(orvsim::Simulator&)> analyzer;
        QString cause;
    };
    const Case cases[] = {
        {"silent", [](orvsim::Simulator& s) { s.addFault(QStringLiteral("silence")); }, QStringLiteral("Instrument is not responding")},
        {"ground fault", [](orvsim::Simulator& s) { s.setGroundFault(true); }, QStringLiteral("Ground Fault Interrupt tripped")},
        {"error reply to remote",
            [](orvsim::Simulator& s) {
                s.setRemoteEnabled(false);
                s.addFault(QStringLiteral("error=11@remote"));
            },
            QStringLiteral("communication error")},
        {"line dropped at the identity", [](orvsim::Simulator& s) { s.addFault(QStringLiteral("drop@ident")); },
            QStringLiteral("Instrument is not responding")},
    };
    const QString seq = newSequence(QStringLiteral("seq.xml"), {"100", "400", "1000:1010"}, {"--standard", kRunEnd62353});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim.clearFaults();
        sim.setGroundFault(false);
        sim.setRemoteEnabled(true);
        c.analyzer(sim);
        const QString saved = dir.file(QStringLiteral("saved.xml"));
        const QString report = dir.file(QStringLiteral("report.pdf"));
        const HostRun r = runAuto(seq, saved, {"--report", report});
        const std::string log = (r.out + r.err).toStdString();
        EXPECT_EQ(r.code, 1) << log;
        const QStringList lines = r.out.trimmed().split(QLatin1Char('\n'));
        EXPECT_TRUE(lines.last().startsWith(QStringLiteral("INCOMPLETE: General test group: the session with the analyzer did not open: ")))
            << log;
        EXPECT_TRUE(lines.last().contains(c.cause)) << log;
        EXPECT_FALSE(r.out.contains(QStringLiteral("STOPPED"))) << log;
        const QString doc = testsupport::readText(saved);
        EXPECT_TRUE(doc.contains(QStringLiteral("Outcome=\"7\""))) << doc.toStdString();
        EXPECT_FALSE(doc.contains(QStringLiteral("<Measurement"))) << "nothing was measured";
        const QString text = testsupport::pdfPages(report).join(QLatin1Char(' ')).simplified();
        EXPECT_TRUE(text.contains(QStringLiteral("Overall verdict INCOMPLETE"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("the session with the analyzer did not open"))) << text.toStdString();
        EXPECT_TRUE(text.contains(c.cause)) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("stopped by the operator"))) << text.toStdString();
    }
}

// A document that holds the results of an earlier run, performed against an analyzer that does
// not answer: the old readings are neither printed nor saved as this run's, and the run does not
// pass.
TEST_F(RunEnd, AnUnreachableAnalyzerBringsBackNoOldReadings)
{
    const QString seq = newSequence(QStringLiteral("seq.xml"), {"100", "1000:1010", "1800:1830"}, {"--standard", kRunEnd62353});
    const QString first = dir.file(QStringLiteral("first.xml"));
    HostRun r = runAuto(seq, first);
    ASSERT_EQ(r.code, 0) << (r.out + r.err).toStdString();
    ASSERT_TRUE(testsupport::readText(first).contains(QStringLiteral("550")));

    addFault(QStringLiteral("silence"));
    const QString again = dir.file(QStringLiteral("again.xml"));
    r = runAuto(first, again);
    const std::string log = (r.out + r.err).toStdString();
    EXPECT_EQ(r.code, 1) << log;
    EXPECT_FALSE(r.out.contains(QStringLiteral("\n  PASS")) || r.out.contains(QStringLiteral("\n  FAIL"))) << "no reading is this run's\n"
                                                                                                           << log;
    EXPECT_FALSE(r.out.contains(QStringLiteral("\nPASSED"))) << log;
    const QString doc = testsupport::readText(again);
    ASSERT_FALSE(doc.isEmpty());
    EXPECT_FALSE(doc.contains(QStringLiteral("550"))) << "the old insulation reading is not saved as new";
    EXPECT_FALSE(doc.contains(QStringLiteral("<Measurement"))) << doc.toStdString();
}

// The same run asked to replace the document's results, or to save onto another document: a
// session that never opened measured nothing, and neither file loses what it held.
TEST_F(RunEnd, ARunThatNeverReachedTheAnalyzerWritesOverNoDocument)
{
    const QString seq = newSequence(QStringLiteral("seq.xml"), {"100", "1000:1010", "1800:1830"}, {"--standard", kRunEnd62353});
    const QString first = dir.file(QStringLiteral("first.xml"));
    const HostRun measured = runAuto(seq, first);
    ASSERT_EQ(measured.code, 0) << (measured.out + measured.err).toStdString();
    const QString results = testsupport::readText(first);
    const QString plain = testsupport::readText(seq);

    addFault(QStringLiteral("silence"));
    const QStringList port {"--port", sim.slavePath(), "--answer", "auto"};
    for (const QStringList& args : {QStringList {"run", first, "--replace"} + port, QStringList {"run", first, "--save", seq} + port}) {
        SCOPED_TRACE(args.join(QLatin1Char(' ')).toStdString());
        const HostRun r = program.run(args, {}, 60000);
        const std::string log = (r.out + r.err).toStdString();
        EXPECT_EQ(r.code, 1) << log;
        EXPECT_TRUE(r.out.contains(QStringLiteral("not saved: the session with the analyzer never opened"))) << log;
        EXPECT_EQ(testsupport::readText(first), results) << "the earlier readings are kept";
        EXPECT_EQ(testsupport::readText(seq), plain);
    }
}

// A reading that opens without one, "mread" answered by an analyzer error or by a "!32" that the
// automatic answer skips: the stream the analyzer may be sending is ended, so that the next
// test's replies are its own. That test sends its standard, measures and files its readings,
// and nothing in the run is the plug-in's own error.
TEST_F(RunEnd, AReadingThatOpensWithoutOneLeavesNoStreamBehind)
{
    const struct {
        const char* name;
        int code;
        const char* reply;
        QStringList tests;
        QString standard;
        QString next; // the test after the faulted one
        const char* nextWord; // its test command
        const char* nextStd;
    } cases[] = {
        {"error code", 10, "!54", {"1300:1310", "1400:1410"}, kRunEnd60601, QStringLiteral("Mains on applied part, normal condition"),
            "map", "std=601"},
        {"no resistance, skipped", 19, "!32", {"1800:1830", "1900:1910"}, kRunEnd62353,
            QStringLiteral("Direct applied part leakage, normal condition"), "dmap", "std=353"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim.clearLog();
        sim.setReading(c.code, QString::fromLatin1(c.reply));
        const QString seq = newSequence(QStringLiteral("seq.xml"), c.tests,
            {"--standard", c.standard, "--modules", QStringLiteral(QUORIN_SOURCE_DIR "/sequences/devices/patient-monitor.xml")});
        const QString saved = dir.file(QStringLiteral("saved.xml"));
        QFile::remove(saved);
        const HostRun r = runAuto(seq, saved);
        const std::string log = (r.out + r.err).toStdString();
        EXPECT_EQ(r.code, 1) << log;
        EXPECT_FALSE(r.out.contains(QStringLiteral("Type mismatch"))) << log;

        // Every stream ends before the next command goes out.
        const QStringList commands = sim.commandsEndingWith(QStringLiteral("local"));
        const std::string sent
            = QStringList(commands).replaceInStrings(QStringLiteral("\x1b"), QStringLiteral("<ESC>")).join(' ').toStdString();
        QList<qsizetype> unended;
        for (qsizetype i = 0; i + 1 < commands.size(); ++i)
            if (commands[i] == QLatin1String("mread") && commands[i + 1] != QLatin1String("mread")
                && commands[i + 1] != QLatin1String("\x1b"))
                unended << i;
        EXPECT_EQ(unended, QList<qsizetype>()) << "the command numbers of readings whose stream was not ended: " << sent;
        // The next test sends its standard once the faulted test's last reading has ended.
        const qsizetype next = commands.indexOf(QString::fromLatin1(c.nextWord));
        ASSERT_GT(next, 0) << sent;
        const qsizetype lastRead = commands.lastIndexOf(QStringLiteral("mread"), next);
        ASSERT_GT(lastRead, 0) << sent;
        EXPECT_GT(commands.lastIndexOf(QString::fromLatin1(c.nextStd), next), lastRead + 1) << sent;

        // The next test is measured and filed.
        const QStringList lines = tgfix::resultLines(r.out, c.next);
        ASSERT_FALSE(lines.isEmpty()) << log;
        for (const QString& line : lines) EXPECT_TRUE(line.startsWith(QLatin1String("PASS "))) << line.toStdString();
        const QList<QStringList> rows = tgfix::reportRows(program, dir, saved);
        EXPECT_TRUE(tgfix::headingOf(rows, c.next).contains(QStringLiteral("PASS")))
            << tgfix::headingOf(rows, c.next).join('|').toStdString();
    }
}

} // namespace
