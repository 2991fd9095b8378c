// quorin-host new and run: a sequence of groups of single tests performed from Play against the
// simulated analyzer, under each of the four runners.

#include "HostProgram.h"
#include "HostSimFixture.h"
#include "ResultLineText.h"
#include "SequenceEdits.h"
#include "TestSupport.h"
#include "orvsim/Simulator.h"

#include <QFile>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

using testsupport::HostRun;

const QString kIec62353 = QStringLiteral("IEC 62353:2014");
const QString kIec60601 = QStringLiteral("IEC 60601-1:2005");

class RunCommand : public tgfix::HostSimFixture {
protected:
    void SetUp() override
    {
        // Direct equipment leakage (code 19) within the class II limit of 100 uA, so the run passes.
        ASSERT_NO_FATAL_FAILURE(startWith(QStringLiteral(QUORIN_TEST_DATA_DIR "/testguide/catalogue.mpc")));
        // The device: an ECG module of three leads (BF) and a probe of one lead (CF).
        ASSERT_TRUE(testsupport::writeText(dir.file(QStringLiteral("modules.xml")),
            QStringLiteral(
                "<PlugInData PlugIn=\"ORV480\"><ModuleSetup>"
                "<Module ID=\"1\" Class=\"2\" Leads=\"3\" FirstLead=\"1\"><Field Name=\"Type\" Key=\"True\">ECG monitor</Field></Module>"
                "<Module ID=\"2\" Class=\"3\" Leads=\"1\" FirstLead=\"4\"><Field Name=\"Type\" Key=\"True\">SpO2 probe</Field></Module>"
                "</ModuleSetup></PlugInData>")));
    }

    // The sequence: PE, insulation (two), differential leakage on reversed mains, direct equipment
    // leakage class I (open earth) and class II (normal condition); with --modules FILE the device
    // has applied parts.
    QString newSequence(const QStringList& standards = {kIec62353}, const QStringList& more = {})
    {
        const QString file = dir.file(QStringLiteral("seq.xml"));
        QStringList args {
            "new", file, "--test", "100", "--test", "400", "--test", "1000:1010,1040", "--test", "1700:1720", "--test", "1800"};
        for (const QString& s : standards) args << QStringLiteral("--standard") << s;
        const HostRun r = host(args + more);
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        return file;
    }

    // Sets the run options of the top group (the first Opt and Sep attributes of the document).
    static void setRunOptions(const QString& file, bool optimized, bool separately)
    {
        seqedit::setFlag(file, QStringLiteral("Opt"), optimized);
        seqedit::setFlag(file, QStringLiteral("Sep"), separately);
    }

    // The measurements the analyzer made, in order: the measuring command and the lead
    // configuration it was given ("dirl all//"), one entry per reading.
    QStringList measurements() const
    {
        static const QStringList words {"eres", "mins", "insb", "diff", "dirl"};
        QStringList out;
        QString word, ap;
        for (const QString& c : sim.commands()) {
            const QString head = c.section(QLatin1Char('='), 0, 0);
            if (words.contains(head)) word = head;
            else if (head == QLatin1String("ap")) ap = c.section(QLatin1Char('='), 1);
            else if (c == QLatin1String("mread") && !word.isEmpty()) {
                out << (ap.isEmpty() ? word : word + QLatin1Char(' ') + ap);
                word.clear();
                ap.clear();
            }
        }
        return out;
    }
};

struct RunnerCase {
    const char* runner;
    bool optimized, separately;
};

class RunCommandRunners : public RunCommand, public ::testing::WithParamInterface<RunnerCase> { };

