#pragma once

// The slot of the process's instrument session (at most one). It sits below the model so that
// limits and results can ask whether a run has a session, and whether it was stopped, without
// knowing the elements that open and close it (core/MGlobalVTI).

#include "hostapi/HostTypes.h"

class _COrvVti;

namespace MGlobalVTI {

// The open session, or Nothing.
Ptr<_COrvVti> GetVti();

// Puts a session in place without connecting it (tools and tests that open it themselves);
// Nothing drops the current one without closing it.
void SetVti(const Ptr<_COrvVti>& session);

} // namespace MGlobalVTI
