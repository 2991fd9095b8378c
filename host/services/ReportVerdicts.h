#pragma once

#include "ReportModel.h"
#include "hostapi/HostTypes.h"
#include "platform/PlatformExport.h"

// The verdicts the report prints, read from what the plug-ins' results expose to the host: a
// measurement's status (0 not judged, 1 passed, 2 failed, 3 not applicable) and flags ("O" over
// range, "N" not taken), a result's status and how its run ended (IResultOutcome; a result
// without it counts as complete).
class PLATFORM_EXPORT ReportVerdicts {
public:
    // A reading: NOT MEASURED for "N", OVER RANGE for "O" (failed when it failed a limit), else by
    // its status. A row that holds no reading (a module's heading among its leads: a blank text)
    // has none.
    static report::RowMark ofMeasurement(const Ptr<IMeasurement>& measurement);
    // A test by its result alone: FAIL before anything else, then how its run ended (stopped,
    // analyzer error, no reading, incomplete), then its status; a result that is not complete
    // without failing is NOT JUDGED or INCOMPLETE by its readings, NOT PERFORMED without any.
    // Nothing without a result. outcomeText receives the result's text on how its run ended.
    static report::Verdict ofResult(const Ptr<IResultData>& result, QString* outcomeText = nullptr);
    // How the run of a result ended (resoutcome), Complete for a result that does not say.
    static int32_t outcomeOf(const Ptr<IResultData>& result, QString* text = nullptr);
    // The verdict of several tests together: FAIL, STOPPED, ANALYZER ERROR, INCOMPLETE (a reading
    // or a test missing beside others that ran), NOT JUDGED, PASS, NOT APPLICABLE, the first that
    // any of them has, in that order; NOT PERFORMED when none ran; None for none at all.
    static report::Verdict combine(const QList<report::Verdict>& verdicts);
};
