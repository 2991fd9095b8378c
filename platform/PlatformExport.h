#pragma once

#if defined(QUORIN_PLATFORM_BUILD)
#define PLATFORM_EXPORT __attribute__((visibility("default")))
#else
#define PLATFORM_EXPORT __attribute__((visibility("default")))
#endif
// Interfaces must keep default visibility so their type information is shared across libraries.
#define QUORIN_INTERFACE_VISIBILITY __attribute__((visibility("default")))
// Entry points a host looks up by name.
#define QUORIN_EXPORT extern "C" __attribute__((visibility("default")))
