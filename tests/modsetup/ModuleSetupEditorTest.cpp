#include "EditorDriver.h"

#include "platform/Operator.h"
#include "quorinORV480/run/XModuleName.h"

#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QTimer>

using namespace edfix;

namespace {

class ModuleSetupEditorTest : public EditorTestBase {
protected:
    void SetUp() override
    {
        EditorTestBase::SetUp();
        setup = com::make<CModuleSetup>();
        callBack = com::make<RecordingCallBack>();
        editor = com::make<XModuleSetup>();
        editor->setCallBack(callBack);
        driver = std::make_unique<EditorDriver>(editor.get());
    }

    void bind(const Ptr<CModuleSetup>& s)
    {
        setup = s;
        editor->Initialize(Ptr<IConfigData>(s));
        driver->show();
    }

    // A setup of plain modules, numbered and with their first leads.
    static Ptr<CModuleSetup> setupOf(std::initializer_list<std::pair<const char*, int16_t>> modules, int32_t classId = 1)
    {
        const Ptr<CModuleSetup> s = com::make<CModuleSetup>();
        int16_t first = 1;
        for (const auto& [name, leads] : modules) {
            const Ptr<CModule> m = module(QString::fromLatin1(name), leads, classId);
            m->setFirstLead(first);
            first = int16_t(first + leads);
            s->Add(m, 0);
        }
        return s;
    }

