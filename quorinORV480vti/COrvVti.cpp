#include "COrvVti.h"

#include "CMicroSequence.h"
#include "COrvSafetyTest.h"
#include "FStopOnPC.h"
#include "FWaitOnPC.h"
#include "MError.h"
#include "StatusWord.h"
#include "VtiErrorTable.h"
#include "hostapi/Host.h"
#include "platform/ClassRegistry.h"
#include "platform/Operator.h"
#include "platform/Trace.h"
#include "platform/Vb.h"

#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <memory>

namespace {

const QString kClass = QStringLiteral("COrvVti");
const QString kVtiAck = QStringLiteral("*\r\n");
const QString kWifiSource = QStringLiteral("Quorin-Wifi-Utility");

bool anyOf(int32_t v, std::initializer_list<int32_t> set)
{
    for (int32_t s : set)
        if (v == s) return true;
    return false;
}

// The tests that forget the polarity of the test before.
bool forgetsPolarity(int32_t testCode) { return (testCode >= 1 && testCode <= 7) || anyOf(testCode, {13, 14, 15, 17, 22}); }

} // namespace

COrvVti::COrvVti() :
    mChannel(std::make_unique<CChannel>()), mTestOptions(com::make<COrvTestOptions>()), mTestResult(com::make<COrvTestResult>())
{
    mChannel->EnableWireless();
}

COrvVti::~COrvVti() = default;

Ptr<_COrvTestOptions> COrvVti::testOptions() { return mTestOptions; }
Ptr<_COrvTestResult> COrvVti::TestResult() { return mTestResult; }

// ---------------------------------------------------------------------------------------------
// Helpers

uint32_t COrvVti::StatusBits(const QString& reply)
{
    const std::optional<uint32_t> bits = StatusWord::parse(reply);
    // A status the analyzer did not send whole or sent garbled is the line's failure, told as
    // such, never a conversion error of the plug-in's own.
    if (!bits) RaiseVtiError(errVTI_InvalidReply, kClass);
    return *bits;
}

double COrvVti::FirmwareNumber(const QString& version)
{
    // From the first digit on: leading letters, blanks and points go, a leading zero stays a
    // digit of the number ("0.95" is 0.95, not 95).
    static const QRegularExpression firstDigit(QStringLiteral("\\d"));
    static const QRegularExpression leadingNumber(QStringLiteral("^\\d+(\\.\\d+)?"));
    const qsizetype at = version.indexOf(firstDigit);
    if (at < 0) return 0.0;
    const auto m = leadingNumber.match(version.mid(at));
    return m.hasMatch() ? m.captured(0).toDouble() : 0.0;
}

bool COrvVti::FirmwareAccepted(const QString& version) { return !(kMinFirmware > FirmwareNumber(version)); }

void COrvVti::guard()
{
    if (m_state == evsClosed) RaiseVtiError(errVTI_NotOpen, kClass, {}, mChannel->Port());
    if (m_state == evsBusy) RaiseVtiError(errVTI_Busy, kClass);
}

bool COrvVti::FlagAbort() { return mChannel->TestAbortFlag() || mfStop; }

bool COrvVti::ChkCmdAppPODelay(const QString& sCommandName) { return CMicroSequence::IsPowerOffScreenCommand(sCommandName); }

QString COrvVti::BuildStdCommand() { return CMicroSequence::StdCommand(mTestOptions->TestStandard()); }

void COrvVti::Abort()
{
    mfAbort = true;
    mfStop = true;
    mChannel->Abort();
}

// ---------------------------------------------------------------------------------------------
// Errors

