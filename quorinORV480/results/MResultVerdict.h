#pragma once

#include "hostapi/HostTypes.h"

// Whether a result or the results below an element ran (the verdicts themselves are the host's:
// IRunVerdict).
namespace MResultVerdict {

// Whether the result's test ran: it passed or failed, holds readings, or its run did not
// complete. Another plug-in's result ran when its status is not 0.
bool Performed(const Ptr<IResultData>& result);
// Whether the element's own result or a result below it ran.
bool PerformedAtOrBelow(const Ptr<ITestElement>& element);
} // namespace MResultVerdict
