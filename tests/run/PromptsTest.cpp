// The ECG verdict, the abort question and the connect prompt: every answer through the operator
// hook and through the buttons, keys and close box of the shown window; the connect prompt's
// name box and line for each start post.

#include "RunFixtures.h"

#include "quorinORV480/run/FAbortOption.h"
#include "quorinORV480/run/FConnectLeads.h"
#include "quorinORV480/run/FECGResult.h"
#include "quorinORV480/run/XLineDraw.h"
#include "quorinORV480/run/XModuleName.h"
#include "quorinORV480/run/XPatLeadSetup.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

using runfix::Mod;
using runfix::OperatorActs;
using runfix::OperatorAnswers;

namespace {

// Takes three run dialogs through their answers by two routes. OperatorActs lets the window open
// and ends it from a zero-delay timer, so the click or key arrives inside the modal loop;
// OperatorAnswers hands back a code and the window is not shown. Both keep the prompts they saw,
// which gives the tests the title, text and buttons to check. The hook object has to exist before
// the dialog is displayed, or nothing would end the modal loop. Other tests read a form right
// after construction or Initialize, without displaying it.
class PromptsTest : public runfix::HostTest { };

// The ways an operator ends a shown window.
using runfix::press;
// The key goes to the dialog and not to a named button, so the outcome shows which button the
// window itself ties to Enter.
void enter(QDialog* d) { QTest::keyClick(d, Qt::Key_Return); }
void escape(QDialog* d) { QTest::keyClick(d, Qt::Key_Escape); }
// Kept apart from Esc because a window may treat the two differently: on the connect prompt Esc
// gives 1 and the close box 0.
void closeBox(QDialog* d) { d->close(); }

struct Act {
    const char* what;
    std::function<void(QDialog*)> act;
    // The ECG test compares this with the code Display returns; the other two use it as a truth
    // value, 1 meaning abort or stop.
    int32_t expected;
};

TEST_F(PromptsTest, EcgVerdictAnswersAndNeverPassesUnjudged)
{
    // Code 4 is reached through the Pass button alone. Enter gives 2 and both ways of dismissing
    // the window give 5, so a stray key cannot turn an unjudged reading into a pass.
    const Act acts[] = {
        {"Pass", [](QDialog* d) { press(d, "cmdPass"); }, 4},
        {"Fail", [](QDialog* d) { press(d, "cmdFail"); }, 5},
        {"Repeat", [](QDialog* d) { press(d, "cmdRepeat"); }, 2},
        {"Enter repeats", enter, 2},
        {"Esc fails", escape, 5},
        {"the close box fails", closeBox, 5},
    };
    for (const Act& a : acts) {
        SCOPED_TRACE(a.what);
        OperatorActs op(a.act);
        FECGResult form;
        EXPECT_EQ(form.Display(), a.expected);
        // Ends the test if nothing was asked, because prompts[0] below would read from an empty
        // vector; a count of 1 also shows that one Display asks once.
        ASSERT_EQ(op.prompts.size(), 1u);
        EXPECT_EQ(op.prompts[0].kind, QStringLiteral("FECGResult"));
        EXPECT_EQ(op.prompts[0].title, QStringLiteral("ECG Test Result"));
        EXPECT_EQ(op.prompts[0].buttons, QStringList({QStringLiteral("Repeat"), QStringLiteral("Pass"), QStringLiteral("Fail")}));
    }
    // A hook's answer counts as one of the three buttons, or as 0, no verdict (automatic answers:
    // the reading is kept, not judged); anything else is a fail.
    const std::pair<int, int32_t> answers[] = {{2, 2}, {4, 4}, {5, 5}, {0, 0}, {1, 5}, {3, 5}, {6, 5}};
    // Codes 1, 3 and 6 lie below, between and above the button codes 2, 4 and 5. A mere range
    // check from 2 to 5 would return 3 unchanged and fail here.
    for (const auto& [given, expected] : answers) {
        OperatorAnswers op(given);
        FECGResult form;
        EXPECT_EQ(form.Display(), expected) << given;
    }
}

TEST_F(PromptsTest, EcgVerdictShowsTranslatedTexts)
{
    FECGResult form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("ECG Test Result"));
    EXPECT_EQ(form.lblHeading->text(), QStringLiteral("Manual Test Result:  ECG Test"));
    EXPECT_EQ(form.lblHelpText->text(),
        QStringLiteral("Please indicate if the ECG Test has passed or failed, or click 'Repeat' to run the test again."));
    // The button text carries the mnemonic mark, while the prompt record checked above lists the
    // same button as plain Pass.
    EXPECT_EQ(form.cmdPass->text(), QStringLiteral("&Pass"));
    // These two roles go with the key answers tested above: Enter repeats and Esc fails.
    EXPECT_EQ(form.defaultButton(), form.cmdRepeat);
    EXPECT_EQ(form.cancelButton(), form.cmdFail);
    runfix::grab(&form, QStringLiteral("FECGResult"));
}

