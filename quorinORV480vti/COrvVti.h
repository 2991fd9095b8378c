#pragma once

// The instrument session: one connection to one ORV480 analyzer, from remote mode to local
// operation, over the channel (a serial port or the wireless connector; callers do not see which). It
// sends the analyzer's test standard and executes each safety test's micro sequence with the
// operator prompts that power changes need, and keeps the reading.
//
// Every public member reports its failures through ReportError: a message box where the operator
// has not been told yet, then errVTI_Error (or errVTI_UserAbort when the operator stopped).

#include "CChannel.h"
#include "COrvTestOptions.h"
#include "COrvTestResult.h"
#include "CPowerConfig.h"
#include "OrvTypeLib.h"
#include "_COrvVti.h"

#include <functional>
#include <memory>

class CMicroSequence;

class QUORIN_VTI_EXPORT COrvVti : public com::Object<_COrvVti> {
public:
    COrvVti();
    ~COrvVti() override;

    EOrvVtiState State() override { return m_state; }
    Ptr<IMtiData> MtiData() override { return mMtiData; }
    Ptr<_COrvTestOptions> testOptions() override;
    Ptr<_COrvTestResult> TestResult() override;
    void Abort() override;
    void InitRemote(int16_t iPort) override;
    void EndRemote(QWidget* frmTestGuide) override;
    bool InHighVoltageMode() override;
    bool Calibrate() override;
    void RunSafetyTest(const Ptr<_COrvSafetyTest>& cetTest, QWidget* frmTestGuide) override;
    bool FlagAbort() override;
    bool ChkCmdAppPODelay(const QString& sCommandName) override;
    void setStopFlagForAPScreen(bool fFlag) override { mfStop = fFlag; }

    // The oldest firmware the session accepts, and the check itself: the version text from its
    // first digit on, read as a decimal number ("V1.20" is 1.2, "01.17" and "1.17a" are 1.17).
    static constexpr double kMinFirmware = 1.17;
    static double FirmwareNumber(const QString& version);
    static bool FirmwareAccepted(const QString& version);
    // A status word as the analyzer sends it (hexadecimal); anything else, an empty reply
    // included, raises "Type mismatch".
    static uint32_t StatusBits(const QString& reply);

    // Whether the wireless link carries the session (for callers that report it).
    bool isWirelessSession() const { return mChannel->IsWireless(); }

private:
    void guard();
    void readIdentity();
    void checkFirmware();
    void startAborted();
    QString BuildStdCommand();
    void ReadMeasurement(const QString& sCmd, QWidget* frmOwner);
    // Ends a stream of readings whose reading is in hand (end's result: whether the stream may
    // start again); an error code in answer to the ESC leaves the reading standing.
    bool endStreamKeepingReading(const std::function<bool()>& end);
    // The no-resistance prompt: 1 continue, 2 stop, 3 skip.
    int noResistance(QWidget* frmOwner);
    void SetPolarity(const QString& sInstruction, int32_t epc, QWidget* frmOwner);
    void WaitDirective(const QString& sInstruction);
    void stopDirective(const CMicroSequence& sequence, int32_t index, int32_t epc, int32_t powerOffScreen, QWidget* frmOwner);
    void StopOnPowerChange(const QString& sInstruction, int32_t epcNew, QWidget* frmOwner, bool fOnlyBeforeOff, bool fDelayOff);
    void ShowPowerDelay(bool fOn, bool fOff, QWidget* frmOwner, bool fBefore);
    [[noreturn]] void ReportError(int32_t number, const QString& source, const QString& description);

    EOrvVtiState m_state = evsClosed;
    std::unique_ptr<CChannel> mChannel;
    Ptr<IMtiData> mMtiData;
    Ptr<COrvTestOptions> mTestOptions;
    CPowerConfig mPowerConfig;
    Ptr<COrvTestResult> mTestResult;
    bool mfAbort = false;
    bool mfStop = false;
    // The unit of the test code being run, that its readings are scaled to.
    QString msReadingUnit;
    // The test's reading passes by being high: "!32" is no reading.
    bool mfNoResistanceIsNoReading = false;
    bool mfAnalyzerType2 = false;
    QString msLastPolarity;
    bool mfLastPolToggleOff = false;
    bool mfPolStopDue = false;
    bool mfStopScreenMode = false;
    bool mfStopBeforeShown = false;
    bool mfStopAfterShown = false;
    bool mfPowerDelayDue = false;
    bool mfPowerToggled = false;
    bool mfInEndRemote = false;
};
