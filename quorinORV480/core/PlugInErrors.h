#pragma once

#include <cstdint>

// Error numbers of the plug-in core, its elements and its runs.
namespace plugerr {
// Ends a run after a stop or abort; carries no text and is never shown.
inline constexpr int32_t Abort = int32_t(0x80047349);
// The instrument library's generic error (it has shown its own message) and the operator's abort.
inline constexpr int32_t VtiError = int32_t(0x8004A462);
inline constexpr int32_t VtiUserAbort = int32_t(0x8004A46B);
} // namespace plugerr
