#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>
#include <functional>
#include <vector>

// A sub-command of the host program ("quorin-host NAME ARGS..."). Each command lives in its own
// source file and adds itself with a static HostCommandRegistrar.
struct HostCommand {
    QString name;
    QString summary;   // one line for the command list
    QString usage;     // the full help text of the command
    // Returns the process exit code.
    std::function<int(const QStringList& args, QTextStream& out, QTextStream& err)> run;
};

class HostCommands {
public:
    static void add(const HostCommand& command);
    static const std::vector<HostCommand>& all();
    static const HostCommand* find(const QString& name);
};

struct HostCommandRegistrar {
    explicit HostCommandRegistrar(const HostCommand& command) { HostCommands::add(command); }
};
