// The power-change prompts: texts, buttons, countdown, default and cancel buttons, top-most rule.

#include "TestSupport.h"
#include "platform/Operator.h"
#include "platform/Registry.h"
#include "platform/Timing.h"
#include "quorinORV480vti/FStopOnPC.h"
#include "quorinORV480vti/FWaitOnPC.h"
#include "quorinORV480vti/MDeclares.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using platform::Prompt;
using platform::ScopedOperatorHook;

namespace {

// Checks the power-change prompts by catching each one in a ScopedOperatorHook, which receives the
// Prompt along with its window. A hook that returns a code answers the prompt at once, while one
// that returns nullopt lets the dialog run its own event loop, where timers, clicks and key
// presses end it. In both cases capture copies the window's state into a Seen, which the tests
// compare with the expected texts and with the dialog's Cancel and SkipScreen results. The output
// state in MDeclares and the test guide registry value are shared between tests, so the fixture
// resets both first.
const QString kSystemKey = QStringLiteral("Software\\Kelvra\\quorin\\Vendrel\\System");
const QString kTgSettings = QStringLiteral("Test guide settings");

QString continueIn(int n) { return QStringLiteral("The test will automatically continue in %1 seconds.").arg(n); }

// What a prompt looked like when it was asked, with its window's state at that moment.
struct Seen {
    // Holds a plain pointer to the window, so prompt.window may be used only while the dialog
    // still exists.
    Prompt prompt;
    QString title, body, timer, caption;
    // The flags for the skip button and the two images stay false when the window has no such
    // widget.
    bool timerVisible = false, topMost = false, skipVisible = false, iconVisible = false, xVisible = false;
    bool continueDefault = false;
    // Counts the prompts asked, so a test can tell one prompt from none.
    int count = 0;
};

// Finds the widgets by object name. The title, body and timer labels and the Continue button must
// exist in every prompt, as they are used without a null check; the skip button and the images are
// optional.
void capture(Seen& s, const Prompt& p)
{
    s.prompt = p;
    ++s.count;
    auto* w = p.window;
    s.caption = w->windowTitle();
    s.title = w->findChild<QLabel*>(QStringLiteral("lblTitle"))->text();
    s.body = w->findChild<QLabel*>(QStringLiteral("lblBody"))->text();
    auto* timer = w->findChild<QLabel*>(QStringLiteral("lblTimer"));
    s.timer = timer->text();
    // isHidden tells whether the widget itself was hidden. isVisible would also be false for a
    // shown label whose window is not yet on the screen.
    s.timerVisible = !timer->isHidden();
    // Top-most means both things together: the window stays above others and does not take the
    // focus when shown.
    s.topMost = w->windowFlags().testFlag(Qt::WindowStaysOnTopHint) && w->testAttribute(Qt::WA_ShowWithoutActivating);
    if (auto* skip = w->findChild<QPushButton*>(QStringLiteral("cmdSkip"))) s.skipVisible = !skip->isHidden();
    if (auto* icon = w->findChild<QLabel*>(QStringLiteral("imgIcon"))) s.iconVisible = !icon->isHidden();
    if (auto* x = w->findChild<QLabel*>(QStringLiteral("imgX"))) s.xVisible = !x->isHidden();
    s.continueDefault = w->findChild<QPushButton*>(QStringLiteral("cmdContinue"))->isDefault();
}

// A hook that records the prompt and answers it with the given code.
platform::OperatorHook answerWith(Seen& seen, int answer)
{
    // Holds seen by reference, so the Seen must outlive the hook. The returned code ends the
    // prompt without any countdown or click.
    return [&seen, answer](const Prompt& p) -> std::optional<int> {
        capture(seen, p);
        return answer;
    };
}

// A hook that lets the window run and acts on it from inside its event loop.
platform::OperatorHook driveWith(Seen& seen, std::function<void(QDialog*)> act)
{
    return [&seen, act](const Prompt& p) -> std::optional<int> {
        capture(seen, p);
        auto* d = qobject_cast<QDialog*>(p.window);
        // The zero timer fires only once the dialog's event loop runs, which is after this hook
        // has returned nullopt. With d as its context, the call is dropped if the dialog is
        // destroyed first.
        QTimer::singleShot(0, d, [d, act] { act(d); });
        return std::nullopt;
    };
}

QString artifactDir()
{
    // The folder lies in the system's temporary directory and is kept after the run, so the
    // pictures can be looked at. mkpath also succeeds when it already exists.
    const QString dir = QDir::temp().filePath(QStringLiteral("quorin-vti-prompts"));
    QDir().mkpath(dir);
    return dir;
}

class PowerPromptTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::Registry::deleteValue(platform::HKEY_LOCAL_MACHINE, kSystemKey, kTgSettings);
        // Starts from a known output state, since the stop screens both read and change it.
        MDeclares::setOutputOn(false);
    }
};

