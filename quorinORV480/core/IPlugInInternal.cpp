/*
 * Keeps one shared plug-in reference, built empty on first use; setInstance with null empties it
 * again.
 */
#include "IPlugInInternal.h"

namespace plugin {

namespace {
Ptr<IPlugInInternal>& slot()
{
    static Ptr<IPlugInInternal> s;
    return s;
}
} // namespace

Ptr<IPlugInInternal> instance() { return slot(); }
void setInstance(const Ptr<IPlugInInternal>& plugIn) { slot() = plugIn; }

} // namespace plugin