    Ptr<CModuleSetup> setup;
    Ptr<RecordingCallBack> callBack;
    Ptr<XModuleSetup> editor;
    std::unique_ptr<EditorDriver> driver;
};

TEST_F(ModuleSetupEditorTest, BuildsASetupFromNothingAndItsOwnSaveHoldsIt)
{
    bind(com::make<CModuleSetup>());
    EXPECT_EQ(driver->treeText(), "");
    EXPECT_EQ(driver->enabledButtons(), "add");
    EXPECT_FALSE(editor->leadsBox()->isEnabled());
    EXPECT_FALSE(editor->groupBox()->isEnabled());
    EXPECT_FALSE(editor->classSelector()->Enabled());

    driver->click(QStringLiteral("add"));
    EXPECT_EQ(driver->treeText(), "(new)");
    EXPECT_EQ(driver->selectedText(), "(new)");
    ASSERT_EQ(setup->Count(), 1);
    const Ptr<CModule> first = setup->Item(1);
    EXPECT_EQ(first->ID(), 1);
    EXPECT_EQ(first->Leads(), 1);
    EXPECT_EQ(first->ClassID(), 1);
    EXPECT_EQ(editor->leadsBox()->text(), "1");
    EXPECT_EQ(callBack->changes(), 1);

    driver->typeInfo(0, QStringLiteral("ECG"));
    EXPECT_EQ(driver->treeText(), "ECG");
    EXPECT_EQ(callBack->changes(), 2);
    driver->typeInfo(1, QStringLiteral("S-1"));
    EXPECT_EQ(driver->treeText(), "ECG");
    EXPECT_EQ(callBack->changes(), 3);

    driver->typeLeads(QStringLiteral("3"));
    EXPECT_EQ(first->Leads(), 3);
    EXPECT_EQ(callBack->changes(), 4);

    driver->click(QStringLiteral("add"));
    driver->chooseClass(2);
    EXPECT_EQ(callBack->changes(), 6);
    EXPECT_EQ(XModuleSetup::imageOf(editor->tree()->currentItem()), "CF");

    const Ptr<CModuleSetup> saved = savedAndLoaded(setup);
    EXPECT_EQ(shape(saved), "ECG:3@1 (new):1@4");
    EXPECT_EQ(saved->Item(1)->ModuleInfo()->Item(2)->Value(), "S-1");
    EXPECT_EQ(saved->Item(2)->ClassID(), 3);
    EXPECT_EQ(saved->Item(2)->ID(), 2);
    grabTo(editor->form(), QStringLiteral("editor-two-modules"));
}

// A new module has its name to fill in, also where the registry gives no fields, and a module
// is never left without a name: clearing it is refused and the name it had stays.
TEST_F(ModuleSetupEditorTest, ANewModuleIsNamedInItsNameFieldAndNeverLeftNameless)
{
    QStringList messages;
    platform::ScopedOperatorHook hook([&](const platform::Prompt& p) -> std::optional<int> {
        messages << p.text;
        return platform::mb::OK;
    });
    platform::Registry::deleteKey(platform::HKEY_LOCAL_MACHINE, QStringLiteral("Software\\Kelvra\\quorin\\ORV480\\Module Info"));
    bind(com::make<CModuleSetup>());
    driver->click(QStringLiteral("add"));
    ASSERT_EQ(setup->Count(), 1);
    const Ptr<IInfoList> info = setup->Item(1)->ModuleInfo();
    ASSERT_EQ(info->Count(), 1) << "a name field";
    EXPECT_EQ(info->Item(1)->Name(), "Name");
    EXPECT_TRUE(info->Item(1)->IsKey());
    grabTo(editor->form(), QStringLiteral("editor-new-module"));

    driver->typeInfo(0, QStringLiteral("SpO2 probe"));
    EXPECT_EQ(driver->treeText(), "SpO2 probe");
    EXPECT_TRUE(messages.isEmpty());
    const int changes = callBack->changes();

    driver->typeInfo(0, QString());
    EXPECT_EQ(messages.size(), 1) << "the empty name is refused";
    EXPECT_EQ(setup->Item(1)->code(), "SpO2 probe");
    EXPECT_EQ(driver->treeText(), "SpO2 probe");
    EXPECT_EQ(callBack->changes(), changes) << "nothing changed";
    EXPECT_EQ(shape(savedAndLoaded(setup)), "SpO2 probe:1@1");
}

TEST_F(ModuleSetupEditorTest, AamiSetupGivesNewModulesTheNonIsolatedClass)
{
    const Ptr<CModuleSetup> s = com::make<CModuleSetup>();
    s->setNomenclature(1);
    bind(s);
    EXPECT_EQ(editor->nomenclatureLabel()->text(), "AAMI");
    driver->click(QStringLiteral("add"));
    EXPECT_EQ(setup->Item(1)->ClassID(), 4);
    EXPECT_EQ(editor->classSelector()->ClassID(), 4);
}

TEST_F(ModuleSetupEditorTest, GroupingAndUngroupingKeepPlaceIdAndPosts)
{
    bind(setupOf({{"A", 2}, {"B", 3}, {"C", 1}}));
    driver->select(QStringLiteral("B"));
    callBack->events.clear();

    driver->toggleGroup();
    EXPECT_EQ(driver->treeText(), "A | Group [(new)] | C");
    EXPECT_EQ(driver->selectedText(), "(new)");
    EXPECT_EQ(callBack->changes(), 1);
    const Ptr<CModuleGroup> g = CModuleGroup::from(setup->Item(2));
    ASSERT_TRUE(g);
    EXPECT_EQ(g->ID(), 2);
    EXPECT_EQ(g->Leads(), 3);
    ASSERT_EQ(g->Count(), 1);
    EXPECT_EQ(g->Item(1)->Leads(), 3);
    EXPECT_EQ(g->Item(1)->ID(), 4);

    // A second member while the first is selected: no lead post of its own.
    driver->click(QStringLiteral("add"));
    EXPECT_EQ(driver->treeText(), "A | Group [(new) (new)] | C");
    EXPECT_EQ(setup->UsedLeads(), 6);
    EXPECT_EQ(shape(savedAndLoaded(setup)), "A:2@1 G(3@3)[(new)@3,(new)@3] C:1@6");
    EXPECT_EQ(callBack->changes(), 2);

    // Unchecking dissolves the group member by member: one "Change" per member, and a plain
    // module with the group's ID, class and posts stays in its place.
    driver->select(QStringLiteral("Group"));
    callBack->events.clear();
    driver->toggleGroup();
    EXPECT_EQ(callBack->changes(), 2);
    EXPECT_EQ(driver->treeText(), "A | Group | C");
    EXPECT_EQ(driver->selectedText(), "Group");
    const Ptr<CModule> p = setup->Item(2);
    EXPECT_FALSE(p->IsGroup());
    EXPECT_EQ(p->ID(), 2);
    EXPECT_EQ(p->Leads(), 3);
    EXPECT_EQ(p->ModuleInfo()->Item(2)->Value(), "");
    EXPECT_FALSE(editor->groupBox()->isChecked());
    EXPECT_EQ(shape(savedAndLoaded(setup)), "A:2@1 Group:3@3 C:1@6");
}

TEST_F(ModuleSetupEditorTest, GroupOfAnAamiModuleTakesItsClassAndLeads)
{
    const Ptr<CModuleSetup> s = setupOf({{"M", 3}}, 5);
    s->setNomenclature(1);
    bind(s);
    driver->toggleGroup();
    const Ptr<CModuleGroup> g = CModuleGroup::from(setup->Item(1));
    ASSERT_TRUE(g);
    EXPECT_EQ(g->ClassID(), 5);
    EXPECT_EQ(g->code(), "Group");
    EXPECT_EQ(g->Item(1)->ClassID(), 5);
    EXPECT_EQ(g->Item(1)->Leads(), 3);
    // The module's own name is gone with it.
    EXPECT_EQ(driver->treeText(), "Group [(new)]");
    // The template still hands out empty fields with the registry's names.
    const Ptr<IInfoList> t = setup->ModuleInfoTemplate();
    ASSERT_EQ(t->Count(), 2);
    EXPECT_EQ(t->Item(1)->Name(), "Name");
    EXPECT_EQ(t->Item(1)->Value(), "");
}

TEST_F(ModuleSetupEditorTest, MovingAGroupTakesItsMembersAndRenumbersPosts)
{
    bind(setupOf({{"A", 2}, {"B", 3}, {"C", 1}}));
    driver->select(QStringLiteral("B"));
    driver->toggleGroup();
    driver->select(QStringLiteral("Group"));
    callBack->events.clear();

    driver->click(QStringLiteral("down"));
    EXPECT_EQ(driver->treeText(), "A | C | Group [(new)]");
    EXPECT_EQ(driver->selectedText(), "Group");
    EXPECT_TRUE(editor->tree()->currentItem()->isExpanded());
    EXPECT_EQ(callBack->changes(), 1);
    EXPECT_EQ(shape(setup), "A:2@1 C:1@3 G(3@4)[(new)@4]");
    EXPECT_EQ(driver->enabledButtons(), "add delete up");

    driver->click(QStringLiteral("up"));
    driver->click(QStringLiteral("up"));
    EXPECT_EQ(driver->treeText(), "Group [(new)] | A | C");
    EXPECT_EQ(shape(savedAndLoaded(setup)), "G(3@1)[(new)@1] A:2@4 C:1@6");
    EXPECT_EQ(driver->enabledButtons(), "add delete down");
    EXPECT_EQ(callBack->changes(), 3);

    // A member cannot be moved on its own.
    driver->select(QStringLiteral("(new)"));
    EXPECT_EQ(driver->enabledButtons(), "add delete");
}

TEST_F(ModuleSetupEditorTest, DeletingChoosesTheNeighbourToSelect)
{
    bind(setupOf({{"A", 1}, {"B", 1}, {"C", 1}}));
    driver->select(QStringLiteral("B"));
    driver->toggleGroup(); // B -> Group [m1]
    driver->click(QStringLiteral("add")); // Group [m1 m2]
    driver->click(QStringLiteral("add")); // Group [m1 m2 m3]
    const Ptr<CModuleGroup> g = CModuleGroup::from(setup->Item(2));
    ASSERT_EQ(g->Count(), 3);
    const int32_t firstId = g->Item(1)->ID();
    const int32_t thirdId = g->Item(3)->ID();
    callBack->events.clear();

    // The second member goes: the member before it is selected.
    editor->tree()->setCurrentItem(editor->tree()->topLevelItem(1)->child(1));
    driver->click(QStringLiteral("delete"));
    EXPECT_EQ(g->Count(), 2);
    EXPECT_EQ(XModuleSetup::moduleOf(editor->tree()->currentItem())->ID(), firstId);
    // The first member goes: the group's node is selected.
    driver->click(QStringLiteral("delete"));
    EXPECT_EQ(driver->selectedText(), "Group");
    EXPECT_EQ(g->Item(1)->ID(), thirdId);
    // A top-level node goes: the one above it, else the one below.
    driver->click(QStringLiteral("delete"));
    EXPECT_EQ(driver->treeText(), "A | C");
    EXPECT_EQ(driver->selectedText(), "A");
    driver->click(QStringLiteral("delete"));
    EXPECT_EQ(driver->selectedText(), "C");
    driver->click(QStringLiteral("delete"));
    EXPECT_EQ(driver->treeText(), "");
    EXPECT_EQ(driver->selectedText(), "<none>");
    EXPECT_EQ(setup->Count(), 0);
    EXPECT_EQ(driver->enabledButtons(), "add");
    EXPECT_EQ(callBack->changes(), 5);
}

TEST_F(ModuleSetupEditorTest, AllPostsUsedLeaveRoomOnlyForGroupMembers)
{
    bind(setupOf({{"A", 4}, {"B", 6}}));
    EXPECT_EQ(driver->enabledButtons(), "delete down");
    driver->select(QStringLiteral("B"));
    driver->toggleGroup();
    EXPECT_EQ(driver->enabledButtons(), "add delete");
    driver->click(QStringLiteral("add"));
    EXPECT_EQ(driver->treeText(), "A | Group [(new) (new)]");
    const Ptr<CModuleGroup> g = CModuleGroup::from(setup->Item(2));
    EXPECT_EQ(g->Item(2)->Leads(), 6);
    EXPECT_EQ(setup->UsedLeads(), 10);
}

TEST_F(ModuleSetupEditorTest, LeadsBoxStoresWhatFitsAndRefusesTheRest)
{
    bind(setupOf({{"A", 1}, {"B", 5}})); // 4 posts free
    callBack->events.clear();

    driver->typeLeads(QStringLiteral("7"));
    EXPECT_EQ(setup->Item(1)->Leads(), 1);
    EXPECT_EQ(editor->leadsBox()->text(), "1");
    EXPECT_EQ(editor->leadsBox()->selectedText(), "1");
    EXPECT_EQ(callBack->changes(), 0);

    driver->typeLeads(QStringLiteral("5"));
    EXPECT_EQ(setup->Item(1)->Leads(), 5);
    EXPECT_EQ(setup->Item(2)->FirstLead(), 6);
    EXPECT_EQ(callBack->changes(), 1);
    // All ten posts are used now.
    EXPECT_EQ(driver->enabledButtons(), "delete down");

    // Letters are dropped; an empty box becomes 1 when it loses the focus.
    QTest::keyClicks(editor->leadsBox(), QStringLiteral("x"));
    EXPECT_EQ(editor->leadsBox()->text(), "5");
    driver->typeLeads(QString());
    // An emptied box is a count still being typed: the module keeps one lead, so the setup saved
    // at this moment (the dialog closed, the box never left) loads again.
    EXPECT_EQ(setup->Item(1)->Leads(), 1);
    EXPECT_EQ(shape(savedAndLoaded(setup)), "A:1@1 B:5@2");
    driver->typeLeads(QStringLiteral("0"));
    EXPECT_EQ(setup->Item(1)->Leads(), 1);
    driver->leaveLeads();
    EXPECT_EQ(editor->leadsBox()->text(), "1");
    EXPECT_EQ(setup->Item(1)->Leads(), 1);
    EXPECT_EQ(shape(savedAndLoaded(setup)), "A:1@1 B:5@2");
}

TEST_F(ModuleSetupEditorTest, SelectingAModuleChangesNothing)
{
    // Stored first leads that the editor would number otherwise: selection must leave them.
    const Ptr<CModuleSetup> s = setupOf({{"A", 2}, {"B", 3}, {"C", 1}});
    s->Item(3)->setFirstLead(9);
    bind(s);
    const QString before = savedText(setup);
    for (const char* name : {"B", "C", "A", "C"}) driver->select(QString::fromLatin1(name));
    EXPECT_EQ(editor->leadsBox()->text(), "1");
    EXPECT_EQ(callBack->changes(), 0);
    EXPECT_EQ(savedText(setup), before);
}

TEST_F(ModuleSetupEditorTest, SelectingRedrawsTheLeadPictureAndTheNameLabels)
{
    // Names changed behind the editor's back show up with the next selection, whether the
    // selected module's count differs from the box's or not.
    bind(setupOf({{"ECG cable", 1}, {"B", 2}, {"C", 2}}));
    XModuleName* label = editor->nameLabel(1);
    ASSERT_TRUE(label->isVisible());
    EXPECT_EQ(label->lblModuleName->text(), "ECG cable");

    // Names longer than their block's posts allow are shown whole where the picture has room.
    setup->Item(1)->setCode(QStringLiteral("Pressure probe"));
    driver->select(QStringLiteral("B")); // 1 lead shown before, 2 now
    EXPECT_EQ(label->lblModuleName->text(), "Pressure probe");
    setup->Item(1)->setCode(QStringLiteral("Temperature"));
    driver->select(QStringLiteral("C")); // the same count as B
    EXPECT_EQ(label->lblModuleName->text(), "Temperature");
    EXPECT_EQ(callBack->changes(), 0);
}

TEST_F(ModuleSetupEditorTest, ReadOnlyAndLockedEditorsRefuseEdits)
{
    const Ptr<CModuleSetup> s = setupOf({{"A", 2}, {"B", 3}});
    s->setReadOnly(true);
    bind(s);
    const auto refuses = [&] {
        EXPECT_EQ(driver->enabledButtons(), "");
        EXPECT_FALSE(editor->leadsBox()->isEnabled());
        EXPECT_FALSE(editor->groupBox()->isEnabled());
        EXPECT_FALSE(editor->classSelector()->Enabled());
        EXPECT_FALSE(editor->nomenclatureLabel()->isEnabled());
        EXPECT_TRUE(editor->infoEditor()->ReadOnly() || !editor->infoEditor()->Enabled());
        driver->click(QStringLiteral("add"));
        driver->click(QStringLiteral("delete"));
        driver->toggleGroup();
        driver->chooseClass(2);
        QTest::keyClicks(editor->leadsBox(), QStringLiteral("4"));
        auto* table = static_cast<QTableWidget*>(editor->infoEditor()->Widget());
        typeIntoCell(table, table->item(0, XItemCollEdit::ColValue), QStringLiteral("Z"));
        EXPECT_EQ(setup->Item(1)->code(), "A");
        EXPECT_EQ(shape(setup), "A:2@1 B:3@3");
        EXPECT_EQ(setup->Item(1)->ClassID(), 1);
        EXPECT_EQ(callBack->changes(), 0);
    };
    refuses();
    // The tree still shows every module.
    driver->select(QStringLiteral("B"));
    EXPECT_EQ(editor->leadsBox()->text(), "3");
    grabTo(editor->form(), QStringLiteral("editor-read-only"));

    editor->setLocked(false);
    EXPECT_EQ(driver->enabledButtons(), "add delete up");
    editor->setLocked(true);
    EXPECT_TRUE(editor->Locked());
    driver->select(QStringLiteral("A"));
    refuses();
}

TEST_F(ModuleSetupEditorTest, NoSetupShowsNothingAndEnablesNothing)
{
    editor->Initialize(QVariant());
    editor->Initialize(QVariant(QStringLiteral("not a configuration")));
    driver->show();
    EXPECT_EQ(editor->tree()->topLevelItemCount(), 0);
    EXPECT_EQ(driver->enabledButtons(), "");
    EXPECT_FALSE(editor->leadsBox()->isEnabled());

    // Through ICustomControl a module setup binds like the public member.
    const Ptr<CModuleSetup> s = setupOf({{"A", 1}});
    Ptr<ICustomControl> control = editor.query<ICustomControl>();
    control->Initialize(com::toVariant(Ptr<IConfigData>(s)));
    EXPECT_EQ(editor->setup().get(), s.get());
    EXPECT_EQ(driver->treeText(), "A");
}

// Chooses an item of the nomenclature pop-up once it is open; index -1 closes it without a choice.
void answerNomenclatureMenu(int index)
{
    QTimer::singleShot(0, [index] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_TRUE(menu);
        if (index >= 0) menu->actions().at(index)->trigger();
        menu->close();
    });
}

