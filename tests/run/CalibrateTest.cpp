// The lead calibration dialog against the analyzer simulator: the states after a zeroing that
// succeeds, fails, fails in the instrument library or is cancelled while it runs; the close box in
// every state; the session it opens and closes, or finds open and leaves open.

#include "RunFixtures.h"

#include "host/services/CHostServices.h"
#include "hostapi/IMtiLocator.h"
#include "hostapi/ITestSetup.h"
#include "orvsim/Simulator.h"
#include "platform/SerialPortMap.h"
#include "platform/Timing.h"
#include "quorinORV480/base/IAutoTest.h"
#include "quorinORV480/core/MGlobalVTI.h"
#include "quorinORV480/run/FCalibrate.h"
#include "quorinORV480vti/_COrvVti.h"

#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// The environment variable that maps the port to the simulator and the locator's SetPort both use
// this number; if they differed, the dialog would not reach the simulator.
constexpr int kPort = 43;

// Apart from the ready-state test, the tests script an operator: run stores the script in act, the
// hook queues it when the dialog comes up, and the dialog's own event loop carries it out against
// the simulator. The tests then read the closed form, the recorded messages and the simulator's
// command log. The states seen are 0 ready, 1 zeroing, 2 calibrated and 3 failed.
class CalibrateTest : public runfix::HostTest {
protected:
    void SetUp() override
    {
        runfix::HostTest::SetUp();
        QString error;
        ASSERT_TRUE(sim.start(&error)) << error.toStdString();
        qputenv(platform::SerialPortMap::environmentName(kPort).toLatin1().constData(), sim.slavePath().toLocal8Bit());
        qunsetenv("QUORIN_WIFI");
        qputenv("QUORIN_LOG_DIR", logDir.path().toLocal8Bit());
        com::createObject<IMtiLocator>(CLSID_CMlcService)->SetPort(QStringLiteral("ORV480"), QString(), kPort);
        hook = std::make_unique<platform::ScopedOperatorHook>([this](const platform::Prompt& p) -> std::optional<int> {
            if (p.kind == QLatin1String("MsgBox")) {
                messages << p.text;
                return platform::mb::OK;
            }
            // The script is queued, not called, so that it runs once the dialog's event loop is
            // turning; returning no value below leaves the dialog to be shown instead of answered.
            // With the form as the timer's context, the script is dropped if the form dies first.
            if (auto* form = qobject_cast<FCalibrate*>(p.window)) QTimer::singleShot(0, form, [this, form] { act(form); });
            return std::nullopt;
        });
    }
    void TearDown() override
    {
        // The session is closed while the hook and the simulator are still there, so a message box
        // or a last command on the way out finds its counterpart.
        MGlobalVTI::CloseVti();
        hook.reset();
        sim.stop();
        qunsetenv(platform::SerialPortMap::environmentName(kPort).toLatin1().constData());
        qunsetenv("QUORIN_LOG_DIR");
    }

    // Shows a new dialog as its callers do and lets act drive it; the form stays for inspection.
    FCalibrate& run(std::function<void(FCalibrate*)> operatorActs)
    {
        act = std::move(operatorActs);
        // This destroys the form of the previous run, so a reference returned earlier dangles from
        // here on; a test with several runs must check each form before starting the next.
        form = std::make_unique<FCalibrate>();
        form->Initialize();
        form->Display();
        return *form;
    }

    QStringList icons(const FCalibrate& f) const { return {f.statusPicture(0), f.statusPicture(1), f.statusPicture(2)}; }
    int locals() const { return int(sim.commands().count(QStringLiteral("local"))); }

    testsupport::ScopedTimeScale fast {0.05};
    testsupport::TempDir logDir;
    orvsim::Simulator sim;
    std::unique_ptr<platform::ScopedOperatorHook> hook;
    std::function<void(FCalibrate*)> act;
    std::unique_ptr<FCalibrate> form;
    QStringList messages;
};

// One name for the one jack: the nulling post of the first step.
const QString kMoveLead = QStringLiteral("Disconnect the lead from the nulling post and reconnect to the DUT enclosure at desired points.");

