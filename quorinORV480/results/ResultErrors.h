#pragma once

#include "quorinORV480/base/PlugInErrors.h"

#include <cstdint>

// The host error numbers with which results and measurements report a failed load or save (in the
// plug-in's error table).
namespace reserr {
using plugerr::MeasurementLoad;
using plugerr::MeasurementSave;
using plugerr::ResultLoad;
using plugerr::ResultSave;
} // namespace reserr

// Result status shared by measurements and results.
namespace resstatus {
inline constexpr int32_t NotPerformed = 0;
inline constexpr int32_t Passed = 1;
inline constexpr int32_t Failed = 2;
inline constexpr int32_t NotApplicable = 3;
} // namespace resstatus
