#pragma once

// Classes of the plug-in library that other libraries and the tests use directly.
#define QUORIN_PLUGIN_EXPORT __attribute__((visibility("default")))
