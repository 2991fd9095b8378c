/*
 * Checks how questions to the operator are answered without a person. A hook sees each prompt and
 * may return an answer; when it returns none, a headless message box takes its default button,
 * while a modal dialog really runs. ScopedOperatorHook installs a hook for the length of a scope.
 */
#include "platform/Operator.h"

#include <QDialog>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using namespace platform;

TEST(Operator, HookAnswersMessageBoxesAndSeesWhatIsAsked)
{
    Prompt seen;
    ScopedOperatorHook hook([&](const Prompt& p) -> std::optional<int> {
        seen = p;
        return mb::No;
    });
    EXPECT_EQ(Operator::msgBox(QStringLiteral("Stop the run?"), mb::YesNo | mb::Question, QStringLiteral("ORV480")), mb::No);
    EXPECT_EQ(seen.kind, QStringLiteral("MsgBox"));
    EXPECT_EQ(seen.text, QStringLiteral("Stop the run?"));
    EXPECT_EQ(seen.title, QStringLiteral("ORV480"));
    EXPECT_EQ(seen.buttons, (QStringList {QStringLiteral("Yes"), QStringLiteral("No")}));
}

TEST(Operator, HeadlessWithoutHookTakesTheDefaultButton)
{
    ASSERT_TRUE(Operator::headless());
    ScopedOperatorHook none(nullptr);
    EXPECT_EQ(Operator::msgBox(QStringLiteral("x"), mb::OKOnly), mb::OK);
    // The default is counted by position: the second of Yes, No, Cancel is No, and the third of
    // Abort, Retry, Ignore is Ignore. Without a flag the first button counts.
    EXPECT_EQ(Operator::msgBox(QStringLiteral("x"), mb::YesNoCancel | mb::DefaultButton2), mb::No);
    EXPECT_EQ(Operator::msgBox(QStringLiteral("x"), mb::AbortRetryIgnore | mb::DefaultButton3), mb::Ignore);
    // A hook that declines leaves the default too.
    ScopedOperatorHook decline([](const Prompt&) { return std::optional<int> {}; });
    EXPECT_EQ(Operator::msgBox(QStringLiteral("x"), mb::RetryCancel), mb::Retry);
}

TEST(Operator, ModalWindowAnsweredByTheHookIsNeverShown)
{
    QDialog d;
    d.setObjectName(QStringLiteral("FWaitOnPC"));
    bool shown = false;
    ScopedOperatorHook hook([&](const Prompt& p) -> std::optional<int> {
        EXPECT_EQ(p.window, &d);
        EXPECT_EQ(p.kind, QStringLiteral("FWaitOnPC"));
        shown = p.window->isVisible();
        return 7;
    });
    EXPECT_EQ(Operator::execModal(&d, QStringLiteral("Switch the device on")), 7);
    EXPECT_FALSE(shown);
    // The hook's answer is also stored in the dialog, so code that reads result() later sees the
    // same 7.
    EXPECT_EQ(d.result(), 7);
}

TEST(Operator, DeclinedModalWindowRunsAndCanBeDrivenByTheHook)
{
    QDialog d;
    d.setObjectName(QStringLiteral("FStopOnPC"));
    ScopedOperatorHook hook([](const Prompt& p) -> std::optional<int> {
        QDialog* dlg = static_cast<QDialog*>(p.window);
        // The hook runs before the dialog's event loop, so done(3) is queued with a zero timer and
        // fires once that loop is running.
        QTimer::singleShot(0, dlg, [dlg] { dlg->done(3); });
        return std::nullopt;
    });
    EXPECT_EQ(Operator::execModal(&d), 3);
}

} // namespace