TEST_F(PromptsTest, AbortQuestionIsAlwaysTopMostAndOnlyYesAborts)
{
    // Declared outside the loop so that it outlives the forms parented to it. A QWidget deletes
    // its children, which must not happen to a form on the stack.
    QWidget owner;
    const Act acts[] = {
        {"Yes", [](QDialog* d) { press(d, "cmdAccept"); }, 1},
        {"No", [](QDialog* d) { press(d, "cmdRefuse"); }, 0},
        {"Enter answers No: a record is at stake", enter, 0},
        {"Esc answers No", escape, 0},
        {"the close box does not abort", closeBox, 0},
    };
    for (const Act& a : acts) {
        SCOPED_TRACE(a.what);
        // Both start at the opposite of what is expected below, so the checks also fail if the act
        // is not run at all.
        bool topMost = false, activating = true;
        OperatorActs op([&](QDialog* d) {
            topMost = d->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            activating = !d->testAttribute(Qt::WA_ShowWithoutActivating);
            a.act(d);
        });
        FAbortOption form;
        EXPECT_EQ(form.QueryAbortTest(&owner), a.expected == 1);
        EXPECT_TRUE(topMost);
        EXPECT_FALSE(activating);
        EXPECT_EQ(form.parentWidget(), &owner);
        ASSERT_EQ(op.prompts.size(), 1u);
        EXPECT_EQ(op.prompts[0].text,
            QStringLiteral("Do you want to abort this test? The readings taken so far are kept, marked as aborted by the operator."));
        EXPECT_EQ(op.prompts[0].title, QStringLiteral("ORV480 Safety Analyzer"));
    }
    // A hook answering for the operator: only Yes (6) aborts.
    for (const auto& [given, aborts] : std::vector<std::pair<int, bool>> {{6, true}, {7, false}, {0, false}, {1, false}}) {
        // 7 and 1 are non-zero and still must not abort, so the answer has to be compared with 6
        // and not just tested for being set.
        OperatorAnswers op(given);
        FAbortOption form;
        EXPECT_EQ(form.QueryAbortTest(nullptr), aborts) << given;
    }
}

TEST_F(PromptsTest, AbortQuestionLooksRight)
{
    FAbortOption form;
    EXPECT_EQ(form.cmdAccept->text(), QStringLiteral("&Yes"));
    EXPECT_EQ(form.cmdRefuse->text(), QStringLiteral("&No"));
    EXPECT_EQ(form.defaultButton(), form.cmdRefuse);
    runfix::grab(&form, QStringLiteral("FAbortOption"));
}

TEST_F(PromptsTest, ConnectPromptContinuesOrStops)
{
    const Act acts[] = {
        {"Continue", [](QDialog* d) { press(d, "cmdOK"); }, 0},
        {"Stop Test", [](QDialog* d) { press(d, "cmdCancel"); }, 1},
        {"Enter continues", enter, 0},
        {"Esc stops", escape, 1},
        {"the close box goes on", closeBox, 0},
    };
    for (const Act& a : acts) {
        SCOPED_TRACE(a.what);
        OperatorActs op(a.act);
        FConnectLeads form;
        // Initialize takes the start post by reference and can move it on, so it needs a variable,
        // set anew for each pass.
        int16_t start = 1;
        form.Initialize(runfix::setup({{2, QStringLiteral("ECG"), 3}}), start);
        form.Display();
        EXPECT_EQ(form.Cancel(), a.expected == 1);
        ASSERT_EQ(op.prompts.size(), 1u);
        EXPECT_EQ(op.prompts[0].title, QStringLiteral("Connect the Applied Part"));
        EXPECT_EQ(op.prompts[0].buttons, QStringList({QStringLiteral("Continue"), QStringLiteral("Stop Test")}));
    }
    for (const auto& [given, cancel] :
        std::vector<std::pair<int, bool>> {{FConnectLeads::ResultContinue, false}, {FConnectLeads::ResultStopTest, true}, {0, false}}) {
        OperatorAnswers op(given);
        FConnectLeads form;
        // Displayed without Initialize: whether the operator stops or goes on does not depend on a
        // module setup.
        form.Display();
        EXPECT_EQ(form.Cancel(), cancel) << given;
    }
}

