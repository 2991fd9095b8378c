#include "CRunVerdict.h"

#include "RunVerdict.h"

int32_t CRunVerdict::StatusCode(const QList<Ptr<ITestElement>>& elements, const Ptr<IStandards>& chosen, int32_t runState)
{
    using report::Verdict;
    switch (RunVerdict(elements, chosen, {runState, QString()}).verdict()) {
    case Verdict::Pass: return 1;
    case Verdict::Fail: return 2;
    case Verdict::NotApplicable: return 3;
    case Verdict::NotJudged: return 4;
    case Verdict::Stopped: return 5;
    case Verdict::AnalyzerError:
    case Verdict::NotMeasured:
    case Verdict::OverRange:
    case Verdict::Incomplete: return 6;
    case Verdict::None:
    case Verdict::NotPerformed: break;
    }
    return 0;
}
