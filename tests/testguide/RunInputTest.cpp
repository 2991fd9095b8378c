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
#include <QDateTime>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSysInfo>
#include <arpa/inet.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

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
    HostRun expectRefused(const QStringList& args, const char* reason)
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
        return r;
    }

    QString seq;
};

// "./x", "x" and a link to x are one file, also a link to a file not written yet.
TEST_F(RunInput, AnOutputThatNamesAnInputOrAnotherOutputIsRefused)
{
    const QString doc = dir.file(QStringLiteral("doc.pdf"));
    ASSERT_TRUE(QFile::copy(seq, doc));
    ASSERT_TRUE(QFile::link(dir.file(QStringLiteral("saved.pdf")), dir.file(QStringLiteral("link.pdf"))));
    const QString hardLink = dir.file(QStringLiteral("hard.pdf"));
    ASSERT_EQ(::link(QFile::encodeName(seq).constData(), QFile::encodeName(hardLink).constData()), 0);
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
        {"report", seq, "--pdf", hardLink},
        {"run", seq, "--port", port, "--answer", "auto", "--save", dir.file("other.xml"), "--report", hardLink},
        {"report", seq, "--html", seq},
        {"report", seq, "--pdf", dir.file("r.pdf"), "--html", here + "r.pdf"},
        {"new", dir.file("modules.xml"), "--test", "1000", "--modules", here + "modules.xml"},
    };
    for (const QStringList& args : cases) expectRefused(args, "names the same file as");
}

// The document's folder mounted a second time (a bind mount) shows it under a path of its own:
// still the same file. The program runs in a mount namespace of its own that has that mount.
TEST_F(RunInput, AnOutputThroughASecondMountOfTheFolderIsRefused)
{
    QProcess probe;
    probe.start(QStringLiteral("unshare"), {"--user", "--map-root-user", "--mount", "true"});
    if (!probe.waitForFinished() || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
        GTEST_SKIP() << "this user may not make a mount namespace";
    const QString bind = dir.file(QStringLiteral("bind"));
    ASSERT_TRUE(QDir().mkpath(bind));
    program.setLauncher({"unshare", "--user", "--map-root-user", "--mount", "sh", "-c",
        "mount --bind \"$0\" \"$1\" && shift && exec \"$@\"", dir.path(), bind});
    const QString seen = bind + QStringLiteral("/seq.xml");
    expectRefused({"report", seq, "--pdf", seen}, "names the same file as");
    // Also two files not written yet.
    expectRefused({"run", seq, "--port", sim.slavePath(), "--answer", "auto", "--save", dir.file(QStringLiteral("out.pdf")), "--report",
                      bind + QStringLiteral("/out.pdf")},
        "names the same file as");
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

// The wireless path reaches only this machine, and only a service that answers: anything else is
// refused before the test guide opens, as a port that is no serial line is. The simulator's
// wireless service is one.
TEST_F(RunInput, AWirelessAddressWhereNoAnalyzerAnswersIsRefused)
{
    // A port of this machine that is taken and where nothing listens.
    const int closed = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(closed, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(closed, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::getsockname(closed, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const QString nobody = QStringLiteral("127.0.0.1:%1").arg(ntohs(address.sin_port));
    expectRefused({"run", seq, "--wireless", nobody, "--answer", "auto"}, qPrintable("nothing answers at --wireless " + nobody));
    expectRefused({"run", seq, "--wireless", "10.20.30.40:5025", "--answer", "auto"}, "is not a loopback address");
    ::close(closed);

    QString error;
    const int port = sim.listenTcp(0, &error);
    ASSERT_GT(port, 0) << error.toStdString();
    const HostRun r = host({"run", seq, "--wireless", QStringLiteral("localhost:%1").arg(port), "--answer", "auto"});
    EXPECT_EQ(r.code, 0) << (r.out + r.err).toStdString();
    EXPECT_TRUE(sim.commands().contains(QStringLiteral("local"))) << sim.commands().join(' ').toStdString();
}

// A port named relative to the current folder (a link there to the device), with or without a
// folder in front, is that file; a bare name is looked for under /dev only when the current
// folder has no such file.
TEST_F(RunInput, APortNamedRelativeToTheCurrentFolderIsThatFile)
{
    ASSERT_TRUE(QFile::link(sim.slavePath(), dir.file(QStringLiteral("tty"))));
    program.setWorkingDirectory(dir.path());
    for (const char* port : {"tty", "./tty"}) {
        SCOPED_TRACE(port);
        sim.clearLog();
        const HostRun r = host({"run", seq, "--port", port, "--answer", "auto", "--save", dir.file(QStringLiteral("saved.xml"))});
        EXPECT_EQ(r.code, 0) << (r.out + r.err).toStdString();
        EXPECT_TRUE(sim.commands().contains(QStringLiteral("local"))) << sim.commands().join(' ').toStdString();
    }
}

// A serial port this user may not open: the run and the detection name the cause and the fix
// (membership of the group the device belongs to), not a port where nothing answered.
TEST_F(RunInput, APortTheUserMayNotOpenNamesTheGroupWhoseMembersMay)
{
    const QByteArray slave = QFile::encodeName(sim.slavePath());
    struct stat device { };
    ASSERT_EQ(::stat(slave.constData(), &device), 0);
    if (::geteuid() == 0) {
        // root opens every device: the program runs as an ordinary user instead, one who may use
        // the test's folder but is no member of the device's group.
        program.setLauncher({"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
        for (const QString& path : {dir.path(), seq, program.registry()})
            ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), QFileInfo(path).isDir() ? 0777 : 0666), 0);
        ASSERT_EQ(::chmod(slave.constData(), 0660), 0);
    } else {
        ASSERT_EQ(::chmod(slave.constData(), 0060), 0);
    }
    const group* owners = ::getgrgid(device.st_gid);
    ASSERT_NE(owners, nullptr);
    const QString join = QStringLiteral("sudo usermod -aG %1 ").arg(QString::fromLocal8Bit(owners->gr_name));

    const HostRun run = expectRefused({"run", seq, "--port", sim.slavePath(), "--answer", "auto"}, "Permission denied");
    EXPECT_TRUE(run.err.contains(join)) << run.err.toStdString();
    const HostRun detect = host({"detect", "--port", sim.slavePath()});
    EXPECT_EQ(detect.code, 1) << detect.out.toStdString();
    EXPECT_TRUE(detect.err.contains(QStringLiteral("Permission denied"))) << detect.err.toStdString();
    EXPECT_TRUE(detect.err.contains(join)) << detect.err.toStdString();
    EXPECT_FALSE(detect.out.contains(QStringLiteral("No ORV480 analyzer was found"))) << detect.out.toStdString();
    ::chmod(slave.constData(), device.st_mode & 07777);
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
// before it opens the test guide. A lock that names no live process is taken over.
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
        expectRefused({"run", seq, "--port", sim.slavePath(), "--answer", "auto"}, "in use by another command");
    }

    // Lock files that name no live process: one whose process has ended, and one left empty or
    // unreadable by a process that ended between making and writing it. Each is taken over, and
    // the run says so.
    QProcess ended;
    ended.start(QStringLiteral("true"), {});
    ASSERT_TRUE(ended.waitForFinished());
    const qint64 deadPid = ended.processId() ? ended.processId() : 999999;
    const struct {
        QString content;
        QString told;
    } leftovers[] = {
        {QStringLiteral("%1\nquorin-host\n%2\n").arg(deadPid).arg(QSysInfo::machineHostName()),
            QStringLiteral("process %1, which held it, has ended").arg(deadPid)},
        {QString(), QStringLiteral("named no process")},
        {QStringLiteral("not a process\n"), QStringLiteral("named no process")},
    };
    const QString lock = saved + QStringLiteral(".lock");
    for (const auto& leftover : leftovers) {
        SCOPED_TRACE(leftover.content.toStdString());
        QFile::remove(saved);
        ASSERT_TRUE(testsupport::writeText(lock, leftover.content));
        QFile file(lock);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
        file.close();
        const HostRun r = run({"--save", saved});
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("took over the lock of ") + saved)) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(leftover.told)) << r.err.toStdString();
        EXPECT_TRUE(r.out.contains(QStringLiteral("saved: "))) << r.out.toStdString();
        EXPECT_FALSE(QFile::exists(lock)) << "the run lets its lock go";
    }
}

