// The test guide performing a sequence document in this process against the simulated analyzer,
// driven as a person drives it: Play, Stop (its button, Play again, the close box) during a
// reading, Abort in the middle of a prompt, the close box while idle.

#include "HostProgram.h"
#include "SequenceEdits.h"
#include "TestSupport.h"
#include "host/controls/PromptDefaults.h"
#include "host/data/CMlcService.h"
#include "host/data/CSequenceDocument.h"
#include "host/data/CTestSetup.h"
#include "host/services/HostLibrary.h"
#include "hostapi/Host.h"
#include "hostapi/IDialog.h"
#include "hostapi/IResultData.h"
#include "hostapi/ITestContainer.h"
#include "hostapi/ITestSetup.h"
#include "hostapi/ITgContentPane.h"
#include "hostapi/ITgStatus.h"
#include "hostapi/ITgToolbar.h"
#include "orvsim/Simulator.h"
#include "platform/Operator.h"
#include "platform/Registry.h"
#include "platform/SerialPortMap.h"
#include "platform/Timing.h"
#include "quorinORV480/base/CTwips.h"
#include "quorinORV480/core/CAutoRunSetup.h"
#include "quorinORV480/core/CPlugInORV480.h"
#include "quorinORV480/core/CPlugInSetup.h"
#include "quorinORV480/core/HostGlobals.h"
#include "quorinORV480/core/MGlobalVTI.h"
#include "quorinORV480/modsetup/XModuleSetup.h"
#include "quorinORV480/results/CMeasurement.h"
#include "quorinORV480/results/CResultData.h"
#include "quorinORV480/results/CResultTestGroup.h"
#include "quorinORV480/results/ResultListDelegate.h"
#include "quorinORV480/results/ResultListModel.h"
#include "quorinORV480/run/CAutoRunScheduler.h"
#include "quorinORV480/run/FTestGuide.h"
#include "quorinORV480/run/XPatLeadInfo.h"
#include "quorinORV480/run/XResultView.h"

#include <QAction>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

namespace {

constexpr int kPort = 44;
const QString kCatalogue = QStringLiteral(QUORIN_TEST_DATA_DIR "/testguide/catalogue.mpc");

class TestGuideRun : public ::testing::Test {
protected:
    // The catalogue the plug-in and the host program read.
    QString catalogue = kCatalogue;

    void SetUp() override
    {
        hostobjects::load();
        plugin::ReleaseHostGlobals();
        host::releaseGlobals();
        QString error;
        ASSERT_TRUE(sim.start(&error)) << error.toStdString();
        qputenv(platform::SerialPortMap::environmentName(kPort).toLatin1().constData(), sim.slavePath().toLocal8Bit());
        qunsetenv("QUORIN_WIFI");
        qputenv("QUORIN_LOG_DIR", dir.path().toLocal8Bit());
        locator = com::make<CMlcService>();
        locator->SetPort(QStringLiteral("ORV480"), QString(), kPort);
        platform::Registry::setValue(platform::HKEY_LOCAL_MACHINE, CPlugInSetup::PlugInKey(), QStringLiteral("Configuration"), catalogue);
        program.setEnv(QStringLiteral("QUORIN_TIME_SCALE"), QStringLiteral("0.02"));
        program.writeRegistry(catalogue);
        plugIn = com::make<CPlugInORV480>();
        plugIn->Initialize();
        doc = std::make_unique<CSequenceDocument>([this](const QString&) { return plugIn.query<IPlugIn>(); });
        hook = std::make_unique<platform::ScopedOperatorHook>([this](const platform::Prompt& p) { return answer(p); });
    }
    void TearDown() override
    {
        hook.reset();
        doc.reset();
        MGlobalVTI::CloseVti();
        locator->SetPort(QStringLiteral("ORV480"), QString(), 0);
        sim.stop();
        qunsetenv(platform::SerialPortMap::environmentName(kPort).toLatin1().constData());
        qunsetenv("QUORIN_LOG_DIR");
    }

    // A sequence document written by quorin-host new from these arguments, loaded here.
    QString newDocument(const QString& name, const QStringList& tests)
    {
        const QString file = dir.file(name);
        QStringList args {"new", file};
        for (const QString& t : tests) args << QStringLiteral("--test") << t;
        const testsupport::HostRun r = program.run(args << "--standard"
                                                        << "IEC 62353:2014");
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        return file;
    }

    // Performs every top-level element as the host does; returns the last run state.
    int32_t perform()
    {
        const Ptr<CTestSetup> setup = doc->newRunObject();
        for (const Ptr<ITestElement>& e : doc->elements()) {
            setup->setRunState(RUN_NEXT);
            e->Perform(setup);
            if (setup->RunState() == RUN_ABORTED) break;
        }
        return setup->RunState();
    }

    std::optional<int> answer(const platform::Prompt& p)
    {
        prompts << p.kind;
        if (p.kind == QLatin1String("MsgBox")) {
            messages << p.text;
            return platform::Operator::defaultAnswer(p.style);
        }
        if (p.kind == QLatin1String("FAbortOption")) {
            if (abortAnsweredAfterMs <= 0) return abortAnswer;
            // The person takes that long (virtual milliseconds) to answer.
            QPointer<QWidget> w(p.window);
            const char* pressed = abortAnswer == 6 ? "cmdAccept" : "cmdRefuse";
            QTimer::singleShot(platform::Timing::realMs(abortAnsweredAfterMs), p.window, [w, pressed] {
                if (w) w->findChild<QPushButton*>(QLatin1String(pressed))->click();
            });
            return std::nullopt;
        }
        auto* window = p.window;
        if (auto* guide = dynamic_cast<FTestGuide*>(window)) {
            shown << guide;
            QTimer::singleShot(0, guide, [this, guide] { onGuide(guide); });
            return std::nullopt;
        }
        if (window) {
            QPointer<QWidget> w(window);
            QTimer::singleShot(0, window, [this, w] {
                if (w && onPrompt) onPrompt(w);
                if (w) PromptDefaults::answer(w);
            });
        }
        return std::nullopt;
    }

    static QToolButton* button(FTestGuide* guide, int id) { return guide->findChild<QToolButton*>(QStringLiteral("tgButton%1").arg(id)); }

