#include "TestSupport.h"
#include "platform/Trace.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

using platform::Trace;

TEST(Trace, OffUnlessConfigured)
{
    Trace::configure(QString());
    EXPECT_FALSE(Trace::enabled());
    Trace::line(QStringLiteral("dropped"));   // no sink: nothing happens
}

TEST(Trace, LinesGoToAFileWithATimeStamp)
{
    testsupport::TempDir dir;
    const QString path = dir.file(QStringLiteral("trace.log"));
    Trace::configure(path);
    ASSERT_TRUE(Trace::enabled());
    Trace::line(QStringLiteral("Send: stat"));
    Trace::line(QStringLiteral("Receive: 0x0004"));
    Trace::configure(QString());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    const QRegularExpression stamp(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3} Send: stat$"));
    EXPECT_TRUE(stamp.match(lines[0]).hasMatch()) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("Receive: 0x0004")));
}

TEST(Trace, LinesGoToALocalSocketViewer)
{
    QLocalServer server;
    const QString name = QStringLiteral("quorin-trace-test-%1").arg(QCoreApplication::applicationPid());
    ASSERT_TRUE(server.listen(name));
    Trace::configure(QStringLiteral("local:") + name);
    ASSERT_TRUE(server.waitForNewConnection(2000));
    QLocalSocket* viewer = server.nextPendingConnection();
    ASSERT_TRUE(Trace::enabled());
    Trace::line(QStringLiteral("ORV480 is connected to ::COM3"));
    QByteArray got;
    for (int i = 0; i < 50 && !got.contains('\n'); ++i) {
        viewer->waitForReadyRead(100);
        got += viewer->readAll();
    }
    Trace::configure(QString());
    EXPECT_TRUE(got.endsWith("ORV480 is connected to ::COM3\n")) << got.toStdString();
}

} // namespace
