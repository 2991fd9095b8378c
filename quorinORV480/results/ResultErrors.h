#pragma once

#include "platform/HResult.h"

// The host error numbers with which results and measurements report a failed load or save.
namespace reserr {
inline constexpr com::HRESULT ResultLoad = com::HRESULT(0x8004A3EB);
inline constexpr com::HRESULT ResultSave = com::HRESULT(0x8004A3EC);
inline constexpr com::HRESULT MeasurementLoad = com::HRESULT(0x8004A3FF);
inline constexpr com::HRESULT MeasurementSave = com::HRESULT(0x8004A400);
} // namespace reserr

// Result status shared by measurements and results.
namespace resstatus {
inline constexpr int32_t NotPerformed = 0;
inline constexpr int32_t Passed = 1;
inline constexpr int32_t Failed = 2;
inline constexpr int32_t NotApplicable = 3;
} // namespace resstatus
