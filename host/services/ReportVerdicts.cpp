/*
 * Turns the status, flags and outcome that a result and its measurements carry into report
 * verdicts, without comparing a value with a limit. ofResult settles a test from its status and
 * outcome where these suffice; otherwise it marks the readings with ofMeasurement and merges them
 * through combine. The functions keep no state between calls. A failure outranks the way a run
 * ended, both within one test and across several.
 */
#include "ReportVerdicts.h"

#include "hostapi/IMeasurement.h"
#include "hostapi/IResultData.h"
#include "hostapi/IResultOutcome.h"

using report::RowMark;
using report::Verdict;

RowMark ReportVerdicts::ofMeasurement(const Ptr<IMeasurement>& measurement)
{
    RowMark mark;
    if (!measurement) return mark;
    const QString flags = measurement->Flags();
    const int32_t status = measurement->Status();
    mark.failed = status == 2;
    // "N" is tested before "O", so a reading flagged with both is not measured. Both branches
    // return before the status is mapped; a status of 2 then survives only in failed, as OverRange
    // with failed set.
    if (flags.contains(QLatin1Char('N'))) {
        mark.verdict = Verdict::NotMeasured;
        return mark;
    }
    if (flags.contains(QLatin1Char('O'))) {
        mark.verdict = Verdict::OverRange;
        return mark;
    }
    const QVariant value = measurement->Value();
    if (value.metaType().id() == QMetaType::QString && value.toString().trimmed().isEmpty()) {
        // A row without a reading must not look failed because of a status of 2 left on it.
        mark.failed = false;
        return mark;
    }
    switch (status) {
    case 1: mark.verdict = Verdict::Pass; break;
    case 2: mark.verdict = Verdict::Fail; break;
    case 3: mark.verdict = Verdict::NotApplicable; break;
    default: mark.verdict = Verdict::NotJudged; break;
    }
    return mark;
}

int32_t ReportVerdicts::outcomeOf(const Ptr<IResultData>& result, QString* text)
{
    const Ptr<IResultOutcome> outcome = result ? result.query<IResultOutcome>() : Ptr<IResultOutcome>();
    if (!outcome) return resoutcome::Complete;
    if (text) *text = outcome->OutcomeText();
    return outcome->Outcome();
}

Verdict ReportVerdicts::ofResult(const Ptr<IResultData>& result, QString* outcomeText)
{
    if (!result) return Verdict::None;
    const int32_t status = result->Status();
    // Fetched before the failure check, so that outcomeText is filled for a failed test too.
    const int32_t outcome = outcomeOf(result, outcomeText);
    if (status == 2) return Verdict::Fail;
    switch (outcome) {
    case resoutcome::Stopped: return Verdict::Stopped;
    case resoutcome::AnalyzerError: return Verdict::AnalyzerError;
    case resoutcome::NoReading: return Verdict::NotMeasured;
    case resoutcome::Incomplete: return Verdict::Incomplete;
    // Nothing was measured: the run did not test the device.
    case resoutcome::NotOpened: return Verdict::Incomplete;
    // The reading the operator discarded stands with its own verdict; the test lacks one.
    case resoutcome::Discarded: return Verdict::Incomplete;
    default: break;
    }
    if (status == 1) return Verdict::Pass;
    if (status == 3) return Verdict::NotApplicable;
    // Not complete: what its readings say.
    QList<Verdict> readings;
    const int32_t count = result->MeasurementCount();
    for (int32_t i = 1; i <= count; ++i) {
        const Ptr<IMeasurement> m = result->Measurement(QVariant(i));
        const RowMark mark = ofMeasurement(m);
        // A null measurement is skipped here as well, so m can be used below.
        if (mark.verdict == Verdict::None) continue;
        // Over range is how a reading reads; how it was judged is its status.
        if (mark.verdict == Verdict::OverRange)
            readings << (mark.failed ? Verdict::Fail : m->Status() == 1 ? Verdict::Pass : Verdict::NotJudged);
        else readings << mark.verdict;
    }
    if (readings.isEmpty()) return Verdict::NotPerformed;
    const Verdict v = combine(readings);
    // Passed readings cannot make an unfinished test pass: Pass and Pass combine to Pass and
    // become Incomplete, while Pass and NotJudged stay NotJudged.
    return v == Verdict::Pass || v == Verdict::NotApplicable ? Verdict::Incomplete : v;
}

Verdict ReportVerdicts::combine(const QList<Verdict>& verdicts)
{
    // One slot per verdict, indexed by its enum value: Incomplete has to remain the highest value.
    bool any[int(Verdict::Incomplete) + 1] = {};
    for (Verdict v : verdicts) any[int(v)] = true;
    auto has = [&](Verdict v) { return any[int(v)]; };
    if (has(Verdict::Fail)) return Verdict::Fail;
    if (has(Verdict::Stopped)) return Verdict::Stopped;
    if (has(Verdict::AnalyzerError)) return Verdict::AnalyzerError;
    if (has(Verdict::Incomplete) || has(Verdict::NotMeasured)) return Verdict::Incomplete;
    const bool ran = has(Verdict::NotJudged) || has(Verdict::Pass) || has(Verdict::OverRange) || has(Verdict::NotApplicable);
    if (has(Verdict::NotPerformed)) return ran ? Verdict::Incomplete : Verdict::NotPerformed;
    if (has(Verdict::NotJudged)) return Verdict::NotJudged;
    if (has(Verdict::Pass) || has(Verdict::OverRange)) return Verdict::Pass;
    if (has(Verdict::NotApplicable)) return Verdict::NotApplicable;
    return Verdict::None;
}
