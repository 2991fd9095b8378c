// quorin-host run, report and new given input that would do harm: outputs that replace inputs,
// outputs that cannot be written, ports that are no serial line, standards that judge nothing, a
// document another run holds, stored data the analyzer cannot take. Each is refused before the
// test guide opens, before anything reaches the analyzer and before any file is written.

#include "HostProgram.h"
#include "HostSimFixture.h"
#include "SequenceEdits.h"
#include "TestSupport.h"
#include "orvsim/Simulator.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSysInfo>
#include <gtest/gtest.h>

namespace {

using testsupport::HostRun;

class RunInput : public tgfix::HostSimFixture {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(startWith(QStringLiteral(QUORIN_TEST_DATA_DIR "/testguide/catalogue.mpc")));
        seq = dir.file(QStringLiteral("seq.xml"));
        const HostRun r = host({"new", seq, "--test", "100", "--test", "400", "--test", "1000:1010", "--standard", "IEC 62353:2014"});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        sim.clearLog();
    }

    HostRun run(const QStringList& more) { return host(QStringList {"run", seq, "--port", sim.slavePath(), "--answer", "auto"} + more); }

    // Every file of the folder with a digest of its content: what a refused command must leave.
    // The registry is the host's own (the run names the analyzer's port in it).
    QStringList files() const
    {
        QStringList out;
        const QDir folder(dir.path());
        for (const QFileInfo& f : folder.entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot, QDir::Name)) {
            if (f.fileName().startsWith(QLatin1String("registry.json"))) continue;
            QFile file(f.absoluteFilePath());
            const QByteArray digest = file.open(QIODevice::ReadOnly)
                ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1).toHex()
                : QByteArray("-");
            out << f.fileName() + QLatin1Char(' ') + QString::fromLatin1(digest);
        }
        return out;
    }

    // A refusal: exit status 2, the reason on the error stream, nothing written or sent.
    void expectRefused(const QStringList& args, const char* reason)
    {
        SCOPED_TRACE(args.join(QLatin1Char(' ')).toStdString());
        const QStringList before = files();
        sim.clearLog();
        const HostRun r = host(args);
        EXPECT_EQ(r.code, 2) << r.out.toStdString() << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromLatin1(reason))) << r.err.toStdString();
        EXPECT_FALSE(r.out.contains(QStringLiteral("PASSED"))) << r.out.toStdString();
        EXPECT_EQ(files(), before) << "nothing is written";
        EXPECT_EQ(sim.commands(), QStringList()) << "nothing reaches the analyzer";
    }

    QString seq;
};

// "./x", "x" and a link to x are one file, also a link to a file not written yet.
TEST_F(RunInput, AnOutputThatNamesAnInputOrAnotherOutputIsRefused)
{
    const QString doc = dir.file(QStringLiteral("doc.pdf"));
    ASSERT_TRUE(QFile::copy(seq, doc));
    ASSERT_TRUE(QFile::link(dir.file(QStringLiteral("saved.pdf")), dir.file(QStringLiteral("link.pdf"))));
    ASSERT_TRUE(testsupport::writeText(dir.file(QStringLiteral("modules.xml")),
        QStringLiteral("<PlugInData PlugIn=\"ORV480\"><ModuleSetup><Module ID=\"1\" Class=\"2\" Leads=\"3\" "
                       "FirstLead=\"1\"><Field Name=\"Type\" Key=\"True\">ECG</Field></Module>"
                       "</ModuleSetup></PlugInData>")));
    const QString here = dir.path() + QStringLiteral("/./");
    const QString port = sim.slavePath();
    const QStringList cases[] = {
        {"run", seq, "--port", port, "--answer", "auto", "--save", dir.file("out.pdf"), "--report", here + "out.pdf"},
        {"run", seq, "--port", port, "--answer", "auto", "--save", dir.file("saved.pdf"), "--report", dir.file("link.pdf")},
        {"run", doc, "--port", port, "--answer", "auto", "--report", here + "doc.pdf"},
        {"run", doc, "--port", port, "--answer", "auto", "--save", dir.file("other.xml"), "--report", doc},
        {"report", seq, "--pdf", here + "seq.xml"},
        {"report", seq, "--html", seq},
        {"report", seq, "--pdf", dir.file("r.pdf"), "--html", here + "r.pdf"},
        {"new", dir.file("modules.xml"), "--test", "1000", "--modules", here + "modules.xml"},
    };
    for (const QStringList& args : cases) expectRefused(args, "names the same file as");
}

