/*
 * Exercises host-provided controls through the interfaces that com::createObject returns, checking
 * what they store, show and report. Each test calls hostobjects::load() before it asks for a
 * control by program ID, then works on the child widgets found under Widget(). Two tests attach
 * call-backs first and send mouse and key events. The last one writes a language file and checks
 * the texts that a translation pass leaves behind.
 */
#include "DialogFixtures.h"

#include "host/services/CHostServices.h"
#include "hostapi/IDropDown.h"
#include "hostapi/IHelpText.h"
#include "hostapi/ITestGuideSettings.h"
#include "hostapi/ITestGuideSettingsView.h"
#include "platform/ClassRegistry.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace dlgfix;

namespace {

TEST(DropDown, ReportsItsButtonTextAndKeys)
{
    hostobjects::load();
    const Ptr<IDropDown> drop = com::createObject<IDropDown>(QString::fromLatin1(PROGID_XDropDown));
    QWidget window;
    // The window is declared after drop and so is destroyed first, deleting the control's widget
    // as its child while drop is still held.
    drop->Widget()->setParent(&window);
    window.show();
    int buttons = 0;
    QStringList texts;
    QList<int> keys;
    drop->setOnDropButtonClick([&] { ++buttons; });
    drop->setOnChange([&] { texts << drop->Text(); });
    drop->setOnKeyDown([&](int32_t code) { keys << code; });

    drop->setText(QStringLiteral("4"));
    QTest::mouseClick(drop->Widget()->findChild<QToolButton*>(), Qt::LeftButton);
    auto* field = drop->Widget()->findChild<QLineEdit*>();
    // Backspace empties the "4" and so adds an empty text. Delete then finds nothing to remove, so
    // only its key code 127 is recorded, with no third text until "3" is typed.
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, QStringLiteral("3"));
    EXPECT_EQ(buttons, 1);
    EXPECT_EQ(keys, (QList<int> {8, 127, '3'}));
    EXPECT_EQ(texts, (QStringList {QStringLiteral("4"), QString(), QStringLiteral("3")}));

    drop->setReadOnly(true);
    QTest::keyClicks(field, QStringLiteral("5"));
    EXPECT_EQ(drop->Text(), QStringLiteral("3")) << "read-only takes no typing";
    drop->setText(QStringLiteral("2"));
    EXPECT_EQ(drop->Text(), QStringLiteral("2")) << "but the container still sets the text";
}

TEST(TestGuideSettingsControl, EditsTheBoundSettingsInPlace)
{
    hostobjects::load();
    const Ptr<ITestGuideSettingsView> view = com::createObject<ITestGuideSettingsView>(QString::fromLatin1(PROGID_XTestGuideSettings));
    const Ptr<ITestGuideSettings> settings = com::createObject<ITestGuideSettings>(CLSID_CTestGuideSettings);
    settings->setInstruction(QStringLiteral("Connect the leads"));
    settings->setAutoContinue(true);
    settings->setContinueDelay(4);
    int changes = 0;
    // Attached before Bind, so a report caused by merely filling the fields would be counted.
    view->setOnChange([&] { ++changes; });
    view->Bind(settings);
    QWidget* w = view->Widget();
    w->show();
    auto* instruction = w->findChild<QLineEdit*>(QStringLiteral("instruction"));
    auto* show = w->findChild<QCheckBox*>(QStringLiteral("showInstruction"));
    auto* delay = w->findChild<QSpinBox*>(QStringLiteral("continueDelay"));
    EXPECT_EQ(instruction->text(), QStringLiteral("Connect the leads"));
    EXPECT_TRUE(show->isChecked());
    EXPECT_EQ(delay->value(), 4);
    EXPECT_EQ(changes, 0) << "showing is no edit";

    QTest::mouseClick(show, Qt::LeftButton);
    QTest::keyClicks(instruction, QStringLiteral("!"));
    delay->setValue(9);
    EXPECT_FALSE(settings->ShowInstruction());
    EXPECT_EQ(settings->Instruction(), QStringLiteral("Connect the leads!"));
    EXPECT_EQ(settings->ContinueDelay(), 9);
    EXPECT_EQ(changes, 3);

    view->setReadOnly(true);
    EXPECT_FALSE(show->isEnabled());
    EXPECT_TRUE(instruction->isReadOnly());
    // A read-only spin box still accepts setValue from code, so the view itself has to keep the 1
    // out of the settings.
    delay->setValue(1);
    EXPECT_EQ(settings->ContinueDelay(), 9);
    EXPECT_EQ(changes, 3);
    // The widget was never given a parent, so the test deletes it.
    delete w;
}

TEST(HelpTextAndToolbar, TranslateThroughTheLanguageService)
{
    testsupport::TempDir dir;
    const QString file = dir.file(QStringLiteral("de.txt"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The umlauts are written as UTF-8 bytes. A hex escape swallows each hex digit that
        // follows it; both end in time because the next letter is g.
        f.write("[ORV480]\n20267=Verz\xc3\xb6gerung einstellen.\n20535=Eintrag hinzuf\xc3\xbcgen\n");
    }
    CHostServices::setLanguageFile(file);
    hostobjects::load();
    const Ptr<IHelpText> help = com::createObject<IHelpText>(QString::fromLatin1(PROGID_XHelpText));
    // The number before the double colon is looked up in the ORV480 section and the rest is the
    // fallback: 20267 has an entry, while 20536 below has none and keeps its own words.
    help->setText(QStringLiteral("20267::Set polarity delay."));
    QToolBar toolbar;
    QAction* add = toolbar.addAction(QString());
    add->setToolTip(QStringLiteral("20535::Add a new entry to the filter"));
    QAction* other = toolbar.addAction(QStringLiteral("20536::Delete selected entries"));
    const auto language = com::make<CHostServices>();
    language->TranslateControls(QStringLiteral("ORV480"), help->Widget());
    language->TranslateToolbar(QStringLiteral("ORV480"), &toolbar);
    // The language file is set on the class, not on the language object, so it would carry over
    // into later tests. It is reset once both translations have been written into the widgets.
    CHostServices::setLanguageFile({});
    EXPECT_EQ(help->Text(), QStringLiteral("Verzögerung einstellen."));
    EXPECT_EQ(add->toolTip(), QStringLiteral("Eintrag hinzufügen"));
    EXPECT_EQ(other->text(), QStringLiteral("Delete selected entries")) << "no entry: the default text";
    delete help->Widget();
}

} // namespace
