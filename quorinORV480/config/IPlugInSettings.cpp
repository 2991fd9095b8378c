/*
 * One shared pointer, created empty on first use, carries what setCurrent stores to later current
 * calls.
 */
#include "IPlugInSettings.h"

namespace {
Ptr<IPlugInSettings>& settingsSlot()
{
    static Ptr<IPlugInSettings> slot;
    return slot;
}
} // namespace

Ptr<IPlugInSettings> IPlugInSettings::current() { return settingsSlot(); }

void IPlugInSettings::setCurrent(const Ptr<IPlugInSettings>& settings) { settingsSlot() = settings; }