    // What the person does with the shown window: by default Play, then Next (or the close box
    // when there is nothing to go next to).
    std::function<void(FTestGuide*)> onGuide = [this](FTestGuide* guide) {
        button(guide, TGBUTTON_PLAY)->click();
        afterRun(guide);
    };
    void afterRun(FTestGuide* guide)
    {
        if (!guide->isVisible()) return;
        if (button(guide, TGBUTTON_NEXT)->isEnabled()) button(guide, TGBUTTON_NEXT)->click();
        else guide->close();
    }
    std::function<void(QWidget*)> onPrompt;

    // The element of the document with that TestID, at any depth.
    Ptr<ITestElement> element(int32_t testId) const
    {
        std::function<Ptr<ITestElement>(const Ptr<ITestElement>&)> find = [&](const Ptr<ITestElement>& e) -> Ptr<ITestElement> {
            if (e->TestID() == testId) return e;
            if (const Ptr<ITestContainer> c = e.query<ITestContainer>())
                for (const Ptr<ITestElement>& child : c->NewEnum())
                    if (const Ptr<ITestElement> found = find(child)) return found;
            return {};
        };
        for (const Ptr<ITestElement>& e : doc->elements())
            if (const Ptr<ITestElement> found = find(e)) return found;
        return {};
    }
    // The element's result: its status and number of measurements ("1/1"), "-" without a result.
    QString result(int32_t testId) const
    {
        const Ptr<IResultData> r = element(testId)->Result();
        return r ? QStringLiteral("%1/%2").arg(r->Status()).arg(r->MeasurementCount()) : QStringLiteral("-");
    }

    testsupport::ScopedTimeScale fast {0.02};
    testsupport::TempDir dir;
    testsupport::HostProgram program {dir};
    orvsim::Simulator sim;
    Ptr<CMlcService> locator;
    Ptr<CPlugInORV480> plugIn;
    std::unique_ptr<CSequenceDocument> doc;
    std::unique_ptr<platform::ScopedOperatorHook> hook;
    int abortAnswer = 6;
    int abortAnsweredAfterMs = 0;
    QStringList prompts;
    QStringList messages;
    QList<QPointer<FTestGuide>> shown;
};

// Stop during the differential leakage reading, by the Stop button, by Play pressed again and by
// the close box: the run ends at once without a message, the analyzer goes back to local
// operation, the window stays open with command 5 (stopped, results kept) until the person leaves
// it, and what was measured before is kept and saved.
TEST_F(TestGuideRun, StopDuringAReadingKeepsWhatWasMeasured)
{
    enum How { StopButton, PlayAgain, CloseBox };
    for (const How how : {StopButton, PlayAgain, CloseBox}) {
        SCOPED_TRACE(how == StopButton ? "Stop" : how == PlayAgain ? "Play again" : "close box");
        sim.clearLog();
        const QString seq = newDocument(QStringLiteral("seq.xml"), {"100", "400", "1000:1010,1040", "1700:1720", "1800"});
        seqedit::setFlag(seq, QStringLiteral("Opt"), false);
        // The differential leakage group (the third) measures for a minute: time enough to stop.
        seqedit::setAttribute(seq, QStringLiteral("Duration"), QStringLiteral("60"), 2);
        doc->load(seq);
        messages.clear();
        shown.clear();
        struct During {
            int32_t runState = -1;
            QString status;
        } during;
        struct After {
            int32_t runState = -1, command = -1;
            bool visible = false, stopped = false, resetLead = false;
            QString status;
            int32_t indicator = -1;
        } after;
        onGuide = [&](FTestGuide* guide) {
            if (guide->running() || after.command != -1) {
                guide->close();
                return;
            }
            auto* poll = new QTimer(guide);
            QObject::connect(poll, &QTimer::timeout, guide, [&, guide, poll] {
                const QStringList c = sim.commands();
                if (c.indexOf(QStringLiteral("mread"), c.indexOf(QStringLiteral("diff"))) < 0 || c.indexOf(QStringLiteral("diff")) < 0)
                    return;
                poll->stop();
                if (how == StopButton) button(guide, TGBUTTON_STOP)->click();
                else if (how == PlayAgain) button(guide, TGBUTTON_PLAY)->click();
                else guide->close();
                during = {guide->runState(), guide->toolbar()->Status()->Text()};
            });
            poll->start(5);
            button(guide, TGBUTTON_PLAY)->click();
            delete poll;
            after = {guide->runState(), guide->command(), guide->isVisible(), guide->Context()->stopped, guide->Context()->resetLead,
                guide->toolbar()->Status()->Text(), guide->toolbar()->Status()->Result()};
            guide->close(); // the person leaves the window
        };
        EXPECT_EQ(perform(), RUN_STOPPED);
        EXPECT_EQ(during.runState, 3);
        EXPECT_EQ(during.status, QStringLiteral("Stopping test. Please wait..."));
        EXPECT_EQ(after.runState, 0);
        EXPECT_EQ(after.command, RUN_STOPPED);
        EXPECT_TRUE(after.visible) << "a stop leaves the window open";
        EXPECT_TRUE(after.stopped);
        EXPECT_TRUE(after.resetLead);
        EXPECT_EQ(after.status, QStringLiteral("Run ended — STOPPED. Finish saves the results and writes the report."));
        EXPECT_EQ(after.indicator, TGRESULT_STOPPED) << "the verdict box says the run was stopped";
        EXPECT_EQ(shown.size(), 1);
        EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char(10)).toStdString() << "\n"
                                        << sim.commands().join(QLatin1Char(32)).toStdString();

        const QStringList commands = sim.commandsEndingWith(QStringLiteral("local"));
        EXPECT_EQ(commands.last(), QStringLiteral("local")) << commands.join(' ').toStdString();
        EXPECT_EQ(commands.count(QStringLiteral("dirl")), 0) << "nothing is measured after the stop";

        EXPECT_EQ(result(400), QStringLiteral("1/1"));
        EXPECT_EQ(result(1010), QStringLiteral("1/1"));
        EXPECT_EQ(result(1040), QStringLiteral("1/1"));
        // The stopped reading is no reading: its row says not measured, and the test says it was
        // stopped, in the window's result and in the saved document.
        EXPECT_EQ(result(1720), QStringLiteral("0/1"));
        const Ptr<CResultData> stoppedAt = element(1720)->Result().query<CResultData>();
        ASSERT_TRUE(stoppedAt);
        EXPECT_TRUE(stoppedAt->Item(1)->noReading());
        EXPECT_EQ(stoppedAt->Outcome(), resoutcome::Stopped);
        const QString saved = dir.file(QStringLiteral("saved.xml"));
        doc->save(saved, true);
        const QString text = testsupport::readText(saved);
        EXPECT_TRUE(text.contains(QStringLiteral("0.105")));
        EXPECT_EQ(text.count(QStringLiteral("550")), 2);
        EXPECT_TRUE(text.contains(QStringLiteral("Outcome=\"1\""))) << "the stop is saved with the test";
        doc->clear();
    }
}

