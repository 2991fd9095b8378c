/*
 * Tests the toolbar through its interfaces and through the Qt widgets behind them, which are found
 * by object name. Clicks, the go key and the choice of a standard reach a recorder as short
 * strings, so a test checks order and count as well as content. The remaining tests cover button
 * groups, icons, the status and result texts, the painting and stepping of the busy bar, and what
 * still answers once the window is gone.
 */
#include "host/controls/CTgButton.h"
#include "host/controls/XTgToolbar.h"
#include "host/data/CStandard.h"
#include "host/data/CTestSetup.h"
#include "hostapi/ITgBusy.h"
#include "hostapi/ITgButton.h"
#include "hostapi/ITgStandardItem.h"
#include "hostapi/ITgStatus.h"
#include "hostapi/ITgToolbar.h"
#include "hostapi/ITgToolbarEvents.h"

#include <QApplication>
#include <QComboBox>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QStyle>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Records the toolbar's events as "click ID flag", "size", "standard".
struct Recorder : ITgToolbarEvents {
    QStringList log;
    std::function<void(int32_t)> onClick;
    void ButtonClick(const Ptr<ITgButton>& button, bool flag) override
    {
        log << QStringLiteral("click %1 %2").arg(button->ID()).arg(flag ? 1 : 0);
        // Calling an empty std::function throws, so the hook runs only when a test has set one.
        if (onClick) onClick(button->ID());
    }
    void SizeChanged() override { log << QStringLiteral("size"); }
    void StandardChanged() override { log << QStringLiteral("standard"); }
};

// Builds a run object whose standards share the source ORV480 and keep the order of the names; an
// empty list gives a run without standards.
Ptr<CTestSetup> runWithStandards(const QStringList& names)
{
    Ptr<CTestSetup> setup = com::make<CTestSetup>();
    for (const QString& n : names) {
        Ptr<CStandard> s = com::make<CStandard>();
        s->Init(QStringLiteral("ORV480"), n, 1);
        setup->Standards()->Add(s);
    }
    return setup;
}

class TgToolbarTest : public ::testing::Test {
protected:
    Ptr<XTgToolbar> bar = com::make<XTgToolbar>();
    Recorder events;
    void SetUp() override { bar->setEvents(&events); }
    // The recorder is destroyed before the toolbar, being declared after it, so it is unhooked
    // first.
    void TearDown() override { bar->setEvents(nullptr); }
};