// A document that holds the results of an earlier run is not run over unasked: the refusal names
// when those results were taken (or that an older document did not record it); --save elsewhere
// or --replace lets the run go ahead.
TEST_F(RunInput, EarlierResultsAreReplacedOnlyWhenAsked)
{
    const HostRun first = run({});
    ASSERT_EQ(first.code, 0) << first.err.toStdString();
    QDomDocument doc;
    ASSERT_TRUE(doc.setContent(testsupport::readText(seq)));
    const QDateTime started = QDateTime::fromString(
        doc.documentElement().firstChildElement(QStringLiteral("TestRun")).attribute(QStringLiteral("Started")), Qt::ISODate);
    ASSERT_TRUE(started.isValid());
    const QString unrecorded = dir.file(QStringLiteral("older.xml"));
    ASSERT_TRUE(testsupport::writeText(unrecorded,
        testsupport::readText(seq).remove(
            QRegularExpression(QStringLiteral("<TestRun.*</TestRun>"), QRegularExpression::DotMatchesEverythingOption))));
    ASSERT_TRUE(testsupport::readText(unrecorded).contains(QStringLiteral("<Measurement")));

    const QString when
        = QStringLiteral("holds the results of the run of %1 (").arg(started.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    expectRefused({"run", seq, "--port", sim.slavePath(), "--answer", "auto"}, qPrintable(when));
    expectRefused({"run", unrecorded, "--port", sim.slavePath(), "--answer", "auto"}, "an earlier run whose date was not recorded");

    const QString before = testsupport::readText(seq);
    const HostRun elsewhere = run({"--save", dir.file(QStringLiteral("second.xml"))});
    EXPECT_EQ(elsewhere.code, 0) << elsewhere.err.toStdString();
    EXPECT_EQ(testsupport::readText(seq), before);
    EXPECT_TRUE(testsupport::readText(dir.file(QStringLiteral("second.xml"))).contains(QStringLiteral("<Measurement")));
    const HostRun replaced = run({"--replace"});
    EXPECT_EQ(replaced.code, 0) << replaced.err.toStdString();
    EXPECT_TRUE(replaced.out.contains(QStringLiteral("saved: ") + seq)) << replaced.out.toStdString();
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
