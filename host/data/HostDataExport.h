#pragma once

// Classes and functions of the host's data objects that the host program and the tests use
// directly (beyond the interfaces) keep default visibility.
#define HOSTDATA_EXPORT __attribute__((visibility("default")))