TEST_F(TgToolbarTest, ButtonGroupsShowAndEnableByHundreds)
{
    // The first mask shows groups and the second enables them. The skip group is only in the
    // first, so its buttons are visible but disabled; the standards button is in neither mask.
    bar->SetButtonGroups(TGGROUP_NAVIGATE | TGGROUP_RUN | TGGROUP_SKIP, TGGROUP_NAVIGATE | TGGROUP_RUN);
    struct Row {
        int32_t id;
        bool shown, enabled;
    };
    const Row rows[]
        = {{TGBUTTON_ABORT, true, true}, {TGBUTTON_NEXT, true, true}, {TGBUTTON_PLAY, true, true}, {TGBUTTON_NOT_APPLICABLE, true, false},
            {TGBUTTON_SKIP, true, false}, {TGBUTTON_STANDARDS, false, false}, {TGBUTTON_DISCONNECT, true, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        EXPECT_EQ(bar->Button(r.id)->Visible(), r.shown);
        EXPECT_EQ(bar->Button(r.id)->Enabled(), r.enabled);
    }
    bar->AddButton(900, QStringLiteral("Calibrate..."));
    bar->SetButtonGroups(0, 0);
    EXPECT_TRUE(bar->Button(900)->Visible()) << "a button of the window's own belongs to no group";
    EXPECT_FALSE(bar->Button(TGBUTTON_ABORT)->Visible());
    // An unknown ID gives null instead of raising, unlike ConfigureButton below.
    EXPECT_FALSE(bar->Button(4711));
}

// Each command has a picture of its own, and only Abort shows a cross: Disconnect was a second
// cross beside it.
TEST_F(TgToolbarTest, EveryButtonHasAnIconOfItsOwn)
{
    // Turns an icon into comparable bytes. The fixed size and pixel format make equal pictures
    // give equal bytes, and the byte array copies them because the image dies with the call. An
    // icon without a picture gives an empty array, which the loop rejects.
    const auto pixels = [](const QIcon& icon) {
        const QImage image = icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
        return QByteArray(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
    };
    QHash<QByteArray, int32_t> seen;
    for (const int32_t id : {TGBUTTON_ABORT, TGBUTTON_PREVIOUS, TGBUTTON_NEXT, TGBUTTON_STOP, TGBUTTON_PLAY, TGBUTTON_STEP_INTO,
             TGBUTTON_NOT_APPLICABLE, TGBUTTON_SKIP, TGBUTTON_STANDARDS, TGBUTTON_DISCONNECT}) {
        auto* tool = bar->hWnd()->findChild<QToolButton*>(QStringLiteral("tgButton%1").arg(id));
        ASSERT_TRUE(tool) << id;
        const QByteArray key = pixels(tool->icon());
        ASSERT_FALSE(key.isEmpty()) << id;
        EXPECT_FALSE(seen.contains(key)) << "button " << id << " looks like button " << seen.value(key);
        seen.insert(key, id);
    }
    // The crosses come from the style in use, so the comparison follows whatever style the tests
    // run under.
    QList<QByteArray> crosses;
    for (const QStyle::StandardPixmap p : {QStyle::SP_DialogCloseButton, QStyle::SP_DialogCancelButton, QStyle::SP_TitleBarCloseButton,
             QStyle::SP_BrowserStop, QStyle::SP_DialogDiscardButton, QStyle::SP_MessageBoxCritical})
        crosses << pixels(QApplication::style()->standardIcon(p));
    auto* disconnect = bar->hWnd()->findChild<QToolButton*>(QStringLiteral("tgButton%1").arg(TGBUTTON_DISCONNECT));
    EXPECT_FALSE(crosses.contains(pixels(disconnect->icon())));
    EXPECT_TRUE(crosses.contains(pixels(bar->hWnd()->findChild<QToolButton*>(QStringLiteral("tgButton%1").arg(TGBUTTON_ABORT))->icon())));
}

TEST_F(TgToolbarTest, AddAndConfigureRefuseWrongIds)
{
    bar->AddButton(900, QStringLiteral("Calibrate..."));
    // Three refusals: an ID added before, an ID the toolbar itself uses, and configuring an ID
    // that was never added.
    EXPECT_THROW(bar->AddButton(900, QStringLiteral("again")), com::Error);
    EXPECT_THROW(bar->AddButton(TGBUTTON_PLAY, QStringLiteral("own")), com::Error);
    EXPECT_THROW(bar->ConfigureButton(901, TGIMAGE_TEST_LEAD, TGBUTTON_STYLE_APART), com::Error);
    bar->ConfigureButton(900, TGIMAGE_TEST_LEAD, TGBUTTON_STYLE_APART);
    // Configuring sets picture and style but must leave the caption given to AddButton.
    EXPECT_EQ(bar->Button(900)->Caption(), QStringLiteral("Calibrate..."));
    EXPECT_FALSE(static_cast<CTgButton*>(bar->Button(900).get())->button()->icon().isNull());
}

// The flag of a click: a mouse click on Play carries whether Play was shown pressed; the go key
// always carries it; the button's own toggle never changes what the window set.
TEST_F(TgToolbarTest, PlayClickFlagFollowsPressedStateAndGoKey)
{
    QToolButton* play = static_cast<CTgButton*>(bar->Button(TGBUTTON_PLAY).get())->button();
    ASSERT_TRUE(play);
    // Play is not pressed, so this logs "click 202 0". Once the value is set to true the same
    // click logs "click 202 1". The go key logs 1 although the value is false again, and Next logs
    // "click 103 0". Setting the value logs nothing, hence four entries.
    play->click();
    EXPECT_FALSE(bar->Button(TGBUTTON_PLAY)->Value()) << "the button's own toggle was not undone";
    bar->Button(TGBUTTON_PLAY)->setValue(true);
    play->click();
    EXPECT_TRUE(bar->Button(TGBUTTON_PLAY)->Value());
    bar->Button(TGBUTTON_PLAY)->setValue(false);
    bar->pressGoKey();
    bar->click(TGBUTTON_NEXT);
    EXPECT_EQ(events.log, (QStringList {"click 202 0", "click 202 1", "click 202 1", "click 103 0"}));
}

TEST_F(TgToolbarTest, DisabledOrHiddenButtonsGiveNoClick)
{
    bar->Button(TGBUTTON_STOP)->setEnabled(false);
    bar->click(TGBUTTON_STOP);
    // Leaves the standards group out of both masks, so the next click meets a hidden button, where
    // the one before met a disabled one.
    bar->SetButtonGroups(TGGROUP_NAVIGATE | TGGROUP_RUN | TGGROUP_SKIP, TGGROUP_NAVIGATE | TGGROUP_RUN | TGGROUP_SKIP);
    bar->click(TGBUTTON_STANDARDS);
    // Done after SetButtonGroups, because its enabling mask covers Play too. The go key must
    // respect the disabled state just as a click does.
    bar->Button(TGBUTTON_PLAY)->setEnabled(false);
    bar->pressGoKey();
    EXPECT_TRUE(events.log.isEmpty()) << events.log.join(QLatin1Char('|')).toStdString();
}

TEST_F(TgToolbarTest, GoKeyOnTheWindowClicksPlay)
{
    QWidget window;
    // The key is sent to the surrounding window, not to the toolbar, so the go key has to work
    // from outside the toolbar's own widget.
    bar->hWnd()->setParent(&window);
    window.show();
    QApplication::setActiveWindow(&window);
    // Qt matches window shortcuts only in the active window, so the test stops here if the
    // platform does not activate it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_F5);
    // Only clicks are compared, since showing the window may also log a size event.
    EXPECT_EQ(events.log.filter(QStringLiteral("click")), QStringList {"click 202 1"});
}

TEST_F(TgToolbarTest, StandardPickerFollowsTheRunObject)
{
    EXPECT_FALSE(bar->SelectedStandard()) << "no run object, no standard";
    bar->SetTestElement({}, runWithStandards({"IEC 62353:2014", "IEC 60601-1:2005"}));
    Ptr<ITgStandardItem> first = bar->SelectedStandard();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Source(), QStringLiteral("ORV480"));
    EXPECT_EQ(first->Name(), QStringLiteral("IEC 62353:2014"));
    // The window hears of the first standard at once, so its limits show before any pick.
    EXPECT_EQ(events.log, QStringList {"standard"});

    EXPECT_TRUE(bar->SelectStandard(QStringLiteral("ORV480"), QStringLiteral("IEC 60601-1:2005")));
    EXPECT_EQ(bar->SelectedStandard()->Name(), QStringLiteral("IEC 60601-1:2005"));
    // Source and name must both match: the name exists here but under another source. The refusal
    // returns false and logs no event.
    EXPECT_FALSE(bar->SelectStandard(QStringLiteral("Quorin"), QStringLiteral("IEC 60601-1:2005")));

    // The operator's pick in the combo box.
    auto* combo = bar->hWnd()->findChild<QComboBox*>(QStringLiteral("tgStandards"));
    ASSERT_TRUE(combo);
    // Qt sends this signal for a user's choice and not for setCurrentIndex, so emitting it stands
    // for the operator's pick.
    emit combo->activated(0);
    EXPECT_EQ(bar->SelectedStandard()->Name(), QStringLiteral("IEC 62353:2014"));
    // One event each for the new run object, the successful SelectStandard and the pick in the
    // combo box.
    EXPECT_EQ(events.log, (QStringList {"standard", "standard", "standard"}));

    bar->SetTestElement({}, runWithStandards({}));
    EXPECT_FALSE(bar->SelectedStandard());
    EXPECT_FALSE(combo->isEnabled());
    EXPECT_EQ(events.log.size(), 3) << "no standard, nothing to tell";
}

TEST_F(TgToolbarTest, ContextMenuPicksAStandard)
{
    bar->SetTestElement({}, runWithStandards({"A", "B"}));
    bar->ShowContextMenu();
    QMenu* menu = bar->contextMenu();
    ASSERT_TRUE(menu);
    // Stops the test before the indexing below if the menu does not hold exactly one action per
    // standard.
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_TRUE(menu->actions()[0]->isChecked());
    // Triggering an action does not close a popup, hence the explicit close afterwards.
    menu->actions()[1]->trigger();
    menu->close();
    EXPECT_EQ(bar->SelectedStandard()->Name(), QStringLiteral("B"));
    // The first event comes from setting the run object, which selects A; the second comes from
    // picking B.
    EXPECT_EQ(events.log, (QStringList {"standard", "standard"}));
}

TEST_F(TgToolbarTest, StatusResultAndBusyShowWhatIsSet)
{
    auto* text = bar->hWnd()->findChild<QLabel*>(QStringLiteral("tgStatusText"));
    auto* result = bar->hWnd()->findChild<QLabel*>(QStringLiteral("tgResult"));
    ASSERT_TRUE(text && result);
    bar->Status()->setText(QStringLiteral("Performing safety test."));
    EXPECT_EQ(text->text(), QStringLiteral("Performing safety test."));
    // The last row, 7, is not one of the named results: it shows as empty text, yet Result still
    // returns 7.
    const std::pair<int32_t, QString> rows[]
        = {{TGRESULT_PASSED, "PASSED"}, {TGRESULT_FAILED, "FAILED"}, {TGRESULT_NOT_APPLICABLE, "N/A"}, {TGRESULT_NONE, ""}, {7, ""}};
    for (const auto& [status, shown] : rows) {
        bar->Status()->setResult(status);
        EXPECT_EQ(bar->Status()->Result(), status);
        EXPECT_EQ(result->text(), shown);
    }
    bar->Busy()->setVisible(true);
    bar->Busy()->setActive(true);
    // The toolbar's window was never shown here, so Visible reports what was set and not whether
    // the bar is on screen.
    EXPECT_TRUE(bar->Busy()->Visible() && bar->Busy()->Active());
}

// Counts the paintings of each widget it watches.
struct PaintCounter : QObject {
    QHash<QObject*, int> paints;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A widget not seen before starts at 0, since QHash inserts a default value.
        if (event->type() == QEvent::Paint) ++paints[watched];
        // Returning false lets the event go on to the widget, so counting does not stop the
        // painting.
        return false;
    }
};

