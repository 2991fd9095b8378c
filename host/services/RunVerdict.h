#pragma once

#include "ReportModel.h"
#include "hostapi/HostTypes.h"
#include "platform/PlatformExport.h"

#include <QStringList>

// The verdict of a run, computed in this one place for everything that says it: the terminal's
// last line and the exit status of `run`, the report's overall verdict and its headings, and the
// plug-ins' test-guide windows (through the host's run-verdict service, IRunVerdict).
//
// A reading is judged by the figures its result keeps (IResultFigures; a result without them, of
// an earlier version's document, by its element's limits for the chosen standards), through each
// standard's own Evaluate: never by a status stored beside it, except an operator's verdict
// (value type 3), which is the person's. A test's verdict comes from its readings and how its run
// ended (IResultOutcome), a group's from its tests, the run's from its top elements and how the
// run was left: the readings a result holds decide, not the statuses the elements stored.
class PLATFORM_EXPORT RunVerdict {
public:
    // A reading: what its row shows (PASS, FAIL, NOT JUDGED, OVER RANGE, NOT MEASURED; None for a
    // row that holds no reading, such as the heading of a module's leads) and what it counts as
    // (Pass, Fail, NotJudged, NotMeasured, NotApplicable): an over-range reading counts as what
    // the figures made of it, a reading of a row that also misses one fails when its value does,
    // a reading the operator discarded (flag "D") shows its verdict and counts as not measured.
    struct Reading {
        report::Verdict shown = report::Verdict::None;
        report::Verdict counts = report::Verdict::None;
        // The names of the standards that passed or failed it.
        QStringList judgedBy;
        // Why a standard that holds figures for it could not judge it (IStandardJudgement), when
        // none did.
        QString reason;
    };
    // How the run was left, from its record: the run state the last element left (RUN_STOPPED by
    // the operator, RUN_ABORTED; -1 not recorded) and an error that ended it.
    struct Ending {
        int32_t state = -1;
        QString error;
    };

    // Judges the results of the elements (with everything below them) and how the run ended.
    // chosen: the standards the run was to judge by, for results that keep no figures; Nothing
    // lets such a result be judged by every standard of its element.
    RunVerdict(const QList<Ptr<ITestElement>>& elements, const Ptr<IStandards>& chosen, const Ending& ending);

    // PASSED, FAILED, STOPPED, INCOMPLETE (analyzer error, readings or tests missing), NOT JUDGED,
    // NOT APPLICABLE (no test applied to the device), NOT PERFORMED (nothing ran).
    report::Verdict verdict() const { return m_verdict; }
    QString word() const { return report::runVerdictWord(m_verdict); }
    // The word with what it rests on: the failed readings, the stopped or incomplete tests, the
    // readings nothing judged.
    QString line() const;
    // 0 PASSED; 3 NOT JUDGED; 4 NOT APPLICABLE; 1 every other verdict.
    int exitStatus() const;
    // The standards that judged a reading of the run, in the order met: a standard that judged
    // nothing is not among them.
    QStringList judgingStandards() const { return m_judging; }
    // The operator stopped or aborted the run, and neither the analyzer nor an error did.
    bool stoppedByOperator() const { return m_stoppedByOperator; }

    // The figures a result's readings are judged by: those the result keeps, or else copies of the
    // element's standards that chosen names (all of them for a chosen Nothing).
    static Ptr<IStandards> figuresOf(const Ptr<ITestElement>& element, const Ptr<IStandards>& chosen);
    // Whether the result's test ran: it holds a reading, its run did not complete, or (another
    // plug-in's result without readings) its status is not 0.
    static bool ran(const Ptr<IResultData>& result);
    static Reading ofReading(const Ptr<IMeasurement>& measurement, const Ptr<IStandards>& figures);
    // The value a standard's Evaluate judges for the reading: "OL" beyond the analyzer's range
    // (flag "O"), the number as a Single, nothing for a reading that holds none or no number.
    static QVariant judgedValue(const Ptr<IMeasurement>& measurement);
    // An element by its result and the results below it, as in the run.
    static report::Verdict ofElement(const Ptr<ITestElement>& element, const Ptr<IStandards>& chosen);
    // The words for how a result's run ended ("analyzer error"); empty for a complete one.
    static QString outcomeName(int32_t outcome);
    // How the run of a result ended (resoutcome), Complete for a result that does not say.
    static int32_t outcomeOf(const Ptr<IResultData>& result, QString* text = nullptr);
    // The verdict of several together: FAIL, STOPPED, ANALYZER ERROR, INCOMPLETE (a reading or a
    // test missing beside others that ran), NOT JUDGED, PASS, NOT APPLICABLE, the first that any of
    // them has, in that order; NOT PERFORMED when none ran; None for none at all.
    static report::Verdict combine(const QList<report::Verdict>& verdicts);

private:
    struct Named;
    // The line before it is made one line.
    QString text() const;
    // A reading as its figures judge it, whoever kept or discarded it.
    static Reading judgedReading(const Ptr<IMeasurement>& measurement, const Ptr<IStandards>& figures);
    static report::Verdict judge(const Ptr<ITestElement>& element, const Ptr<IStandards>& chosen, Named* named);
    static report::Verdict judgeTest(const Ptr<ITestElement>& element, const Ptr<IStandards>& chosen, Named* named);

    report::Verdict m_verdict = report::Verdict::None;
    bool m_stoppedByOperator = false;
    QString m_error;
    QStringList m_failed; // "test key"
    QStringList m_stopped; // "test: text"
    QStringList m_incomplete; // "test: how: text"
    QStringList m_notPerformed; // "test"
    QStringList m_unjudged; // "test key"
    QStringList m_undecided; // "test key (why)"
    QStringList m_judging;
};
