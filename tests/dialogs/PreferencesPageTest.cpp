/*
 * Tests the plug-in's preferences page as it sits inside a docked dialog. The fixture's open()
 * creates the dialog from the settings object, takes the page out of it and connects a recording
 * call-back last. The tests then press options, arrows, keys and tabs, and compare three things:
 * what the page shows, what the settings object holds and how many "Change" reports arrived.
 * Settings are stored before open(), because the page is expected to show them as they stood when
 * it opened.
 */
#include "DialogFixtures.h"

#include "hostapi/ICustomControl.h"
#include "hostapi/IHelpText.h"
#include "quorinORV480/base/FElementSetup.h"
#include "quorinORV480/core/CPlugInSetup.h"
#include "quorinORV480/dialogs/XOptionButtonEx.h"
#include "quorinORV480/dialogs/XPlugInPreferences.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace dlgfix;

namespace {

class PreferencesPage : public ::testing::Test {
protected:
    // Large enough for the area that open() gives the dialog: at 15 twips to the pixel, 7215 by
    // 4755 twips is 481 by 317 pixels.
    HostWindow host {500, 340};
    Ptr<CPlugInSetup> settings = com::make<CPlugInSetup>();
    Ptr<CCallBack> callBack = com::make<CCallBack>();
    Ptr<IDialog> dialog;
    // A plain pointer that owns nothing. Each open() sets it anew, so a pointer from an earlier
    // dialog must not be used after the reopening.
    XPlugInPreferences* page = nullptr;

