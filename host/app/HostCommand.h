#pragma once

#include <QCommandLineOption>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <vector>

class QCommandLineParser;

// The arguments of one command as the command table's parser read them: its options by name and
// the arguments that are no option, in the order given.
class CommandLine {
public:
    explicit CommandLine(const QCommandLineParser& parser);
    bool isSet(const QString& name) const;
    // How often the option was given under this name.
    qsizetype count(const QString& name) const;
    // The value given last; every value in the order given.
    QString value(const QString& name) const;
    QStringList values(const QString& name) const;
    QStringList arguments() const;

private:
    const QCommandLineParser& m_parser;
};

// A sub-command of the host program ("quorin-host NAME ARGS..."): one row of the command table.
struct HostCommand {
    using Run = int (*)(const CommandLine& line, QTextStream& out, QTextStream& err);
    QString name;
    QString summary; // one line for the command list
    QString usage; // the full help text of the command
    // The options it takes; an option with a value name takes a value (given as the next argument
    // or after "=").
    QList<QCommandLineOption> options;
    // How many arguments that are no option it takes at most (-1: any number).
    int maxArguments = 0;
    // What its messages start with.
    QString errorPrefix;
    // Returns the process exit code.
    Run run = nullptr;
};

class HostCommands {
public:
    // The command table, sorted by name.
    static const std::vector<HostCommand>& all();
    static const HostCommand* find(const QString& name);
    // Parses the arguments by the command's row and runs it; wrong arguments are refused with exit
    // status 2 before the command runs.
    static int run(const HostCommand& command, const QStringList& args, QTextStream& out, QTextStream& err);
};

// The commands, each in its source file.
namespace commands {
int catalogue(const CommandLine& line, QTextStream& out, QTextStream& err);
int classes(const CommandLine& line, QTextStream& out, QTextStream& err);
int create(const CommandLine& line, QTextStream& out, QTextStream& err);
int detect(const CommandLine& line, QTextStream& out, QTextStream& err);
int edit(const CommandLine& line, QTextStream& out, QTextStream& err);
int measure(const CommandLine& line, QTextStream& out, QTextStream& err);
int newDocument(const CommandLine& line, QTextStream& out, QTextStream& err);
int preferences(const CommandLine& line, QTextStream& out, QTextStream& err);
int registerLibraries(const CommandLine& line, QTextStream& out, QTextStream& err);
int report(const CommandLine& line, QTextStream& out, QTextStream& err);
int run(const CommandLine& line, QTextStream& out, QTextStream& err);
int unregisterLibraries(const CommandLine& line, QTextStream& out, QTextStream& err);
} // namespace commands