// A reading that no chosen standard has a limit for: the verdict box says NOT JUDGED, never PASSED;
// the list shows the reading, and Next keeps it.
TEST_F(TestGuideRun, AReadingWithoutALimitShowsNotJudged)
{
    // Earth leakage has figures for IEC 60601-1 only; the document judges by IEC 62353.
    doc->load(newDocument(QStringLiteral("seq.xml"), {"100", "400", "1100:1110"}));
    int32_t indicator = -1;
    bool nextEnabled = false;
    onGuide = [&](FTestGuide* guide) {
        button(guide, TGBUTTON_PLAY)->click();
        indicator = guide->toolbar()->Status()->Result();
        nextEnabled = button(guide, TGBUTTON_NEXT)->isEnabled();
        QDir().mkpath(QStringLiteral(QUORIN_GRAB_DIR));
        guide->grab().save(QStringLiteral(QUORIN_GRAB_DIR "/testguide-not-judged.png"));
        afterRun(guide);
    };
    EXPECT_EQ(perform(), RUN_NEXT);
    EXPECT_EQ(indicator, TGRESULT_NOT_JUDGED) << "NOT JUDGED";
    EXPECT_TRUE(nextEnabled) << "the results are kept";
    EXPECT_EQ(result(400), QStringLiteral("1/1"));
    EXPECT_EQ(result(1110), QStringLiteral("0/1"));
    EXPECT_EQ(element(100)->Result()->Status(), RESULT_NOT_PERFORMED);
}

// A stop is over once Play runs the element again: the complete run that follows leaves the window
// with the command its buttons give (here the close box, which asks to finish: Yes), never with
// the stop's command 5, and the verdict box shows the new run's verdict.
TEST_F(TestGuideRun, AStopIsOverWhenTheRunIsPlayedAgain)
{
    const QString seq = newDocument(QStringLiteral("seq.xml"), {"100", "1000:1010,1040", "1700:1720"});
    seqedit::setFlag(seq, QStringLiteral("Opt"), false);
    seqedit::setAttribute(seq, QStringLiteral("Duration"), QStringLiteral("60"), 2);
    doc->load(seq);
    int32_t afterStop = -1, afterRerun = -1, indicator = -1, shows = 0;
    onGuide = [&](FTestGuide* guide) {
        if (shows++ > 0) {
            afterRun(guide);
            return;
        }
        auto* poll = new QTimer(guide);
        QObject::connect(poll, &QTimer::timeout, guide, [&, guide, poll] {
            const QStringList c = sim.commands();
            if (c.indexOf(QStringLiteral("diff")) < 0 || c.indexOf(QStringLiteral("mread"), c.indexOf(QStringLiteral("diff"))) < 0) return;
            poll->stop();
            button(guide, TGBUTTON_STOP)->click();
        });
        poll->start(5);
        button(guide, TGBUTTON_PLAY)->click();
        delete poll;
        afterStop = guide->command();
        button(guide, TGBUTTON_PLAY)->click(); // Play again: the whole run
        afterRerun = guide->command();
        indicator = guide->toolbar()->Status()->Result();
        guide->close();
    };
    EXPECT_EQ(perform(), RUN_NEXT);
    EXPECT_EQ(afterStop, RUN_STOPPED);
    EXPECT_EQ(afterRerun, RUN_SHOW_AGAIN) << "the stop of the run before is over";
    EXPECT_EQ(indicator, TGRESULT_PASSED) << "the complete run passed";
    EXPECT_EQ(shows, 1) << "the close box asks to finish, and Yes leaves the window with its results";
    EXPECT_TRUE(messages.contains(QStringLiteral("Save the results and write the report now?\r\n\r\nYes finishes the test; No returns to "
                                                 "the test guide.")))
        << messages.join(QLatin1Char(10)).toStdString();
    EXPECT_EQ(element(100)->Result()->Status(), RESULT_PASSED);
    EXPECT_EQ(result(1720), QStringLiteral("1/1"));
}