// One module of one lead at each start post with a name too long for one post: the line stands
// below the post, the name box to its right, pulled left while it would pass 6300 twips; at post
// 10 the box ends 150 twips right of the line.
TEST_F(PromptsTest, ConnectPromptPlacesNameAndLineForEachStartPost)
{
    // Indexed by post - 1. The gaps vary (630 from post 1 to 2, 500 from post 4 to 5), so the
    // positions cannot be replaced by one spacing.
    const float lineLeft[10] = {70, 700, 1300, 1850, 2350, 3000, 3600, 4100, 4600, 5200};
    // A block holds four characters per lead, so even the five letters of Pulse are too long for a
    // module of one lead and bring up the name box.
    for (const QString& name : {QStringLiteral("Pulse"), QStringLiteral("Invasive blood pressure transducer")}) {
        for (int16_t post = 1; post <= 10; ++post) {
            SCOPED_TRACE(QStringLiteral("%1 at post %2").arg(name).arg(post).toStdString());
            FConnectLeads form;
            int16_t start = post;
            form.Initialize(runfix::setup({{1, name, 2}}), start);
            EXPECT_EQ(start, post);
            // isHidden and not isVisible, because the form is not shown here and Qt reports the
            // children of an unshown window as not visible.
            EXPECT_FALSE(form.xldLine->isHidden());
            EXPECT_FALSE(form.xmnName->isHidden());
            EXPECT_EQ(form.xmnName->lblModuleName->text(), name);
            EXPECT_EQ(form.xldLine->Left(), lineLeft[post - 1]);
            const double left = form.xmnName->Left(), right = left + form.xmnName->Width();
            if (post == 10) {
                // The sum is 6565, beyond the 6300 that the other posts' boxes are fitted to,
                // hence the separate branch for post 10.
                EXPECT_DOUBLE_EQ(right, 5200 + 1215 + 150);
            } else if (lineLeft[post - 1] + 800 + form.xmnName->Width() <= 6300) {
                EXPECT_EQ(left, lineLeft[post - 1] + 800);
            } else {
                // Moved left in steps of 10 until it fits, or as far as 50.
                EXPECT_EQ(std::fmod(lineLeft[post - 1] + 800 - left, 10.0), 0.0);
                EXPECT_TRUE(right <= 6300 || left <= 50) << left << " " << right;
                // One step back to the right would still be too wide, so the box moved no further
                // than needed. At post 9 it starts from 5400; a width of 1200 would bring it to
                // 5100, where it ends at 6300, while 5110 would end at 6310.
                EXPECT_GT(left + 10 + form.xmnName->Width(), 6300);
            }
            // The picture draws the module's block from that post.
            int32_t top = 0, width = 0, blockLeft = 0, colour = 0;
            // The results come back through the reference arguments. Block 1 is the single module;
            // its left edge is 45 at post 1 and 5175 at post 10.
            form.xplLeads->DataToDraw(top, width, blockLeft, 1, colour);
            EXPECT_EQ(blockLeft, (post - 1) * 570 + 45);
            // The name's length in the file name, 5 or 34, keeps the pictures of the two names
            // from overwriting each other.
            if (post == 2 || post == 10) runfix::grab(&form, QStringLiteral("FConnectLeads-%1-post%2").arg(name.size()).arg(post));
        }
    }
}

TEST_F(PromptsTest, ConnectPromptShowsTheBoxOnlyForNamesLongerThanTheirBlock)
{
    struct Case {
        const char* what;
        std::vector<Mod> modules;
        int16_t start;
        bool shown;
        int16_t startBack;
        // Follows the last post of the last module, whichever name the box shows. Three leads from
        // post 4 end at post 6, giving 3000; a last module without leads at start 6 counts as
        // ending at post 5, giving 2350.
        float lineLeft;
        QString boxName;
    };
    const Case cases[] = {
        {"3 leads, 12 characters fit", {{3, QStringLiteral("Twelve chars"), 2}}, 4, false, 4, 3000, {}},
        {"3 leads, 13 characters do not", {{3, QStringLiteral("Thirteen char"), 2}}, 4, true, 4, 3000, QStringLiteral("Thirteen char")},
        {"1 lead, 4 characters fit", {{1, QStringLiteral("NIBP"), 1}}, 2, false, 2, 700, {}},
        {"two modules of 2 leads", {{2, QStringLiteral("ECG"), 3}, {2, QStringLiteral("EEG"), 2}}, 1, false, 3, 1850, {}},
        {"the last long name is shown",
            {{1, QStringLiteral("Long one"), 3}, {1, QStringLiteral("Longer two"), 2}, {2, QStringLiteral("ok"), 1}}, 1, true, 3, 1850,
            QStringLiteral("Longer two")},
        {"no leads: only the picture", {{0, QStringLiteral("Nothing here at all"), 2}, {0, QStringLiteral("Neither"), 2}}, 6, false, 6,
            2350, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FConnectLeads form;
        int16_t start = c.start;
        form.Initialize(runfix::setup(c.modules), start);
        EXPECT_EQ(start, c.startBack);
        EXPECT_EQ(!form.xmnName->isHidden(), c.shown);
        EXPECT_EQ(!form.xldLine->isHidden(), c.shown);
        // Checked for hidden lines as well: the position is set whether or not the line is shown.
        EXPECT_EQ(form.xldLine->Left(), c.lineLeft);
        if (c.shown) {
            EXPECT_EQ(form.xmnName->lblModuleName->text(), c.boxName);
        }
        int leads = 0;
        // Counts modules, not leads: a module with no leads gets no block in the picture.
        for (const Mod& m : c.modules) leads += m.leads > 0 ? 1 : 0;
        EXPECT_EQ(form.xplLeads->blockCount(), leads);
    }
}

} // namespace