void COrvVti::ReportError(int32_t number, const QString& source, const QString& description)
{
    QString text = description;
    com::skip("COrvVti::ReportError", [&] {
        if (source == kWifiSource) return; // the connector's errors are not shown
        // Outside the library's block of 30 numbers: say which number it was.
        if (number < errVTI_Error || number >= int32_t(0x8004A480u))
            text = host::tr(QStringLiteral("21900::Unknown error number %%1 occured.\r\nDescription: %%2"), {number, description});
        if (number != errVTI_Error && number != errVTI_UserAbort) {
            const QString shown = text.isEmpty()
                ? host::tr(QStringLiteral("20919::Unexpected error occured in the Plug-In, Please restart the test."))
                : host::tr(text);
            platform::Operator::msgBox(
                shown, platform::mb::Exclamation | platform::mb::OKOnly, host::tr(QStringLiteral("20920::Quorin ORV480 Plug-In Response")));
        }
    });
    com::raise(number == errVTI_UserAbort ? errVTI_UserAbort : errVTI_Error, kClass, text);
}

// ---------------------------------------------------------------------------------------------
// Opening and closing

void COrvVti::startAborted()
{
    // EndRemote or Abort from a handler that ran while the start waited on the line.
    if (mfAbort) RaiseVtiError(errVTI_UserAbort, kClass);
}

void COrvVti::InitRemote(int16_t iPort)
{
    Transport::RemoteStart start;
    start.checkAbort = [this] { startAborted(); };
    start.statusBits = [](const QString& reply) { return StatusBits(reply); };
    start.source = kClass;
    start.fStop = &mfStop;
    try {
        com::guardEntry(kClass, [&] {
            mfAnalyzerType2 = false;
            mfStop = false;
            mChannel->setTestAbortFlag(false);
            if (m_state != evsClosed) RaiseVtiError(errVTI_AlreadyOpen, kClass, {}, mChannel->Port());
            m_state = evsConnecting;
            mfAbort = false;
            mPowerConfig.Power = epcOff;

            if (!mChannel->Connect(iPort)) {
                // No analyzer on the air: the caller tells it by the closed state.
                m_state = evsClosed;
                return;
            }
            start.polaritySwitchingDelay = mTestOptions->PolaritySwitchingDelay();
            mChannel->StartRemote(start);
            mfAnalyzerType2 = start.analyzerType2;

            readIdentity();
            startAborted();
            checkFirmware();
            m_state = evsIdle;
        });
    } catch (const com::Error& e) {
        mChannel->Abandon();
        m_state = evsClosed;
        ReportError(e.number(), e.source(), e.description());
    }
}

void COrvVti::readIdentity()
{
    const QString ident = mChannel->Command(QStringLiteral("ident"), 30);
    if (ident.left(7) != QLatin1String("ORV 480")) RaiseVtiError(errVTI_InvalidReply, kClass, {}, ident);
    const QStringList f = ident.split(QLatin1Char(','));
    if (f.size() < 2) com::raise(com::vberr::SubscriptOutOfRange, kClass, QStringLiteral("Subscript out of range"));
    const QString sn = mChannel->Command(QStringLiteral("sn"), 30);
    mMtiData = com::createObject<IMtiData>(CLSID_CMtiData);
    mMtiData->Init(host::plugInId(), 0);
    mMtiData->SetIdentity(f.at(0), sn, f.at(1));
}

void COrvVti::checkFirmware()
{
    if (!FirmwareAccepted(mMtiData->FWVersion()))
        RaiseVtiError(errVTI_WrongFWVer, QString::fromLatin1(orv::kLibraryName), {}, QStringLiteral("1.17"));
}