// Every runner measures every test of the sequence once, in its order and with the lead
// configuration the sequencer builds for the device's applied parts, prints a line per reading,
// saves the document with the results and writes the report.
TEST_P(RunCommandRunners, PerformsTheSequenceFromPlay)
{
    const QString seq = newSequence({kIec62353}, {"--modules", dir.file(QStringLiteral("modules.xml"))});
    setRunOptions(seq, GetParam().optimized, GetParam().separately);
    const QString saved = dir.file(QStringLiteral("saved.xml"));
    const QString report = dir.file(QStringLiteral("report.pdf"));
    const HostRun r = host({"run", seq, "--port", sim.slavePath(), "--answer", "auto", "--save", saved, "--report", report});
    EXPECT_EQ(r.code, 0) << r.out.toStdString() << r.err.toStdString();
    const std::pair<const char*, const char*> printed[]
        = {{"Protective earth resistance", "PASS Protective earth point 1 0.105 Ω"}, {"Insulation mains to PE", "PASS 550.0 MΩ"},
            {"Insulation mains to non-earthed parts", "PASS 550.0 MΩ"}, {"Direct equipment leakage, class I", "PASS "},
            {"Direct equipment leakage, class II", "PASS "}, {"Differential leakage, reversed mains", "PASS "}};
    for (const auto& [test, line] : printed)
        EXPECT_TRUE(tgfix::anyStartsWith(tgfix::resultLines(r.out, QString::fromUtf8(test)), QString::fromUtf8(line)))
            << test << ": " << line << "\n"
            << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("PASSED")));
    const QString doc = testsupport::readText(saved);
    EXPECT_GE(doc.count(QStringLiteral("<Result")), 6) << "every measured test keeps its result in the saved document";
    EXPECT_GE(doc.count(QStringLiteral("SpO2 probe")), 2)
        << "the device's applied parts, and the setup the group's result was measured with";
    EXPECT_TRUE(QFile::exists(report));

    // In tree order the reversed-mains test comes before the direct leakage; walked by power
    // phase (off, normal, ... reversed) it comes last. Direct leakage is measured on all the
    // device's applied parts; the differential leakage earthed, without lead information.
    const QStringList treeOrder {"eres", "mins", "insb", "diff //GND", "dirl all//", "dirl all//"};
    const QStringList phaseOrder {"eres", "mins", "insb", "dirl all//", "dirl all//", "diff //GND"};
    EXPECT_EQ(measurements(), GetParam().optimized ? phaseOrder : treeOrder) << measurements().join(QStringLiteral(", ")).toStdString();
    EXPECT_EQ(sim.commands().indexOf(QStringLiteral("zero")), sim.commands().indexOf(QStringLiteral("eres=low")) + 2)
        << "the lead is zeroed before the first resistance test";
}

// A reading above one standard's limit and within the other's fails under that standard only;
// the other readings pass under both.
TEST_P(RunCommandRunners, AReadingAboveALimitFailsUnderThatStandardOnly)
{
    sim.setReading(2, QStringLiteral("0.25 Ohm")); // PE: IEC 62353 allows 0.3 Ω, IEC 60601-1 0.2 Ω
    const QString seq = newSequence({kIec62353, kIec60601});
    setRunOptions(seq, GetParam().optimized, GetParam().separately);
    const HostRun r = host({"run", seq, "--port", sim.slavePath(), "--answer", "auto", "--save", dir.file(QStringLiteral("saved.xml"))});
    EXPECT_EQ(r.code, 1) << r.out.toStdString() << r.err.toStdString();
    const QStringList lines = r.out.split(QLatin1Char('\n'));
    // Each reading's line for the first standard, a line for the second under it.
    EXPECT_EQ(tgfix::resultLines(r.out, QStringLiteral("Protective earth resistance")),
        (QStringList {"PASS Protective earth point 1 0.25 Ω ≤ 0.3 Ω IEC 62353:2014", "FAIL ≤ 0.2 Ω IEC 60601-1:2005"}))
        << r.out.toStdString();
    int fails = 0;
    for (const QString& line : lines) {
        if (!line.startsWith(QLatin1String("  ")) || line.startsWith(QLatin1String("  -> "))) continue;
        if (line.trimmed().startsWith(QLatin1String("FAIL"))) ++fails;
    }
    EXPECT_EQ(fails, 1) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("prompt: Safety Test Failed"))) << "the group halts on the failed test and asks";
    // The whole prompt is printed, the reading and the limit it broke included.
    const auto asked = std::find_if(
        lines.begin(), lines.end(), [](const QString& l) { return l.startsWith(QLatin1String("prompt: Safety Test Failed")); });
    ASSERT_NE(asked, lines.end());
    EXPECT_TRUE(asked->contains(QStringLiteral("exceeds the limit of"))) << asked->toStdString();
    EXPECT_TRUE(asked->contains(QStringLiteral("(IEC 60601-1:2005)"))) << asked->toStdString();
}

