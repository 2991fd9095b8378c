#include "TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

struct HostRun {
    int code = -1;
    QString out;
    QString err;
};

// The host program's dialog commands, run as a person runs them (its own registry file).
class DialogCommands : public ::testing::Test {
protected:
    testsupport::TempDir dir;

    HostRun host(const QStringList& args)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QUORIN_REGISTRY"), dir.file(QStringLiteral("registry.json")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(QUORIN_HOST_EXE), args);
        EXPECT_TRUE(p.waitForFinished(30000));
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }
    QString write(const QString& name, const QByteArray& text)
    {
        QFile f(dir.file(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return f.fileName();
    }
};

TEST_F(DialogCommands, WrongArgumentsAreRefusedWithTheUsage)
{
    const QStringList wrong[] = {
        {QStringLiteral("edit")},
        {QStringLiteral("edit"), QStringLiteral("a.xml"), QStringLiteral("--element"), QStringLiteral("x"), QStringLiteral("--limits")},
        {QStringLiteral("edit"), QStringLiteral("a.xml"), QStringLiteral("--element"), QStringLiteral("3")},
        {QStringLiteral("edit"), QStringLiteral("a.xml"), QStringLiteral("--element"), QStringLiteral("3"), QStringLiteral("--limits"),
         QStringLiteral("--result")},
        {QStringLiteral("preferences"), QStringLiteral("--answer"), QStringLiteral("never")},
    };
    for (const QStringList& args : wrong) {
        const HostRun r = host(args);
        EXPECT_EQ(r.code, 2) << args.join(' ').toStdString();
        EXPECT_FALSE(r.err.isEmpty());
    }
    const HostRun help = host({QStringLiteral("help"), QStringLiteral("edit")});
    EXPECT_TRUE(help.out.startsWith(QStringLiteral("Usage: quorin-host edit FILE --element ID")));
}

// The document quorin-host new writes opens as it stands: the element's dialog, then the whole
// document saved again.
TEST_F(DialogCommands, ASequenceDocumentOpensAndIsSavedAgain)
{
    const QString lib = QFileInfo(QStringLiteral(QUORIN_HOST_EXE)).absolutePath() + QStringLiteral("/../lib/");
    ASSERT_EQ(host({QStringLiteral("register"), lib + QStringLiteral("QuorinORV480vti.so"), lib + QStringLiteral("QuorinORV480.so")}).code, 0);
    const QString file = dir.file(QStringLiteral("sequence.xml"));
    HostRun r = host({QStringLiteral("new"), file, QStringLiteral("--test"), QStringLiteral("1000:1010")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    r = host({QStringLiteral("edit"), file, QStringLiteral("--element"), QStringLiteral("1010"), QStringLiteral("--limits"),
              QStringLiteral("--answer"), QStringLiteral("auto")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("saved"))) << r.out.toStdString();
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray saved = f.readAll();
    EXPECT_TRUE(saved.contains("<QuorinSequence")) << saved.constData();
    EXPECT_TRUE(saved.contains("TestID=\"1010\""));
}

TEST_F(DialogCommands, AFileThatCannotBeEditedIsReportedAndLeftAsItWas)
{
    const QByteArray foreign = "<TestElement PlugIn=\"NOPE\" TestID=\"100\" ID=\"1\"/>";
    const QString file = write(QStringLiteral("foreign.xml"), foreign);
    HostRun r = host({QStringLiteral("edit"), file, QStringLiteral("--element"), QStringLiteral("1"), QStringLiteral("--configuration"),
                      QStringLiteral("--answer"), QStringLiteral("auto")});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("\"NOPE\""))) << r.err.toStdString();
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), foreign);

    r = host({QStringLiteral("edit"), dir.file(QStringLiteral("missing.xml")), QStringLiteral("--element"), QStringLiteral("1"),
              QStringLiteral("--limits")});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.startsWith(QStringLiteral("quorin-host: "))) << r.err.toStdString();

    const QString torn = write(QStringLiteral("torn.xml"), "<TestElement PlugIn=\"ORV480\" TestID=\"100\"");
    r = host({QStringLiteral("edit"), torn, QStringLiteral("--element"), QStringLiteral("1"), QStringLiteral("--result")});
    EXPECT_EQ(r.code, 1);
}

} // namespace
