/*
 * Drives the ECG configuration's dialog through its widgets with simulated keys and clicks, and
 * checks what reaches the configuration and how many Change calls the callback counts. The fixture
 * holds one host window, one callback and one configuration. A test that needs other stored values
 * sets them before open(), which docks the dialog, shows it and attaches the callback. Edits are
 * written to the configuration at once, so the tests read it directly; reloaded() then shows that
 * they also last through a Save and Load.
 */
#include "DialogFixtures.h"

#include "hostapi/ITestGuideSettings.h"
#include "hostapi/ITestGuideSettingsView.h"
#include "quorinORV480/config/CConfigECG.h"
#include "quorinORV480/dialogs/FConfigECG.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace dlgfix;

namespace {

class EcgDialog : public ::testing::Test {
protected:
    HostWindow host {600, 200};
    Ptr<CCallBack> callBack = com::make<CCallBack>();
    Ptr<CConfigECG> config = com::make<CConfigECG>();

    Ptr<FConfigECG> open()
    {
        const Ptr<IDialog> dialog = config->CreateDialog();
        // EXPECT rather than ASSERT, since a fatal assertion can only be used in a function that
        // returns void.
        EXPECT_TRUE(dialog);
        dialog->Dock(host.widget());
        dialog->Show({});
        // Attached after Dock and Show, so callBack counts what the dialog sends from here on.
        dialog->setCallBack(callBack);
        QApplication::processEvents();
        return Ptr<FConfigECG>(dynamic_cast<FConfigECG*>(dialog.get()));
    }
    int changes() const { return callBack->count(QStringLiteral("Change")); }
};

TEST_F(EcgDialog, OpensWithTheStoredValuesAndBringsAnOutOfRangeDurationIn)
{
    // 45 lies above the range and comes in as 30; 0 and -3 lie below it and come in as 1; 12
    // stays. The corrected value is written back to the configuration, not only shown.
    const struct {
        int16_t stored;
        const char* shown;
        int16_t after;
    } cases[] = {{45, "30", 30}, {0, "1", 1}, {-3, "1", 1}, {12, "12", 12}};
    for (const auto& c : cases) {
        config->Options()->Duration = c.stored;
        config->Options()->WaveformType = EWaveformType(9);
        auto d = open();
        EXPECT_EQ(d->durationBox()->text(), QString::fromLatin1(c.shown)) << c.stored;
        EXPECT_EQ(config->Options()->Duration, c.after) << c.stored;
        // The list position is the waveform's number: 16 entries, so 0 to 15.
        EXPECT_EQ(d->waveformList()->currentIndex(), 9);
        EXPECT_EQ(d->waveformList()->count(), 16);
        EXPECT_EQ(d->waveformList()->itemText(15), QStringLiteral("Vfib"));
        d->Unload();
    }
    EXPECT_EQ(changes(), 0);
}

// The three headings are written alike, as the settings trees write "Test Guide Settings".
TEST_F(EcgDialog, HeadingsAreWrittenInOneCase)
{
    auto d = open();
    QStringList headings;
    // Looked up by object name, which must match letter for letter, spelling included.
    for (const char* name : {"lblWaveform", "frmDuration", "lblTestGuideSettiings"}) {
        QWidget* w = d->docker()->findChild<QWidget*>(QString::fromLatin1(name));
        ASSERT_TRUE(w) << name;
        if (auto* label = qobject_cast<QLabel*>(w)) headings << label->text();
        else if (auto* box = qobject_cast<QGroupBox*>(w)) headings << box->title();
    }
    EXPECT_EQ(headings, (QStringList {"ECG Waveform", "Duration", "Test Guide Settings"}));
    d->Unload();
}

TEST_F(EcgDialog, AnUnknownWaveformSelectsNothingAndChangesNothing)
{
    // 16 is the first number past the list, whose last position is 15.
    config->Options()->WaveformType = EWaveformType(16);
    auto d = open();
    EXPECT_EQ(d->waveformList()->currentIndex(), -1);
    EXPECT_EQ(config->Options()->WaveformType, 16);
}

TEST_F(EcgDialog, TypedDurationsAreKeptBetween1And30)
{
    auto d = open();
    QLineEdit* box = d->durationBox();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    // 10 is the duration of a new configuration; nothing has stored another yet.
    EXPECT_EQ(config->Options()->Duration, 10) << "an empty box stores nothing";
    QTest::keyClicks(box, QStringLiteral("0"));
    EXPECT_EQ(box->text(), QStringLiteral("1"));
    EXPECT_EQ(config->Options()->Duration, 1);
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("4"));
    EXPECT_EQ(config->Options()->Duration, 4);
    // The 5 makes 45 out of the 4 already there, and the box brings it down to 30 as it is typed.
    QTest::keyClicks(box, QStringLiteral("5"));
    EXPECT_EQ(box->text(), QStringLiteral("30"));
    EXPECT_EQ(config->Options()->Duration, 30);
    QTest::keyClicks(box, QStringLiteral("x7"));
    EXPECT_EQ(box->text(), QStringLiteral("30")) << "letters and a third digit are refused";
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("12"));
    EXPECT_EQ(config->Options()->Duration, 12);
    box->setText(QStringLiteral("1e3")); // pasted
    EXPECT_EQ(config->Options()->Duration, 12);
    // One Change stands for all the edits since the dialog opened, though 1, 4, 30 and 12 were
    // stored in turn.
    EXPECT_EQ(changes(), 1);
    EXPECT_EQ(reloaded(config)->Options()->Duration, 12);
}