INSTANTIATE_TEST_SUITE_P(Runners, RunCommandRunners,
    ::testing::Values(RunnerCase {"CRunIec", false, false}, RunnerCase {"CRunIecOptimized", true, false},
        RunnerCase {"CRunModSep", false, true}, RunnerCase {"CRunModSepOptimized", true, true}),
    [](const auto& info) { return std::string(info.param.runner); });

// Single tests directly inside a total-leakage group run in the last pass of the module-separate
// runners; they have no other pass to run in.
TEST_F(RunCommand, TestsInATotalLeakageGroupRunInTheLastPass)
{
    for (const bool optimized : {false, true}) {
        SCOPED_TRACE(optimized ? "CRunModSepOptimized" : "CRunModSep");
        sim.clearLog();
        const QString seq = newSequence({kIec62353}, {"--modules", dir.file(QStringLiteral("modules.xml"))});
        setRunOptions(seq, optimized, true);
        // The direct equipment leakage group (the fourth group, after 100, 1000 and 1700) with
        // total leakage.
        seqedit::setFlag(seq, QStringLiteral("TotalLeakage"), true, 3);
        const HostRun r
            = host({"run", seq, "--port", sim.slavePath(), "--answer", "auto", "--save", dir.file(QStringLiteral("saved.xml"))});
        // The catalogue has no figure for a total leakage: nothing fails, the totals are named as
        // not judged.
        EXPECT_EQ(r.code, 3) << r.out.toStdString() << r.err.toStdString();
        EXPECT_TRUE(
            r.out.contains(QStringLiteral("NOT JUDGED: nothing failed, 2 readings had no limit in the chosen standards: "
                                          "Direct equipment leakage, class I ::ST_TOT; Direct equipment leakage, class II ::ST_TOT")))
            << r.out.toStdString();
        const QStringList m = measurements();
        EXPECT_EQ(m.count(QStringLiteral("dirl all//")), 2) << m.join(QStringLiteral(", ")).toStdString();
        EXPECT_EQ(m.size(), 6) << m.join(QStringLiteral(", ")).toStdString();
        EXPECT_EQ(m.mid(4), (QStringList {"dirl all//", "dirl all//"})) << "after every test of the earlier passes";
    }
}

// The analyzer falling silent, or its port vanishing, at the differential leakage: the run ends
// with the instrument library's message, not as passed, and the saved document keeps what was
// measured before. An analyzer that still answers is given back to local operation; nothing is
// sent to a port that has gone. (The silent analyzer's exchanges wait out the time-out floor: the
// replies before them get it too.)
struct LostCase {
    const char* name;
    const char* fault;
    bool portGone;
};

class RunCommandLost : public RunCommand, public ::testing::WithParamInterface<LostCase> { };