void COrvVti::EndRemote(QWidget* frmTestGuide)
{
    bool powerOffBefore = false;
    com::skip("COrvVti::EndRemote/PowerOFFScreen", [&] { powerOffBefore = mTestOptions->PowerOFFScreen() == eopo_before; });
    msLastPolarity.clear();
    if (mfInEndRemote) return;
    mfInEndRemote = true;

    if (m_state == evsConnecting) {
        // Called from a handler while the start waits on the line: end that exchange; the start
        // sees the abort, puts the analyzer back to local and closes the session itself.
        mfAbort = true;
        mChannel->Abort();
        mfInEndRemote = false;
        return;
    }

    if (m_state != evsClosed) {
        com::skip(
            "COrvVti::EndRemote/power off", [&] { StopOnPowerChange(QStringLiteral("#stop=bpc"), epcOff, frmTestGuide, false, false); });
        auto exchange = [&](const QString& command, int32_t wirelessTimeOut) {
            QString reply;
            com::skip("COrvVti::EndRemote/Exchange", [&] { reply = mChannel->Exchange(command, wirelessTimeOut, false); });
            return reply;
        };
        if (!mChannel->TransmitReceiveFlag()) {
            com::skip("COrvVti::EndRemote/QuietBeforeClosing", [&] { mChannel->QuietBeforeClosing(); });
            const QString stat1 = exchange(QStringLiteral("stat1"), 50);
            uint32_t bits1 = 0;
            com::skip("COrvVti::EndRemote/StatusBits.stat1", [&] { bits1 = StatusBits(stat1); });
            if ((bits1 & StatusWord::MainMenu) == 0) exchange(QStringLiteral("exit"), 30);
            const QString stat3 = exchange(QStringLiteral("stat3"), 50);
            uint32_t bits3 = 0;
            com::skip("COrvVti::EndRemote/StatusBits.stat3", [&] { bits3 = StatusBits(stat3); });
            if (bits3 & StatusWord::GroundFault) {
                com::skip("COrvVti::EndRemote/msgBox",
                    [&] { platform::Operator::msgBox(host::tr(VtiErrorTable::analyzerText(50)), platform::mb::OKOnly); });
                exchange(QStringLiteral("gfir"), 30);
            }
            if (powerOffBefore)
                com::skip("COrvVti::EndRemote/power off screen",
                    [&] { StopOnPowerChange(QStringLiteral("#stop=bpc"), epcOff, frmTestGuide, false, true); });
            com::skip("COrvVti::EndRemote/QuietBeforeLocal", [&] { mChannel->QuietBeforeLocal(); });
            exchange(QStringLiteral("local"), 30);
        } else {
            mChannel->setTransmitReceiveFlag(false);
            // The line failed on the last exchange, yet the analyzer may still answer: it is given
            // back to local operation all the same, so its front panel is not left locked. A
            // silent analyzer costs one more time-out.
            com::skip("COrvVti::EndRemote/QuietBeforeClosing after failure", [&] { mChannel->QuietBeforeClosing(); });
            com::skip("COrvVti::EndRemote/QuietBeforeLocal after failure", [&] { mChannel->QuietBeforeLocal(); });
            exchange(QStringLiteral("local"), 30);
        }
    }
    mChannel->Close();
    m_state = evsClosed;
    mPowerConfig.Power = epcOff;
    mfInEndRemote = false;
}

bool COrvVti::InHighVoltageMode()
{
    // A refused call (closed, or busy with another call) leaves the state alone.
    bool entered = false;
    try {
        return com::guardEntry(kClass, [&] {
            guard();
            entered = true;
            m_state = evsBusy;
            // The check always asks: a test that ended on a failure silences the line (its
            // test-abort flag), and silence must not pass for "no high voltage". The flag comes
            // back afterwards: the run still has to see that its test failed.
            const bool silenced = mChannel->TestAbortFlag();
            mChannel->setTestAbortFlag(false);
            const auto restore = qScopeGuard([&] { mChannel->setTestAbortFlag(silenced || mChannel->TestAbortFlag()); });
            mChannel->EndStream(50);
            const QString stat2 = mChannel->Command(QStringLiteral("stat2"), 30, false, 3);
            if (StatusBits(stat2) & StatusWord::HighVoltageMode) RaiseVtiError(errVTI_Busy, kClass);
            m_state = evsIdle;
            return false;
        });
    } catch (const com::Error& e) {
        if (entered) m_state = evsIdle;
        ReportError(e.number(), e.source(), e.description());
    }
}

