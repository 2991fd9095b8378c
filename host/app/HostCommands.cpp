#include "HostCommand.h"

#include <algorithm>

namespace {
std::vector<HostCommand>& table()
{
    static std::vector<HostCommand> t;
    return t;
}
} // namespace

void HostCommands::add(const HostCommand& command)
{
    auto& t = table();
    t.push_back(command);
    std::sort(t.begin(), t.end(), [](const HostCommand& a, const HostCommand& b) { return a.name < b.name; });
}

const std::vector<HostCommand>& HostCommands::all() { return table(); }

const HostCommand* HostCommands::find(const QString& name)
{
    for (const HostCommand& c : table())
        if (c.name == name) return &c;
    return nullptr;
}