TEST_F(CalibrateTest, ReadyStateOffersCalibrateAndSkip)
{
    FCalibrate f;
    f.Initialize();
    EXPECT_EQ(f.state(), 0);
    // Cancel stays true until a zeroing has succeeded: the tests find it true in states 0 and 3
    // and false in state 2.
    EXPECT_TRUE(f.Cancel());
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Test Lead Calibration"));
    EXPECT_EQ(f.cmdCalibrate->text(), QStringLiteral("C&alibrate"));
    EXPECT_EQ(f.cmdContinue->text(), QStringLiteral("&Skip"));
    EXPECT_EQ(f.lblStatus[2]->text(), kMoveLead);
    EXPECT_EQ(icons(f), QStringList({"PROG:RUNNING", "", ""}));
    // isHidden tells whether a child widget itself was hidden; isVisible would be false for all of
    // them here, as the form is never shown.
    EXPECT_TRUE(f.pbrProgress->isHidden());
    EXPECT_EQ(f.defaultButton(), f.cmdCalibrate);
    EXPECT_EQ(f.cancelButton(), f.cmdContinue);
    EXPECT_TRUE(f.cmdZeroAgain->isHidden());
    EXPECT_TRUE(f.lblLeadResistance->isHidden());
    runfix::grab(&f, QStringLiteral("FCalibrate-0"));
}

TEST_F(CalibrateTest, ASuccessfulZeroingCalibratesTheLead)
{
    QStringList whileRunning;
    bool barShown = false;
    FCalibrate& f = run([&](FCalibrate* d) {
        // What the operator sees while the analyzer zeroes.
        auto* probe = new QTimer(d);
        // The click below does not return until the attempt is over, so the running state can be
        // seen only from a timer that fires while the zeroing processes events. It is started
        // before the click for that reason.
        QObject::connect(probe, &QTimer::timeout, d, [&, d, probe] {
            if (d->state() != 1) return;
            whileRunning = {d->cmdCalibrate->text(), d->lblStatus[1]->text()};
            whileRunning += icons(*d);
            barShown = !d->pbrProgress->isHidden() && !d->cmdContinue->isEnabled();
            probe->stop();
        });
        probe->start(1);
        d->cmdCalibrate->click();
        runfix::grab(d, QStringLiteral("FCalibrate-2"));
        d->cmdContinue->click();
    });
    EXPECT_EQ(whileRunning, QStringList({"&Cancel", "Calibrating test lead, please wait...", "PROG:CHECK", "PROG:RUNNING", ""}));
    EXPECT_TRUE(barShown);
    EXPECT_EQ(f.state(), 2);
    EXPECT_FALSE(f.Cancel());
    // The step text is cut at its comma and given a new ending: "Calibrating test lead, please
    // wait..." becomes "Calibrating test lead - done", or "Calibrating test lead." after a
    // failure.
    EXPECT_EQ(f.lblStatus[1]->text(), QStringLiteral("Calibrating test lead - done"));
    EXPECT_EQ(f.lblStatus[2]->text(), kMoveLead);
    EXPECT_EQ(icons(f), QStringList({"PROG:CHECK", "PROG:CHECK", "PROG:RUNNING"}));
    EXPECT_TRUE(f.cmdCalibrate->isHidden());
    EXPECT_EQ(f.cmdContinue->text(), QStringLiteral("C&ontinue"));
    // The lead now goes to the device: Enter continues, and zeroing again is a button of its own.
    EXPECT_EQ(f.defaultButton(), f.cmdContinue);
    EXPECT_FALSE(f.cmdCalibrate->isDefault());
    EXPECT_FALSE(f.cmdZeroAgain->isHidden());
    EXPECT_EQ(f.lblLeadResistance->text(), QStringLiteral("Lead resistance measured by the zeroing: 0.012 Ω"));
    EXPECT_FALSE(f.lblLeadResistance->isHidden());
    EXPECT_EQ(f.pbrProgress->value(), 12);
    EXPECT_TRUE(messages.isEmpty());
    // The session lived for this attempt only.
    EXPECT_TRUE(sim.commands().contains(QStringLiteral("zero")));
    EXPECT_FALSE(MGlobalVTI::GetVti());
    EXPECT_GE(sim.commandsEndingWith(QStringLiteral("local")).count(QStringLiteral("local")), 1);
}