// ---------------------------------------------------------------------------------------------
// Safety tests

void COrvVti::RunSafetyTest(const Ptr<_COrvSafetyTest>& cetTest, QWidget* frmTestGuide)
{
    mfStopBeforeShown = false;
    mfStopAfterShown = false;
    mfPowerToggled = false;
    bool entered = false;
    try {
        com::guardEntry(kClass, [&] {
            guard();
            entered = true;
            // No test at all: the values of a test that was never initialized.
            if (!cetTest) RaiseVtiError(errVTI_InvalidTest, kClass, {}, QVariantList {0, 0, 0});
            mfAbort = false;
            m_state = evsBusy;
            mTestResult = com::make<COrvTestResult>();
            // Readings are taken in the unit of the test code.
            msReadingUnit = COrvSafetyTest::ReadingUnitOf(cetTest->TestCode());
            mfNoResistanceIsNoReading = COrvSafetyTest::PassesByBeingHigh(cetTest->TestCode());

            CMicroSequence sequence;
            if (auto* own = dynamic_cast<COrvSafetyTest*>(cetTest.get())) {
                sequence = own->BuildMicroSequence(mTestOptions);
            } else {
                try {
                    sequence.Initialize(cetTest->TestCode(), cetTest->PowerConfig(), cetTest->AP(), cetTest->NAP(), mTestOptions);
                } catch (const com::Error& e) {
                    RaiseVtiError(errVTI_InvalidMuSeq, e.source(), e.description());
                }
            }

            // A failure of the test before has silenced the line: lifted first, or the standard
            // of this test would not go out.
            mChannel->setTestAbortFlag(false);
            const QString stdReply = mChannel->Command(BuildStdCommand(), 30);
            if (stdReply.startsWith(QLatin1Char('!'))) RaiseVtiError(errVTI_InvalidReply, kClass, {}, stdReply);

            const int32_t code = cetTest->TestCode();
            const int32_t epc = cetTest->PowerConfig();
            if (forgetsPolarity(code)) msLastPolarity.clear();
            const int32_t powerOffScreen = mTestOptions->PowerOFFScreen();

            for (int32_t i = 0; i < sequence.Count(); ++i) {
                QString instruction = sequence.Instruction(i);
                if (instruction.startsWith(QLatin1String("ap=")))
                    instruction = CMicroSequence::AdaptLeadConfig(instruction, mfAnalyzerType2);
                if (!mfStop && !mfAbort) {
                    if (!instruction.startsWith(QLatin1Char('#'))) {
                        const QString kind = instruction.left(4);
                        if (kind == QLatin1String("pol=")) {
                            SetPolarity(instruction, epc, frmTestGuide);
                        } else if (kind == QLatin1String("quit")) {
                            mChannel->EndStream(50);
                            mfPolStopDue = true;
                        } else {
                            const QString reply = mChannel->Command(instruction, kind == QLatin1String("neut") ? 2000 : 150);
                            if (reply.startsWith(QLatin1Char('!'))) RaiseVtiError(errVTI_InvalidReply, kClass, {}, reply);
                        }
                    } else {
                        const QString directive = instruction.left(5);
                        if (directive == QLatin1String("#wait")) WaitDirective(instruction);
                        else if (directive == QLatin1String("#read")) ReadMeasurement(QStringLiteral("read"), frmTestGuide);
                        else if (directive == QLatin1String("#many")) ReadMeasurement(QStringLiteral("mread"), frmTestGuide);
                        else if (directive == QLatin1String("#done")) mTestResult->SetState(etsCompleted);
                        else if (directive == QLatin1String("#stop")) stopDirective(sequence, i, epc, powerOffScreen, frmTestGuide);
                    }
                }
                if (const std::optional<bool> failed = mChannel->Failed()) {
                    // On a line that keeps a failure flag the flag decides; an operator stop
                    // ends the test through the stop flag instead.
                    mfAbort = *failed;
                    if (mfAbort) break;
                }
            }
            if (mfAbort) {
                mTestResult->SetState(etsAborted);
                RaiseVtiError(errVTI_UserAbort, kClass);
            }
            m_state = evsIdle;
        });
    } catch (const com::Error& e) {
        if (entered) m_state = evsIdle;
        ReportError(e.number(), e.source(), e.description());
    }
}