// Abort during the prompt of a failed test: confirmed, the run ends (command 2) and the readings
// taken stay, saved with their verdicts and marked as aborted by the operator, beside the results
// of the element performed before; answered No, the run goes on and keeps the failed result.
TEST_F(TestGuideRun, AbortConfirmedDuringAPromptKeepsTheReadingsMarked)
{
    // Direct equipment leakage class II above its limit of 100 µA: the group halts and asks.
    sim.setReading(19, QStringLiteral("500 uA"));
    const QString first = newDocument(QStringLiteral("a.xml"), {"1000:1010,1040"});
    const QString second = newDocument(QStringLiteral("b.xml"), {"1800:1830"});
    // One document of both groups, one after the other.
    QString text = testsupport::readText(first);
    const QString other = testsupport::readText(second);
    const qsizetype from = other.indexOf(QStringLiteral("<Elements>")) + int(qstrlen("<Elements>"));
    text.insert(text.indexOf(QStringLiteral("</Elements>")), other.mid(from, other.indexOf(QStringLiteral("</Elements>")) - from));
    const QString both = dir.file(QStringLiteral("both.xml"));
    ASSERT_TRUE(testsupport::writeText(both, text));

    for (const int confirm : {6, 7}) {
        SCOPED_TRACE(confirm == 6 ? "Yes" : "No");
        doc->load(both);
        ASSERT_EQ(doc->elements().size(), 2);
        abortAnswer = confirm;
        prompts.clear();
        onPrompt = [this](QWidget* w) {
            if (w->objectName() != QLatin1String("FHaltOnFail")) return;
            button(shown.last(), TGBUTTON_ABORT)->click();
        };
        const int32_t state = perform();
        EXPECT_TRUE(prompts.contains(QStringLiteral("FAbortOption"))) << prompts.join(' ').toStdString();
        EXPECT_EQ(result(1010), QStringLiteral("1/1"));
        EXPECT_EQ(result(1040), QStringLiteral("1/1"));
        EXPECT_EQ(state, confirm == 6 ? RUN_ABORTED : RUN_NEXT);
        EXPECT_EQ(result(1830), QStringLiteral("2/1")) << "the failed reading stays failed";
        EXPECT_EQ(result(1800), QStringLiteral("2/1"));
        const auto outcome = [this](int32_t id) { return element(id)->Result().query<IResultOutcome>()->Outcome(); };
        EXPECT_EQ(outcome(1830), confirm == 6 ? resoutcome::Aborted : resoutcome::Complete);
        EXPECT_EQ(outcome(1800), confirm == 6 ? resoutcome::Aborted : resoutcome::Complete);
        EXPECT_EQ(outcome(1010), resoutcome::Complete) << "the element performed before was not aborted";
        EXPECT_EQ(sim.commandsEndingWith(QStringLiteral("local")).last(), QStringLiteral("local"));
        const QString saved = dir.file(QStringLiteral("saved.xml"));
        doc->save(saved, true);
        const QString kept = testsupport::readText(saved);
        EXPECT_EQ(kept.count(QStringLiteral("550")), 2) << "the first element's results are saved";
        EXPECT_TRUE(kept.contains(QStringLiteral("500"))) << "the reading taken is saved";
        EXPECT_EQ(kept.contains(QStringLiteral("Outcome=\"5\"")), confirm == 6);
        doc->clear();
    }
}

// An abort at the second of two failed tests marks the test it ended and its group, not the test
// that completed before it: that one keeps its own record, its failure included.
TEST_F(TestGuideRun, AnAbortMarksTheTestItEndedNotThoseCompletedBefore)
{
    sim.setReading(19, QStringLiteral("1000 uA"));
    doc->load(newDocument(QStringLiteral("seq.xml"), {"1800:1810,1830"}));
    abortAnswer = 6;
    int halts = 0;
    onPrompt = [&](QWidget* w) {
        if (w->objectName() == QLatin1String("FHaltOnFail") && ++halts == 2) button(shown.last(), TGBUTTON_ABORT)->click();
    };
    EXPECT_EQ(perform(), RUN_ABORTED);
    EXPECT_EQ(halts, 2);
    const auto outcome = [this](int32_t id) { return element(id)->Result().query<IResultOutcome>()->Outcome(); };
    EXPECT_EQ(outcome(1810), resoutcome::Complete) << "completed before the abort";
    EXPECT_EQ(result(1810), QStringLiteral("2/1"));
    EXPECT_EQ(outcome(1830), resoutcome::Aborted);
    EXPECT_EQ(result(1830), QStringLiteral("2/1")) << "the reading the abort came at stays failed";
    EXPECT_EQ(outcome(1800), resoutcome::Aborted);
}

// The end of a run is said in the status line with its verdict, and the button that leaves the
// window with the results is labelled Finish; the toolbar's buttons tell what they do, with their
// key where they have one.
TEST_F(TestGuideRun, AnEndedRunSaysSoAndOffersALabelledFinish)
{
    doc->load(newDocument(QStringLiteral("seq.xml"), {"1000:1010,1040"}));
    struct Look {
        QString next, nextTip, playTip, status;
        bool nextEnabled = false, nextShowsText = false;
    };
    Look before, after;
    const auto look = [](FTestGuide* guide) {
        Look l;
        QToolButton* next = button(guide, TGBUTTON_NEXT);
        l.next = next->text();
        l.nextTip = next->toolTip();
        l.nextEnabled = next->isEnabled();
        l.nextShowsText = next->toolButtonStyle() == Qt::ToolButtonTextBesideIcon;
        l.playTip = button(guide, TGBUTTON_PLAY)->toolTip();
        l.status = guide->toolbar()->Status()->Text();
        return l;
    };
    onGuide = [&](FTestGuide* guide) {
        before = look(guide);
        EXPECT_TRUE(testsupport::keepPicture(guide, QStringLiteral("testguide-before-run")));
        button(guide, TGBUTTON_PLAY)->click();
        after = look(guide);
        EXPECT_TRUE(testsupport::keepPicture(guide, QStringLiteral("testguide-run-ended")));
        button(guide, TGBUTTON_NEXT)->click();
    };
    EXPECT_EQ(perform(), RUN_NEXT);
    EXPECT_EQ(before.next, QStringLiteral("Next"));
    EXPECT_FALSE(before.nextEnabled) << "nothing to keep yet";
    EXPECT_TRUE(before.nextShowsText);
    EXPECT_EQ(before.playTip, QStringLiteral("Play (F5): run the test"));
    EXPECT_EQ(after.status, QStringLiteral("Run complete — PASSED. Finish saves the results and writes the report."));
    EXPECT_EQ(after.next, QStringLiteral("Finish"));
    EXPECT_TRUE(after.nextEnabled);
    EXPECT_EQ(after.nextTip, QStringLiteral("Finish: keep the results and leave this test"));
    EXPECT_EQ(result(1010), QStringLiteral("1/1")) << "Finish keeps the results";
}

