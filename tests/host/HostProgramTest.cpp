#include "HostProgram.h"
#include "TestSupport.h"
#include "host/services/CRegistry.h"
#include "host/services/HostLibrary.h"
#include "hostapi/Host.h"
#include "hostapi/IXmlDocument.h"
#include "hostapi/IXmlFile.h"
#include "hostapi/IXmlService.h"
#include "platform/Registry.h"
#include "platform/ScopedRegistryFile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using testsupport::HostRun;

class HostProgram : public ::testing::Test {
protected:
    void start(QProcess& p, const QStringList& args) { m_program.start(p, args); }
    static HostRun finish(QProcess& p) { return testsupport::HostProgram::finish(p, 30000); }
    // With a registry file other than the test's own when one is named.
    HostRun host(const QStringList& args, const QString& registry = {})
    {
        testsupport::HostProgram program = m_program;
        if (!registry.isEmpty()) program.setEnv(QStringLiteral("QUORIN_REGISTRY"), registry);
        return program.run(args, {}, 30000);
    }
    QString registryFile() const { return m_program.registry(); }
    testsupport::TempDir m_dir;
    testsupport::HostProgram m_program {m_dir};
};

// Reads the registry file the host program wrote, with this process's registry put back after.
using ForeignRegistry = platform::ScopedRegistryFile;

TEST_F(HostProgram, HelpListsTheCommands)
{
    const HostRun r = host({QStringLiteral("--help")});
    EXPECT_EQ(r.code, 0);
    for (const char* c : {"register", "unregister", "create", "classes"}) EXPECT_TRUE(r.out.contains(QString::fromLatin1(c))) << c;
    const HostRun usage = host({QStringLiteral("help"), QStringLiteral("register")});
    EXPECT_EQ(usage.code, 0);
    EXPECT_TRUE(usage.out.startsWith(QStringLiteral("Usage: quorin-host register")));
    EXPECT_EQ(host({QStringLiteral("no-such-command")}).code, 2);
}

// One parser reads every command's arguments by the command table: an option the command does not
// take, an option without its value and an argument too many are refused in the command's own words
// before it does anything.
TEST_F(HostProgram, WrongArgumentsAreRefusedBeforeTheCommandRuns)
{
    const QString lib = QStringLiteral(QUORIN_FIXTURE_LIB);
    const struct {
        QStringList args;
        const char* says;
    } cases[] = {
        {{"register", "--force", lib}, "quorin-host: Unknown option 'force'"},
        {{"catalogue", "--icons"}, "quorin-host: Missing value after '--icons'"},
        {{"catalogue", "extra"}, "quorin-host: unexpected argument 'extra'"},
        {{"classes", "a", "b"}, "quorin-host: unexpected argument 'b'"},
        {{"detect", "--port", "/dev/null", "--code", "3"}, "quorin-host detect: Unknown option 'code'"},
        {{"measure", "--port", "x", "--code", "3", "-z"}, "quorin-host: measure: Unknown option 'z'"},
        {{"new", "a.xml", "b.xml", "--test", "400"}, "quorin-host new: unexpected argument 'b.xml'"},
        {{"report", "a.xml", "--pdf"}, "quorin-host report: Missing value after '--pdf'"},
        {{"run", "a.xml", "--port", "x", "--yes"}, "quorin-host run: Unknown option 'yes'"},
        {{"edit", "a.xml", "--element", "3", "--limits", "b.xml"}, "quorin-host: unexpected argument 'b.xml'"},
        {{"preferences", "--answer", "auto", "now"}, "quorin-host: unexpected argument 'now'"},
    };
    for (const auto& c : cases) {
        const HostRun r = host(c.args);
        EXPECT_EQ(r.code, 2) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.startsWith(QString::fromLatin1(c.says))) << c.args.join(' ').toStdString() << "\n" << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    }
    // Nothing was registered.
    EXPECT_FALSE(host({QStringLiteral("classes")}).out.contains(QStringLiteral("QuorinFixture"), Qt::CaseInsensitive));
}

