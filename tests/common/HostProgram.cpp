/*
 * Runs the host executable as a child process in an environment built here and hands back its exit
 * code and both output streams as text. The constructor fills m_env and picks the program; setEnv,
 * useInstalledCopy and writeRegistry prepare what the program will find, so they belong before
 * start. start turns the stored settings into a QProcess, finish waits for the end and collects
 * the output, and run joins the two, with all input given up front.
 */
#include "HostProgram.h"

#include "TestSupport.h"
#include "TextFiles.h"
#include "platform/Timing.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace testsupport {

HostProgram::HostProgram(const TempDir& dir) : m_program(QStringLiteral(QUORIN_HOST_EXE))
{
    const QProcessEnvironment outer = QProcessEnvironment::systemEnvironment();
    for (const QString& name : outer.keys())
        if (!name.startsWith(QLatin1String("QUORIN_"))) m_env.insert(name, outer.value(name));
    // Inserted after the copy above, so it replaces a platform named in the outer environment.
    m_env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    m_env.insert(QStringLiteral("QUORIN_REGISTRY"), dir.file(QStringLiteral("registry.json")));
    m_env.insert(QStringLiteral("QUORIN_LOG_DIR"), dir.path());
}

void HostProgram::setEnv(const QString& name, const QString& value) { m_env.insert(name, value); }

QString HostProgram::useInstalledCopy(const TempDir& dir)
{
    const QString bin = dir.file(QStringLiteral("install/bin"));
    const QString lib = dir.file(QStringLiteral("install/lib"));
    EXPECT_TRUE(QDir().mkpath(bin) && QDir().mkpath(lib));
    m_program = bin + QStringLiteral("/quorin-host");
    EXPECT_TRUE(QFile::copy(QStringLiteral(QUORIN_HOST_EXE), m_program)) << m_program.toStdString();
    return lib;
}

// Looked up in m_env rather than stored, so a setEnv of QUORIN_REGISTRY also moves the file that
// writeRegistry writes.
QString HostProgram::registry() const { return m_env.value(QStringLiteral("QUORIN_REGISTRY")); }

void HostProgram::writeRegistry(const QString& catalogue) const
{
    const QJsonObject key {{QStringLiteral("Configuration"), QJsonObject {{QStringLiteral("sz"), catalogue}}}};
    const QJsonObject all {{QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Kelvra\\quorin\\ORV480"), key}};
    EXPECT_TRUE(writeText(registry(), QString::fromUtf8(QJsonDocument(all).toJson()))) << registry().toStdString();
}

void HostProgram::start(QProcess& process, const QStringList& args) const
{
    QProcessEnvironment env = m_env;
    // The program waits for replies with this process's time-out floor, unless the test set one.
    const QString floor = QStringLiteral("QUORIN_TIMEOUT_FLOOR_MS");
    // Goes into the local copy only: m_env stays without it, and a later start takes the floor in
    // force by then.
    if (!env.contains(floor)) env.insert(floor, QString::number(platform::Timing::timeOutFloorMs()));
    process.setProcessEnvironment(env);
    if (m_fileSizeLimit >= 0) {
        const rlim_t limit = rlim_t(m_fileSizeLimit);
        // Runs in the child between fork and exec, so the test process keeps its own limit. The
        // hard limit is lowered too, which keeps an unprivileged program from raising it again.
        process.setChildProcessModifier([limit] {
            struct rlimit size { };
            size.rlim_cur = size.rlim_max = limit;
            ::setrlimit(RLIMIT_FSIZE, &size);
        });
    }
    if (!m_workingDirectory.isEmpty()) process.setWorkingDirectory(m_workingDirectory);
    // With launcher {"a", "-x"} and args {"b"}, the command becomes: a -x PROGRAM b.
    if (m_launcher.isEmpty()) process.start(m_program, args);
    else process.start(m_launcher.first(), m_launcher.mid(1) + QStringList {m_program} + args);
}

HostRun HostProgram::finish(QProcess& process, int timeoutMs)
{
    // waitForFinished returns false for a process that has already ended, which would count as a
    // failure here.
    if (process.state() != QProcess::NotRunning) {
        EXPECT_TRUE(process.waitForFinished(timeoutMs))
            << "quorin-host did not end: " << process.arguments().join(QLatin1Char(' ')).toStdString();
    }
    // EXPECT_TRUE lets the function go on after a time-out, so the process is killed and waited
    // for before its results are read.
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
    }
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

HostRun HostProgram::run(const QStringList& args, const QByteArray& input, int timeoutMs) const
{
    QProcess process;
    start(process, args);
    if (!input.isEmpty()) process.write(input);
    // A program that reads to the end of its input would otherwise wait until the time-out.
    process.closeWriteChannel();
    return finish(process, timeoutMs);
}

} // namespace testsupport
