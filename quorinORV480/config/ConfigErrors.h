#pragma once

#include <cstdint>

// The host error numbers of the configuration model's load and save members.
namespace cfgerr {
// A wrapper element of the wrong name or plug-in id (module setup).
inline constexpr int32_t WrongElement = int32_t(0x8004A3C2);
// The document gave no element.
inline constexpr int32_t ElementNotCreated = int32_t(0x8004A3C3);
// A module without its ID.
inline constexpr int32_t ModuleIdMissing = int32_t(0x8004A3C4);
// Limit data given an element that is not "ExpectedResult".
inline constexpr int32_t WrongLimitTag = int32_t(0x8004A4EE);

// Kinds of the first raise of an own error.
inline constexpr int32_t KindModel = 1;       // module setup, module, limit data
inline constexpr int32_t KindOptionSet = 2;
inline constexpr int32_t KindConfiguration = 3;
} // namespace cfgerr