TEST_F(HostProgram, RegistersCreatesAndUnregistersAComponentLibrary)
{
    const QString lib = QStringLiteral(QUORIN_FIXTURE_LIB);
    HostRun r = host({QStringLiteral("register"), lib});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    r = host({QStringLiteral("classes")});
    EXPECT_TRUE(r.out.contains(QStringLiteral("QuorinFixture.CGreeter"))) << r.out.toStdString();
    r = host({QStringLiteral("create"), QStringLiteral("quorinfixture.cgreeter")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("created QuorinFixture.CGreeter")));

    ASSERT_EQ(host({QStringLiteral("unregister"), lib}).code, 0);
    r = host({QStringLiteral("create"), QStringLiteral("QuorinFixture.CGreeter")});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("QuorinFixture.CGreeter"))) << r.err.toStdString();
}

#if defined(QUORINORV480_LIB) && defined(QUORINORV480VTI_LIB)
// Two registrations at once each change the file under its lock: neither loses the other's keys.
TEST_F(HostProgram, ConcurrentRegistrationsKeepEveryLibrarysClasses)
{
    const QStringList libs {QStringLiteral(QUORIN_FIXTURE_LIB), QStringLiteral(QUORINORV480VTI_LIB)};
    for (int round = 0; round < 6; ++round) {
        QFile::remove(registryFile());
        QProcess a, b;
        start(a, {QStringLiteral("register"), libs[0]});
        start(b, {QStringLiteral("register"), libs[1]});
        ASSERT_EQ(finish(a).code, 0);
        ASSERT_EQ(finish(b).code, 0);
        const HostRun r = host({QStringLiteral("classes")});
        EXPECT_TRUE(r.out.contains(QStringLiteral("QuorinFixture.CGreeter"))) << "round " << round << ":\n" << r.out.toStdString();
        EXPECT_TRUE(r.out.contains(QStringLiteral("QuorinORV480vti."))) << "round " << round << ":\n" << r.out.toStdString();
    }
}

// Registering the plug-in makes its settings key, so that its settings load on a new machine.
TEST_F(HostProgram, RegisteringThePlugInMakesItsSettingsKey)
{
    const QString key = QStringLiteral("Software\\Kelvra\\quorin\\ORV480");
    ASSERT_EQ(host({QStringLiteral("register"), QStringLiteral(QUORINORV480_LIB)}).code, 0);
    ForeignRegistry registry(registryFile());
    EXPECT_TRUE(platform::Registry::keyExists(platform::HKEY_LOCAL_MACHINE, key));
    const Ptr<CRegistry> reg = com::make<CRegistry>();
    reg->OpenKey(platform::HKEY_LOCAL_MACHINE, key);
    EXPECT_GT(reg->IsOpen(), 0);
    // Unregistering keeps the settings.
    platform::Registry::setValue(platform::HKEY_LOCAL_MACHINE, key, QStringLiteral("PolarityDelay"), 3);
    ASSERT_EQ(host({QStringLiteral("unregister"), QStringLiteral(QUORINORV480_LIB)}).code, 0);
    EXPECT_EQ(platform::Registry::value(platform::HKEY_LOCAL_MACHINE, key, QStringLiteral("PolarityDelay"))->toInt(), 3);
}