// A run whose session never opened measured nothing: neither the status line nor the close box
// may promise to save results (the document keeps what it held).
TEST_F(TestGuideRun, ARunThatNeverOpenedPromisesNoSaving)
{
    doc->load(newDocument(QStringLiteral("seq.xml"), {"1000:1010,1040"}));
    sim.setGroundFault(true);
    QString status;
    onGuide = [&](FTestGuide* guide) {
        button(guide, TGBUTTON_PLAY)->click();
        status = guide->toolbar()->Status()->Text();
        EXPECT_TRUE(testsupport::keepPicture(guide, QStringLiteral("testguide-never-opened")));
        messages.clear();
        QTest::keyClick(guide, Qt::Key_Escape);
    };
    perform();
    sim.setGroundFault(false);
    EXPECT_EQ(status, QStringLiteral("Run ended — INCOMPLETE: nothing was measured. Finish leaves this test."));
    EXPECT_FALSE(status.contains(QStringLiteral("saves"))) << status.toStdString();
    ASSERT_EQ(messages.size(), 1) << messages.join(QLatin1Char(10)).toStdString();
    EXPECT_EQ(messages.first(),
        QStringLiteral("Nothing was measured: the session with the analyzer did not open.\r\n\r\n"
                       "Leave this test now? Yes leaves it; No returns to the test guide."));
    EXPECT_EQ(result(1010), QStringLiteral("0/0")) << "no reading";
}

// The close box before a run asks the abort question: No keeps the window (the run can still be
// played), Yes leaves it as aborted with nothing measured. The window never hides only to come
// back; it is destroyed when the element that opened it closes it.
TEST_F(TestGuideRun, CloseBoxBeforeARunAsksTheAbortQuestion)
{
    for (const int answer : {7, 6}) {
        SCOPED_TRACE(answer == 6 ? "Yes" : "No");
        doc->load(newDocument(QStringLiteral("seq.xml"), {"1000:1010,1040"}));
        shown.clear();
        prompts.clear();
        abortAnswer = answer;
        bool visibleAfterClose = false;
        onGuide = [&](FTestGuide* guide) {
            guide->close();
            visibleAfterClose = guide->isVisible();
            if (!visibleAfterClose) return;
            button(guide, TGBUTTON_PLAY)->click();
            afterRun(guide);
        };
        EXPECT_EQ(perform(), answer == 6 ? RUN_ABORTED : RUN_NEXT);
        EXPECT_TRUE(prompts.contains(QStringLiteral("FAbortOption"))) << prompts.join(' ').toStdString();
        EXPECT_EQ(visibleAfterClose, answer == 7);
        ASSERT_EQ(shown.size(), 1) << "shown once";
        EXPECT_TRUE(shown.first().isNull()) << "gone with the element that opened it";
        EXPECT_EQ(result(1010), answer == 7 ? QStringLiteral("1/1") : QStringLiteral("-"));
        doc->clear();
    }
}

// The "Module Setup" pane holds the module setup editor on the working setup: an edit there
// reaches the applied-part picture and the run, and the editor is locked from Play to the end of
// the run; with the group's patient-lead override off it stays locked.
TEST_F(TestGuideRun, ModuleSetupPaneEditsTheWorkingSetupAndIsLockedDuringARun)
{
    const QString modules = dir.file(QStringLiteral("modules.xml"));
    ASSERT_TRUE(testsupport::writeText(modules,
        QStringLiteral("<PlugInData PlugIn=\"ORV480\"><ModuleSetup>"
                       "<Module ID=\"1\" Class=\"2\" Leads=\"3\" FirstLead=\"1\"><Field Name=\"Type\" Key=\"True\">ECG</Field></Module>"
                       "</ModuleSetup></PlugInData>")));
    for (const bool override : {true, false}) {
        SCOPED_TRACE(override ? "override allowed" : "override off");
        const QString seq = dir.file(QStringLiteral("seq.xml"));
        const testsupport::HostRun made
            = program.run({"new", seq, "--test", "100", "--test", "400", "--standard", "IEC 62353:2014", "--modules", modules});
        ASSERT_EQ(made.code, 0) << made.err.toStdString();
        seqedit::setFlag(seq, QStringLiteral("Override"), override);
        doc->load(seq);
        struct Seen {
            bool seen = false;
            int panes = 0;
            bool bound = false, locked = false, canAdd = true;
            int blocksShown = 0; // module blocks the applied-part picture names
        };
        Seen idle, edited, running, after;
        auto look = [](FTestGuide* guide) {
            Seen s;
            s.seen = true;
            s.panes = guide->contentPane()->PaneCount();
            const Ptr<XModuleSetup> editor = guide->moduleSetupEditor().query<XModuleSetup>();
            s.bound = com::sameObject(editor->setup(), guide->Context()->modules);
            s.locked = editor->Locked();
            s.canAdd = editor->button(QStringLiteral("add"))->isEnabled();
            for (int i = 0; i < 10; ++i)
                s.blocksShown += guide->findChild<XPatLeadInfo*>(QStringLiteral("xplLeads"))->lineVisible(i) ? 1 : 0;
            return s;
        };
        onGuide = [&](FTestGuide* guide) {
            guide->contentPane()->SelectPane(1);
            idle = look(guide);
            QDir().mkpath(QStringLiteral(QUORIN_GRAB_DIR));
            guide->grab().save(QStringLiteral(QUORIN_GRAB_DIR "/testguide-modules-%1.png").arg(override ? "open" : "locked"));
            guide->moduleSetupEditor().query<XModuleSetup>()->button(QStringLiteral("add"))->trigger();
            edited = look(guide);
            onPrompt = [&, guide](QWidget*) { running = look(guide); };
            button(guide, TGBUTTON_PLAY)->click();
            onPrompt = nullptr;
            guide->contentPane()->SelectPane(0);
            guide->contentPane()->SelectPane(1);
            after = look(guide);
            afterRun(guide);
        };
        perform();
        EXPECT_EQ(idle.panes, 1);
        EXPECT_TRUE(idle.bound) << "the editor shows the working setup";
        EXPECT_EQ(idle.blocksShown, 1);
        ASSERT_TRUE(running.seen) << "the lead calibration prompt comes during the run";
        EXPECT_TRUE(running.locked) << "locked while the run is on";
        EXPECT_FALSE(running.canAdd);
        const Ptr<CResultTestGroup> result = element(100)->Result().query<CResultTestGroup>();
        ASSERT_TRUE(result);
        if (override) {
            EXPECT_FALSE(idle.locked);
            EXPECT_EQ(edited.blocksShown, 2) << "an edit redraws the applied-part picture";
            EXPECT_FALSE(after.locked) << "unlocked again after the run";
            EXPECT_EQ(result->ModuleSetup()->Count(), 2) << "the run measured with the edited setup";
        } else {
            EXPECT_TRUE(idle.locked);
            EXPECT_FALSE(idle.canAdd);
            EXPECT_EQ(edited.blocksShown, 1) << "a locked editor refuses the edit";
            EXPECT_TRUE(after.locked) << "still locked after the run";
            EXPECT_EQ(result->ModuleSetup()->Count(), 1);
        }
        EXPECT_EQ(doc->deviceData(QStringLiteral("ORV480")).query<CModuleSetup>()->Count(), 1) << "the device's own setup is not edited";
        doc->clear();
    }
}