void COrvVti::stopDirective(const CMicroSequence& sequence, int32_t index, int32_t epc, int32_t powerOffScreen, QWidget* frmOwner)
{
    const QString instruction = sequence.Instruction(index);
    const QString next = sequence.Instruction(index + 1);
    const QString previous = instruction.endsWith(QLatin1String("apc")) ? sequence.Instruction(index - 1) : QString();
    if (next.startsWith(QLatin1String("neut=")) || next.startsWith(QLatin1String("pol="))) {
        StopOnPowerChange(instruction, epc, frmOwner, true, false);
    } else if (ChkCmdAppPODelay(next)) {
        // Test command after this stop: it acts when the power-off screen comes before the test.
        if (powerOffScreen == eopo_before) StopOnPowerChange(instruction, epc, frmOwner, false, false);
    } else if (ChkCmdAppPODelay(previous)) {
        if (powerOffScreen == eopo_After) StopOnPowerChange(instruction, epc, frmOwner, false, false);
    } else {
        StopOnPowerChange(instruction, epc, frmOwner, false, false);
    }
}

void COrvVti::WaitDirective(const QString& sInstruction)
{
    const qsizetype eq = sInstruction.indexOf(QLatin1Char('='));
    const int32_t ms = vb::cLng(eq < 0 ? QString() : sInstruction.mid(eq + 1));
    mChannel->Settle(ms);
}

int COrvVti::noResistance(QWidget* frmOwner)
{
    FStopOnPC prompt(frmOwner);
    prompt.cmdSkip->setVisible(true);
    prompt.ShowNoResistance(frmOwner);
    if (prompt.Cancel()) return FPowerPrompt::AnswerStop;
    return prompt.SkipScreen() ? FPowerPrompt::AnswerSkip : FPowerPrompt::AnswerContinue;
}

// Readings. The analyzer answers "read" and "zero" with one line and "mread" with a stream of
// lines until ESC. Special replies: "!22" busy (try again after a second), "!32" no resistance
// measured (over range: the operator may repeat, skip or stop), "!21" over range in a stream,
// "!37" not ready in a stream (two more chances).
void COrvVti::ReadMeasurement(const QString& sCmd, QWidget* frmOwner)
{
    int tries = 0;
    int count = 0;
    QString reply;
    const bool zero = sCmd == QLatin1String("zero");
    // A reading that came whole stays the test's when the ESC that ends its stream goes
    // unanswered: the test ends with that failure, which says so, and the reading is kept for
    // the test to file.
    const auto endStream = [&](const std::function<bool()>& end) {
        try {
            return endStreamKeepingReading(end);
        } catch (const com::Error& e) {
            if (e.number() != errVTI_NoReply) throw;
            mTestResult->SetResult(reply, mTestOptions->measType(), sCmd, msReadingUnit);
            RaiseVtiError(errVTI_NoReply, kClass, MError::StreamEndUnansweredText());
        }
    };
    do {
        reply = mChannel->Reading(sCmd);

        if (reply == QLatin1String("!22")) {
            mChannel->Settle(1000);
            ++tries;
            continue;
        }
        if (reply == QLatin1String("!32")) {
            if (zero) {
                tries = 3;
                continue;
            }
            // The stream that "mread" may have started ends before the operator decides: a
            // reading repeated must not be answered by it, nor the commands after a skip.
            if (sCmd == QLatin1String("mread")) mChannel->EndStreamQuietly();
            const int answer = noResistance(frmOwner);
            if (answer == FPowerPrompt::AnswerStop) Abort();
            else if (answer == FPowerPrompt::AnswerSkip) break;
            continue;
        }
        if (sCmd != QLatin1String("mread")) break;

        reply = mChannel->LastStreamed();

        if (reply == QLatin1String("!37")) {
            // The stream that said it ends before the reading starts again or fails: a line of it
            // would answer the next command.
            mChannel->EndStreamQuietly();
            mChannel->Settle(1000);
            if (++count == 3) RaiseVtiError(errVTI_InvalidReply, kClass, {}, reply);
            continue;
        }
        if (reply == QLatin1String("!21")) {
            if (!endStream([this] { return mChannel->EndOverRangeStream(); }) || ++count > 2) break;
            continue;
        }
        endStream([this] {
            mChannel->EndStream(100);
            return true;
        });
        if (reply == QLatin1String("!32")) {
            const int answer = noResistance(frmOwner);
            if (answer == FPowerPrompt::AnswerStop) Abort();
            else if (answer == FPowerPrompt::AnswerSkip) break;
            continue;
        }
        break;
    } while (tries < 3 && !mfAbort);
    // An insulation that reads "no resistance measurable" (an open test lead) was not measured:
    // taken as beyond the range it would pass.
    if (reply == QLatin1String("!32") && !zero && mfNoResistanceIsNoReading) reply.clear();
    // The zeroing measures the lead's resistance, in the unit of the resistance readings it is
    // taken off.
    if (!mfAbort)
        mTestResult->SetResult(reply, mTestOptions->measType(), sCmd, zero ? COrvSafetyTest::UnitOf(etcProtEarth) : msReadingUnit);
}