TEST_F(PowerPromptTest, WaitAfterSwitchOnShowsDelayTextsAndButtons)
{
    Seen seen;
    ScopedOperatorHook hook(answerWith(seen, FPowerPrompt::AnswerContinue));
    FWaitOnPC dlg;
    dlg.WaitOnPC(QStringLiteral("21017::ON"), 5, nullptr, false);

    ASSERT_EQ(seen.count, 1);
    EXPECT_EQ(seen.prompt.kind, QStringLiteral("FWaitOnPC"));
    EXPECT_EQ(seen.caption, QStringLiteral("Power On/Off Delay"));
    EXPECT_EQ(seen.title, QStringLiteral("Power is now ON. In order for the DUT to stabilize, the test will pause for 5 seconds."));
    EXPECT_EQ(seen.body,
        QStringLiteral("When the time has elapsed the test will automatically continue. Click Continue to advance the "
                       "test immediately, or click Stop Test to halt the safety test."));
    EXPECT_EQ(seen.timer, continueIn(5));
    EXPECT_EQ(seen.prompt.buttons, (QStringList {QStringLiteral("Continue"), QStringLiteral("Stop Test")}));
    EXPECT_TRUE(seen.prompt.text.startsWith(seen.title));
    EXPECT_TRUE(seen.continueDefault);
    EXPECT_FALSE(dlg.Cancel());
}

// The "is now" title needs a known id and before set to false. With before set, or with an unknown
// id, the switch-off announcement appears, even for the ON id.
TEST_F(PowerPromptTest, WaitTitleDependsOnDirectionAndBefore)
{
    struct Row {
        QString lid;
        bool before;
        QString title;
    };
    const Row rows[] = {
        {QStringLiteral("21018::OFF"), false,
            QStringLiteral("Power is now OFF. In order for the DUT to stabilize, the test will pause for 7 seconds.")},
        {QStringLiteral("21018::OFF"), true, QStringLiteral("DUT will switch off after 7 seconds.")},
        {QStringLiteral("21017::ON"), true, QStringLiteral("DUT will switch off after 7 seconds.")},
        {QStringLiteral("something else"), false, QStringLiteral("DUT will switch off after 7 seconds.")},
    };
    for (const Row& r : rows) {
        Seen seen;
        ScopedOperatorHook hook(answerWith(seen, FPowerPrompt::AnswerContinue));
        FWaitOnPC dlg;
        dlg.WaitOnPC(r.lid, 7, nullptr, r.before);
        EXPECT_EQ(seen.title, r.title) << r.lid.toStdString() << " before=" << r.before;
    }
}

TEST_F(PowerPromptTest, WaitWithoutDelayShowsNothing)
{
    Seen seen;
    // The hook would answer Stop Test, so a prompt shown by mistake would set Cancel as well as
    // the count.
    ScopedOperatorHook hook(answerWith(seen, FPowerPrompt::AnswerStop));
    // Zero and negative delays both return at once, with Cancel false.
    for (int delay : {0, -3}) {
        FWaitOnPC dlg;
        dlg.WaitOnPC(QStringLiteral("21017::ON"), delay, nullptr);
        EXPECT_FALSE(dlg.Cancel());
    }
    EXPECT_EQ(seen.count, 0);
}

