#pragma once

// The state of one automatic run (one Play of the test guide), shared by nested schedulers, the
// runners, the sequencer and every test's RunTest: the run object, the window's run context (the
// module setup, the stop flag, the lead reset, the calibration), the current module selection,
// the reading about to be taken, the stop state, the once-per-run flags, and the operator prompts
// of a run.

#include "hostapi/HostTypes.h"
#include "hostapi/IStandards.h"
#include "hostapi/ITestSetup.h"
#include "quorinORV480/base/ClassInterface.h"
#include "quorinORV480/config/CModuleSetup.h"
#include "quorinORV480/core/MeasuredInstance.h"
#include "quorinORV480/results/CMeasurement.h"

#include <memory>
#include <optional>

class IAutoTest;
class RunContext;

class CAutoRunSetup : public com::Object<com::IUnknown> {
    QUORIN_CLASS_INTERFACE("{6F1B0A52-3C8D-4E6F-9A27-1B4C5D6E7F80}")
public:
    CAutoRunSetup();
    ~CAutoRunSetup() override;

    // The reading about to be taken: written by the sequencer, read by the test it calls.
    MeasuredInstance Instance;
    // 0 while the run may go on; 1 stop, 2 abort.
    int32_t State = 0;
    // Set by the module-separate runners before their module passes.
    bool UseSeperateModules = false;
    // The once-per-run insulation tests of the applied parts (test codes 4, 7 and 5) have run;
    // cleared when a runner starts its walk.
    bool DoneIRAppl = false;
    bool DoneIRAppl2N = false;
    bool DoneIRMap = false;

    // Takes the run object and the run context of the window the run is played in, and selects
    // all modules of its working module setup. Without a context the run cannot start.
    void Initialize(const Ptr<ITestSetup>& testSetup, const std::shared_ptr<RunContext>& context);

    Ptr<ITestSetup> TestSetup() const { return m_testSetup; }
    // The window's run context (a run state not yet initialised has one of its own).
    RunContext& Context() const { return *m_context; }
    // The working module setup of the run context.
    Ptr<CModuleSetup> Modules() const;
    Ptr<CModuleSetup> SelectedModules() const { return m_selected; }
    // The module count of the run's module setup; 0 without one.
    int32_t ModuleCount() const;
    // The 1-based position of the current module in the sequencer's by-class order.
    int32_t ModuleNumber() const { return m_moduleNumber; }
    void setModuleNumber(int32_t value) { m_moduleNumber = value; }

    // The selection becomes all modules of the run's module setup.
    void SelectAllModules();
    // The selection becomes exactly these module objects, under their own IDs.
    void UpdateModuleSelection(const Ptr<CModuleSetup>& modules);

    // Whether the test runs with the modules: removes from the collection (the selection when
    // Nothing is given) every module that the test may not use. A test not selected by the run
    // object never applies; a group without children neither.
    bool IsApplicable(const Ptr<IAutoTest>& test, const Ptr<CModuleSetup>& modules);
    // Whether an applicable single test at or below the test has one of the test codes (any
    // code when none are given).
    bool HasTests(const Ptr<IAutoTest>& test, const Ptr<CModuleSetup>& modules, const std::optional<QList<int32_t>>& codes);

    // The operator's answers to a failed measurement.
    enum HaltAnswer : int32_t { HaltSave = 0, HaltDiscard = 1, HaltRepeat = 2, HaltStop = 3 };
    // The operator's answer to a failed measurement: save and continue, discard and continue,
    // repeat, stop. Asks only when the nearest test group above the test halts on failure and
    // the operator has not chosen to use an answer on all later tests; any error answers save.
    int32_t HaltOnFailure(const Ptr<ITestElement>& test, const Ptr<CMeasurement>& measurement);
    // Asks the operator to connect the applied part; a cancel stops the run (state 1, the
    // session's stop flag, the run context's stop flag) with the plug-in's abort error.
    void ShowLeadConnectForm(int16_t firstLead);
    // Asks the operator to calibrate the test lead unless the run context says it is calibrated;
    // errors are skipped.
    void ShowCalibrationForm();

private:
    // Removes the modules that the groups from the test upwards refuse; true when one remains.
    static bool filterModules(const Ptr<IAutoTest>& test, const Ptr<CModuleSetup>& modules);

    Ptr<ITestSetup> m_testSetup;
    std::shared_ptr<RunContext> m_context;
    Ptr<CModuleSetup> m_selected;
    int32_t m_moduleNumber = 0;
    bool m_useOnAll = false;
};
