/*
 * Checks that the host's language service turns captions of the form "id::text" into the entry
 * that a language file holds for that id, and leaves texts without an id alone. The fixture writes
 * a German language file and makes it current before a test body runs. A test then builds widgets,
 * passes a root to the service and reads the texts back from the same widgets. The language file
 * is set through a static call and so outlives a single test, which is why the fixture resets it
 * afterwards.
 */
#include "HostServicesTest.h"

#include "host/services/CHostServices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

class TranslateControlsTest : public HostServicesTest {
protected:
    testsupport::TempDir dir;

    void SetUp() override
    {
        HostServicesTest::SetUp();
        const QString path = dir.file(QStringLiteral("de.txt"));
        QFile f(path);
        // A fatal failure here makes gtest skip the test body, but TearDown still runs.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The keys are the ids that the captions carry before "::". For example, "5::Earthed"
        // becomes "Erdung" through the entry 5=Erdung.
        f.write("[ORV480]\n1=Fenster\n2=Beschriftung\n3=Start\n4=Optionen\n5=Erdung\n6=Seite 1\n7=Seite 2\n8=Spalte\n"
                "9=Eintrag\n10=Kind\n11=Listeneintrag\n12=Wert\n13=Auswahl\n14=Tipp\n15=Reiter\n16=Platzhalter\n");
        CHostServices::setLanguageFile(path);
    }
    void TearDown() override
    {
        // The path is dropped while dir still exists, because gtest destroys the fixture's members
        // after TearDown.
        CHostServices::setLanguageFile({});
        HostServicesTest::TearDown();
    }
};

TEST_F(TranslateControlsTest, ReplacesEveryCaptionBelowTheRoot)
{
    QDialog window;
    window.setWindowTitle(QStringLiteral("1::Window"));
    auto* layout = new QVBoxLayout(&window);
    auto* label = new QLabel(QStringLiteral("2::Caption"));
    auto* plain = new QLabel(QStringLiteral("ORV480 v1.0"));
    auto* button = new QPushButton(QStringLiteral("3::Start"));
    button->setToolTip(QStringLiteral("14::Tip"));
    auto* group = new QGroupBox(QStringLiteral("4::Options"));
    // The check box is a child of the group, not of the window, so it is reached only if the walk
    // goes deeper than one level.
    auto* check = new QCheckBox(QStringLiteral("5::Earthed"), group);
    auto* tabs = new QTabWidget;
    tabs->addTab(new QWidget, QStringLiteral("6::Page 1"));
    tabs->addTab(new QWidget, QStringLiteral("7::Page 2"));
    auto* tree = new QTreeWidget;
    tree->setHeaderLabels({QStringLiteral("8::Column")});
    auto* top = new QTreeWidgetItem(tree, {QStringLiteral("9::Item")});
    // Tree items are not widgets and do not show up among a widget's children; nested ones need a
    // walk of their own.
    new QTreeWidgetItem(top, {QStringLiteral("10::Child")});
    auto* list = new QListWidget;
    list->addItem(QStringLiteral("11::List item"));
    auto* edit = new QLineEdit(QStringLiteral("12::Value"));
    edit->setPlaceholderText(QStringLiteral("16::Placeholder"));
    auto* combo = new QComboBox;
    combo->addItems({QStringLiteral("13::Choice"), QStringLiteral("plain choice")});
    // Adding a widget to the layout makes it a child of window. Without this step the widgets
    // would not lie below the root, and nothing would delete them.
    for (QWidget* w : std::initializer_list<QWidget*> {label, plain, button, group, tabs, tree, list, edit, combo}) layout->addWidget(w);

    host::languageService()->TranslateControls(host::plugInId(), &window);

    EXPECT_EQ(window.windowTitle(), QStringLiteral("Fenster"));
    EXPECT_EQ(label->text(), QStringLiteral("Beschriftung"));
    EXPECT_EQ(plain->text(), QStringLiteral("ORV480 v1.0"));
    // Entry 3 is also "Start", so this line proves that the "3::" prefix is gone rather than that
    // the word has changed.
    EXPECT_EQ(button->text(), QStringLiteral("Start"));
    EXPECT_EQ(button->toolTip(), QStringLiteral("Tipp"));
    EXPECT_EQ(group->title(), QStringLiteral("Optionen"));
    EXPECT_EQ(check->text(), QStringLiteral("Erdung"));
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Seite 1"));
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("Seite 2"));
    EXPECT_EQ(tree->headerItem()->text(0), QStringLiteral("Spalte"));
    EXPECT_EQ(top->text(0), QStringLiteral("Eintrag"));
    EXPECT_EQ(top->child(0)->text(0), QStringLiteral("Kind"));
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("Listeneintrag"));
    EXPECT_EQ(edit->text(), QStringLiteral("Wert"));
    EXPECT_EQ(edit->placeholderText(), QStringLiteral("Platzhalter"));
    EXPECT_EQ(combo->itemText(0), QStringLiteral("Auswahl"));
    EXPECT_EQ(combo->itemText(1), QStringLiteral("plain choice"));

    // Translated captions are plain texts: a second pass changes nothing.
    host::languageService()->TranslateControls(host::plugInId(), &window);
    EXPECT_EQ(label->text(), QStringLiteral("Beschriftung"));
}

TEST_F(TranslateControlsTest, TranslatesATabStripAndOnlyBelowTheRoot)
{
    QWidget outer;
    outer.setWindowTitle(QStringLiteral("1::Window"));
    auto* inner = new QWidget(&outer);
    auto* bar = new QTabBar(inner);
    bar->addTab(QStringLiteral("15::Tab"));
    bar->addTab(QStringLiteral("6::Page 1"));
    // A child of outer, next to inner, so it lies outside the subtree that is translated below.
    auto* sibling = new QLabel(QStringLiteral("2::Caption"), &outer);

    host::languageService()->TranslateControls(host::plugInId(), inner);
    EXPECT_EQ(bar->tabText(0), QStringLiteral("Reiter"));
    EXPECT_EQ(sibling->text(), QStringLiteral("2::Caption"));
    EXPECT_EQ(outer.windowTitle(), QStringLiteral("1::Window"));

    // This strip has no parent and is handed over directly, without a walk through a widget tree.
    QTabBar strip;
    strip.addTab(QStringLiteral("7::Page 2"));
    strip.addTab(QStringLiteral("no id"));
    host::languageService()->TranslateTabStrip(host::plugInId(), &strip);
    EXPECT_EQ(strip.tabText(0), QStringLiteral("Seite 2"));
    EXPECT_EQ(strip.tabText(1), QStringLiteral("no id"));
    // Null is accepted by both calls. There is nothing to compare; returning without a crash or an
    // exception is the whole check.
    host::languageService()->TranslateTabStrip(host::plugInId(), nullptr);
    host::languageService()->TranslateControls(host::plugInId(), nullptr);
}

} // namespace
