/*
 * Routes callers to the registered prompts through one static pointer, null at first.
 */
#include "IRunPrompts.h"

#include "platform/ComError.h"

namespace {
IRunPrompts*& runPromptsSlot()
{
    static IRunPrompts* slot = nullptr;
    return slot;
}
} // namespace

IRunPrompts& IRunPrompts::get()
{
    IRunPrompts* prompts = runPromptsSlot();
    if (!prompts) com::raise(com::vberr::ObjectNotSet, QStringLiteral("IRunPrompts"), QStringLiteral("No run prompts are registered"));
    return *prompts;
}

// Not owned: the object must outlive its registration; null makes get() raise again.
void IRunPrompts::setCurrent(IRunPrompts* prompts) { runPromptsSlot() = prompts; }