// The window as a technician first sees it, on the shipped catalogue: a patient monitor whose ECG
// cable leaks above the CF limit in the direct applied-part leakage test.
class TestGuideWindow : public TestGuideRun {
protected:
    TestGuideWindow() { catalogue = QStringLiteral(QUORIN_CATALOGUE); }

    QString monitorDocument()
    {
        const QString modules = dir.file(QStringLiteral("monitor.xml"));
        EXPECT_TRUE(testsupport::writeText(modules,
            QStringLiteral(
                "<PlugInData PlugIn=\"ORV480\"><ModuleSetup>"
                "<Module ID=\"1\" Class=\"3\" Leads=\"5\" FirstLead=\"1\"><Field Name=\"Type\" Key=\"True\">ECG</Field></Module>"
                "<Module ID=\"2\" Class=\"2\" Leads=\"1\" FirstLead=\"6\"><Field Name=\"Type\" Key=\"True\">SpO2 probe</Field></Module>"
                "<Module ID=\"3\" Class=\"2\" Leads=\"1\" FirstLead=\"7\"><Field Name=\"Type\" Key=\"True\">Temperature "
                "probe</Field></Module>"
                "</ModuleSetup></PlugInData>")));
        const QString seq = dir.file(QStringLiteral("monitor-seq.xml"));
        const testsupport::HostRun made = program.run(
            {"new", seq, "--test", "100", "--test", "400", "--test", "1900", "--standard", "IEC 62353:2014", "--modules", modules});
        EXPECT_EQ(made.code, 0) << made.err.toStdString();
        seqedit::setFlag(seq, QStringLiteral("HaltOnFail"), false);
        return seq;
    }

    // Pixels of the list's viewport in one cell that are clearly red, and that are dark (text).
    static std::pair<int, int> inks(QTableView* list, int row, int column)
    {
        const QImage shot = list->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRect cell = list->visualRect(list->model()->index(row, column)) & shot.rect();
        int red = 0, dark = 0;
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x) {
                const QColor c = QColor::fromRgb(shot.pixel(x, y));
                if (c.red() > 150 && c.green() < 90 && c.blue() < 90) ++red;
                if (c.red() < 90 && c.green() < 90 && c.blue() < 90) ++dark;
            }
        return {red, dark};
    }
};

// At its default size the window shows every column of the result list and the whole applied-part
// picture; the columns stretch with the window; names elide in the middle; a failed reading and
// the multi test over it are red; the verdict box shows; a right click offers the standards.
TEST_F(TestGuideWindow, DefaultSizeShowsEveryColumnAndTheWholePicture)
{
    sim.setReading(20, QStringLiteral("60 uA")); // CF allows 50 µA, BF 5000 µA
    doc->load(monitorDocument());
    struct Seen {
        bool seen = false;
        QSize size;
        QStringList cutColumns;
        QRect picture, window;
    } before;
    QString problems;
    onGuide = [&](FTestGuide* guide) {
        if (before.seen) {
            afterRun(guide);
            return;
        }
        before.seen = true;
        before.size = guide->size();
        QTableView* list = guide->resultView()->list();
        const QHeaderView* header = list->horizontalHeader();
        ASSERT_EQ(header->count(), 6);
        for (int c = 0; c < header->count(); ++c) {
            const QString caption = list->model()->headerData(c, Qt::Horizontal).toString();
            const bool whole = !header->isSectionHidden(c) && header->sectionViewportPosition(c) >= 0
                && header->sectionViewportPosition(c) + header->sectionSize(c) <= list->viewport()->width()
                && header->sectionSize(c) >= header->fontMetrics().horizontalAdvance(caption);
            if (!whole) before.cutColumns << caption;
        }
        auto* picture = guide->findChild<XPatLeadInfo*>(QStringLiteral("xplLeads"));
        before.picture = QRect(picture->mapTo(guide, QPoint(0, 0)), picture->size());
        before.window = guide->rect();
        QDir().mkpath(QStringLiteral(QUORIN_GRAB_DIR));
        guide->grab().save(QStringLiteral(QUORIN_GRAB_DIR "/testguide-default-size.png"));

        button(guide, TGBUTTON_PLAY)->click();
        guide->grab().save(QStringLiteral(QUORIN_GRAB_DIR "/testguide-default-size-after.png"));
        auto* verdictBox = guide->findChild<QLabel*>(QStringLiteral("tgResult"));
        EXPECT_TRUE(verdictBox->isVisible());
        EXPECT_TRUE(guide->rect().contains(QRect(verdictBox->mapTo(guide, QPoint(0, 0)), verdictBox->size())));

        // The ECG's reading failed, and so did the test over it; the SpO2 probe's passed.
        const ResultListModel* model = guide->resultView()->model();
        const QString test = QStringLiteral("::%1").arg(element(1910)->ID());
        const int own = model->find(test), ecg = model->find(test + QStringLiteral("@1")), spo2 = model->find(test + QStringLiteral("@2"));
        ASSERT_GE(own, 0);
        ASSERT_GE(ecg, 0);
        ASSERT_GE(spo2, 0);
        list->scrollTo(model->index(own, 0), QAbstractItemView::PositionAtTop);
        const auto [ecgRed, ecgDark] = inks(list, ecg, ResultListModel::VAL + 1);
        const auto [ownRed, ownDark] = inks(list, own, ResultListModel::VER + 1);
        const auto [spo2Red, spo2Dark] = inks(list, spo2, ResultListModel::VAL + 1);
        EXPECT_GT(ecgRed, 20) << "the failed reading is red";
        EXPECT_EQ(ecgDark, 0);
        EXPECT_GT(ownRed, 10) << "the multi test over it is red too";
        EXPECT_EQ(spo2Red, 0) << "a passed reading is black";
        EXPECT_GT(spo2Dark, 20);
        EXPECT_EQ(model->row(own).cells[ResultListModel::VER], QStringLiteral("Fail"));
        guide->grab().save(QStringLiteral(QUORIN_GRAB_DIR "/testguide-failed-rows.png"));

        // Wider: the Test and Module columns take the room, the others keep theirs.
        const int testWidth = header->sectionSize(0), valueWidth = header->sectionSize(2);
        guide->resize(before.size.width() + 200, before.size.height());
        EXPECT_GT(header->sectionSize(0), testWidth + 100);
        EXPECT_EQ(header->sectionSize(2), valueWidth);
        EXPECT_NEAR(header->length(), list->viewport()->width(), 2) << "the columns fill the list";
        // Narrower: names that begin and end alike are cut in their middle and stay apart.
        guide->resize(before.size.width() - 250, before.size.height());
        const int room = header->sectionSize(0) - 12;
        const QString normal = model->row(model->find(QStringLiteral("::%1").arg(element(1910)->ID()))).text;
        const QString reversed = model->row(model->find(QStringLiteral("::%1").arg(element(1920)->ID()))).text;
        ASSERT_GT(list->fontMetrics().horizontalAdvance(reversed), room) << "the window is narrow enough to cut the name";
        const QString shownNormal = ResultListDelegate::fitted(normal, list->fontMetrics(), room);
        const QString shownReversed = ResultListDelegate::fitted(reversed, list->fontMetrics(), room);
        EXPECT_NE(shownNormal, shownReversed);
        // Indented as before; the name's start and end kept.
        EXPECT_TRUE(shownReversed.startsWith(QStringLiteral("   N"))) << shownReversed.toStdString();
        EXPECT_EQ(shownReversed.right(2), reversed.right(2)) << shownReversed.toStdString();
        EXPECT_TRUE(dynamic_cast<ResultListDelegate*>(list->itemDelegate())) << "the list draws its names so";
        guide->grab().save(QStringLiteral(QUORIN_GRAB_DIR "/testguide-narrow.png"));
        guide->resize(before.size);

        // A right click on the list: the standards to show the limits of.
        QTest::mouseClick(list->viewport(), Qt::RightButton, {}, list->visualRect(model->index(ecg, 0)).center());
        auto* menu = guide->findChild<QMenu*>(QStringLiteral("tgContextMenu"));
        ASSERT_TRUE(menu);
        QStringList offered;
        for (QAction* a : menu->actions()) offered << a->text();
        EXPECT_EQ(offered, QStringList {QStringLiteral("IEC 62353:2014")});
        menu->close();
        afterRun(guide);
    };
    perform();
    ASSERT_TRUE(before.seen);
    EXPECT_TRUE(before.cutColumns.isEmpty()) << before.cutColumns.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(before.window.contains(before.picture)) << "the picture lies in the window";
    const QRect design = CTwips::rect(0, 0, 3795, 3585);
    EXPECT_GE(before.picture.width(), design.width()) << "the picture is whole";
    EXPECT_GE(before.picture.height(), design.height());
}