bool COrvVti::endStreamKeepingReading(const std::function<bool()>& end)
{
    try {
        return end();
    } catch (const com::Error& e) {
        // The analyzer answered the ESC that ends the stream with an error code: the stream has
        // ended all the same, and the reading it sent before is the test's. A fault the analyzer
        // names (over temperature ...) is told to the operator; one that lasts fails the next
        // command. A line that no longer answers is a failure of the test, as anywhere else.
        if (e.number() != errVTI_OrvError && e.number() != errVTI_InvalidReply) throw;
        platform::Trace::line(QStringLiteral("Stream end answered ::") + e.description());
        mChannel->setTestAbortFlag(false);
        if (e.number() == errVTI_OrvError) {
            com::skip("COrvVti::endStreamKeepingReading", [&] {
                platform::Operator::msgBox(host::tr(e.description()), platform::mb::Exclamation | platform::mb::OKOnly,
                    host::tr(QStringLiteral("20920::Quorin ORV480 Plug-In Response")));
            });
        }
        return true;
    }
}

bool COrvVti::Calibrate()
{
    bool entered = false;
    try {
        return com::guardEntry(kClass, [&] {
            guard();
            entered = true;
            mfAbort = false;
            m_state = evsBusy;
            mTestResult = com::make<COrvTestResult>();
            CMicroSequence sequence;
            sequence.Initialize(etcProtEarth, epcOff, QStringLiteral("-1"), QString(), mTestOptions);
            for (int32_t i = 0; i < sequence.Count(); ++i) {
                const QString instruction = sequence.Instruction(i);
                if (!instruction.startsWith(QLatin1Char('#'))) {
                    mChannel->Command(instruction, 30, false, 3);
                } else if (instruction.compare(QLatin1String("#many"), Qt::CaseInsensitive) == 0
                    || instruction.compare(QLatin1String("#read"), Qt::CaseInsensitive) == 0) {
                    ReadMeasurement(QStringLiteral("zero"), nullptr);
                }
                if (mfAbort) break;
            }
            if (mfAbort) {
                mTestResult->SetState(etsAborted);
                RaiseVtiError(errVTI_UserAbort, kClass);
            }
            m_state = evsIdle;
            return true;
        });
    } catch (const com::Error& e) {
        if (entered) m_state = evsIdle;
        ReportError(e.number(), e.source(), e.description());
    }
}