// Zeroing again is asked for by its own button; the prompt then shows what the new zeroing
// measured, and a zeroing that fails takes the old figure away with the calibration.
TEST_F(CalibrateTest, ZeroingAgainTakesItsOwnButtonAndShowsTheNewFigure)
{
    QString first, second;
    // This and the next variable start with values other than the expected ones, so the test fails
    // if the script never gets to set them.
    int32_t afterFailure = -1;
    bool figureAfterFailure = true;
    QList<qsizetype> zeroings;
    FCalibrate& f = run([&](FCalibrate* d) {
        d->cmdCalibrate->click();
        first = d->lblLeadResistance->text();
        zeroings << sim.commands().count(QStringLiteral("zero"));
        sim.configure([](orvsim::SimEngine& e) { e.zeroReading = QStringLiteral("0.1 Ohm"); });
        d->cmdZeroAgain->click();
        second = d->lblLeadResistance->text();
        // The count is cumulative over the log, hence 1 after the first press and 2 after the
        // second; the failing and the final zeroing come later and are not in the list.
        zeroings << sim.commands().count(QStringLiteral("zero"));
        sim.addFault(QStringLiteral("reply=!32\\r\\n@zero"));
        d->cmdZeroAgain->click();
        afterFailure = d->state();
        figureAfterFailure = !d->lblLeadResistance->isHidden();
        sim.clearFaults();
        // After a failure the way back is the Calibrate button, which a success hides in favour of
        // cmdZeroAgain.
        d->cmdCalibrate->click();
        d->cmdContinue->click();
    });
    EXPECT_EQ(first, QStringLiteral("Lead resistance measured by the zeroing: 0.012 Ω"));
    EXPECT_EQ(second, QStringLiteral("Lead resistance measured by the zeroing: 0.1 Ω"));
    EXPECT_EQ(afterFailure, 3);
    EXPECT_FALSE(figureAfterFailure);
    EXPECT_EQ(zeroings, (QList<qsizetype> {1, 2})) << "one zeroing per press";
    EXPECT_EQ(f.state(), 2);
}