TEST_F(PowerPromptTest, AnswersSetCancelAndSkip)
{
    struct Row {
        int answer;
        bool cancel;
        bool skip;
    };
    const Row rows[] = {
        {FPowerPrompt::AnswerContinue, false, false}, {FPowerPrompt::AnswerStop, true, false}, {FPowerPrompt::AnswerSkip, false, true},
        {0, true, false}, // closed without a button
    };
    for (const Row& r : rows) {
        Seen seen;
        ScopedOperatorHook hook(answerWith(seen, r.answer));
        FStopOnPC stop;
        // The caller decides whether Skip is offered, by showing the button before the prompt is
        // asked.
        stop.cmdSkip->setVisible(true);
        stop.ShowNoResistance(nullptr);
        EXPECT_EQ(stop.Cancel(), r.cancel) << r.answer;
        EXPECT_EQ(stop.SkipScreen(), r.skip) << r.answer;
        // The wait prompt is checked only with the Continue, Stop and closed codes.
        if (r.answer != FPowerPrompt::AnswerSkip) {
            FWaitOnPC wait;
            wait.WaitOnPC(QStringLiteral("21017::ON"), 2, nullptr);
            EXPECT_EQ(wait.Cancel(), r.cancel) << r.answer;
        }
    }
}

TEST_F(PowerPromptTest, CountdownTicksThenContinues)
{
    testsupport::ScopedTimeScale fast(0.02);
    Seen seen;
    QStringList shown;
    ScopedOperatorHook hook([&](const Prompt& p) -> std::optional<int> {
        capture(seen, p);
        // The cast holds because the only dialog that asks a prompt in this test is an FWaitOnPC.
        auto* dlg = static_cast<FWaitOnPC*>(p.window);
        // Connected after the dialog's own tick: sees the label each tick leaves.
        QObject::connect(dlg->tmrContinue, &QTimer::timeout, dlg,
            [&shown, dlg] { shown << (dlg->isVisible() ? dlg->lblTimer->text() : QStringLiteral("closed")); });
        return std::nullopt;
    });
    FWaitOnPC dlg;
    dlg.WaitOnPC(QStringLiteral("21017::ON"), 3, nullptr);
    EXPECT_FALSE(dlg.Cancel());
    EXPECT_EQ(seen.timer, continueIn(3));
    // A delay of 3 opens with 3 on the label, so the ticks leave 2, then 1, and the third closes
    // the prompt. A text with 0 seconds is never shown.
    EXPECT_EQ(shown, (QStringList {continueIn(2), continueIn(1), QStringLiteral("closed")}));
    EXPECT_FALSE(dlg.countdownRunning());
}

TEST_F(PowerPromptTest, NoResistanceTimesOutAsContinueAfterThirtySeconds)
{
    testsupport::ScopedTimeScale fast(0.002);
    Seen seen;
    int ticks = 0;
    ScopedOperatorHook hook([&](const Prompt& p) -> std::optional<int> {
        capture(seen, p);
        auto* dlg = static_cast<FStopOnPC*>(p.window);
        // Counts timer ticks instead of reading labels, as only the length of the countdown
        // matters here.
        QObject::connect(dlg->tmrContinue, &QTimer::timeout, dlg, [&ticks] { ++ticks; });
        return std::nullopt;
    });
    FStopOnPC dlg;
    dlg.cmdSkip->setVisible(true);
    dlg.ShowNoResistance(nullptr);
    // One tick per second of the 30 announced. The last one ends the prompt as Continue does, so
    // neither Cancel nor SkipScreen is set.
    EXPECT_EQ(ticks, 30);
    EXPECT_FALSE(dlg.Cancel());
    EXPECT_FALSE(dlg.SkipScreen());
    EXPECT_EQ(seen.caption, QStringLiteral("No Resistance Measurement"));
    EXPECT_EQ(seen.title, QStringLiteral("The ORV480 was unable to make a resistance measurement"));
    EXPECT_EQ(seen.body, QStringLiteral("Check that the test leads are properly connected and click Continue to repeat the test."));
    EXPECT_EQ(seen.timer, continueIn(30));
    EXPECT_TRUE(seen.timerVisible);
    // This screen shows the X image in place of the icon.
    EXPECT_TRUE(seen.xVisible);
    EXPECT_FALSE(seen.iconVisible);
    // With the skip button shown, Skip comes first in the list of buttons.
    EXPECT_EQ(seen.prompt.buttons, (QStringList {QStringLiteral("Skip"), QStringLiteral("Continue"), QStringLiteral("Stop Test")}));
}

