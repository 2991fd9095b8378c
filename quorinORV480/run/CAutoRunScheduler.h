#pragma once

#include "hostapi/HostTypes.h"
#include "quorinORV480/base/ClassInterface.h"

#include <memory>

class CAutoRunSetup;
class CErrorBuffer;
class IAutoTest;
class IRunner;
class RunContext;

// The entry point of an automatic run: builds (or shares) the run state, picks the runner from
// the group's options, lets the runner walk, and evaluates the group results bottom-up. Returns normally after a run that ended, or that
// the instrument library ended with its own message (the tests' results then keep the figures their readings were judged by); raises the
// plug-in's abort error after a stop, an abort or any other failure (that one shown once, here).
class CAutoRunScheduler : public com::Object<com::IUnknown> {
    QUORIN_CLASS_INTERFACE("{2CC3DF92-9DC0-4637-8412-12EB63D72DA4}")
public:
    // setup: the host's run object (a new run state, on the context of the window the run is
    // played in), or the run state of an outer scheduler (which has its context).
    void Run(const Ptr<IAutoTest>& test, const com::Unknown& setup, const std::shared_ptr<RunContext>& context = nullptr);
    // Stop request of the test guide: 1 stop, 2 abort. Errors are skipped.
    void StopTest(int32_t state);

    Ptr<CAutoRunSetup> runState() const { return mSetup; }
    // The runner the last Run chose from the group's options.
    Ptr<IRunner> runner() const;

private:
    void InitSetup(const com::Unknown& setup, const std::shared_ptr<RunContext>& context);
    void SelectRunner(const Ptr<IAutoTest>& test);
    void HandleRunError(const CErrorBuffer& buffer, const Ptr<IAutoTest>& test);
    // The test's result says that its run ended for that cause, not by the operator's stop.
    void NoteRunEnded(const Ptr<IAutoTest>& test, const QString& cause);
    // The tests at or below that need applied parts the run's device does not have are not
    // applicable, with the cause in their results.
    void MarkTestsWithoutAppliedParts(const Ptr<IAutoTest>& test);
    void FinishGroupResults(const Ptr<IAutoTest>& group);
    void KeepFigures(const Ptr<ITestElement>& element);

    Ptr<CAutoRunSetup> mSetup;
    Ptr<IRunner> mRunner;
};
