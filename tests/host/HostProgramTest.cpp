#include "TestSupport.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace {

struct HostRun {
    int code = -1;
    QString out;
    QString err;
};

class HostProgram : public ::testing::Test {
protected:
    HostRun host(const QStringList& args)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QUORIN_REGISTRY"), m_dir.file(QStringLiteral("registry.json")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(QUORIN_HOST_EXE), args);
        EXPECT_TRUE(p.waitForFinished(30000));
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }
    testsupport::TempDir m_dir;
};

TEST_F(HostProgram, HelpListsTheCommands)
{
    const HostRun r = host({QStringLiteral("--help")});
    EXPECT_EQ(r.code, 0);
    for (const char* c : {"register", "unregister", "create", "classes"})
        EXPECT_TRUE(r.out.contains(QString::fromLatin1(c))) << c;
    const HostRun usage = host({QStringLiteral("help"), QStringLiteral("register")});
    EXPECT_EQ(usage.code, 0);
    EXPECT_TRUE(usage.out.startsWith(QStringLiteral("Usage: quorin-host register")));
    EXPECT_EQ(host({QStringLiteral("no-such-command")}).code, 2);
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

TEST_F(HostProgram, MissingLibraryIsNamedInTheError)
{
    const QString missing = m_dir.file(QStringLiteral("libQuorinNothing.so"));
    const HostRun r = host({QStringLiteral("register"), missing});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(missing)) << r.err.toStdString();
}

} // namespace
