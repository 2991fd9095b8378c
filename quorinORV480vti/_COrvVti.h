#pragma once

// Default interface of COrvVti, the instrument session. The plug-in library binds to it early: the
// members keep this order.

#include "OrvEnums.h"
#include "_COrvSafetyTest.h"
#include "_COrvTestOptions.h"
#include "_COrvTestResult.h"
#include "hostapi/IMtiData.h"

class QUORIN_INTERFACE_VISIBILITY _COrvVti : public com::IUnknown {
public:
    COM_INTERFACE_ID("{3FC9EF91-1A7B-4B46-9430-CFB21AACA97A}")
    virtual EOrvVtiState State() = 0;
    // The host instrument record of the last InitRemote (Nothing before).
    virtual Ptr<IMtiData> MtiData() = 0;
    // The session's options: one object for the whole session.
    virtual Ptr<_COrvTestOptions> testOptions() = 0;
    // The reading of the last Calibrate or RunSafetyTest.
    virtual Ptr<_COrvTestResult> TestResult() = 0;
    // Ends the running instrument call now and skips every further test step until InitRemote.
    virtual void Abort() = 0;
    // Puts the analyzer into remote mode on that COM port (0: find it) and identifies it.
    virtual void InitRemote(int16_t iPort) = 0;
    // Gives the analyzer back to local operation; its prompts are owned by the window.
    virtual void EndRemote(QWidget* frmTestGuide) = 0;
    // False, or raises when the analyzer is in high-voltage mode.
    virtual bool InHighVoltageMode() = 0;
    // Zeroes the test lead; True when the zeroing ran to its end.
    virtual bool Calibrate() = 0;
    virtual void RunSafetyTest(const Ptr<_COrvSafetyTest>& cetTest, QWidget* frmTestGuide) = 0;
    // The stop flag, or the channel's test-abort flag.
    virtual bool FlagAbort() = 0;
    virtual bool ChkCmdAppPODelay(const QString& sCommandName) = 0;
    virtual void setStopFlagForAPScreen(bool fFlag) = 0;

protected:
    ~_COrvVti() = default;
};