TEST_F(CalibrateTest, AReadingThatIsNotCompletedFailsAndMayBeRetried)
{
    ASSERT_TRUE(sim.addFault(QStringLiteral("reply=!32\\r\\n@zero")));
    int32_t firstState = -1;
    QStringList failedIcons, failedTexts;
    FCalibrate& f = run([&](FCalibrate* d) {
        d->cmdCalibrate->click();
        firstState = d->state();
        failedIcons = icons(*d);
        failedTexts = {d->lblStatus[1]->text(), d->lblStatus[2]->text(), d->cmdContinue->text()};
        // Checked inside the script, because the retry below succeeds and hides the button again.
        EXPECT_FALSE(d->cmdCalibrate->isHidden());
        runfix::grab(d, QStringLiteral("FCalibrate-3"));
        sim.clearFaults();
        d->cmdCalibrate->click();
        d->cmdContinue->click();
    });
    EXPECT_EQ(firstState, 3);
    EXPECT_EQ(failedIcons, QStringList({"PROG:CHECK", "PROG:FAILED", "PROG:RUNNING"}));
    EXPECT_EQ(
        failedTexts, QStringList({"Calibrating test lead.", "Calibration failed. Connect the test lead and retry calibration.", "&Skip"}));
    EXPECT_EQ(f.state(), 2);
    EXPECT_FALSE(f.Cancel());
    // A reading that is not completed shows in the dialog alone; a message box comes up when the
    // analyzer does not answer, as the next test has it.
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(CalibrateTest, AnInstrumentFailureIsShownOnceAndReturnsToReady)
{
    sim.addFault(QStringLiteral("silence@zero"));
    FCalibrate& f = run([&](FCalibrate* d) {
        d->cmdCalibrate->click();
        d->cmdContinue->click();
    });
    // Silence does not count as a failed calibration: the dialog falls back to state 0, not 3, and
    // the one Skip click is enough to leave it.
    EXPECT_EQ(f.state(), 0);
    EXPECT_TRUE(f.Cancel());
    // The instrument library's own message, and no other.
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(icons(f), QStringList({"PROG:RUNNING", "", ""}));
    EXPECT_FALSE(MGlobalVTI::GetVti());
}

TEST_F(CalibrateTest, CancelDuringTheZeroingReturnsToReadyWithoutAMessage)
{
    sim.addFault(QStringLiteral("delay=8000@zero"));
    for (const bool byCloseBox : {false, true}) {
        SCOPED_TRACE(byCloseBox ? "close box" : "Cancel button");
        // The watch timer looks for zero in the log; without clearing, the second pass would find
        // the one from the first and could cancel before its own zeroing was sent.
        sim.clearLog();
        bool shownAfterCancel = false;
        int barAtCancel = -1, barAtReturn = -1;
        FCalibrate& f = run([&](FCalibrate* d) {
            // Once the analyzer is zeroing and the bar has moved on a few steps (however slowly a
            // loaded machine gets there), the operator cancels.
            auto* watch = new QTimer(d);
            QObject::connect(watch, &QTimer::timeout, d, [&, d, watch] {
                if (!sim.commands().contains(QStringLiteral("zero")) || d->pbrProgress->value() < 2) return;
                // Stopped before the cancel, so that events processed during it cannot fire the
                // timer and cancel twice.
                watch->stop();
                barAtCancel = d->pbrProgress->value();
                if (byCloseBox) d->close();
                else d->cmdCalibrate->click();
                shownAfterCancel = d->isVisible();
            });
            watch->start(1);
            d->cmdCalibrate->click();
            // The bar has already begun to fall when the click returns: cancelled at 2, it reads 1
            // or 0 here.
            barAtReturn = d->pbrProgress->value();
            // The bar runs back one step a second.
            platform::Timing::waitUntil([d] { return d->pbrProgress->value() == 0; }, platform::Timing::timeOutMs(20000));
            d->cmdContinue->click();
        });
        EXPECT_TRUE(shownAfterCancel);
        EXPECT_EQ(f.state(), 0);
        EXPECT_TRUE(f.Cancel());
        EXPECT_TRUE(messages.isEmpty());
        EXPECT_EQ(f.pbrProgress->value(), 0);
        EXPECT_GE(barAtCancel, 2);
        EXPECT_LT(barAtReturn, barAtCancel);
        EXPECT_FALSE(MGlobalVTI::GetVti());
    }
}

TEST_F(CalibrateTest, CloseBoxSkipsOrContinuesOutsideTheZeroing)
{
    // The fault stays in force until clearFaults; the first run never zeroes and does not meet it,
    // the second fails on it.
    sim.addFault(QStringLiteral("reply=!32\\r\\n@zero"));
    // State 0: skip.
    FCalibrate& ready = run([](FCalibrate* d) { d->close(); });
    EXPECT_EQ(ready.state(), 0);
    EXPECT_TRUE(ready.Cancel());
    // State 3: skip.
    FCalibrate& failed = run([](FCalibrate* d) {
        d->cmdCalibrate->click();
        d->close();
    });
    EXPECT_EQ(failed.state(), 3);
    EXPECT_TRUE(failed.Cancel());
    // State 2: continue, the lead calibrated.
    sim.clearFaults();
    FCalibrate& done = run([](FCalibrate* d) {
        d->cmdCalibrate->click();
        d->close();
    });
    EXPECT_EQ(done.state(), 2);
    EXPECT_FALSE(done.Cancel());
    // Esc is Skip or Continue too.
    FCalibrate& escaped = run([](FCalibrate* d) { QTest::keyClick(d, Qt::Key_Escape); });
    EXPECT_TRUE(escaped.Cancel());
}

TEST_F(CalibrateTest, ASessionAlreadyOpenIsUsedAndLeftOpen)
{
    const Ptr<_COrvVti> open = MGlobalVTI::OpenVti(nullptr, nullptr);
    ASSERT_TRUE(open);
    const int localsBefore = locals();
    FCalibrate& f = run([](FCalibrate* d) {
        d->cmdCalibrate->click();
        d->cmdContinue->click();
    });
    EXPECT_EQ(f.state(), 2);
    EXPECT_EQ(MGlobalVTI::GetVti().get(), open.get());
    EXPECT_EQ(open->State(), evsIdle);
    // An unchanged count shows that the dialog sent no local of its own; TearDown closes this
    // session.
    EXPECT_EQ(locals(), localsBefore);
}

TEST_F(CalibrateTest, AStepTextWithoutCommaStaysAsItWas)
{
    testsupport::TempDir dir;
    QFile file(dir.file(QStringLiteral("language.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Replaces the text of the second step by one with no comma, the mark at which the ending is
    // cut.
    file.write("[ORV480]\n20203=Zeroing the test lead\n");
    file.close();
    CHostServices::setLanguageFile(file.fileName());
    FCalibrate& f = run([](FCalibrate* d) {
        d->cmdCalibrate->click();
        d->cmdContinue->click();
    });
    // The language file is set through a static call and outlives the form, so it is reset before
    // the checks; left in place it would reach later tests.
    CHostServices::setLanguageFile(QString());
    EXPECT_EQ(f.state(), 2);
    EXPECT_EQ(f.lblStatus[1]->text(), QStringLiteral("Zeroing the test lead"));
}

} // namespace
