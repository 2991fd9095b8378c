#pragma once

#include "HostTypes.h"
#include "IMtiData.h"

// How a reading came out.
enum MtiReadingState : int32_t { MTI_NOT_PERFORMED = 0, MTI_COMPLETED = 1, MTI_ABORTED = 2, MTI_OVER_RANGE = 3 };

// The answers an instrument library's operator prompts (its power-change and no-resistance
// windows) take: the result codes an operator hook returns for them. Any other code stops the test.
enum MtiPromptAnswer : int32_t { MTI_ANSWER_CONTINUE = 1, MTI_ANSWER_STOP = 2, MTI_ANSWER_SKIP = 3 };

// The reading of one test, as the analyzer gave it.
struct MtiReading {
    float value = 0;
    // The text in place of a value ("OL" over range), else empty.
    QString valueUnknown;
    // The unit of the test code and the reading's AC/DC suffix; each empty when there is none.
    QString unit;
    QString unitSuffix;
    MtiReadingState state = MTI_NOT_PERFORMED;
    // The test gives a waveform out instead of taking a reading: running to its end is its outcome.
    bool waveform = false;
    // The operator or the analyzer stopped the test.
    bool stopped = false;
};

// One safety test on one analyzer, outside a sequence (the host program's measure command). The
// test and its options are chosen before the analyzer is reached: a value the library refuses
// raises E_INVALIDARG with a text for the operator and leaves the analyzer untouched.
class QUORIN_INTERFACE_VISIBILITY IMtiTestSession : public com::IUnknown {
public:
    COM_INTERFACE_ID("{0F72D135-E2A6-415F-98CA-3EA646B3A86C}")
    // Test codes run from 1 to TestCodeCount, power configurations from 0 to PowerConfigurationCount - 1.
    virtual int32_t TestCodeCount() = 0;
    virtual int32_t PowerConfigurationCount() = 0;
    // The test options by name, letter case aside ("Duration", "TestStandard").
    virtual bool HasOption(const QString& name) = 0;
    virtual void SetOption(const QString& name, const QString& value) = 0;
    // Chooses the test code in that power configuration, or (a negative one) in the configuration the
    // code runs in by default; returns the configuration taken. A pair the analyzer does not run
    // raises the library's own error.
    virtual int32_t SelectTest(int32_t testCode, int32_t powerConfig) = 0;
    virtual void SetAppliedParts(const QString& ap, const QString& nap) = 0;
    // Takes the analyzer on that COM port (0: the wireless link, or the port the host's locator
    // knows) into remote operation and identifies it; Nothing when no analyzer answered.
    virtual Ptr<IMtiData> Open(int32_t port) = 0;
    // Runs the chosen test, asking the operator what power changes need.
    virtual MtiReading Run() = 0;
    // Gives an open analyzer back to local operation.
    virtual void Close() = 0;
};

// The component category of the classes that implement IMtiTestSession.
inline constexpr com::Guid CATID_MtiTestSession = com::guid("{1A9222BF-4887-41FE-93F1-5DB292450182}");