TEST_F(PowerPromptTest, StopScreensWaitForTheOperator)
{
    testsupport::ScopedTimeScale fast(0.002);
    Seen seen;
    // Left alone for well over 30 (scaled) seconds, the stop screen stays up; then Stop Test.
    ScopedOperatorHook hook(driveWith(seen, [](QDialog* d) {
        // 40 scaled seconds is longer than the 30 second countdown of the no-resistance screen, so
        // a countdown started here by mistake would have closed the window by then.
        QTimer::singleShot(platform::Timing::realMs(40000), d, [d] {
            ASSERT_TRUE(d->isVisible());
            d->findChild<QPushButton*>(QStringLiteral("cmdStop"))->click();
        });
    }));
    FStopOnPC dlg;
    dlg.ShowStopAfter(true, nullptr);
    // A timeout would have ended the screen as Continue and left Cancel false, so true shows that
    // the click on Stop Test closed it.
    EXPECT_TRUE(dlg.Cancel());
    EXPECT_FALSE(seen.timerVisible);
    EXPECT_FALSE(seen.skipVisible);
    EXPECT_EQ(seen.prompt.buttons, (QStringList {QStringLiteral("Continue"), QStringLiteral("Stop Test")}));
}

TEST_F(PowerPromptTest, EscapeStopsAndEnterContinues)
{
    struct Row {
        Qt::Key key;
        bool cancel;
    };
    for (const Row& r : {Row {Qt::Key_Escape, true}, Row {Qt::Key_Return, false}}) {
        Seen seen;
        // Escape acts as Stop Test, and Return presses the default button, Continue. The row is
        // captured by value because the lambda runs later, from the dialog's event loop.
        ScopedOperatorHook hook(driveWith(seen, [r](QDialog* d) { QTest::keyClick(d, r.key); }));
        FWaitOnPC wait;
        // The delay of 20 seconds keeps the countdown far from its end when the key arrives.
        wait.WaitOnPC(QStringLiteral("21018::OFF"), 20, nullptr);
        EXPECT_EQ(wait.Cancel(), r.cancel) << r.key;
        FStopOnPC stop;
        stop.ShowStopAfter(false, nullptr);
        EXPECT_EQ(stop.Cancel(), r.cancel) << r.key;
        EXPECT_FALSE(stop.SkipScreen());
    }
}

