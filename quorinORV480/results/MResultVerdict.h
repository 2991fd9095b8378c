#pragma once

#include "hostapi/HostTypes.h"

// What the result of an element says to the technician, read from its status and how its run
// ended: passed, failed, not applicable, not judged (it ran, nothing failed, and a reading has no
// limit in the chosen standards), stopped, analyzer error, no reading, incomplete, aborted or
// discarded by the operator, a session that did not open, or not performed.
namespace MResultVerdict {

enum class Verdict {
    NotPerformed,
    Passed,
    Failed,
    NotApplicable,
    NotJudged,
    Stopped,
    AnalyzerError,
    NoReading,
    Incomplete,
    Aborted,
    Discarded,
    NotOpened
};

// Whether the result's test ran: it passed or failed, holds readings, or its run did not
// complete. Another plug-in's result ran when its status is not 0.
bool Performed(const Ptr<IResultData>& result);
// Whether the element's own result or a result below it ran.
bool PerformedAtOrBelow(const Ptr<ITestElement>& element);
// The verdict of the element's result (NotPerformed without one).
Verdict Of(const Ptr<ITestElement>& element);
// The indicator code of the test guide's toolbar for a verdict: 0 nothing, 1 passed, 2 failed,
// 3 not applicable, 4 not judged, 5 stopped or aborted, 6 did not complete (analyzer error, no
// reading, incomplete, a reading discarded, a session that did not open).
int32_t IndicatorCode(Verdict verdict);
// The verdict as the technician reads it at the end of a run: "PASSED", "FAILED", "NOT
// APPLICABLE", "NOT JUDGED", "STOPPED" (also aborted), "INCOMPLETE" (a run that did not complete),
// "NOT PERFORMED".
QString Word(Verdict verdict);

} // namespace MResultVerdict