// The results of that run, saved and opened again as the host opens a result's dialog: a multi
// test shows its readings with their verdicts; the protective-earth result shows its reading and
// no module setup (the device's applied parts are not its).
TEST_F(TestGuideWindow, ResultsOpenWithTheirReadings)
{
    sim.setReading(20, QStringLiteral("60 uA"));
    doc->load(monitorDocument());
    perform();
    const QString saved = dir.file(QStringLiteral("saved.xml"));
    doc->save(saved, true);
    doc->clear();
    doc->load(saved);

    struct Case {
        int32_t testId;
        std::optional<bool> setupShown; // whether the run kept a module setup with it; nullopt: not checked
        QStringList readings; // description=value|verdict
    };
    const Case cases[] = {
        {400, false, {"Protective earth point 1=0.105 Ω|Pass"}},
        {1910, std::nullopt, {"SpO2 probe=60 µA AC+DC|Pass", "Temperature probe=60 µA AC+DC|Pass", "ECG=60 µA AC+DC|Fail"}},
        {100, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.testId);
        const Ptr<IResultData> result = element(c.testId)->Result();
        ASSERT_TRUE(result);
        const Ptr<IDialog> dialog = result->CreateDialog();
        ASSERT_TRUE(dialog);
        QWidget window;
        window.resize(600, 540);
        dialog->Dock(&window);
        dialog->Move(0, 0, 9000, 8100);
        dialog->Show({});
        window.show();
        // Docked: the result's view lies in the host's window.
        QWidget* form = &window;
        auto* frame = form->findChild<QWidget*>(QStringLiteral("picModuleSetup"));
        ASSERT_TRUE(frame);
        if (c.setupShown) {
            EXPECT_EQ(frame->isVisibleTo(form), *c.setupShown);
        }
        auto* table = form->findChild<QTableWidget*>(QStringLiteral("tblReadings"));
        ASSERT_TRUE(table);
        QStringList shown;
        for (int r = 0; r < table->rowCount(); ++r)
            shown << table->item(r, 0)->text() + QLatin1Char('=') + table->item(r, 1)->text() + QLatin1Char('|')
                    + table->item(r, 2)->text();
        EXPECT_EQ(shown, c.readings);
        EXPECT_EQ(table->isVisibleTo(form), !c.readings.isEmpty());
        QDir().mkpath(QStringLiteral(QUORIN_GRAB_DIR));
        window.grab().save(QStringLiteral(QUORIN_GRAB_DIR "/result-%1.png").arg(c.testId));
        dialog->Unload();
    }
}

