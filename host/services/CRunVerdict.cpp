/*
 * Maps the verdict RunVerdict reaches for the elements, the chosen standards and the run state to
 * a TGRESULT number.
 */
#include "CRunVerdict.h"

#include "RunVerdict.h"
#include "hostapi/ITgStatus.h"

int32_t CRunVerdict::StatusCode(const QList<Ptr<ITestElement>>& elements, const Ptr<IStandards>& chosen, int32_t runState)
{
    using report::Verdict;
    switch (RunVerdict(elements, chosen, {runState, QString()}).verdict()) {
    case Verdict::Pass: return TGRESULT_PASSED;
    case Verdict::Fail: return TGRESULT_FAILED;
    case Verdict::NotApplicable: return TGRESULT_NOT_APPLICABLE;
    case Verdict::NotJudged: return TGRESULT_NOT_JUDGED;
    case Verdict::Stopped: return TGRESULT_STOPPED;
    // The caller cannot tell these four apart: each comes out as incomplete.
    case Verdict::AnalyzerError:
    case Verdict::NotMeasured:
    case Verdict::OverRange:
    case Verdict::Incomplete: return TGRESULT_INCOMPLETE;
    // Leaving by break gives these the same number as a verdict without a case.
    case Verdict::None:
    case Verdict::NotPerformed: break;
    }
    return TGRESULT_NONE;
}