// ---------------------------------------------------------------------------------------------
// Polarity and power-change prompts

void COrvVti::SetPolarity(const QString& sInstruction, int32_t epc, QWidget* frmOwner)
{
    const QString L = sInstruction.mid(4, 1).toUpper();
    bool polStopShown = false;
    mfStopScreenMode = false;

    const QString stat2 = mChannel->Command(QStringLiteral("stat2"), 30);
    const uint32_t bits = StatusBits(stat2);
    const bool powered = bits & StatusWord::OutletPowered;
    const bool reversed = bits & StatusWord::ReversedPolarity;
    const bool powerOffBefore = mTestOptions->PowerOFFScreen() == eopo_before;
    const bool stopBefore = mTestOptions->StopBeforeNewPC();

    const bool willToggleOff = mPowerConfig.WillToggleOff(epc);
    if (msLastPolarity.isEmpty()) {
        msLastPolarity = L;
        mfLastPolToggleOff = willToggleOff;
    }
    auto polStopDue = [&] {
        const bool neutralOpenNow = anyOf(mPowerConfig.Power, {epcON, epcONRM});
        return mfPolStopDue || (mfLastPolToggleOff != willToggleOff && !neutralOpenNow && !anyOf(epc, {epcON, epcONRM}))
            || (anyOf(epc, {epcNC, epcOE, epcNCRM, epcOERM}) && mfLastPolToggleOff && !neutralOpenNow && willToggleOff);
    };

    // The analyzer has that polarity already: nothing to switch.
    if ((L == QLatin1String("N") && powered && !reversed) || (L == QLatin1String("R") && powered && reversed)) {
        if (L == QLatin1String("N")) mfPolStopDue = false;
        msLastPolarity = L;
        mfLastPolToggleOff = willToggleOff;
        return;
    }

    if (L != msLastPolarity && !stat2.isEmpty() && !stopBefore && powerOffBefore && polStopDue()) {
        StopOnPowerChange(QStringLiteral("#pol"), epc, frmOwner, false, false);
        msLastPolarity = L;
        polStopShown = true;
        mfLastPolToggleOff = willToggleOff;
        mfPolStopDue = false;
    }

    if (!mfStop && !mfAbort) {
        if (stopBefore && !mfStopBeforeShown) {
            mfStopScreenMode = true;
            mfPowerDelayDue = true;
            StopOnPowerChange(QStringLiteral("b"), epcOff, frmOwner, false, false);
            mfStopScreenMode = false;
            mfPowerToggled = false;
            if (mfAbort) return;
        }

        const QString off = mChannel->Command(QStringLiteral("pol=off"), 30);
        if (off == kVtiAck) {
            if (polStopShown) {
                // The outlet is off now; give the device its second before the new polarity.
                mChannel->Pause(1000);
            }
            if (L != msLastPolarity && !powerOffBefore && !stopBefore && polStopDue()) {
                StopOnPowerChange(QStringLiteral("#pol"), epc, frmOwner, false, false);
                msLastPolarity = L;
                mfPolStopDue = false;
                mfLastPolToggleOff = willToggleOff;
            }
        }

        if (!mfStop && !mfAbort) {
            const int32_t delay = mTestOptions->PolaritySwitchingDelay();
            const QString reply = mChannel->Exchange(sInstruction, delay * 1000, true);
            if (reply.startsWith(QLatin1Char('!'))) {
                mChannel->Settle(delay * 1000);
                mChannel->Command(sInstruction, delay * 1000, false, 3);
            }
        }

        if (mTestOptions->StopAfterNewPC() && !mfStopBeforeShown && !mfPowerToggled) {
            mfStopScreenMode = true;
            mfStopAfterShown = true;
            mfPowerDelayDue = false;
            StopOnPowerChange(QStringLiteral("a"), epcOff, frmOwner, false, false);
            mfStopScreenMode = false;
            if (mfAbort) return;
        }
    }

    mfStopBeforeShown = false;
    msLastPolarity = L;
    mfPowerToggled = false;
}

