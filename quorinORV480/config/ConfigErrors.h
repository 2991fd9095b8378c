#pragma once

#include "quorinORV480/base/PlugInErrors.h"

#include <cstdint>

// The host error numbers of the configuration model's load and save (in the plug-in's error table).
namespace cfgerr {
using plugerr::ElementNotCreated;
using plugerr::ModuleIdMissing;
using plugerr::ModuleOutOfRange;
using plugerr::WrongElement;
using plugerr::WrongLimitTag;

// Kinds of the first raise of an own error.
inline constexpr int32_t KindModel = 1; // module setup, module, limit data
inline constexpr int32_t KindOptionSet = 2;
inline constexpr int32_t KindConfiguration = 3;
} // namespace cfgerr