TEST_P(RunCommandLost, AnalyzerLostMidRunKeepsWhatWasMeasured)
{
    const LostCase& c = GetParam();
    QString error;
    ASSERT_TRUE(sim.addFault(QString::fromLatin1(c.fault), &error)) << error.toStdString();
    const QString seq = newSequence();
    setRunOptions(seq, false, false);
    const QString saved = dir.file(QStringLiteral("lost.xml"));
    QFile::remove(saved);
    const HostRun r = host({"run", seq, "--port", sim.slavePath(), "--answer", "auto", "--save", saved});
    EXPECT_EQ(r.code, 1) << r.out.toStdString() << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("message: "))) << "the operator is told why the run ended\n" << r.out.toStdString();
    const std::pair<const char*, const char*> printed[] = {{"Protective earth resistance", "PASS Protective earth point 1 0.105 Ω"},
        {"Insulation mains to PE", "PASS 550.0 MΩ"}, {"Insulation mains to non-earthed parts", "PASS 550.0 MΩ"}};
    for (const auto& [test, line] : printed)
        EXPECT_TRUE(tgfix::anyStartsWith(tgfix::resultLines(r.out, QString::fromUtf8(test)), QString::fromUtf8(line)))
            << test << ": " << line << "\n"
            << r.out.toStdString();
    // The tests after it were not performed: they print no reading, and the last line names them.
    EXPECT_FALSE(r.out.contains(QStringLiteral("\nDirect equipment leakage"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.trimmed().section(QLatin1Char('\n'), -1).contains(QStringLiteral("; not performed: Direct equipment leakage")))
        << r.out.toStdString();
    // The test that ended in the analyzer's error says so, in the output and the document.
    EXPECT_TRUE(tgfix::anyStartsWith(
        tgfix::resultLines(r.out, QStringLiteral("Differential leakage, reversed mains")), QStringLiteral("NOT MEASURED —")))
        << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("Differential leakage, reversed mains: analyzer error: "))) << r.out.toStdString();
    EXPECT_TRUE(r.out.trimmed()
                    .section(QLatin1Char('\n'), -1)
                    .startsWith(QStringLiteral("INCOMPLETE: Differential leakage, reversed mains: analyzer error")))
        << r.out.toStdString();
    const QString doc = testsupport::readText(saved);
    ASSERT_FALSE(doc.isEmpty()) << "the document is saved however the run ended";
    EXPECT_EQ(doc.count(QStringLiteral("550")), 2) << "both insulation readings are kept";
    EXPECT_TRUE(doc.contains(QStringLiteral("0.105")));
    EXPECT_TRUE(doc.contains(QStringLiteral("Outcome=\"2\""))) << "the analyzer error is saved with the test";
    const QStringList commands = c.portGone ? sim.commands() : sim.commandsEndingWith(QStringLiteral("local"));
    const int diff = commands.indexOf(QStringLiteral("diff"));
    ASSERT_GE(diff, 0);
    if (c.portGone) {
        EXPECT_EQ(commands.mid(diff + 1).size(), 0) << commands.mid(diff).join(' ').toStdString();
    } else {
        EXPECT_EQ(commands.mid(diff).count(QStringLiteral("local")), 1) << commands.mid(diff).join(' ').toStdString();
        EXPECT_EQ(commands.last(), QStringLiteral("local"));
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, RunCommandLost,
    ::testing::Values(LostCase {"silent", "silence@diff", false}, LostCase {"port_gone", "drop@diff", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RunCommand, WrongArgumentsExitTwo)
{
    const QString seq = newSequence();
    const QStringList cases[] = {
        {"run", seq},
        {"run", seq, "--port", "/dev/null", "--wireless", "127.0.0.1:5025"},
        {"run", seq, "--port", sim.slavePath(), "--answer", "maybe"},
        {"run", dir.file(QStringLiteral("missing.xml")), "--port", sim.slavePath(), "--answer", "auto"},
        {"new", dir.file(QStringLiteral("x.xml"))},
        {"new", dir.file(QStringLiteral("x.xml")), "--test", "1000:9999"},
        // A single test keeps no device data: there is no group to take applied parts from.
        {"new", dir.file(QStringLiteral("x.xml")), "--test", "400", "--modules", dir.file(QStringLiteral("modules.xml"))},
    };
    for (const QStringList& args : cases) {
        const HostRun r = host(args);
        EXPECT_EQ(r.code, 2) << args.join(' ').toStdString() << "\n" << r.err.toStdString();
    }
}

// "new" calls a test missing only when the catalogue lacks it; a plug-in that does not load is
// reported with its own error (number and source), exit status 1, and nothing is written.
TEST_F(RunCommand, NewReportsWhyThePlugInMadeNoTest)
{
    const QString seq = dir.file(QStringLiteral("x.xml"));
    HostRun r = host({"new", seq, "--test", "9999"});
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.err.contains(QStringLiteral("the catalogue has no test 9999"))) << r.err.toStdString();

    const QString torn = dir.file(QStringLiteral("torn.mpc"));
    ASSERT_TRUE(testsupport::writeText(torn, QStringLiteral("<QuorinORV480><TemplateData><TestElement")));
    struct Case {
        const char* name;
        QString catalogue;
        const char* number;
    };
    const Case cases[] = {
        {"missing catalogue", dir.file(QStringLiteral("none.mpc")), "0x8004A22A"},
        {"torn catalogue", torn, "0x8004A22C"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        program.writeRegistry(c.catalogue);
        r = host({"new", seq, "--test", "400"});
        EXPECT_EQ(r.code, 1) << r.err.toStdString();
        EXPECT_FALSE(r.err.contains(QStringLiteral("no test"))) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromLatin1(c.number))) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("CPlugInORV480"))) << "the source: " << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(seq));
    }
}

} // namespace
