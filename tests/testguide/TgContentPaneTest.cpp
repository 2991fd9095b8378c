/*
 * Tests a tabbed window that hosts controls lent by a form: pane numbering, notifications, who
 * keeps the controls, and the loss of the window along with its form. The fixture attaches a new
 * pane object to a form and logs notifications as pairs of code and number, so a test can compare
 * the whole sequence. Tab 0 exists without any AddPane call, so added panes count from 1.
 */
#include "host/controls/CPaneItem.h"
#include "host/controls/XTgContentPane.h"
#include "hostapi/ITgContentPaneEvents.h"

#include <QLabel>
#include <QPointer>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

struct PaneEvents : ITgContentPaneEvents {
    QList<std::pair<int32_t, int>> log;
    void PaneNotify(int32_t code, const QVariant& argument) override { log.append({code, argument.toInt()}); }
};

// The default flags 255 have bit 1 set, so the caption shows; flags 2 (binary 10) have it clear,
// and the tab stays without text.
Ptr<CPaneItem> item(const QString& caption, int32_t flags = 255)
{
    Ptr<CPaneItem> i = com::make<CPaneItem>();
    i->setPaneFlags(flags);
    i->setCaption(caption);
    QPixmap pic(16, 16);
    pic.fill(Qt::blue);
    i->setSmallPicture(pic);
    i->setPicture(pic);
    return i;
}

class TgContentPaneTest : public ::testing::Test {
protected:
    // Members are destroyed in reverse order, so the form outlives the pane object. The event sink
    // goes first of all, which is why TearDown unhooks it.
    QWidget form;
    Ptr<XTgContentPane> pane = com::make<XTgContentPane>();
    PaneEvents events;
    void SetUp() override
    {
        pane->setEvents(&events);
        pane->AttachForm(&form);
    }
    void TearDown() override { pane->setEvents(nullptr); }
    // Looks the tab widget up by object name and gives null when there is none, so check it before
    // use.
    QTabWidget* tabs() { return pane->hWnd()->findChild<QTabWidget*>(QStringLiteral("tgPanes")); }
};

TEST_F(TgContentPaneTest, PanesAreNumberedAndNotifyWhenShown)
{
    auto* editor = new QLabel(QStringLiteral("editor"), &form);
    EXPECT_EQ(pane->AddPane(item(QStringLiteral("Module Setup")), editor), 1);
    EXPECT_EQ(pane->AddPane(item(QStringLiteral("Caption hidden"), 2), nullptr), 2);
    EXPECT_TRUE(events.log.isEmpty()) << "adding a pane shows nothing";
    ASSERT_TRUE(tabs());
    EXPECT_EQ(tabs()->tabText(0), QStringLiteral("Test Results"));
    EXPECT_EQ(tabs()->tabText(1), QStringLiteral("Module Setup"));
    EXPECT_EQ(tabs()->tabText(2), QString()) << "flag 1 off: no caption";

    // Traced: the first call logs {4, 1}, the repeat logs nothing, pane 0 logs {1, 0}, and the tab
    // change logs {4, 2} just as a call would.
    pane->SelectPane(1);
    pane->SelectPane(1);
    pane->SelectPane(0);
    tabs()->setCurrentIndex(2); // the operator's click on the tab
    EXPECT_EQ(events.log, (QList<std::pair<int32_t, int>> {{4, 1}, {1, 0}, {4, 2}}));
    EXPECT_EQ(pane->SelectedPane(), 2);
    // Two panes were added, so the valid numbers are 0 to 2; 3 and -1 lie just outside.
    EXPECT_THROW(pane->SelectPane(3), com::Error);
    EXPECT_THROW(pane->SelectPane(-1), com::Error);
    EXPECT_THROW(pane->AddPane({}, editor), com::Error);
}

// The controls are the form's: Clear and DetachForm take them out without destroying them.
TEST_F(TgContentPaneTest, ControlsStayWithTheForm)
{
    // A QPointer turns null when its widget is destroyed, so the later checks can tell survival
    // from deletion without touching a dangling pointer.
    QPointer<QLabel> main = new QLabel(QStringLiteral("main"), &form);
    QPointer<QLabel> side = new QLabel(QStringLiteral("side"), &form);
    QPointer<QLabel> editor = new QLabel(QStringLiteral("editor"), &form);
    pane->setMainControl(main);
    pane->setSideControl(side);
    pane->AddPane(item(QStringLiteral("Module Setup")), editor);
    EXPECT_EQ(pane->MainControl(), main.data());
    EXPECT_TRUE(pane->hWnd()->isAncestorOf(main));

    QPointer<QLabel> other = new QLabel(QStringLiteral("ecg"), &form);
    pane->setMainControl(other);
    ASSERT_TRUE(main);
    EXPECT_EQ(main->parentWidget(), &form) << "the replaced main control goes back to the form";

    pane->DetachForm(&form);
    EXPECT_TRUE(side && editor && other);
    EXPECT_EQ(side->parentWidget(), &form);
    EXPECT_EQ(editor->parentWidget(), &form);
    EXPECT_EQ(pane->PaneCount(), 0);
    EXPECT_FALSE(pane->MainControl());
    EXPECT_EQ(pane->hWnd()->parentWidget(), nullptr);
}

TEST_F(TgContentPaneTest, SplitterCaptionNamesTheResultsTab)
{
    pane->setSplitterCaption(QStringLiteral("Ergebnisse"));
    EXPECT_EQ(tabs()->tabText(0), QStringLiteral("Ergebnisse"));
    EXPECT_EQ(pane->SplitterCaption(), QStringLiteral("Ergebnisse"));
}

TEST(TgContentPaneLifetime, WindowGoneWithItsFormRaisesInsteadOfCrashing)
{
    Ptr<XTgContentPane> pane = com::make<XTgContentPane>();
    {
        QWidget form;
        pane->AttachForm(&form);
    }
    EXPECT_FALSE(pane->hWnd());
    EXPECT_THROW(pane->setMainControl(nullptr), com::Error);
    // An exception here would fail the test: Clear must stay callable without a window, unlike
    // setMainControl.
    pane->Clear();
}

} // namespace
