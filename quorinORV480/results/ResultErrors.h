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