    // Without the call-back a test can edit first and connect later.
    void open(bool withCallBack = true)
    {
        dialog = settings->CreateDialog();
        ASSERT_TRUE(dialog);
        page = dynamic_cast<XPlugInPreferences*>(static_cast<FElementSetup*>(dialog.get())->CreateSetupCtrl(QString()).get());
        ASSERT_TRUE(page);
        dialog->Dock(host.widget());
        dialog->Show({});
        dialog->Move(0, 0, 7215, 4755);
        // Connected only after docking, showing and sizing, so the count covers what happens from
        // here on, including the events processed below.
        if (withCallBack) dialog->setCallBack(callBack);
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // Tests that close their dialog themselves also clear the pointer, so it is not unloaded a
        // second time here.
        if (dialog) dialog->Unload();
    }
    int changes() const { return callBack->count(QStringLiteral("Change")); }
    void pick(int option)
    {
        // The options lie on the second tab, which has to be in front before a mouse click can
        // reach them.
        page->tabStrip()->setCurrentIndex(1);
        QTest::mouseClick(page->nomenclatureOption(option)->button(), Qt::LeftButton);
    }
};

TEST_F(PreferencesPage, ShowsTheStoredSettingsWithoutReportingThem)
{
    settings->setNomenclature(1);
    settings->setPolarityDelay(4);
    open();
    EXPECT_TRUE(page->nomenclatureOption(1)->Value());
    EXPECT_TRUE(page->nomenclatureOption(1)->highlighted());
    EXPECT_FALSE(page->nomenclatureOption(0)->Value());
    EXPECT_FALSE(page->nomenclatureOption(0)->highlighted());
    EXPECT_EQ(page->delayBox()->text(), QStringLiteral("4"));
    EXPECT_EQ(page->nomenclatureOption(0)->Caption(), QStringLiteral("IEC Terms")) << "translated when made";
    // 19 is the length of the sentence compared, so the text that may follow it in the label does
    // not matter.
    EXPECT_EQ(page->helpText()->Text().left(19), QStringLiteral("Set polarity delay."));
    EXPECT_EQ(changes(), 0);
}

TEST_F(PreferencesPage, AStoredDelayOf0IsShownAsStored)
{
    settings->setPolarityDelay(0);
    open();
    // 0 lies below the range of the arrows, yet opening the page neither corrects the stored value
    // nor reports anything.
    EXPECT_EQ(page->delayBox()->text(), QStringLiteral("0"));
    EXPECT_EQ(settings->PolarityDelay(), 0);
    EXPECT_EQ(changes(), 0);
}

TEST_F(PreferencesPage, ChoosingANomenclatureStoresItAndReportsOnce)
{
    settings->setNomenclature(1);
    open();
    pick(0);
    EXPECT_EQ(settings->Nomenclature(), 0);
    EXPECT_TRUE(page->nomenclatureOption(0)->Value());
    EXPECT_FALSE(page->nomenclatureOption(1)->Value()) << "the page keeps the two options exclusive";
    EXPECT_EQ(changes(), 1);
    // Choosing the option already chosen stores nothing new but still counts as a second report.
    pick(0);
    EXPECT_TRUE(page->nomenclatureOption(0)->Value()) << "a click on the chosen option keeps it";
    EXPECT_EQ(changes(), 2);
}

TEST_F(PreferencesPage, TheDelayStepsBetween1And5AndNeverTheWrongWay)
{
    const struct {
        int16_t stored;
        bool up;
        const char* shown;
        int16_t after;
        int reports;
    } cases[] = {
        {2, true, "3", 3, 1}, {1, false, "1", 1, 2}, // 0 becomes 1: the replacement and the step each report
        {5, true, "5", 5, 0}, // the spinner stops at its top
        {8, true, "8", 8, 0}, // a larger stored delay is kept: Up never lowers it
        {8, false, "7", 7, 1}, // Down steps it down by one
    };
    for (const auto& c : cases) {
        settings->setPolarityDelay(c.stored);
        open();
        // One call-back object serves all the cases, so it is emptied before the click. The
        // reports then belong to this case alone.
        callBack->clear();
        QTest::mouseClick(c.up ? page->delayUp() : page->delayDown(), Qt::LeftButton);
        EXPECT_EQ(page->delayBox()->text(), QString::fromLatin1(c.shown)) << c.stored;
        EXPECT_EQ(settings->PolarityDelay(), c.after) << c.stored;
        EXPECT_EQ(changes(), c.reports) << c.stored;
        // Unloaded here because the next case opens another dialog in the same host window.
        // Clearing the pointer keeps TearDown from repeating it for the last case.
        dialog->Unload();
        dialog = nullptr;
    }
}

// The delay is a field: typed within the arrows' range it is stored and reported; a figure
// outside it is not taken; Up and Down in the field step it as the arrows do.
TEST_F(PreferencesPage, TheDelayIsTypedOrSteppedWithTheKeys)
{
    settings->setPolarityDelay(2);
    open();
    QLineEdit* box = page->delayBox();
    EXPECT_TRUE(box->isEnabled());
    EXPECT_FALSE(box->isReadOnly());
    box->setFocus();
    // Selecting the text lets the typed digit replace it; otherwise "4" would be added to the "2".
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("4"));
    EXPECT_EQ(settings->PolarityDelay(), 4);
    EXPECT_EQ(changes(), 1);
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("9"));
    EXPECT_EQ(box->text(), QStringLiteral("4")) << "a delay the arrows never reach is not typed either";
    EXPECT_EQ(settings->PolarityDelay(), 4);
    // The count runs on from 1: Up gives 5, then two Downs give 4 and 3, which makes four reports.
    // The refused "9" added none.
    QTest::keyClick(box, Qt::Key_Up);
    EXPECT_EQ(box->text(), QStringLiteral("5"));
    EXPECT_EQ(settings->PolarityDelay(), 5);
    QTest::keyClick(box, Qt::Key_Down);
    QTest::keyClick(box, Qt::Key_Down);
    EXPECT_EQ(settings->PolarityDelay(), 3);
    EXPECT_EQ(changes(), 4);
    grab(host.widget(), QStringLiteral("preferences-delay-typed"));
}