// The text depends on the recorded output state as well as on the two flags. With both flags set,
// an output that is off is only announced as going ON, while one that is on is announced as going
// OFF and then ON again.
TEST_F(PowerPromptTest, StopBeforeTextsFollowTheAnnouncedOutput)
{
    const QString hint = QStringLiteral(" Perform any required operations on the DUT, then click Continue to keep on testing.");
    const QString offToOn = QStringLiteral("The power on the ORV480's equipment output will now change from OFF to ON.") + hint;
    const QString onToOff = QStringLiteral("The power on the ORV480's equipment output will now change from ON to OFF.") + hint;
    const QString offAndOn
        = QStringLiteral("The power on the ORV480's equipment output will now change from ON to OFF and then to ON again.") + hint;
    struct Row {
        bool outputBefore;
        bool toOn;
        bool toOff;
        QString body;
        // With both flags set the recorded state ends where it began: false stays false and true
        // stays true. With a single flag it moves to the announced state.
        bool outputAfter;
    };
    const Row rows[] = {
        {false, true, true, offToOn, false}, // off and on again while off: only the switch-on is news
        {true, true, true, offAndOn, true},
        {false, true, false, offToOn, true},
        {true, false, true, onToOff, false},
    };
    for (const Row& r : rows) {
        MDeclares::setOutputOn(r.outputBefore);
        Seen seen;
        ScopedOperatorHook hook(answerWith(seen, FPowerPrompt::AnswerContinue));
        FStopOnPC dlg;
        // Passed as variables so that the checks below can show the caller's flags come back
        // unchanged.
        bool on = r.toOn, off = r.toOff;
        dlg.ShowStopBefore(on, off, nullptr);
        EXPECT_EQ(seen.caption, QStringLiteral("Power Change"));
        EXPECT_EQ(seen.title, QStringLiteral("The power of the device under test is about to change"));
        EXPECT_EQ(seen.body, r.body);
        EXPECT_EQ(MDeclares::outputOn(), r.outputAfter);
        EXPECT_EQ(on, r.toOn);
        EXPECT_EQ(off, r.toOff);
        EXPECT_FALSE(seen.timerVisible);
    }
}

TEST_F(PowerPromptTest, StopAfterAnnouncesTheNewState)
{
    for (bool toOn : {true, false}) {
        // Starts from the opposite state, so the check at the end proves that ShowStopAfter itself
        // recorded the new one.
        MDeclares::setOutputOn(!toOn);
        Seen seen;
        ScopedOperatorHook hook(answerWith(seen, FPowerPrompt::AnswerContinue));
        FStopOnPC dlg;
        dlg.ShowStopAfter(toOn, nullptr);
        const QString s = toOn ? QStringLiteral("ON") : QStringLiteral("OFF");
        EXPECT_EQ(seen.title, QStringLiteral("Power is now %1.").arg(s));
        EXPECT_EQ(seen.body,
            QStringLiteral("The power on the ORV480's equipment output is now set to %1. Perform any required "
                           "operations on the DUT, then click Continue to keep on testing.")
                .arg(s));
        EXPECT_EQ(MDeclares::outputOn(), toOn);
    }
}

// The setting counts only when stored as a number: 4 makes the prompts top-most, the text "4" does
// not. The rule is no test of a single bit either, since 9 is top-most although 8 and 3 are not.
TEST_F(PowerPromptTest, TopMostFollowsTheHostsTestGuideSettings)
{
    struct Row {
        std::optional<QVariant> value;
        bool topMost;
    };
    const Row rows[] = {
        {std::nullopt, false},
        {QVariant(8), false},
        {QVariant(4), true},
        {QVariant(9), true},
        {QVariant(12), true},
        {QVariant(3), false},
        {QVariant(QStringLiteral("4")), false},
    };
    for (const Row& r : rows) {
        // Without this, a row that has no value would read whatever was stored before it.
        platform::Registry::deleteValue(platform::HKEY_LOCAL_MACHINE, kSystemKey, kTgSettings);
        if (r.value) platform::Registry::setValue(platform::HKEY_LOCAL_MACHINE, kSystemKey, kTgSettings, *r.value);
        // The type name keeps the number 4 and the text "4" apart in failure messages.
        const std::string label = r.value ? r.value->toString().toStdString() + " " + r.value->typeName() : "none";
        EXPECT_EQ(MDeclares::IsTopMostMode(), r.topMost) << label;
        Seen wait, stop;
        {
            // The block ends the first hook before the second one is set, so each Seen records its
            // own prompt.
            ScopedOperatorHook hook(answerWith(wait, FPowerPrompt::AnswerContinue));
            FWaitOnPC dlg;
            dlg.WaitOnPC(QStringLiteral("21017::ON"), 2, nullptr);
        }
        {
            ScopedOperatorHook hook(answerWith(stop, FPowerPrompt::AnswerContinue));
            FStopOnPC dlg;
            dlg.ShowStopAfter(true, nullptr);
        }
        EXPECT_EQ(wait.topMost, r.topMost) << label;
        EXPECT_EQ(stop.topMost, r.topMost) << label;
    }
    // The fixture cleans up only before its own tests, so the last row's value has to be removed
    // here.
    platform::Registry::deleteValue(platform::HKEY_LOCAL_MACHINE, kSystemKey, kTgSettings);
}

