/*
 * Keeps one replaceable function that is asked for the test options at each read.
 */
#include "SessionLink.h"

#include "quorinORV480vti/_COrvTestOptions.h"

namespace sessionlink {

namespace {
std::function<Ptr<_COrvTestOptions>()>& source()
{
    // Built on first use, so the initialisation order of other units does not matter.
    static std::function<Ptr<_COrvTestOptions>()> s;
    return s;
}
} // namespace

Ptr<_COrvTestOptions> TestOptions() { return source() ? source()() : Ptr<_COrvTestOptions>(); }
void setTestOptionsSource(std::function<Ptr<_COrvTestOptions>()> s) { source() = std::move(s); }

} // namespace sessionlink
