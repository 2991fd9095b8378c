// quorin-host new and run: a sequence of groups of single tests performed from Play against the
// simulated analyzer, under each of the four runners.

#include "TestSupport.h"
#include "orvsim/Simulator.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

struct HostRun {
    int code = -1;
    QString out;
    QString err;
};

class RunCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString error;
        // Direct equipment leakage (code 19) within the class II limit of 100 uA, so the run passes.
        sim.setReading(19, QStringLiteral("45 uA"));
        ASSERT_TRUE(sim.start(&error)) << error.toStdString();
        QFile reg(dir.file(QStringLiteral("registry.json")));
        ASSERT_TRUE(reg.open(QIODevice::WriteOnly));
        const QString catalogue = QStringLiteral(QUORIN_TEST_DATA_DIR "/testguide/catalogue.mpc");
        reg.write(QStringLiteral("{ \"HKEY_LOCAL_MACHINE\\\\Software\\\\Kelvra\\\\quorin\\\\ORV480\": "
                                 "{ \"Configuration\": {\"sz\": \"%1\"} } }").arg(catalogue).toUtf8());
    }
    void TearDown() override { sim.stop(); }

    HostRun host(const QStringList& args)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QUORIN_REGISTRY"), dir.file(QStringLiteral("registry.json")));
        env.insert(QStringLiteral("QUORIN_LOG_DIR"), dir.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QUORIN_TIME_SCALE"), QStringLiteral("0.02"));
        env.remove(QStringLiteral("QUORIN_WIFI"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(QUORIN_HOST_EXE), args);
        EXPECT_TRUE(p.waitForFinished(120000));
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }

    // The sequence: PE, insulation (two), differential leakage on reversed mains, direct equipment
    // leakage class I (open earth) and class II (normal condition).
    QString newSequence()
    {
        const QString file = dir.file(QStringLiteral("seq.xml"));
        const HostRun r = host({"new", file, "--test", "100", "--test", "400", "--test", "1000:1010,1040", "--test", "1700:1720", "--test", "1800",
                                "--standard", "IEC 62353:2014"});
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        return file;
    }

    // Sets the run options of the top group (the first Opt and Sep attributes of the document).
    static void setRunOptions(const QString& file, bool optimized, bool separately)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QString text = QString::fromUtf8(f.readAll());
        f.close();
        for (const auto& [name, on] : {std::pair{QStringLiteral("Opt"), optimized}, std::pair{QStringLiteral("Sep"), separately}}) {
            const auto m = QRegularExpression(name + QStringLiteral("=\"(True|False)\"")).match(text);
            ASSERT_TRUE(m.hasMatch()) << name.toStdString();
            text.replace(m.capturedStart(1), m.capturedLength(1), on ? QStringLiteral("True") : QStringLiteral("False"));
        }
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
    }

    // The measuring commands the analyzer received, in order.
    QStringList measurements() const
    {
        QStringList out;
        for (const QString& c : sim.commands())
            if (c == QLatin1String("zero") || c == QLatin1String("mins") || c == QLatin1String("insb") || c == QLatin1String("diff")
                || c == QLatin1String("dirl"))
                out << c;
        return out;
    }

    testsupport::ScopedTimeScale scale{0.02};
    testsupport::TempDir dir;
    orvsim::Simulator sim;
};

struct RunnerCase {
    const char* runner;
    bool optimized, separately;
};

class RunCommandRunners : public RunCommand, public ::testing::WithParamInterface<RunnerCase> {};