TEST_F(ModuleSetupEditorTest, NomenclatureMenuConvertsEveryClass)
{
    const Ptr<CModuleSetup> s = setupOf({{"A", 1}, {"B", 1}, {"C", 1}});
    s->Item(2)->setClassID(2);
    s->Item(3)->setClassID(3);
    bind(s);

    answerNomenclatureMenu(-1);
    QTest::mouseClick(editor->nomenclatureLabel(), Qt::LeftButton);
    EXPECT_EQ(setup->Nomenclature(), 0);
    EXPECT_EQ(callBack->changes(), 0);

    answerNomenclatureMenu(1);
    QTest::mouseClick(editor->nomenclatureLabel(), Qt::LeftButton);
    EXPECT_EQ(setup->Nomenclature(), 1);
    EXPECT_EQ(editor->nomenclatureLabel()->text(), "AAMI");
    QStringList classes, images;
    for (int i = 1; i <= 3; ++i) classes << QString::number(setup->Item(i)->ClassID());
    for (int i = 1; i <= 3; ++i) images << XModuleSetup::imageOf(editor->node(i));
    EXPECT_EQ(classes.join(QLatin1Char(',')), "4,4,5");
    EXPECT_EQ(images.join(QLatin1Char(',')), "B,B,CF");
    EXPECT_TRUE(editor->classSelector()->panel(1)->isVisible());
    EXPECT_EQ(callBack->changes(), 1);
    grabTo(editor->form(), QStringLiteral("editor-aami"));

    answerNomenclatureMenu(0);
    QTest::mouseClick(editor->nomenclatureLabel(), Qt::LeftButton);
    classes.clear();
    for (int i = 1; i <= 3; ++i) classes << QString::number(setup->Item(i)->ClassID());
    EXPECT_EQ(classes.join(QLatin1Char(',')), "1,1,3");
    EXPECT_EQ(savedAndLoaded(setup)->Nomenclature(), 0);
}