// The program loads the plug-in that is registered, wherever it lives, and says so clearly when
// there is none: this copy of the program has no library beside it.
TEST_F(HostProgram, LoadsTheRegisteredPlugInAndNamesAMissingOne)
{
    const QString lib = m_program.useInstalledCopy(m_dir);
    HostRun r = host({QStringLiteral("catalogue")});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.startsWith(
        QStringLiteral("quorin-host: The plug-in library is neither registered nor found: no library in %1 serves one").arg(lib)))
        << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();

    ASSERT_EQ(host({QStringLiteral("register"), QStringLiteral(QUORINORV480VTI_LIB), QStringLiteral(QUORINORV480_LIB)}).code, 0);
    r = host({QStringLiteral("catalogue")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    // The same catalogue as the built program prints with nothing registered, from the library beside it.
    const testsupport::TempDir unregistered;
    const HostRun beside = testsupport::HostProgram(unregistered).run({QStringLiteral("catalogue")}, {}, 30000);
    EXPECT_EQ(beside.code, 0) << beside.err.toStdString();
    EXPECT_FALSE(r.out.isEmpty());
    EXPECT_EQ(r.out, beside.out);
}

// Registrations the previous version wrote name no component category. The program still finds
// the registered plug-in (its library tells the role of its classes, found then by their
// ProgIDs), and prefers it to the library beside the program: here a copy of the plug-in in a
// folder of its own, beside a catalogue of its own, so the catalogue printed shows which serves.
TEST_F(HostProgram, ARegistrationWithoutCategoriesIsFoundAndComesFirst)
{
    const QString elsewhere = m_dir.file(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    const QString copy = elsewhere + QStringLiteral("/QuorinORV480.so");
    ASSERT_TRUE(QFile::copy(QStringLiteral(QUORINORV480_LIB), copy));
    ASSERT_TRUE(
        QFile::copy(QStringLiteral(QUORIN_TEST_DATA_DIR "/testguide/catalogue.mpc"), elsewhere + QStringLiteral("/QuorinORV480.mpc")));
    ASSERT_EQ(host({QStringLiteral("register"), QStringLiteral(QUORINORV480VTI_LIB), copy}).code, 0);
    const HostRun categorised = host({QStringLiteral("catalogue")});
    ASSERT_EQ(categorised.code, 0) << categorised.err.toStdString();
    const testsupport::TempDir unregistered;
    const HostRun beside = testsupport::HostProgram(unregistered).run({QStringLiteral("catalogue")}, {}, 30000);
    ASSERT_EQ(beside.code, 0) << beside.err.toStdString();
    ASSERT_NE(categorised.out, beside.out) << "the two catalogues tell the libraries apart";

    {
        ForeignRegistry registry(registryFile());
        int dropped = 0;
        for (const QString& clsid : platform::Registry::subKeys(platform::HKEY_CLASSES_ROOT, QStringLiteral("CLSID"))) {
            const QString categories = QStringLiteral("CLSID\\%1\\Implemented Categories").arg(clsid);
            if (!platform::Registry::keyExists(platform::HKEY_CLASSES_ROOT, categories)) continue;
            ASSERT_TRUE(platform::Registry::deleteKey(platform::HKEY_CLASSES_ROOT, categories));
            ++dropped;
        }
        ASSERT_GT(dropped, 0);
    }
    const HostRun old = host({QStringLiteral("catalogue")});
    EXPECT_EQ(old.code, 0) << old.err.toStdString();
    EXPECT_EQ(old.out.toStdString(), categorised.out.toStdString()) << "the registered copy serves, not the library beside the program";
    // A copy of the program with no library beside it: only the registrations can serve, the
    // instrument library's detection as well as the plug-in.
    m_program.useInstalledCopy(m_dir);
    const HostRun installed = host({QStringLiteral("catalogue")});
    EXPECT_EQ(installed.code, 0) << installed.err.toStdString();
    EXPECT_EQ(installed.out.toStdString(), categorised.out.toStdString());
    const HostRun detect = host({QStringLiteral("detect"), QStringLiteral("--port"), QStringLiteral("/dev/null")});
    EXPECT_EQ(detect.code, 1);
    EXPECT_TRUE(detect.out.contains(QStringLiteral("No ORV480 analyzer was found on /dev/null")))
        << (detect.out + detect.err).toStdString();
}

// A document is written as the same bytes by every process, whatever the process's hash seed (the
// DOM keeps attributes in a hash), and loading and saving it gives those bytes back; the device's
// applied parts are written with it.
TEST_F(HostProgram, NewWritesTheSameBytesInEveryProcess)
{
    ASSERT_EQ(host({QStringLiteral("register"), QStringLiteral(QUORINORV480VTI_LIB), QStringLiteral(QUORINORV480_LIB)}).code, 0);
    QList<QByteArray> written;
    // The fixed seed 0, then two processes with seeds of their own.
    for (const bool fixedSeed : {true, false, false}) {
        testsupport::HostProgram program = m_program;
        if (fixedSeed) program.setEnv(QStringLiteral("QT_HASH_SEED"), QStringLiteral("0"));
        const QString file = m_dir.file(QStringLiteral("sequence-%1.xml").arg(written.size()));
        const HostRun r
            = program.run({QStringLiteral("new"), file, QStringLiteral("--test"), QStringLiteral("400"), QStringLiteral("--test"),
                              QStringLiteral("1000"), QStringLiteral("--test"), QStringLiteral("1300"), QStringLiteral("--standard"),
                              QStringLiteral("IEC 62353:2014"), QStringLiteral("--standard"), QStringLiteral("IEC 60601-1:2005"),
                              QStringLiteral("--modules"), QStringLiteral(QUORIN_SEQUENCES_DIR "/devices/patient-monitor.xml")},
                {}, 30000);
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        written << f.readAll();
    }
    EXPECT_TRUE(written[0].contains("SpO2 probe")) << written[0].toStdString();
    EXPECT_EQ(written[1], written[0]);
    EXPECT_EQ(written[2], written[0]);

    hostobjects::load();
    const Ptr<IXmlDocument> doc = host::xmlService()->NewDocument();
    doc.as<IXmlFile>()->Load(m_dir.file(QStringLiteral("sequence-0.xml")));
    const QString again = m_dir.file(QStringLiteral("again.xml"));
    doc.as<IXmlFile>()->Save(again);
    QFile f(again);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), written[0]);
}
#endif