// Every runner measures every test of the sequence once, prints a line per reading, saves the
// document with the results and writes the report.
TEST_P(RunCommandRunners, PerformsTheSequenceFromPlay)
{
    const QString seq = newSequence();
    setRunOptions(seq, GetParam().optimized, GetParam().separately);
    const QString saved = dir.file(QStringLiteral("saved.xml"));
    const QString report = dir.file(QStringLiteral("report.pdf"));
    const HostRun r = host({"run", seq, "--port", sim.slavePath(), "--answer", "auto", "--save", saved, "--report", report});
    EXPECT_EQ(r.code, 0) << r.out.toStdString() << r.err.toStdString();
    for (const char* line : {"Protective earth resistance ::ST1 0.105 Ω", "Insulation mains to PE ::ST 550 MΩ",
                             "Insulation mains to non-earthed parts ::ST 550 MΩ", "Direct equipment leakage, class I ::ST",
                             "Direct equipment leakage, class II ::ST", "Differential leakage, reversed mains ::ST"})
        EXPECT_TRUE(r.out.contains(QString::fromUtf8(line))) << line << "\n" << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("PASSED")));
    QFile f(saved);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString doc = QString::fromUtf8(f.readAll());
    EXPECT_GE(doc.count(QStringLiteral("<Result")), 6) << "every measured test keeps its result in the saved document";
    EXPECT_TRUE(QFile::exists(report));

    const QStringList m = measurements();
    EXPECT_EQ(m.count(QStringLiteral("mins")), 1);
    EXPECT_EQ(m.count(QStringLiteral("insb")), 1);
    EXPECT_EQ(m.count(QStringLiteral("diff")), 1);
    EXPECT_EQ(m.count(QStringLiteral("dirl")), 2);
    // In tree order the reversed-mains test comes before the direct leakage; walked by power
    // phase, the reversed mains come last.
    const bool byPhase = GetParam().optimized;
    EXPECT_EQ(m.indexOf(QStringLiteral("diff")) > m.indexOf(QStringLiteral("dirl")), byPhase) << m.join(' ').toStdString();
    EXPECT_EQ(m.indexOf(QStringLiteral("zero")), 0) << "the lead is zeroed before the first resistance test";
}

INSTANTIATE_TEST_SUITE_P(Runners, RunCommandRunners,
                         ::testing::Values(RunnerCase{"CRunIec", false, false}, RunnerCase{"CRunIecOptimized", true, false},
                                           RunnerCase{"CRunModSep", false, true}, RunnerCase{"CRunModSepOptimized", true, true}),
                         [](const auto& info) { return std::string(info.param.runner); });

// The analyzer falling silent, or its port vanishing, at the differential leakage: the run ends
// with the instrument library's message, not as passed, and the saved document keeps what was
// measured before. Nothing is sent to a port that has gone.
TEST_F(RunCommand, AnalyzerLostMidRunKeepsWhatWasMeasured)
{
    struct Case {
        const char* fault;
        bool portGone;
    };
    for (const Case& c : {Case{"silence@diff", false}, Case{"drop@diff", true}}) {
        SCOPED_TRACE(c.fault);
        sim.clearFaults();
        if (!sim.running()) {
            QString error;
            ASSERT_TRUE(sim.start(&error)) << error.toStdString();
        }
        sim.clearLog();
        QString error;
        ASSERT_TRUE(sim.addFault(QString::fromLatin1(c.fault), &error)) << error.toStdString();
        const QString seq = newSequence();
        setRunOptions(seq, false, false);
        const QString saved = dir.file(QStringLiteral("lost.xml"));
        QFile::remove(saved);
        const HostRun r = host({"run", seq, "--port", sim.slavePath(), "--answer", "auto", "--save", saved});
        EXPECT_EQ(r.code, 1) << r.out.toStdString() << r.err.toStdString();
        EXPECT_TRUE(r.out.contains(QStringLiteral("message: "))) << "the operator is told why the run ended\n" << r.out.toStdString();
        EXPECT_TRUE(r.out.contains(QStringLiteral("Insulation mains to non-earthed parts ::ST 550"))) << r.out.toStdString();
        EXPECT_FALSE(r.out.contains(QStringLiteral("Direct equipment leakage"))) << r.out.toStdString();
        QFile f(saved);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "the document is saved however the run ended";
        EXPECT_TRUE(QString::fromUtf8(f.readAll()).contains(QStringLiteral("550")));
        const QStringList commands = sim.commands();
        const int diff = commands.indexOf(QStringLiteral("diff"));
        ASSERT_GE(diff, 0);
        if (c.portGone) {
            EXPECT_EQ(commands.mid(diff + 1).size(), 0) << commands.mid(diff).join(' ').toStdString();
        }
        sim.stop();
    }
}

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
    };
    for (const QStringList& args : cases) {
        const HostRun r = host(args);
        EXPECT_EQ(r.code, 2) << args.join(' ').toStdString() << "\n" << r.err.toStdString();
    }
}

} // namespace