// Found before the run: otherwise the whole sequence ran and its results were lost at the end.
TEST_F(RunInput, AnOutputThatCannotBeWrittenIsRefusedBeforeTheRun)
{
    const QString missing = dir.file(QStringLiteral("no-such-folder/out.xml"));
    expectRefused({"run", seq, "--port", sim.slavePath(), "--answer", "auto", "--save", missing}, "cannot be written");
    expectRefused(
        {"run", seq, "--port", sim.slavePath(), "--answer", "auto", "--report", dir.file("no-such-folder/r.pdf")}, "cannot be written");
    expectRefused({"run", seq, "--port", sim.slavePath(), "--answer", "auto", "--save", dir.path()}, "cannot be written");
}

// A port that is no serial line would end the run at its first command, after which the
// document was saved again all the same.
TEST_F(RunInput, APortThatIsNoSerialDeviceIsRefusedAndTheDocumentLeft)
{
    const QStringList ports {"/dev/null", seq, dir.file(QStringLiteral("no-such-tty")), "COM42"};
    for (const QString& port : ports) {
        const char* reason = port == QLatin1String("COM42") ? "names no device"
            : "/dev/null" == port                           ? "not a terminal"
                                                            : "no serial device";
        expectRefused({"run", seq, "--port", port, "--answer", "auto"}, reason);
    }
    // The simulator's line is one.
    const HostRun r = run({});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
}

// A misspelt standard judges nothing: refused with the standards that are known.
TEST_F(RunInput, AStandardNoTestHasLimitsOfIsRefusedWithTheKnownOnes)
{
    expectRefused({"run", seq, "--port", sim.slavePath(), "--answer", "auto", "--standard", "IEC 6235"}, "\"IEC 62353:2014\"");
    expectRefused({"new", dir.file("other.xml"), "--test", "400", "--standard", "IEC 62353"}, "\"IEC 62353:2014\"");

    // A standard the document's own tests have limits of is known, though the catalogue lacks it.
    QDomDocument doc;
    ASSERT_TRUE(doc.setContent(testsupport::readText(seq)));
    const QDomNodeList standards = doc.elementsByTagName(QStringLiteral("Standard"));
    bool renamed = false;
    for (int i = 0; i < standards.size() && !renamed; ++i) {
        QDomElement s = standards.at(i).toElement();
        for (QDomElement l = s.firstChildElement(QStringLiteral("Limit")); !l.isNull(); l = l.nextSiblingElement(QStringLiteral("Limit")))
            if (l.hasAttribute(QStringLiteral("Upper")) || l.hasAttribute(QStringLiteral("Lower"))) renamed = true;
        if (renamed) s.setAttribute(QStringLiteral("Name"), QStringLiteral("House rule"));
    }
    ASSERT_TRUE(renamed);
    ASSERT_TRUE(testsupport::writeText(seq, doc.toString()));
    const HostRun r = run({"--standard", "House rule"});
    EXPECT_NE(r.code, 2) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("saved: "))) << "the run took place\n" << r.out.toStdString();
}

// The lock file beside the saved document names the run that holds it; a second run is refused
// before it opens the test guide. A lock of a process that has ended is taken over.
TEST_F(RunInput, ASecondRunOnAHeldDocumentIsRefusedNamingTheHolder)
{
    const QString saved = dir.file(QStringLiteral("saved.xml"));
    {
        QLockFile held(saved + QStringLiteral(".lock"));
        ASSERT_TRUE(held.tryLock(0));
        const QString pid = QString::number(QCoreApplication::applicationPid());
        expectRefused({"run", seq, "--port", sim.slavePath(), "--answer", "auto", "--save", dir.path() + "/./saved.xml"},
            qPrintable(QStringLiteral("process %1 ").arg(pid)));
        // The document itself is held when the run saves into it.
        QLockFile ownDocument(seq + QStringLiteral(".lock"));
        ASSERT_TRUE(ownDocument.tryLock(0));
        expectRefused({"run", seq, "--port", sim.slavePath(), "--answer", "auto"}, "in use by another run");
    }

    // A process that has ended leaves its lock behind.
    QProcess ended;
    ended.start(QStringLiteral("true"), {});
    ASSERT_TRUE(ended.waitForFinished());
    const qint64 deadPid = ended.processId() ? ended.processId() : 999999;
    ASSERT_TRUE(testsupport::writeText(
        saved + QStringLiteral(".lock"), QStringLiteral("%1\nquorin-host\n%2\n").arg(deadPid).arg(QSysInfo::machineHostName())));
    const HostRun r = run({"--save", saved});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("saved: "))) << r.out.toStdString();
    EXPECT_FALSE(QFile::exists(saved + QStringLiteral(".lock"))) << "the run lets its lock go";
}