// Play pressed again, or the close box, while the instrument session is still opening: the run
// ends as a stop before anything is measured, the analyzer goes back to local operation, and the
// window keeps command 5 (stopped).
TEST_F(TestGuideRun, StopWhileTheSessionOpensEndsTheRunBeforeItMeasures)
{
    enum How { PlayAgain, CloseBox };
    for (const How how : {PlayAgain, CloseBox}) {
        SCOPED_TRACE(how == PlayAgain ? "Play again" : "close box");
        sim.clearFaults();
        sim.clearLog();
        // The analyzer takes its time to tell who it is: the session is still opening.
        QString error;
        ASSERT_TRUE(sim.addFault(QStringLiteral("delay=5000@ident"), &error)) << error.toStdString();
        doc->load(newDocument(QStringLiteral("seq.xml"), {"100", "400", "1000:1010,1040", "1800"}));
        messages.clear();
        int32_t stateAtStop = -1, command = -1;
        onGuide = [&](FTestGuide* guide) {
            if (guide->running() || command != -1) {
                guide->close();
                return;
            }
            auto* poll = new QTimer(guide);
            QObject::connect(poll, &QTimer::timeout, guide, [&, guide, poll] {
                if (!sim.commands().contains(QStringLiteral("ident"))) return;
                poll->stop();
                stateAtStop = guide->runState();
                if (how == PlayAgain) button(guide, TGBUTTON_PLAY)->click();
                else guide->close();
            });
            poll->start(1);
            button(guide, TGBUTTON_PLAY)->click();
            delete poll;
            command = guide->command();
            guide->close();
        };
        EXPECT_EQ(perform(), RUN_STOPPED);
        EXPECT_EQ(stateAtStop, 1) << "stopped while the run was initializing";
        EXPECT_EQ(command, RUN_STOPPED);
        EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char(10)).toStdString();
        const QStringList commands = sim.commandsEndingWith(QStringLiteral("local"));
        for (const char* measuring : {"zero", "eres", "mins", "insb", "dirl"})
            EXPECT_FALSE(commands.contains(QLatin1String(measuring))) << measuring << ": " << commands.join(' ').toStdString();
        EXPECT_EQ(commands.last(), QStringLiteral("local")) << commands.join(' ').toStdString();
        for (const int32_t id : {400, 1010, 1040}) EXPECT_FALSE(result(id).endsWith(QLatin1String("/1"))) << id;
        doc->clear();
    }
    sim.clearFaults();
}

// The abort question asked in the middle of a reading and answered No only after more than the
// reply time-out (10 s): the reading is taken after the answer, nothing is sent twice, and the run
// goes on.
TEST_F(TestGuideRun, AbortAnsweredNoLateDuringAReadingKeepsTheReading)
{
    doc->load(newDocument(QStringLiteral("seq.xml"), {"100", "400", "1000:1010,1040", "1700:1720", "1800"}));
    abortAnswer = 7;
    abortAnsweredAfterMs = 12000;
    bool asked = false;
    onGuide = [&](FTestGuide* guide) {
        auto* poll = new QTimer(guide);
        QObject::connect(poll, &QTimer::timeout, guide, [&, guide, poll] {
            const QStringList c = sim.commands();
            if (c.indexOf(QStringLiteral("mread"), std::max<qsizetype>(0, c.indexOf(QStringLiteral("diff")))) < 0
                || !c.contains(QStringLiteral("diff")))
                return;
            poll->stop();
            asked = true;
            button(guide, TGBUTTON_ABORT)->click();
        });
        poll->start(1);
        button(guide, TGBUTTON_PLAY)->click();
        delete poll;
        afterRun(guide);
    };
    EXPECT_EQ(perform(), RUN_NEXT);
    EXPECT_TRUE(asked);
    EXPECT_TRUE(prompts.contains(QStringLiteral("FAbortOption"))) << prompts.join(' ').toStdString();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char(10)).toStdString();
    EXPECT_EQ(result(1720), QStringLiteral("1/1")) << "the reading in progress is kept";
    const QStringList commands = sim.commandsEndingWith(QStringLiteral("local"));
    EXPECT_EQ(commands.mid(commands.indexOf(QStringLiteral("diff"))).count(QStringLiteral("mread")), 1) << commands.join(' ').toStdString();
    EXPECT_TRUE(commands.contains(QStringLiteral("dirl"))) << "the run goes on";
    EXPECT_EQ(commands.last(), QStringLiteral("local"));
}

} // namespace

namespace {

// The shipped catalogue, whose insulation tests of the applied parts the device's classes decide.
class TestGuideVerdict : public TestGuideRun {
protected:
    TestGuideVerdict() { catalogue = QStringLiteral(QUORIN_CATALOGUE); }
};

// The verdict box gives the run's one verdict, the one its last line and exit status give: a device
// whose only applied part is of type B leaves the applied parts' insulation nothing to measure at
// 500 V, and the box, the terminal and the exit status all say NOT APPLICABLE.
TEST_F(TestGuideVerdict, TheVerdictBoxGivesTheRunsOneVerdict)
{
    const QString modules = dir.file(QStringLiteral("modules.xml"));
    ASSERT_TRUE(testsupport::writeText(modules,
        QStringLiteral("<PlugInData PlugIn=\"ORV480\"><ModuleSetup><Module ID=\"1\" Class=\"1\" Leads=\"1\" FirstLead=\"1\">"
                       "<Field Name=\"Type\" Key=\"True\">Probe</Field></Module></ModuleSetup></PlugInData>")));
    const QString file = dir.file(QStringLiteral("seq.xml"));
    const testsupport::HostRun made
        = program.run({"new", file, "--test", "1000:1020", "--modules", modules, "--standard", "IEC 62353:2014"});
    ASSERT_EQ(made.code, 0) << made.err.toStdString();
    doc->load(file);
    int32_t indicator = -1;
    onGuide = [&](FTestGuide* guide) {
        button(guide, TGBUTTON_PLAY)->click();
        indicator = guide->toolbar()->Status()->Result();
        afterRun(guide);
    };
    perform();
    EXPECT_EQ(indicator, TGRESULT_NOT_APPLICABLE) << "NOT APPLICABLE";

    const testsupport::HostRun r = program.run({"run", file, "--port", sim.slavePath(), "--answer", "auto"});
    EXPECT_EQ(r.code, 4) << r.out.toStdString() << r.err.toStdString();
    EXPECT_TRUE(r.out.trimmed().section(QLatin1Char('\n'), -1).startsWith(QStringLiteral("NOT APPLICABLE"))) << r.out.toStdString();
}

} // namespace