// The busy bar draws each value's picture once and shows it again; it looks as the style draws a
// progress bar in its place.
TEST_F(TgToolbarTest, BusyBarLooksAsTheStyleDrawsIt)
{
    QWidget* window = bar->hWnd();
    window->resize(800, 40);
    window->show();
    bar->Busy()->setVisible(true);
    auto* busy = window->findChild<QProgressBar*>(QStringLiteral("tgBusy"));
    ASSERT_TRUE(busy);
    // Shares the busy bar's parent, range and geometry, so both are drawn over the same background
    // and any difference comes from the bar itself. As a local it is destroyed before that parent.
    QProgressBar plain(busy->parentWidget());
    plain.setTextVisible(false);
    plain.setRange(busy->minimum(), busy->maximum());
    plain.setGeometry(busy->geometry());
    for (int value = busy->minimum(); value <= busy->maximum(); ++value) {
        // Twice: the second time from the picture kept.
        for (int again = 0; again < 2; ++again) {
            busy->setValue(value);
            // The two bars lie on the same spot, so just one may be visible at each grab.
            plain.hide();
            busy->show();
            const QImage drawn = window->grab(busy->geometry()).toImage();
            busy->hide();
            plain.setValue(value);
            plain.show();
            const QImage expected = window->grab(busy->geometry()).toImage();
            EXPECT_TRUE(drawn == expected) << "value " << value;
        }
    }
}

