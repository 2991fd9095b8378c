#pragma once

// A test that yields one reading per applied-part module, class or lead in a run (the lead tests
// 901-999, 1301-1599, 1901-1999 and the sub-tests 1020, 1030, 1050). The sequencer calls RunTest
// once per reading with the instance it measures (the run state's MeasuredInstance: leads,
// modules, pass); in all-leads mode its MultiLeadWalk places each reading among the module's lead
// rows, with run cursors it keeps from one call to the next.

#include "MultiLeadWalk.h"
#include "TestElementBase.h"
#include "quorinORV480/base/ClassInterface.h"

#include <QList>

class CResultData;
class IHostTestElement;
class CMeasurement;
class CModule;
class CModuleSetup;
class _COrvTestResult;

class CTestMulti : public TestElementBase<CTestMulti, IHostTestElement> {
    QUORIN_CLASS_INTERFACE("{9C3A1D57-0E84-4F26-B5A9-7D2E6C4B8F13}")
public:
    static const QString& ClassName();

    CTestMulti();
    ~CTestMulti() override;

    // A request to put the run cursors back to their start values at the next run.
    bool ResetTheVariables() const { return m_resetTheVariables; }
    void setResetTheVariables(bool value) { m_resetTheVariables = value; }
    int32_t SummaryMode() const { return m_summaryMode; }
    void CopyFrom(const Ptr<CTestMulti>& source);
    // A new empty result in the test's unit and summary mode.
    void CreateResult() override;

    // Where the walk over the run's modules and leads stands between two readings.
    using RunCursors = MultiLeadWalk::Cursors;
    int32_t LeadCursor() const { return m_walk.cursors().leadCursor; }
    Ptr<CModuleSetup> DoneModules() const { return m_walk.cursors().doneModules; }
    bool LeadsPending() const { return m_walk.cursors().leadsPending; }
    int32_t ModuleCursor() const { return m_walk.cursors().moduleCursor; }
    int32_t GroupPos() const { return m_walk.cursors().groupPos; }
    int32_t GroupID() const { return m_walk.cursors().groupId; }

    using Measurements = MultiLeadWalk::Measurements;
    // The one reading of 1020, 1030 and 1050: "::ST" and the suffix. Nothing when the reading was
    // not performed; an aborted reading raises the plug-in's abort error.
    Ptr<CMeasurement> CreateSingleMeasurement(const Ptr<_COrvTestResult>& result, const Ptr<ITestSetup>& testSetup);
    // The total-leakage reading of the modules the instance measures: "::" cls "_TOT::" cls sfx.
    Measurements CreateTotalMeasurement(const Ptr<_COrvTestResult>& result, const Ptr<CAutoRunSetup>& setup);
    // The rows of one reading: allLeads 0 one row per module the instance measures (B modules of
    // 1301-1399 merged into one class row); otherwise the rows of one lead of the module at
    // modulePos of modules (a header row first at lead cursor 1).
    Measurements CreateModuleMeasurements(const Ptr<_COrvTestResult>& result, const Ptr<CAutoRunSetup>& setup, int32_t leadNo,
        int32_t leadCursor, int32_t modulePos, int32_t allLeads, bool leadRows, const QString& posTag, int32_t memberPos,
        const Ptr<CModuleSetup>& modules, const QString& idText, bool bothWays);
    // One row of a multi test; Nothing when a group above refuses the module.
    Ptr<CMeasurement> CreateModuleMeasurement(const Ptr<CModule>& module, const Ptr<_COrvTestResult>& result,
        const Ptr<CAutoRunSetup>& setup, bool header, int32_t instance, const QString& descText, const QString& leadText,
        const QString& classText, const QString& tag, bool bothWays, bool classOnly);

    // IAutoTest
    bool IsGroup() override { return false; }
    int32_t ChildCount() override { return 0; }
    Ptr<_COrvSafetyTest> SafetyTest() override { return m_safetyTest; }
    // One reading (more when the operator repeats it), attributed, asked about, stored and shown;
    // the result is judged once it holds as many measurements as the run needs. A reading that
    // does not come (the analyzer's error, a stop, no reading) advances the walk all the same and
    // is filed as not measured, with how it ended in the result's outcome. Errors end the call
    // silently: a stop reaches the run through the window's and the session's stop flags.
    void RunTest(const Ptr<CAutoRunSetup>& setup) override;
    void ResetResult(int32_t mode) override;
    void Initialize(int32_t testId, int32_t id, const com::Unknown& config) override;
    void ResetLimits() override;

    // ITestElement
    using TestElementBase::Initialize;

private:
    struct RunCall;
    void runTest(RunCall& call);
    // Whether an error that ends a RunTest call ends the whole run (it passes on) rather than
    // the call alone.
    static bool endsTheRun(const com::Error& e);
    // The error a reply that never came raises (a silent analyzer, a port gone).
    static bool isNoReply(const com::Error& e);
    bool failedAlready(const Ptr<CMeasurement>& m) const;
    // Files the attempt's rows in the result.
    void storeMeasurements(RunCall& call);
    // Notes how the reading ended in the result (made when there is none).
    void noteOutcome(RunCall& call, int32_t outcome, const QString& text);
    // Judges the result and shows it: in the test guide's list and to the host.
    void publish(RunCall& call);
    // The result's status from its rows (a failure whenever one failed; passed only with every
    // row of the run there, judged and passed), and its walk incomplete while rows are missing.
    void judgeResult(const Ptr<CResultData>& result);
    // Whether the builders file rows for the reading: an aborted one raises the plug-in's abort
    // error, one not performed gives none, unless rows without a reading are being filed.
    bool readingToFile(const Ptr<_COrvTestResult>& result) const;
    // While it lives, the measurement builders file rows without a reading ("N", not measured)
    // for a reading that did not come, instead of leaving them out.
    struct FilingNoReading {
        FilingNoReading(CTestMulti& test, bool on) : m_test(test), m_was(test.m_fileNoReading) { test.m_fileNoReading = on; }
        ~FilingNoReading() { m_test.m_fileNoReading = m_was; }
        FilingNoReading(const FilingNoReading&) = delete;
        FilingNoReading& operator=(const FilingNoReading&) = delete;
        CTestMulti& m_test;
        bool m_was;
    };
    void performInWindow(const Ptr<ITestSetup>& testSetup) override;

    Ptr<_COrvSafetyTest> m_safetyTest;
    int32_t m_summaryMode = 1;
    MultiLeadWalk m_walk;
    bool m_resetTheVariables = false;
    bool m_fileNoReading = false;
};