// A reading that is no number (NaN, an infinity) in a saved document is refused when the
// document loads, as a limit is: the report says which and writes nothing.
TEST_F(RunInput, AStoredReadingThatIsNoNumberIsRefusedAtLoad)
{
    const QString saved = dir.file(QStringLiteral("saved.xml"));
    const HostRun r = run({"--save", saved});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QString text = testsupport::readText(saved);
    ASSERT_TRUE(text.contains(QStringLiteral(">0.105</Value>")));
    for (const char* reading : {"NaN", "INF", "-INF"}) {
        SCOPED_TRACE(reading);
        ASSERT_TRUE(testsupport::writeText(saved,
            QString(text).replace(QStringLiteral(">0.105</Value>"), QStringLiteral(">%1</Value>").arg(QString::fromLatin1(reading)))));
        const QString pdf = dir.file(QStringLiteral("report.pdf"));
        const HostRun report = host({"report", saved, "--pdf", pdf});
        EXPECT_EQ(report.code, 1) << report.out.toStdString();
        EXPECT_TRUE(report.err.contains(QStringLiteral("'%1'").arg(QString::fromLatin1(reading)))) << report.err.toStdString();
        EXPECT_FALSE(QFile::exists(pdf));
    }
}

// Applied parts that describe no device the analyzer can test are refused where they are written
// (new --modules) and where they would be run (a stored document's device data, the run then
// refused before anything is measured), naming the modules; a saved record with them still prints.
TEST_F(RunInput, AModuleTheAnalyzerCannotTestIsRefusedNamingIt)
{
    // The shipped catalogue, whose insulation family measures the applied parts (1020, 1030).
    program.writeRegistry(QStringLiteral(QUORIN_CATALOGUE));
    const QString modules = dir.file(QStringLiteral("modules.xml"));
    const QString doc = dir.file(QStringLiteral("device.xml"));
    const auto setup = [](const QString& entries) {
        return QStringLiteral("<PlugInData PlugIn=\"ORV480\"><ModuleSetup>%1</ModuleSetup></PlugInData>").arg(entries);
    };
    const auto module = [](int id, const char* numbers, const char* name) {
        return QStringLiteral("<Module ID=\"%1\" %2><Field Name=\"Type\" Key=\"True\">%3</Field></Module>")
            .arg(id)
            .arg(QString::fromLatin1(numbers), QString::fromLatin1(name));
    };
    struct Case {
        QString modules;
        QStringList named;
    };
    const Case cases[] = {
        {module(4, "Class=\"0\" Leads=\"3\" FirstLead=\"1\"", "ECG cable"), {"4 \"ECG cable\"", "Class 0"}},
        {module(4, "Class=\"2\" Leads=\"0\" FirstLead=\"1\"", "ECG cable"), {"4 \"ECG cable\"", "Leads 0"}},
        {module(4, "Class=\"2\" Leads=\"3\" FirstLead=\"0\"", "ECG cable"), {"4 \"ECG cable\"", "FirstLead 0"}},
        {module(4, "Class=\"2\" Leads=\"3\" FirstLead=\"-1\"", "ECG cable"), {"4 \"ECG cable\"", "FirstLead -1"}},
        {module(4, "Class=\"2\" Leads=\"3\" FirstLead=\"9\"", "ECG cable"), {"4 \"ECG cable\"", "lead posts 9 to 11"}},
        // A class that is no whole number is none, not the number below it.
        {module(4, "Class=\"2.5\" Leads=\"3\" FirstLead=\"1\"", "ECG cable"), {"4 \"ECG cable\"", "Class \"2.5\""}},
        // One lead post connects one applied part: an ECG on posts 1 to 10 and a probe on post 5
        // would be measured as two parts on one post.
        {module(1, "Class=\"3\" Leads=\"10\" FirstLead=\"1\"", "ECG") + module(2, "Class=\"2\" Leads=\"1\" FirstLead=\"5\"", "SpO2 probe"),
            {"1 \"ECG\" (lead posts 1 to 10)", "2 \"SpO2 probe\" (lead post 5)", "share lead post 5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.modules.toStdString());
        ASSERT_TRUE(testsupport::writeText(modules, setup(c.modules)));
        const HostRun r = host({"new", doc, "--test", "1000", "--modules", modules});
        EXPECT_EQ(r.code, 1) << r.err.toStdString();
        for (const QString& name : c.named) EXPECT_TRUE(r.err.contains(name)) << name.toStdString() << "\n" << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(doc));
    }

    // Written with a good module and run; then damaged by hand.
    ASSERT_TRUE(testsupport::writeText(modules, setup(module(4, "Class=\"2\" Leads=\"3\" FirstLead=\"1\"", "ECG cable"))));
    ASSERT_EQ(host({"new", doc, "--test", "1000", "--modules", modules}).code, 0);
    const QString saved = dir.file(QStringLiteral("saved.xml"));
    HostRun r = host({"run", doc, "--port", sim.slavePath(), "--answer", "auto", "--save", saved});
    // The device's applied parts, and those kept with the group's result.
    ASSERT_EQ(testsupport::readText(saved).count(QStringLiteral("Leads=\"3\"")), 2) << r.out.toStdString() << r.err.toStdString();
    for (const QString& file : {doc, saved}) {
        QString text = testsupport::readText(file);
        text.replace(QStringLiteral("Leads=\"3\""), QStringLiteral("Leads=\"0\""));
        ASSERT_TRUE(testsupport::writeText(file, text));
    }
    seq = doc;
    expectRefused({"run", doc, "--port", sim.slavePath(), "--answer", "auto"}, "4 \"ECG cable\"");
    // The record of the run stays printable, and its result opens.
    const QString pdf = dir.file(QStringLiteral("saved.pdf"));
    r = host({"report", saved, "--pdf", pdf});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(QFile::exists(pdf));
    r = host({"edit", saved, "--element", "1000", "--result", "--answer", "auto"});
    EXPECT_EQ(r.code, 0) << r.out.toStdString() << r.err.toStdString();
    // A group's own applied parts are written by its module editor: two on one post are not.
    // (A group with its own applied parts takes none from the device.)
    QString own = testsupport::readText(doc);
    own.remove(QRegularExpression(QStringLiteral("<DeviceData.*</DeviceData>"), QRegularExpression::DotMatchesEverythingOption));
    own.replace(QStringLiteral("<ModuleSetup/>"),
        QStringLiteral("<ModuleSetup>%1</ModuleSetup>")
            .arg(module(1, "Class=\"3\" Leads=\"4\" FirstLead=\"1\"", "ECG")
                + module(2, "Class=\"2\" Leads=\"1\" FirstLead=\"4\"", "Probe")));
    ASSERT_TRUE(testsupport::writeText(doc, own));
    r = host({"edit", doc, "--element", "1000", "--modules", "--answer", "auto"});
    EXPECT_EQ(r.code, 1) << r.out.toStdString() << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("share lead post 4"))) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("not saved"))) << r.out.toStdString();
    EXPECT_EQ(testsupport::readText(doc), own);
}

// A test that measures applied parts, for a device that has none, could only end not applicable:
// new refuses it, naming the test and --modules.
TEST_F(RunInput, ATestOfAppliedPartsNeedsTheDevicesAppliedParts)
{
    program.writeRegistry(QStringLiteral(QUORIN_CATALOGUE));
    const QString doc = dir.file(QStringLiteral("x.xml"));
    const QString none = dir.file(QStringLiteral("none.xml"));
    ASSERT_TRUE(testsupport::writeText(none, QStringLiteral("<PlugInData PlugIn=\"ORV480\"><ModuleSetup/></PlugInData>")));
    for (const QStringList& args :
        {QStringList {"--test", "100", "--test", "400", "--test", "1000"}, QStringList {"--test", "1000:1010,1020", "--modules", none}}) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const HostRun r = host(QStringList {"new", doc} + args);
        EXPECT_EQ(r.code, 2) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("test 1020 ("))) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("--modules"))) << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(doc));
    }
    // Without such a test nothing is asked for.
    EXPECT_EQ(host({"new", doc, "--test", "100", "--test", "1000:1010"}).code, 0);
}

} // namespace
