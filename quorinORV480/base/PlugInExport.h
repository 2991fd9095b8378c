#pragma once

// The plug-in library exports its entry points alone (QUORIN_COM_SERVER in PlugInServer.cpp): its
// layers are compiled with hidden visibility, and the programs that use their classes directly (the
// tests, the benchmarks) link the layers themselves (quorin_link_plugin).
// A member of an interface whose visibility is the default (shared with the host) that stays the
// plug-in's own.
#define QUORIN_PLUGIN_LOCAL __attribute__((visibility("hidden")))