TEST_F(ModuleSetupEditorTest, ClassOfAGroupReachesItsMembersAndTheirNodes)
{
    bind(setupOf({{"A", 2}}));
    driver->toggleGroup();
    driver->click(QStringLiteral("add"));
    driver->select(QStringLiteral("Group"));
    callBack->events.clear();
    driver->chooseClass(1);
    EXPECT_EQ(callBack->changes(), 1);
    const Ptr<CModuleGroup> g = CModuleGroup::from(setup->Item(1));
    for (const Ptr<CModule>& m : g->NewEnum()) EXPECT_EQ(m->ClassID(), 2);
    QTreeWidgetItem* groupNode = editor->tree()->topLevelItem(0);
    for (int i = 0; i < groupNode->childCount(); ++i) EXPECT_EQ(XModuleSetup::imageOf(groupNode->child(i)), "BF");
    // A member's class follows its group: its selector is not to be used.
    driver->select(QStringLiteral("(new)"));
    EXPECT_FALSE(editor->classSelector()->Enabled());
    EXPECT_FALSE(editor->leadsBox()->isEnabled());
}

TEST_F(ModuleSetupEditorTest, LayoutFollowsTheSizeDownToItsMinimum)
{
    bind(setupOf({{"A", 1}}));
    const auto placed = [&](const char* name) { return twips::rect(editor->control(QString::fromLatin1(name))); };

    // With the title the frames start at 480; the details panel right of the tree.
    driver->show(9000, 6000);
    EXPECT_EQ(placed("shpBorderTree"), QRect(0, 480, 2115, twips::height(editor->form()) - 510));
    EXPECT_EQ(placed("shpModInfo").left(), 2235);
    EXPECT_EQ(placed("xieModInfo").topLeft(), QPoint(2250, 1140));
    EXPECT_EQ(placed("xieModInfo").size(), QSize(twips::width(editor->form()) - 2235 - 30, 975));
    // The title is wider than the details panel's left edge: the toolbar follows the title.
    EXPECT_EQ(placed("tbrList").topLeft(), QPoint(3300 + 120, 120));

    // Below the minimum it is laid out for 6480 x 1900.
    driver->show(3000, 1000);
    EXPECT_EQ(placed("shpModInfo"), QRect(2235, 480, 6480 - 2235, 1900 - 480 - 30));
    EXPECT_EQ(placed("tvwModules"), QRect(15, 495, 2085, 1900 - 480 - 30 - 30));

    // Without a title the toolbar sits at the top left and the frames under it.
    editor->setCaption(QString());
    EXPECT_EQ(placed("tbrList").topLeft(), QPoint(0, 0));
    EXPECT_EQ(placed("shpBorderTree").top(), 330);
    driver->show(9000, 6000);
    grabTo(editor->form(), QStringLiteral("editor-no-title"));
}

struct NameLengthCase {
    int32_t first;
    int32_t last;
    const char* name;
    int32_t expected;
};

class NameLength : public ::testing::TestWithParam<NameLengthCase> { };

TEST_P(NameLength, CountsTheCharactersThatFit)
{
    const NameLengthCase c = GetParam();
    EXPECT_EQ(XModuleSetup::GetNameLength(c.first, c.last, QString::fromLatin1(c.name)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, NameLength,
    ::testing::Values(NameLengthCase {1, 1, "ECG leads", 10}, NameLengthCase {2, 3, "Wide cable", 14},
        NameLengthCase {4, 6, "wWwW module", 12}, NameLengthCase {1, 1, "wwwwwwwwww", 5}, NameLengthCase {1, 1, "", 10},
        NameLengthCase {3, 3, "abcdefghijW", 10}));

} // namespace
