#pragma once

#include <cstdint>

// Errors of the host's element bases, container base and standards.
inline constexpr int32_t HOST_E_ADD = int32_t(0x8004A2C3);
inline constexpr int32_t HOST_E_NOTCHILD = int32_t(0x8004A2F1);
inline constexpr int32_t HOST_E_BADPARENT = int32_t(0x8004A2F2);
inline constexpr int32_t HOST_E_LOAD_FIRST = int32_t(0x8004A2C0);
inline constexpr int32_t HOST_E_LOAD_LAST = int32_t(0x8004A2C2);
// The three load errors: not an element of the expected name; content missing or wrong; an element
// (a child, a configuration, limits or result to load into) that is not there or cannot be created.
inline constexpr int32_t HOST_E_LOAD_ELEMENT = int32_t(0x8004A2C0);
inline constexpr int32_t HOST_E_LOAD_CONTENT = int32_t(0x8004A2C1);
inline constexpr int32_t HOST_E_LOAD_CREATE = int32_t(0x8004A2C2);
inline constexpr int32_t HOST_E_WRONGTAG = int32_t(0x8004A2C8);
inline constexpr int32_t HOST_E_SAVE = int32_t(0x8004A2CD);
