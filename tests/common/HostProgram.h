#pragma once

// The host program run as a person runs it: quorin-host in a process of its own, on the offscreen
// platform, with a registry file and a log folder of the test's own. None of the QUORIN_ settings
// of the environment the tests were started from reach it (the user's registry, ports, wireless
// address, language, time scale); a test sets what its run needs. The time-out floor is this
// process's own at the start, unless the test sets QUORIN_TIMEOUT_FLOOR_MS.

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

class QProcess;

namespace testsupport {

class TempDir;

struct HostRun {
    int code = -1;
    QString out;
    QString err;
};

class HostProgram {
public:
    // The registry file is DIR/registry.json, the log folder DIR itself.
    explicit HostProgram(const TempDir& dir);

    // Sets a variable of the program's environment for the runs that follow.
    void setEnv(const QString& name, const QString& value);
    // The folder the program starts in (empty: this process's).
    void setWorkingDirectory(const QString& folder) { m_workingDirectory = folder; }
    // Starts the program through another one: LAUNCHER... PROGRAM ARGS... (empty: directly).
    void setLauncher(const QStringList& launcher) { m_launcher = launcher; }
    // Limits the size of every file the program writes (ulimit -f), in bytes; -1 for none.
    void setFileSizeLimit(qint64 bytes) { m_fileSizeLimit = bytes; }
    // Runs a copy of the program in DIR/install/bin instead, with an empty lib/ beside it: a
    // program that has no libraries of its own and uses only what is registered. Returns that lib/.
    QString useInstalledCopy(const TempDir& dir);

    // Starts the program; finish() waits for its end (killing it after the time-out, a failure
    // of the test) and collects its exit code and output.
    void start(QProcess& process, const QStringList& args) const;
    static HostRun finish(QProcess& process, int timeoutMs = 120000);
    // Both, with INPUT written to the program's standard input (then closed).
    HostRun run(const QStringList& args, const QByteArray& input = {}, int timeoutMs = 120000) const;

    // The registry file this program reads.
    QString registry() const;
    // Writes that registry anew with only the plug-in's key, naming that test catalogue.
    void writeRegistry(const QString& catalogue) const;

private:
    QProcessEnvironment m_env;
    QString m_program;
    qint64 m_fileSizeLimit = -1;
    QStringList m_launcher;
    QString m_workingDirectory;
};

} // namespace testsupport
