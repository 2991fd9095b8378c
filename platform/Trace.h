#pragma once

#include "PlatformExport.h"

#include <QString>

namespace platform {

// The trace sink for the instrument library's debug lines. Off unless configured, by
// QUORIN_TRACE or configure(): a file path (lines are appended), or "local:NAME" for a local
// socket of that name (a trace viewer listening). Each line carries a time stamp.
class PLATFORM_EXPORT Trace {
public:
    static void configure(const QString& target);
    static bool enabled();
    static void line(const QString& text);
};

} // namespace platform