void COrvVti::StopOnPowerChange(const QString& sInstruction, int32_t epcNew, QWidget* frmOwner, bool fOnlyBeforeOff, bool fDelayOff)
{
    // Most stop points show nothing: the window is built only when one of its screens is shown.
    std::unique_ptr<FStopOnPC> dialog;
    const auto prompt = [&]() -> FStopOnPC& {
        if (!dialog) dialog = std::make_unique<FStopOnPC>(frmOwner);
        return *dialog;
    };
    bool toOn = mPowerConfig.WillToggleOn(epcNew);
    bool toOff = mPowerConfig.WillToggleOff(epcNew);
    const qsizetype eq = sInstruction.indexOf(QLatin1Char('='));
    const QString w = eq < 0 ? sInstruction : sInstruction.mid(eq + 1);
    const bool before = mTestOptions->PowerOFFScreen() == eopo_before;
    const bool afterChange = w == QLatin1String("apc") || w == QLatin1String("ecg") || w == QLatin1String("#pol");

    if (mfStopScreenMode) {
        if (w == QLatin1String("b")) {
            bool on = true, off = true;
            prompt().ShowStopBefore(on, off, frmOwner);
        } else if (w == QLatin1String("a")) {
            prompt().ShowStopAfter(true, frmOwner);
        }
    }

    if (mfPowerDelayDue && (w == QLatin1String("bpc") || afterChange)) {
        if (w == QLatin1String("bpc")) ShowPowerDelay(toOn, toOff, frmOwner, before);
        else if (w == QLatin1String("#pol")) ShowPowerDelay(false, toOff, frmOwner, before);
        else ShowPowerDelay(true, false, frmOwner, before);
        mfPowerDelayDue = false;
    }

    if (w == QLatin1String("bpc")) {
        if (mTestOptions->StopBeforeNewPC() && (toOn || toOff)) {
            mfStopBeforeShown = true;
            prompt().ShowStopBefore(toOn, toOff, frmOwner);
        } else if (fDelayOff && toOff) {
            ShowPowerDelay(toOn, toOff, frmOwner, before);
        }
        if (toOn || toOff) mfPowerToggled = true;
    } else if (afterChange) {
        // Before a neutral or polarity switch only a switch-off announced beforehand counts.
        if (fOnlyBeforeOff && !(before && toOff && !toOn)) return;
        if ((toOn || toOff) && !mfStopAfterShown) {
            if (w != QLatin1String("#pol") && mTestOptions->StopAfterNewPC()) prompt().ShowStopAfter(toOn, frmOwner);
            else if (w == QLatin1String("#pol")) ShowPowerDelay(false, toOff, frmOwner, before);
            else ShowPowerDelay(toOn, toOff, frmOwner, before);
        }
        if (w != QLatin1String("#pol")) mPowerConfig.Power = epcNew;
    }
    if (dialog && dialog->Cancel()) {
        mfAbort = true;
        mfStop = true;
    }
}

void COrvVti::ShowPowerDelay(bool fOn, bool fOff, QWidget* frmOwner, bool fBefore)
{
    QString lid;
    int32_t seconds = 0;
    bool before = false;
    if (fOn && mTestOptions->DelayTimePowerOn() >= 1) {
        lid = QStringLiteral("21017::ON");
        seconds = mTestOptions->DelayTimePowerOn();
    } else if (fOff && mTestOptions->DelayTimePowerOff() >= 1) {
        lid = QStringLiteral("21018::OFF");
        seconds = mTestOptions->DelayTimePowerOff();
        before = fBefore;
    }
    // No delay, no window.
    if (seconds < 1) return;
    FWaitOnPC countdown(frmOwner);
    countdown.WaitOnPC(lid, seconds, frmOwner, before);
    if (countdown.Cancel()) {
        mfAbort = true;
        mfStop = true;
    }
}
