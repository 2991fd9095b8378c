// The two dialogs that show a reading: multiple protective-earth points and a failed safety test.
// Their limit texts (which standard and limit is shown, with which sign), the over-range reading,
// every answer, and the failed test's countdown.

#include "MeasurementDialogsFixtures.h"

#include "platform/Timing.h"
#include "quorinORV480/config/CCfgButtonOptions.h"
#include "quorinORV480/run/FHaltOnFail.h"
#include "quorinORV480/run/FMultiTest.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

using runfix::LimitRow;
using runfix::OperatorActs;
using runfix::OperatorAnswers;

namespace {

// Adds nothing to HostTest; it gives the tests below their own suite name while keeping that
// fixture's set-up.
class MeasurementDialogsTest : public runfix::HostTest { };

// The same strings name the standard of a LimitRow and fill the list of failed standards, so a
// case ties a failure to a row by using the same constant twice.
const QString kIec = QStringLiteral("IEC 60601");
const QString kAami = QStringLiteral("AAMI ES1");

using runfix::press;

// The reading is 0.1234 in every case, so only the limit rows, the failed standards and the key
// decide which limit text and sign appear.
TEST_F(MeasurementDialogsTest, MultiplePointsShowTheLimitOfTheRightStandard)
{
    // One row is one element with its limits plus the texts the dialog must show for it.
    struct Case {
        const char* what;
        // A row holds standard, key, upper limit, lower limit; {} means that side has no value.
        // Their order matters, since the first usable row is the one shown.
        std::vector<LimitRow> limits;
        // The standards the reading fails. An empty list means no failure, and then the rows of
        // all standards are candidates.
        QStringList failed;
        // The reading's own key, which may be longer than the key of the limit: "::ST_AC" still
        // finds the row "::ST", but "::ST" does not find "::ST_DC".
        QString key;
        QString limitText;
        // "<" goes with an upper limit and ">" with a lower one.
        QString sign;
    };
    // The upper limit wins where a row has both: 0.3 and 0.1 give "0.300" and "<". With a failed
    // standard the row order no longer counts: the IEC row with 0.2 comes first, yet the failed
    // AAMI row supplies "0.400" and ">".
    const Case cases[] = {
        {"an upper limit", {{kIec, "::ST", 0.2f, {}}}, {}, "::ST", "0.200", "<"},
        {"a lower limit only", {{kIec, "::ST", {}, 0.1f}}, {}, "::ST", "0.100", ">"},
        {"both: the upper", {{kIec, "::ST", 0.3f, 0.1f}}, {}, "::ST", "0.300", "<"},
        {"no matching key: empty, the sign as it was", {{kIec, "::ST_DC", 0.2f, {}}}, {}, "::ST", "", "<"},
        {"a key with a suffix matches its first four characters", {{kIec, "::ST", 0.2f, {}}}, {}, "::ST_AC", "0.200", "<"},
        {"the first standard with a value", {{kIec, "::ST", 0.2f, {}}, {kAami, "::ST", 0.3f, {}}}, {}, "::ST", "0.200", "<"},
        {"a limit without values is passed over", {{kIec, "::ST", {}, {}}, {kAami, "::ST", {}, 0.05f}}, {}, "::ST", "0.050", ">"},
        {"a failed reading: only the failed standard", {{kIec, "::ST", 0.2f, {}}, {kAami, "::ST", {}, 0.4f}}, {kAami}, "::ST", "0.400",
            ">"},
        {"a failed reading takes its limit even without values", {{kIec, "::ST", 0.2f, {}}, {kAami, "::ST", {}, {}}}, {kAami}, "::ST", "",
            "<"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto element = runfix::element(c.limits, c.failed);
        const auto meas = runfix::reading(element, c.key, 0.1234);
        // Failed by the failed standards; otherwise passed, or not judged where no limit of its
        // exact key has a value.
        if (!c.failed.isEmpty()) ASSERT_EQ(meas->Status(), RESULT_FAILED);
        else ASSERT_NE(meas->Status(), RESULT_FAILED);
        // A new form for each case, because a case without a matching limit expects the sign the
        // form starts with, "<", and not one left by the case before.
        FMultiTest form;
        form.Initialize(element, meas);
        EXPECT_EQ(form.txtLimit->text(), c.limitText);
        EXPECT_EQ(form.lblDiff->text(), c.sign);
        // Reading and limit share three decimals here: 0.1234 is shown as 0.123 and a limit of 0.2
        // as 0.200.
        EXPECT_EQ(form.txtLast->text(), QStringLiteral("0.123"));
        EXPECT_EQ(form.lblUnit->text(), QStringLiteral("Ohm"));
    }
}

TEST_F(MeasurementDialogsTest, MultiplePointsShowOverRangeAsOL)
{
    const auto element = runfix::element({{kIec, "::ST", 0.2f, {}}});
    // The "O" marks the reading as over range, so the text becomes OL although the value passed is
    // 0.5. The limit next to it is still filled in as usual.
    const auto meas = runfix::reading(element, QStringLiteral("::ST"), 0.5, 2, QStringLiteral("O"));
    FMultiTest form;
    form.Initialize(element, meas);
    EXPECT_EQ(form.txtLast->text(), QStringLiteral("OL"));
    EXPECT_EQ(form.txtLimit->text(), QStringLiteral("0.200"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Multiple Test Points"));
    EXPECT_EQ(form.chkMultiple->text(), QStringLiteral("Save multiple results"));
    // Renders the dialog under this name to be looked at; the picture is not compared with
    // anything here.
    runfix::grab(&form, QStringLiteral("FMultiTest"));
}

// Covers the ways out of the dialog twice: through real buttons, keys and the close box, and then
// through a hook that supplies the answer as a number.
TEST_F(MeasurementDialogsTest, MultiplePointsAnswers)
{
    struct Case {
        const char* what;
        // Runs on the open dialog while Display() is waiting, and has to end in something that
        // closes it, or Display() would not return.
        std::function<void(QDialog*)> act;
        // What Display() returns: 0 continues, 2 repeats, 3 stops the test.
        int32_t answer;
    };
    const Case cases[] = {
        {"Repeat", [](QDialog* d) { press(d, "cmdRepeat"); }, 2},
        {"Continue", [](QDialog* d) { press(d, "cmdContinue"); }, 0},
        {"Stop Test", [](QDialog* d) { press(d, "cmdStopTest"); }, 3},
        {"Enter repeats", [](QDialog* d) { QTest::keyClick(d, Qt::Key_Return); }, 2},
        {"Esc stops", [](QDialog* d) { QTest::keyClick(d, Qt::Key_Escape); }, 3},
        {"the close box continues", [](QDialog* d) { d->close(); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Has to exist before Display() is called, because that call blocks until the act has
        // closed the dialog.
        OperatorActs op(c.act);
        FMultiTest form;
        EXPECT_EQ(form.Display(), c.answer);
        // Reading the first recorded prompt also proves that the dialog really opened and that the
        // answer is not just a default.
        EXPECT_EQ(op.prompts.at(0).kind, QStringLiteral("FMultiTest"));
    }
    // The check box belongs to the caller: what the operator leaves in it is read afterwards.
    OperatorActs op([](QDialog* d) {
        // click() toggles the box, so the final state depends on the start state; it is cleared
        // before Display() and therefore ends up ticked.
        d->findChild<QCheckBox*>(QStringLiteral("chkMultiple"))->click();
        press(d, "cmdRepeat");
    });
    FMultiTest form;
    form.chkMultiple->setChecked(false);
    EXPECT_EQ(form.Display(), 2);
    EXPECT_TRUE(form.chkMultiple->isChecked());
    // Pairs of the number the hook gives and the answer expected. 0, 2 and 3 pass through; 7 is no
    // answer of this dialog and comes back as 0, the same as continuing.
    for (const auto& [given, answer] : std::vector<std::pair<int, int32_t>> {{0, 0}, {2, 2}, {3, 3}, {7, 0}}) {
        OperatorAnswers hook(given);
        FMultiTest f;
        EXPECT_EQ(f.Display(), answer) << given;
    }
}

// This dialog picks the limit by comparing the value with the failed standard's row, so the same
// row can give either side: with limits 2 and 1, a value of 0.5 shows "1" and 3 shows "2".
TEST_F(MeasurementDialogsTest, FailedTestShowsTheViolatedLimit)
{
    struct Case {
        const char* what;
        std::vector<LimitRow> limits;
        // Differs from case to case, since the side of the limit it falls on decides both the sign
        // and the sentence.
        double value;
        QString limitText;
        QString sign;
        const char* sentence; // what the dialog says in words
    };
    // Patient leakage readings (format "##0.0"); IEC fails them. A limit reads as the standard
    // gives it, not in the reading's format.
    const Case cases[] = {
        {"below the lower limit", {{kIec, "::ST", {}, 1.0f}}, 0.5, "1", ">", "0.5 µA AC is below the limit of 1 µA (IEC 60601)"},
        {"above the upper limit", {{kIec, "::ST", 2.25f, {}}}, 5, "2.25", "<", "5.0 µA AC exceeds the limit of 2.25 µA (IEC 60601)"},
        {"below both", {{kIec, "::ST", 2.0f, 1.0f}}, 0.5, "1", ">", "0.5 µA AC is below the limit of 1 µA (IEC 60601)"},
        {"above both", {{kIec, "::ST", 2.0f, 1.0f}}, 3, "2", "<", "3.0 µA AC exceeds the limit of 2 µA (IEC 60601)"},
        {"within both: empty, the sign as it was", {{kIec, "::ST", 2.0f, 1.0f}}, 1.5, "", ">", "Value: 1.5 µA AC"},
        {"the other standard is not read", {{kAami, "::ST", 2.0f, {}}}, 5, "", ">", "Value: 5.0 µA AC"},
        {"the key must match exactly", {{kIec, "::ST_AC", 2.0f, {}}}, 5, "", ">", "Value: 5.0 µA AC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // IEC is named as failed in every case, even where it has no row or the value lies within
        // its limits. Those cases show what the dialog does when it finds no violated limit: the
        // limit text stays empty and the sentence gives the value alone.
        const auto element = runfix::element(c.limits, {kIec});
        const auto meas = runfix::reading(element, QStringLiteral("::ST"), c.value, 10, {}, QStringLiteral("µA AC"));
        FHaltOnFail form;
        // The third argument holds the button options; null means none are given.
        form.Initialize(element, meas, nullptr);
        EXPECT_EQ(form.txtLimit->text(), c.limitText);
        // Without a violated limit the sign stays at the one this form starts with, which is ">",
        // whereas FMultiTest starts with "<".
        EXPECT_EQ(form.lblDiff->text(), c.sign);
        EXPECT_EQ(form.txtValue->text(), QString::number(c.value, 'f', 1));
        // The sentences contain the micro sign, so the narrow literal has to be read as UTF-8 to
        // compare equal.
        EXPECT_EQ(form.lblVerdict->text(), QString::fromUtf8(c.sentence));
        EXPECT_TRUE(form.lblWhere->isHidden()) << "a test without applied parts names none";
    }
}

// Checks the heading in both its forms, with and without a test parameter, and the countdown text
// as it stands before the first tick.
TEST_F(MeasurementDialogsTest, FailedTestNamesTestAndStandard)
{
    const auto element = runfix::element({{kIec, "::ST", 0.2f, {}}}, {kIec});
    FHaltOnFail plain;
    plain.Initialize(element, runfix::reading(element, QStringLiteral("::ST"), 0.5, 2, QStringLiteral("O")), nullptr);
    EXPECT_EQ(plain.lblHeading->text(), QStringLiteral("The Protective Earth Resistance test failed the limit of the standard IEC 60601."));
    EXPECT_EQ(plain.txtValue->text(), QStringLiteral("OL"));
    // Display() has not been called, so this is the text from filling in the form: the full 90
    // seconds.
    EXPECT_EQ(plain.lblAutoCont->text(), QStringLiteral("The test will automatically continue in 90 seconds."));
    runfix::grab(&plain, QStringLiteral("FHaltOnFail"));

    // Changes the element that the first form has already used; the second form is filled
    // afterwards and so picks up the new name and parameter, joined by a comma.
    element->info->SetTypeParameter(QStringLiteral("Enclosure Leakage"), QStringLiteral("NC"));
    FHaltOnFail withParameter;
    withParameter.Initialize(element, runfix::reading(element, QStringLiteral("::ST"), 0.5), nullptr);
    EXPECT_TRUE(withParameter.lblHeading->text().startsWith(QStringLiteral("The Enclosure Leakage, NC test failed")));
}

// One way of leaving the dialog, with the two results the caller reads afterwards: the answer and
// whether it holds for all.
struct HaltCase {
    const char* what;
    std::function<void(FHaltOnFail*)> act;
    int32_t answer;
    // Expected from UseOnAll() after the dialog has closed. A tick survives only if the dialog was
    // left with OK; stopping or closing the window drops it.
    bool useOnAll;
};

TEST_F(MeasurementDialogsTest, FailedTestAnswers)
{
    auto tickUseOnAll = [](FHaltOnFail* f) { f->chkUseOnAll->click(); };
    // The options map to the answers by index: 0 saves, 1 discards, 2 repeats. Stopping gives 3,
    // whichever option is set.
    const HaltCase cases[] = {
        {"Continue saves", [](FHaltOnFail* f) { f->cmdOK->click(); }, 0, false},
        {"discard",
            [](FHaltOnFail* f) {
                f->optSelection[1]->click();
                f->cmdOK->click();
            },
            1, false},
        {"repeat",
            [](FHaltOnFail* f) {
                f->optSelection[2]->click();
                f->cmdOK->click();
            },
            2, false},
        {"use on all, then discard: the box still counts",
            [&](FHaltOnFail* f) {
                // The order is needed: choosing another option than saving disables the box, so it
                // must be ticked first. The tick then still counts although the box is disabled.
                tickUseOnAll(f);
                f->optSelection[1]->click();
                f->cmdOK->click();
            },
            1, true},
        {"use on all and save",
            [&](FHaltOnFail* f) {
                tickUseOnAll(f);
                f->cmdOK->click();
            },
            0, true},
        {"the label ticks the box",
            [](FHaltOnFail* f) {
                // A label has no click(), so a real mouse event is sent to it.
                QTest::mouseClick(f->lblUseOnAll, Qt::LeftButton);
                f->cmdOK->click();
            },
            0, true},
        {"Stop Test after ticking",
            [&](FHaltOnFail* f) {
                tickUseOnAll(f);
                f->cmdCancel->click();
            },
            3, false},
        {"Enter continues", [](FHaltOnFail* f) { QTest::keyClick(f, Qt::Key_Return); }, 0, false},
        {"Esc stops", [](FHaltOnFail* f) { QTest::keyClick(f, Qt::Key_Escape); }, 3, false},
        {"the close box saves and continues",
            [&](FHaltOnFail* f) {
                // The box is ticked first to show that the close box answers 0 like OK but, unlike
                // OK, does not carry the tick over to the caller.
                tickUseOnAll(f);
                f->close();
            },
            0, false},
    };
    const auto element = runfix::element({{kIec, "::ST", 0.2f, {}}}, {kIec});
    for (const HaltCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The cast holds because the dialog shown in this test is the FHaltOnFail created below.
        // The references to the case are valid since op lives only for this pass of the loop.
        OperatorActs op([&](QDialog* d) { c.act(static_cast<FHaltOnFail*>(d)); });
        FHaltOnFail form;
        form.Initialize(element, runfix::reading(element, QStringLiteral("::ST"), 0.5), nullptr);
        EXPECT_EQ(form.Display(), c.answer);
        EXPECT_EQ(form.UseOnAll(), c.useOnAll);
        // However the dialog was left, its timer must be stopped by the time Display() returns.
        EXPECT_FALSE(form.countdownRunning());
    }
}

TEST_F(MeasurementDialogsTest, FailedTestCountsDownAndContinuesByItself)
{
    // Runs program time faster, so that 90 seconds pass in about 0.18 real seconds (90 x 0.002).
    // The elapsed time below is still measured in program time.
    testsupport::ScopedTimeScale fast(0.002);
    const auto element = runfix::element({{kIec, "::ST", 0.2f, {}}}, {kIec});
    // Declared before the form, so that it outlives the timer whose slot writes to it.
    QStringList seen;
    FHaltOnFail form;
    // What the label says after each tick.
    QObject::connect(form.tmrAutoCont, &QTimer::timeout, &form, [&] { seen << form.lblAutoCont->text(); });
    // An operator who does nothing, which leaves the countdown as the one thing that can close the
    // dialog.
    OperatorActs op([](QDialog*) {});
    form.Initialize(element, runfix::reading(element, QStringLiteral("::ST"), 0.5), nullptr);
    const qint64 start = platform::Timing::nowMs();
    EXPECT_EQ(form.Display(), 0);
    EXPECT_FALSE(form.UseOnAll());
    EXPECT_EQ(form.countdown(), 0);
    // One second less than the full 90 is accepted, to leave room for timer rounding.
    EXPECT_GE(platform::Timing::nowMs() - start, 89000);
    QStringList expected;
    // Ninety texts, from 89 down to 0. The text with 90 is not among them, since it is set before
    // the first tick, and a skipped or doubled tick would show up as a difference.
    for (int left = 89; left >= 0; --left) expected << QStringLiteral("The test will automatically continue in %1 seconds.").arg(left);
    EXPECT_EQ(seen, expected);
}

// Touching a control that takes part in the decision ends the automatic continuation, and after
// that just the operator can close the dialog.
TEST_F(MeasurementDialogsTest, AnyChoiceStopsTheCountdown)
{
    testsupport::ScopedTimeScale fast(0.002);
    const auto element = runfix::element({{kIec, "::ST", 0.2f, {}}}, {kIec});
    const std::pair<const char*, std::function<void(FHaltOnFail*)>> clicks[] = {
        {"an option", [](FHaltOnFail* f) { f->optSelection[2]->click(); }},
        {"the check box", [](FHaltOnFail* f) { f->chkUseOnAll->click(); }},
        {"its label", [](FHaltOnFail* f) { QTest::mouseClick(f->lblUseOnAll, Qt::LeftButton); }},
    };
    for (const auto& [what, click] : clicks) {
        SCOPED_TRACE(what);
        // Both start at the opposite of what is expected, so the test fails if the act below never
        // runs.
        bool runningAfterClick = true, labelHidden = false;
        int16_t left = 0;
        OperatorActs op([&](QDialog* d) {
            auto* f = static_cast<FHaltOnFail*>(d);
            click(f);
            // Read while the dialog is still open: after Display() the countdown is stopped in any
            // case, and the check would prove nothing.
            runningAfterClick = f->countdownRunning();
            labelHidden = f->lblAutoCont->isHidden();
            left = f->countdown();
            // Long past the 90 seconds the dialog still waits for the operator.
            QTimer::singleShot(platform::Timing::realMs(120000), f, [f] { f->cmdOK->click(); });
        });
        FHaltOnFail form;
        form.Initialize(element, runfix::reading(element, QStringLiteral("::ST"), 0.5), nullptr);
        form.Display();
        EXPECT_FALSE(runningAfterClick);
        EXPECT_TRUE(labelHidden);
        // The count still stands where the click left it, although 120 program seconds passed
        // before OK was pressed. A countdown that had run on would have reached 0.
        EXPECT_EQ(form.countdown(), left);
        EXPECT_GT(form.countdown(), 0);
    }
}

// The discard option depends on the button options passed to Initialize(); saving and repeating
// stay available either way.
TEST_F(MeasurementDialogsTest, DiscardOnlyWhereTheGroupAllowsSkipping)
{
    const auto element = runfix::element({{kIec, "::ST", 0.2f, {}}}, {kIec});
    for (const bool enableSkip : {false, true}) {
        SCOPED_TRACE(enableSkip);
        Ptr<CCfgButtonOptions> buttons = com::make<CCfgButtonOptions>();
        buttons->EnableSkip = enableSkip;
        OperatorActs op([](QDialog* d) {
            auto* f = static_cast<FHaltOnFail*>(d);
            // A disabled option ignores the mouse, so without skipping the choice remains on
            // saving and OK returns 0. With skipping allowed the same two clicks return 1.
            QTest::mouseClick(f->optSelection[1], Qt::LeftButton);
            f->cmdOK->click();
        });
        FHaltOnFail form;
        form.Initialize(element, runfix::reading(element, QStringLiteral("::ST"), 0.5), buttons);
        EXPECT_EQ(form.optSelection[1]->isEnabled(), enableSkip);
        EXPECT_TRUE(form.optSelection[0]->isEnabled());
        EXPECT_TRUE(form.optSelection[2]->isEnabled());
        EXPECT_EQ(form.Display(), enableSkip ? 1 : 0);
    }
    // Choosing another option than saving takes the use-on-all box out of reach.
    FHaltOnFail form;
    // No Initialize() before this: the link between the options and the box works on the bare form
    // as well.
    form.optSelection[2]->click();
    EXPECT_FALSE(form.chkUseOnAll->isEnabled());
    EXPECT_FALSE(form.lblUseOnAll->isEnabled());
    form.optSelection[0]->click();
    EXPECT_TRUE(form.chkUseOnAll->isEnabled());
}

// Each dialog gets one of its two inputs as null, and whatever does not depend on that input must
// still be right.
TEST_F(MeasurementDialogsTest, AFailingStepLeavesTheRestFilledIn)
{
    // No element: no test name, no limit; the reading, unit and countdown are still there.
    const auto element = runfix::element({{kIec, "::ST", 2.0f, {}}}, {kIec});
    const auto meas = runfix::reading(element, QStringLiteral("::ST"), 5, 10);
    FHaltOnFail halt;
    halt.Initialize(nullptr, meas, nullptr);
    EXPECT_EQ(halt.txtValue->text(), QStringLiteral("5.0"));
    EXPECT_TRUE(halt.txtLimit->text().isEmpty());
    EXPECT_EQ(halt.lblUnit->text(), QStringLiteral("Ohm"));
    // The two spaces are where the missing test name would stand. The standard still appears
    // although no element was passed, so it comes from the reading.
    EXPECT_EQ(halt.lblHeading->text(), QStringLiteral("The  test failed the limit of the standard IEC 60601."));
    EXPECT_EQ(halt.countdown(), 90);
    FMultiTest multi;
    // The other way round: an element but no reading. The limit stays empty too, since without a
    // reading there is no key to look it up by.
    multi.Initialize(element, nullptr);
    EXPECT_TRUE(multi.txtLast->text().isEmpty());
    EXPECT_TRUE(multi.txtLimit->text().isEmpty());
}

} // namespace
