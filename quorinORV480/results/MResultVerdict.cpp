#include "MResultVerdict.h"

#include "CMeasurement.h"
#include "CResultData.h"
#include "CResultTestGroup.h"
#include "ResultErrors.h"
#include "hostapi/IResultOutcome.h"
#include "hostapi/ITestContainer.h"
#include "hostapi/ITestElement.h"
#include "quorinORV480/config/CModuleSetup.h"

namespace MResultVerdict {

bool Performed(const Ptr<IResultData>& result)
{
    if (!result) return false;
    return com::valueOr("MResultVerdict::Performed", false, [&] {
        if (const Ptr<CResultData> data = result.query<CResultData>()) return data->Performed();
        if (const Ptr<CResultTestGroup> group = result.query<CResultTestGroup>()) return group->Performed();
        return result->Status() != resstatus::NotPerformed;
    });
}

bool PerformedAtOrBelow(const Ptr<ITestElement>& element)
{
    if (!element) return false;
    if (Performed(com::valueOr("MResultVerdict::PerformedAtOrBelow/Result", Ptr<IResultData>(), [&] { return element->Result(); })))
        return true;
    const Ptr<ITestContainer> container = element.query<ITestContainer>();
    if (!container) return false;
    const QList<Ptr<ITestElement>> children
        = com::valueOr("MResultVerdict::PerformedAtOrBelow/NewEnum", QList<Ptr<ITestElement>>(), [&] { return container->NewEnum(); });
    for (const Ptr<ITestElement>& child : children)
        if (PerformedAtOrBelow(child)) return true;
    return false;
}

Verdict Of(const Ptr<ITestElement>& element)
{
    const Ptr<IResultData> result
        = element ? com::valueOr("MResultVerdict::Of/Result", Ptr<IResultData>(), [&] { return element->Result(); }) : Ptr<IResultData>();
    if (!result) return Verdict::NotPerformed;
    const int32_t status = com::valueOr("MResultVerdict::Of/Status", int32_t(resstatus::NotPerformed), [&] { return result->Status(); });
    if (status == resstatus::Passed) return Verdict::Passed;
    if (status == resstatus::Failed) return Verdict::Failed;
    if (status == resstatus::NotApplicable) return Verdict::NotApplicable;
    int32_t outcome = resoutcome::Complete;
    com::skip("MResultVerdict::Of/Outcome", [&] {
        if (const Ptr<IResultOutcome> o = result.query<IResultOutcome>()) outcome = o->Outcome();
    });
    switch (outcome) {
    case resoutcome::Stopped: return Verdict::Stopped;
    case resoutcome::AnalyzerError: return Verdict::AnalyzerError;
    case resoutcome::NoReading: return Verdict::NoReading;
    case resoutcome::Incomplete: return Verdict::Incomplete;
    case resoutcome::Aborted: return Verdict::Aborted;
    case resoutcome::Discarded: return Verdict::Discarded;
    case resoutcome::NotOpened: return Verdict::NotOpened;
    case resoutcome::NotApplicable: return Verdict::NotApplicable;
    default: break;
    }
    return PerformedAtOrBelow(element) ? Verdict::NotJudged : Verdict::NotPerformed;
}

int32_t IndicatorCode(Verdict verdict)
{
    switch (verdict) {
    case Verdict::Passed: return 1;
    case Verdict::Failed: return 2;
    case Verdict::NotApplicable: return 3;
    case Verdict::NotJudged: return 4;
    case Verdict::Stopped:
    case Verdict::Aborted: return 5;
    case Verdict::AnalyzerError:
    case Verdict::NoReading:
    case Verdict::Incomplete:
    case Verdict::Discarded:
    case Verdict::NotOpened: return 6;
    case Verdict::NotPerformed: break;
    }
    return 0;
}

QString Word(Verdict verdict)
{
    switch (IndicatorCode(verdict)) {
    case 1: return QStringLiteral("PASSED");
    case 2: return QStringLiteral("FAILED");
    case 3: return QStringLiteral("NOT APPLICABLE");
    case 4: return QStringLiteral("NOT JUDGED");
    case 5: return QStringLiteral("STOPPED");
    case 6: return QStringLiteral("INCOMPLETE");
    default: return QStringLiteral("NOT PERFORMED");
    }
}

} // namespace MResultVerdict
