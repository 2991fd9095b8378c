#pragma once

#include "HostTypes.h"

// How the run of a result ended, beside its status. A result that holds readings but did not
// complete (the operator stopped, the analyzer failed, no reading came) says so here, so that the
// host's window, document and report can say it too. Implemented by the plug-in's results; the
// host asks for it with query<IResultOutcome>() and treats a result without it as complete.
class QUORIN_INTERFACE_VISIBILITY IResultOutcome : public com::IUnknown {
public:
    COM_INTERFACE_ID("{5D0C8E3A-7B41-4F2E-9A63-1C8B7E2D4F90}")
    // One of the resoutcome values below.
    virtual int32_t Outcome() = 0;
    // What the operator should read about it: the analyzer's error text, the test that was
    // stopped; empty for a complete result.
    virtual QString OutcomeText() = 0;
};

namespace resoutcome {
// The run reached every reading it was asked for (or never started).
inline constexpr int32_t Complete = 0;
// The operator stopped the run during or before this result's readings.
inline constexpr int32_t Stopped = 1;
// The analyzer failed or did not answer (communication error, error reply).
inline constexpr int32_t AnalyzerError = 2;
// The test ran and ended without a reading (no reading in the reply, reading discarded).
inline constexpr int32_t NoReading = 3;
// Some readings were taken, others were not (a walk that ended early for another reason).
inline constexpr int32_t Incomplete = 4;
// The operator aborted the run (the test guide's abort question, answered Yes). The readings
// taken are kept with their verdicts; the run is not passed.
inline constexpr int32_t Aborted = 5;
// The operator discarded a reading at the halt-on-failure prompt. The reading is kept with its
// verdict, marked so; the run is not passed.
inline constexpr int32_t Discarded = 6;
// The session with the analyzer never opened (no answer, an error reply, a ground fault): nothing
// was measured. The text is the analyzer's or the connection's own.
inline constexpr int32_t NotOpened = 7;
// The test does not apply to the device under test (a test of applied parts on a device without
// any); the text says why.
inline constexpr int32_t NotApplicable = 8;
} // namespace resoutcome