// A registry that cannot be written: both commands say so and fail, instead of reporting success.
TEST_F(HostProgram, RegistrationThatCannotBeWrittenFails)
{
    const QString unwritable = QStringLiteral("/proc/quorin-no-such-dir/registry.json");
    for (const char* command : {"register", "unregister"}) {
        const HostRun r = host({QString::fromLatin1(command), QStringLiteral(QUORIN_FIXTURE_LIB)}, unwritable);
        EXPECT_EQ(r.code, 1) << command;
        EXPECT_FALSE(r.out.contains(QStringLiteral("registered"))) << command << ": " << r.out.toStdString();
        EXPECT_FALSE(r.err.isEmpty()) << command;
    }
}

// A registry write cut short by a file-size limit (ulimit -f) fails the command and leaves the
// registry as it was, not cut where the limit fell.
TEST_F(HostProgram, ARegistryWriteCutShortFailsAndKeepsTheRegistry)
{
    ASSERT_EQ(host({QStringLiteral("register"), QStringLiteral(QUORIN_FIXTURE_LIB)}).code, 0);
    QFile f(registryFile());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();
    testsupport::HostProgram limited = m_program;
    limited.setFileSizeLimit(before.size() / 2);
    const HostRun r = limited.run({QStringLiteral("register"), QStringLiteral(QUORIN_FIXTURE_LIB)}, {}, 30000);
    EXPECT_EQ(r.code, 1) << r.out.toStdString() << r.err.toStdString();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

// A device or a pipe as registry file: the program answers at once instead of reading for ever.
TEST_F(HostProgram, ADeviceOrAPipeAsRegistryDoesNotHang)
{
    const QString fifo = m_dir.file(QStringLiteral("registry.fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString& path : {QStringLiteral("/dev/zero"), fifo}) {
        const HostRun r = host({QStringLiteral("classes")}, path);
        EXPECT_EQ(r.code, 0) << path.toStdString();
        EXPECT_TRUE(r.out.contains(QStringLiteral("0 classes registered"))) << r.out.toStdString();
        EXPECT_EQ(host({QStringLiteral("register"), QStringLiteral(QUORIN_FIXTURE_LIB)}, path).code, 1) << path.toStdString();
    }
}

TEST_F(HostProgram, MissingLibraryIsNamedInTheError)
{
    const QString missing = m_dir.file(QStringLiteral("libQuorinNothing.so"));
    const HostRun r = host({QStringLiteral("register"), missing});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(missing)) << r.err.toStdString();
}

} // namespace
