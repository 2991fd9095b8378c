/*
 * Checks where trace lines go: nowhere without a target, to a file with a time stamp, or to a
 * local socket when the target starts with "local:". The sink is shared by the whole process, so
 * each test that sets one goes back to the empty target before it ends. The labelled forms of
 * com::skip and com::valueOr write to the same trace.
 */
#include "platform/Trace.h"
#include "TestSupport.h"
#include "TextFiles.h"
#include "platform/ComError.h"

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
    Trace::line(QStringLiteral("dropped")); // no sink: nothing happens
}

TEST(Trace, LinesGoToAFileWithATimeStamp)
{
    testsupport::TempDir dir;
    const QString path = dir.file(QStringLiteral("trace.log"));
    Trace::configure(path);
    ASSERT_TRUE(Trace::enabled());
    Trace::line(QStringLiteral("Send: stat"));
    Trace::line(QStringLiteral("Receive: 0x0004"));
    // The sink is dropped before the file is opened for reading, so the check does not depend on
    // lines still held by the writer.
    Trace::configure(QString());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    // Anchored at both ends: date, time with milliseconds, one blank and the text, with nothing
    // else around them.
    const QRegularExpression stamp(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3} Send: stat$"));
    EXPECT_TRUE(stamp.match(lines[0]).hasMatch()) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("Receive: 0x0004")));
}

// A labelled skip or valueOr still swallows the error, and leaves its site, number, source and
// description in the trace; success and the bare forms write nothing.
TEST(Trace, SkippedErrorsReachTheTraceWithTheirSite)
{
    testsupport::TempDir dir;
    const QString path = dir.file(QStringLiteral("trace.log"));
    Trace::configure(path);
    const auto raiseBoom = [] { com::raise(com::hr(0x8004A462), QStringLiteral("COrvVti"), QStringLiteral("boom")); };
    EXPECT_FALSE(com::skip("CReport::addRow", raiseBoom));
    EXPECT_EQ(com::Err::number(), com::hr(0x8004A462));
    EXPECT_EQ(com::valueOr("XResultView::limits", 7, []() -> int { com::raise(53, QStringLiteral("CLimitData")); }), 7);
    EXPECT_FALSE(com::skip("MMiscTools::owner", [] { throw std::runtime_error("plain"); }));
    EXPECT_TRUE(com::skip("quiet::success", [] {}));
    EXPECT_EQ(com::valueOr("quiet::value", 7, [] { return 3; }), 3);
    EXPECT_FALSE(com::skip(raiseBoom));
    EXPECT_EQ(com::valueOr(7, []() -> int { com::raise(5, QStringLiteral("bare")); }), 7);
    Trace::configure(QString());

    const QStringList lines = testsupport::readText(path).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Seven calls leave three lines: the three labelled failures. The two labelled successes and
    // the two bare failures add none.
    ASSERT_EQ(lines.size(), 3) << testsupport::readText(path).toStdString();
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral(" Skipped error at CReport::addRow: 0x8004A462 (COrvVti): boom")))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral(" Skipped error at XResultView::limits: 53 (CLimitData): File not found")))
        << lines[1].toStdString();
    // A plain C++ exception has neither number nor source, so it is traced with the number of
    // E_UNEXPECTED and "C++" as its source.
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral(" Skipped error at MMiscTools::owner: 0x8000FFFF (C++): plain")))
        << lines[2].toStdString();
}

TEST(Trace, LinesGoToALocalSocketViewer)
{
    QLocalServer server;
    // The process id keeps the name apart from those of test processes running in parallel.
    const QString name = QStringLiteral("quorin-trace-test-%1").arg(QCoreApplication::applicationPid());
    // Listening comes before configure, since the trace is the side that connects.
    ASSERT_TRUE(server.listen(name));
    Trace::configure(QStringLiteral("local:") + name);
    ASSERT_TRUE(server.waitForNewConnection(2000));
    // The server owns the socket it hands out, so the test does not delete it.
    QLocalSocket* viewer = server.nextPendingConnection();
    ASSERT_TRUE(Trace::enabled());
    Trace::line(QStringLiteral("ORV480 is connected to ::COM3"));
    QByteArray got;
    // The line may arrive in pieces, so bytes are gathered up to a line end, for at most 50 waits
    // of 100 ms, about five seconds.
    for (int i = 0; i < 50 && !got.contains('\n'); ++i) {
        viewer->waitForReadyRead(100);
        got += viewer->readAll();
    }
    Trace::configure(QString());
    EXPECT_TRUE(got.endsWith("ORV480 is connected to ::COM3\n")) << got.toStdString();
}

} // namespace