TEST_F(PreferencesPage, EditsBeforeTheCallBackAreStoredButNotReported)
{
    settings->setPolarityDelay(2);
    open(false);
    QTest::mouseClick(page->delayUp(), Qt::LeftButton);
    EXPECT_EQ(settings->PolarityDelay(), 3);
    // The edit made before this line is not reported afterwards.
    dialog->setCallBack(callBack);
    EXPECT_EQ(changes(), 0);
}

TEST_F(PreferencesPage, DataThatIsNoSettingsObjectChangesNothing)
{
    settings->setNomenclature(1);
    settings->setPolarityDelay(3);
    open();
    // First an object of the wrong kind, then a value that is no object. Both arrive after valid
    // settings were shown, so the page must keep those rather than fall back to a blank state.
    dialog->Initialize(com::toVariant(com::make<CCallBack>()));
    dialog->Initialize(QVariant(7));
    EXPECT_TRUE(page->nomenclatureOption(1)->Value());
    EXPECT_EQ(page->delayBox()->text(), QStringLiteral("3"));
    EXPECT_EQ(changes(), 0);
}

TEST_F(PreferencesPage, TabsSwitchBetweenThePages)
{
    open();
    EXPECT_TRUE(page->tabPage(0)->isVisible());
    EXPECT_FALSE(page->tabPage(1)->isVisible());
    // A real click in the middle of the tab, so the tab bar's own handling is tested and not just
    // the index.
    QTest::mouseClick(page->tabStrip(), Qt::LeftButton, {}, page->tabStrip()->tabRect(1).center());
    EXPECT_EQ(page->page(), 1);
    EXPECT_TRUE(page->tabPage(1)->isVisible());
    EXPECT_FALSE(page->tabPage(0)->isVisible());
    QTest::mouseClick(page->tabStrip(), Qt::LeftButton, {}, page->tabStrip()->tabRect(0).center());
    EXPECT_EQ(page->page(), 0);
    EXPECT_TRUE(page->tabPage(0)->isVisible());
    EXPECT_FALSE(dialog->Locked());
    dialog->setLocked(true);
    EXPECT_FALSE(dialog->Locked()) << "the page is always editable";
}

// The page names this plug-in and the standard as they are named everywhere else, and its help
// texts are whole in their labels.
TEST_F(PreferencesPage, TextsNameThePlugInAndTheStandardRightAndFit)
{
    open();
    // Brought to the front first, so the label measured below belongs to the page on display.
    page->tabStrip()->setCurrentIndex(1);
    auto* help = page->tabPage(1)->findChild<QLabel*>(QStringLiteral("lblHelpTxt"));
    ASSERT_TRUE(help);
    EXPECT_TRUE(help->text().contains(QStringLiteral("ORV480 Plug-In"))) << help->text().toStdString();
    EXPECT_FALSE(help->text().contains(QStringLiteral("ORV410")));
    // The space after the number keeps a longer one, such as 60601-1-2, from matching.
    EXPECT_TRUE(page->nomenclatureOption(0)->HelpText().contains(QStringLiteral("IEC 60601-1 ")))
        << page->nomenclatureOption(0)->HelpText().toStdString();
    // heightForWidth gives the height the wrapped text needs at the label's present width; more
    // than the label's height would mean lost lines.
    EXPECT_LE(help->heightForWidth(help->width()), help->height()) << "the help text is cut";
}

TEST_F(PreferencesPage, Pictures)
{
    for (int nomenclature : {0, 1}) {
        settings->setNomenclature(nomenclature);
        open();
        const QString suffix = nomenclature ? QStringLiteral("aami") : QStringLiteral("iec");
        grab(host.widget(), QStringLiteral("preferences-general-") + suffix);
        page->tabStrip()->setCurrentIndex(1);
        const QString path = grab(host.widget(), QStringLiteral("preferences-nomenclature-") + suffix);
        // Reads the picture back from the returned path, which fails if nothing usable was written
        // there.
        EXPECT_FALSE(QImage(path).isNull());
        dialog->Unload();
        dialog = nullptr;
    }
}

} // namespace