TEST_F(EcgDialog, TheSpinnerStepsWithinItsRange)
{
    config->Options()->Duration = 29;
    auto d = open();
    QTest::mouseClick(d->spinUp(), Qt::LeftButton);
    // The first click goes from 29 to 30; the second finds the upper end and leaves 30.
    QTest::mouseClick(d->spinUp(), Qt::LeftButton);
    EXPECT_EQ(d->durationBox()->text(), QStringLiteral("30"));
    EXPECT_EQ(config->Options()->Duration, 30);
    QTest::mouseClick(d->spinDown(), Qt::LeftButton);
    EXPECT_EQ(config->Options()->Duration, 29);
    EXPECT_EQ(changes(), 1);
}

TEST_F(EcgDialog, WaveformAndDurationSendChangeOnceTestGuideSettingsEveryTime)
{
    auto d = open();
    QComboBox* list = d->waveformList();
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(config->Options()->WaveformType, 1);
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(config->Options()->WaveformType, 2);
    d->durationBox()->selectAll();
    QTest::keyClicks(d->durationBox(), QStringLiteral("7"));
    EXPECT_EQ(changes(), 1);

    QWidget* settings = d->testGuideControl()->Widget();
    auto* autoContinue = settings->findChild<QCheckBox*>(QStringLiteral("autoContinue"));
    auto* delay = settings->findChild<QSpinBox*>(QStringLiteral("continueDelay"));
    ASSERT_TRUE(autoContinue && delay);
    QTest::mouseClick(autoContinue, Qt::LeftButton);
    delay->setValue(5);
    // One Change for the waveform and duration together, plus one for the check box and one for
    // the delay.
    EXPECT_EQ(changes(), 3);
    const auto saved = reloaded(config);
    EXPECT_TRUE(saved->TestGuideConfig()->AutoContinue());
    EXPECT_EQ(saved->TestGuideConfig()->ContinueDelay(), 5);
    EXPECT_EQ(saved->Options()->WaveformType, 2);
    EXPECT_EQ(saved->Options()->Duration, 7);
}

TEST_F(EcgDialog, LockingMakesEverythingReadOnlyOnlyOnAChange)
{
    auto d = open();
    d->setLocked(true);
    EXPECT_FALSE(d->waveformList()->isEnabled());
    EXPECT_TRUE(d->durationBox()->isReadOnly());
    EXPECT_FALSE(d->spinUp()->isEnabled());
    EXPECT_TRUE(d->testGuideControl()->ReadOnly());
    QTest::mouseClick(d->spinUp(), Qt::LeftButton);
    EXPECT_EQ(config->Options()->Duration, 10);
    // The control is unlocked behind the dialog's back, so that a second setLocked(true) that did
    // its work again would show.
    d->testGuideControl()->setReadOnly(false);
    d->setLocked(true);
    EXPECT_FALSE(d->testGuideControl()->ReadOnly()) << "locking again with the same value does nothing";
    d->setLocked(false);
    EXPECT_TRUE(d->waveformList()->isEnabled());
    EXPECT_FALSE(d->durationBox()->isReadOnly());
    EXPECT_EQ(changes(), 0);
}

} // namespace
