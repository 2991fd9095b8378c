// The plug-in's layers are linked into this test program. Its library file is never loaded beside
// them: that would put a second copy of every class, global and registration into the process, and
// a test would configure one copy and check the other. The class registry calls the linked entry
// points wherever it would load the file, and the plug-in finds its catalogue beside that file.

#include "platform/ClassRegistry.h"

com::LinkedServer quorinLinkedServer(); // defined with the plug-in's entry points (QUORIN_COM_SERVER)

namespace {
const bool plugInLinked = [] {
    com::ClassRegistry::linkServer(QStringLiteral(QUORIN_PLUGIN_LIB), quorinLinkedServer());
    return true;
}();
} // namespace