TEST_F(PowerPromptTest, PromptsAreOwnedByTheGivenWindow)
{
    QWidget owner;
    Seen seen;
    ScopedOperatorHook hook(answerWith(seen, FPowerPrompt::AnswerContinue));
    FStopOnPC dlg;
    dlg.ShowStopAfter(true, &owner);
    // dlg is still in scope here, so the recorded window pointer is valid.
    EXPECT_EQ(seen.prompt.window->parentWidget(), &owner);
    // Having an owner must not turn the prompt into a child widget drawn inside it.
    EXPECT_TRUE(seen.prompt.window->isWindow());
}

// Runs each prompt for real, because the button positions are read from the window while its event
// loop is active.
TEST_F(PowerPromptTest, ContinueAndStopStandAtTheSameSpotsInBothPrompts)
{
    QPoint waitContinue, waitStop, stopContinue, stopStop, beforeContinue, beforeStop, skip;
    Seen seen;
    auto positions = [](QDialog* d, QPoint& c, QPoint& s) {
        // Positions are taken relative to the dialog, so it does not matter where the window
        // stands on the screen.
        c = d->findChild<QPushButton*>(QStringLiteral("cmdContinue"))->mapTo(d, QPoint(0, 0));
        s = d->findChild<QPushButton*>(QStringLiteral("cmdStop"))->mapTo(d, QPoint(0, 0));
        // Saves a picture named after the dialog and the first 12 characters of its title. "The
        // ORV480 w" and "The power of" keep the two FStopOnPC pictures from overwriting each
        // other.
        d->grab().save(QDir(artifactDir())
                           .filePath(d->objectName() + QStringLiteral("-")
                               + d->findChild<QLabel*>(QStringLiteral("lblTitle"))->text().left(12) + QStringLiteral(".png")));
        // Ends the dialog as Continue would, without waiting for a countdown.
        d->done(FPowerPrompt::AnswerContinue);
    };
    {
        ScopedOperatorHook hook(driveWith(seen, [&](QDialog* d) { positions(d, waitContinue, waitStop); }));
        FWaitOnPC dlg;
        dlg.WaitOnPC(QStringLiteral("21017::ON"), 5, nullptr);
    }
    {
        ScopedOperatorHook hook(driveWith(seen, [&](QDialog* d) {
            skip = d->findChild<QPushButton*>(QStringLiteral("cmdSkip"))->mapTo(d, QPoint(0, 0));
            positions(d, stopContinue, stopStop);
        }));
        FStopOnPC dlg;
        dlg.cmdSkip->setVisible(true);
        dlg.ShowNoResistance(nullptr);
    }
    {
        ScopedOperatorHook hook(driveWith(seen, [&](QDialog* d) { positions(d, beforeContinue, beforeStop); }));
        FStopOnPC dlg;
        bool on = true, off = true;
        // With the output on and both flags set, the longest of the three announcement texts
        // appears, and the buttons must not move for it.
        MDeclares::setOutputOn(true);
        dlg.ShowStopBefore(on, off, nullptr);
    }
    EXPECT_EQ(waitContinue, stopContinue);
    EXPECT_EQ(waitStop, stopStop);
    EXPECT_EQ(beforeContinue, stopContinue);
    EXPECT_EQ(beforeStop, stopStop);
    // From left to right the order is Skip, Continue, Stop Test.
    EXPECT_LT(skip.x(), stopContinue.x());
    EXPECT_LT(stopContinue.x(), stopStop.x());
}

} // namespace