// The bar steps while it is on screen, repainting itself and nothing below it; while its window
// is hidden the steps change nothing and paint nothing.
TEST_F(TgToolbarTest, BusyBarStepsOnlyOnScreenAndRepaintsOnlyItself)
{
    QWidget* window = bar->hWnd();
    window->resize(800, 40);
    auto* busy = window->findChild<QProgressBar*>(QStringLiteral("tgBusy"));
    ASSERT_TRUE(busy);
    PaintCounter counter;
    busy->installEventFilter(&counter);
    window->installEventFilter(&counter);
    bar->Busy()->setVisible(true);
    bar->Busy()->setActive(true);
    // Long enough for a step to fall due, going by the four expected in 1100 ms below, so a value
    // of 0 means the steps were held back.
    QTest::qWait(700);
    EXPECT_EQ(busy->value(), 0) << "stepped while its window was hidden";
    EXPECT_EQ(counter.paints.value(busy), 0);

    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QTest::qWait(100);
    // Drops the paints caused by showing the window, so that only those made by steps are counted.
    counter.paints.clear();
    // Four steps are due; a loaded machine may lose one or two.
    QTest::qWait(1100);
    EXPECT_GE(busy->value(), 2);
    EXPECT_GE(counter.paints.value(busy), 2);
    // Allows one paint per step and one to spare: at value 4, at most five.
    EXPECT_LE(counter.paints.value(busy), busy->value() + 1);
    // Qt repaints the parent beneath a child that is not opaque, so this holds only while the bar
    // fills its whole area itself.
    EXPECT_EQ(counter.paints.value(window), 0) << "a step painted the toolbar below the bar";

    bar->Busy()->setActive(false);
    // Switching off also puts the bar back to its start, with no steps left showing.
    EXPECT_EQ(busy->value(), 0);
}

TEST_F(TgToolbarTest, HeightIsInTwipsAndSurvivesTheWindow)
{
    // A twip is 1/1440 inch, so at 96 dpi a pixel is 15 twips and 600 twips are 40 pixels.
    EXPECT_GE(bar->Height(), 600);
    Ptr<ITgButton> play = bar->Button(TGBUTTON_PLAY);
    {
        QWidget form;
        // The form now owns the toolbar's window and destroys it at the end of this block, while
        // the toolbar object and the button taken earlier live on.
        bar->hWnd()->setParent(&form);
    }
    EXPECT_FALSE(bar->hWnd());
    play->setValue(true);
    EXPECT_TRUE(play->Value()) << "a button keeps answering after its window went with the form";
    // The height must still be answered although there is no widget left to measure.
    EXPECT_GE(bar->Height(), 600);
}

} // namespace
