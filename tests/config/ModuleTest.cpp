// The applied-part module and the module group: classes, codes, tool tips, filter admission,
// copies, and how a group passes its numbers on to its members.

#include "ModuleFixtures.h"
#include "quorinORV480/config/CModuleFilter.h"
#include "quorinORV480/config/CModuleFilterItem.h"

#include <gtest/gtest.h>

using namespace modfix;

namespace {

// A new fixture object is built for each test, and with it a new ScopedHostFakes. Tests read the
// raised errors and the requested texts back from it.
class ModuleTest : public ::testing::Test {
protected:
    ScopedHostFakes fakes;
};

// A plain module starts with class code 1 and an information list that exists but has no fields,
// so callers can ask for its Count without a null check. Everything that depends on numbering
// starts at 0.
TEST_F(ModuleTest, NewModuleIsClassBWithEmptyInformationAndNoNumbers)
{
    const Ptr<CModule> m = com::make<CModule>();
    EXPECT_EQ(m->ClassID(), 1);
    EXPECT_EQ(m->Class(), "B");
    EXPECT_EQ(m->ClassForReport(), "B");
    EXPECT_EQ(m->ID(), 0);
    EXPECT_EQ(m->Leads(), 0);
    EXPECT_EQ(m->GroupID(), 0);
    EXPECT_EQ(m->FirstLead(), 0);
    EXPECT_FALSE(m->IsGroup());
    EXPECT_FALSE(m->InGroup());
    ASSERT_TRUE(m->ModuleInfo());
    EXPECT_EQ(m->ModuleInfo()->Count(), 0);
    EXPECT_FALSE(m->HasDialog());
    EXPECT_FALSE(m->CreateDialog());
}

// One class text with the code and the two names it leads to. keyName is what Class() answers and
// reportName what ClassForReport() answers; they part only for codes 4 and 5.
struct ClassCase {
    const char* letText;
    int32_t code;
    const char* keyName;
    const char* reportName;
};

class ModuleClassTest : public ModuleTest, public ::testing::WithParamInterface<ClassCase> { };

// The text put in need not be the text that comes out: "NI" is held as code 4, yet Class() answers
// "B". Feeding that answer back through setClass would give 1, so a module should be copied by its
// code and not by its class text.
TEST_P(ModuleClassTest, ClassLetGivesCodeAndBothNames)
{
    const ClassCase c = GetParam();
    const Ptr<CModule> m = com::make<CModule>();
    m->setClass(QString::fromLatin1(c.letText));
    EXPECT_EQ(m->ClassID(), c.code);
    EXPECT_EQ(m->Class(), QString::fromLatin1(c.keyName));
    EXPECT_EQ(m->ClassForReport(), QString::fromLatin1(c.reportName));
}

// A new module already has class 1, so a row expecting 0 also shows that an unknown text
// overwrites the former class instead of leaving it alone. Nothing is trimmed: " B" with its
// leading blank is no class.
INSTANTIATE_TEST_SUITE_P(Names, ModuleClassTest,
    ::testing::Values(ClassCase {"B", 1, "B", "B"}, ClassCase {"BF", 2, "BF", "BF"}, ClassCase {"CF", 3, "CF", "CF"},
        ClassCase {"NI", 4, "B", "NI"}, ClassCase {"I", 5, "CF", "I"},
        // exact, case-sensitive names; anything else is no class
        ClassCase {"bf", 0, "", ""}, ClassCase {"", 0, "", ""}, ClassCase {" B", 0, "", ""}));

// Unlike setClass, the numeric setter does no lookup. A code outside the table is kept as it is
// and shows only as two empty names.
TEST_F(ModuleTest, ClassIdTakesAnyValueUnchecked)
{
    const Ptr<CModule> m = com::make<CModule>();
    m->setClassID(9);
    EXPECT_EQ(m->ClassID(), 9);
    EXPECT_EQ(m->Class(), "");
    EXPECT_EQ(m->ClassForReport(), "");
}

// The ID decides where code() looks, so the order of the steps matters: field 1 already holds
// "Other" while the answer is still "Cable", and only setID(4) switches the source to the key
// field.
TEST_F(ModuleTest, UnnumberedModuleAnswersTheCodeLastWritten)
{
    const Ptr<CModule> m = module(1, 1, {{"Type", "ECG", true}});
    m->setCode(QStringLiteral("Cable"));
    EXPECT_EQ(m->code(), "Cable");
    m->ModuleInfo()->Item(1)->setValue(QStringLiteral("Other"));
    EXPECT_EQ(m->code(), "Cable") << "while the ID is 0 the stored text counts, not the fields";
    m->setID(4);
    EXPECT_EQ(m->code(), "Other") << "once numbered, the key field counts";
}

// The key field "Name" is empty at first, so the search goes through the values in order: field 2
// is empty, field 3 holds "A", which is the answer. Some values equal the names of other fields,
// so an answer taken from a name instead of a value would show up here.
TEST_F(ModuleTest, CodeIsTheKeyFieldElseTheFirstNonEmptyValue)
{
    const Ptr<CModule> m = module(1, 1, {{"Name", "", true}, {"A", ""}, {"B", "A"}, {"C", "B"}});
    m->setID(1);
    EXPECT_EQ(m->code(), "A");
    m->ModuleInfo()->Item(1)->setValue(QStringLiteral("Key"));
    EXPECT_EQ(m->code(), "Key");
    // A later key field overrides an earlier one.
    m->ModuleInfo()->Item(4)->setIsKey(true);
    EXPECT_EQ(m->code(), "B");
}

// Each module gets its ID before setCode, because with ID 0 the text is stored apart from the
// fields. A key field takes the text wherever it stands; without one, field 1 does. With no fields
// at all nothing is added, and the written text is not kept as the code either.
TEST_F(ModuleTest, CodeLetWritesTheKeyFieldElseFieldOne)
{
    const Ptr<CModule> keyed = module(1, 1, {{"Type", "x"}, {"Name", "y", true}});
    keyed->setID(2);
    keyed->setCode(QStringLiteral("Probe"));
    EXPECT_EQ(keyed->ModuleInfo()->Item(2)->Value(), "Probe");
    EXPECT_EQ(keyed->ModuleInfo()->Item(1)->Value(), "x");

    const Ptr<CModule> plain = module(1, 1, {{"Type", "x"}, {"Name", "y"}});
    plain->setID(2);
    plain->setCode(QStringLiteral("Probe"));
    EXPECT_EQ(plain->ModuleInfo()->Item(1)->Value(), "Probe");

    const Ptr<CModule> empty = module(1, 1);
    empty->setID(2);
    empty->setCode(QStringLiteral("Probe"));
    EXPECT_EQ(empty->ModuleInfo()->Count(), 0);
    EXPECT_EQ(empty->code(), "");
}

// The tip is the code, followed by field 1 in brackets if that differs. With the key second, the
// code is "A" and field 1 is "B", giving "A (B)"; with the key first both are "A", so the brackets
// drop out.
TEST_F(ModuleTest, ToolTipShowsFieldOneWhenItDiffersFromTheCode)
{
    const Ptr<CModule> m = module(2, 1, {{"Type", "B"}, {"Name", "A", true}});
    m->setID(1);
    EXPECT_EQ(m->ToolTipText().toString(), "A (B)");
    const Ptr<CModule> keyFirst = module(2, 1, {{"Name", "A", true}, {"Type", "B"}});
    keyFirst->setID(1);
    EXPECT_EQ(keyFirst->ToolTipText().toString(), "A");
    // A module without fields shows its code, not an empty pair of brackets.
    const Ptr<CModule> bare = module(2, 1);
    // This module keeps ID 0, so the code written here is answered although there is no field to
    // hold it.
    bare->setCode(QStringLiteral("X"));
    EXPECT_EQ(bare->ToolTipText().toString(), "X");
}

// One admission question. The name becomes part of the test name, so it must be unique and made of
// letters, digits or underscores. typeValue fills the module's "Type" field; its second field is
// fixed to "Cable" = "2 m".
struct FilterCase {
    const char* name;
    int32_t classId;
    int16_t leads;
    std::vector<std::pair<QString, QString>> criteria; // empty: an empty filter
    bool absentFilter;
    QString typeValue;
    bool admitted;
};

class ModuleFilterAdmissionTest : public ModuleTest, public ::testing::WithParamInterface<FilterCase> { };

TEST_P(ModuleFilterAdmissionTest, Admission)
{
    const FilterCase c = GetParam();
    const Ptr<CModule> m = module(c.classId, c.leads, {{"Type", c.typeValue}, {"Cable", "2 m"}});
    Ptr<CModuleFilter> filter;
    // An absent filter stays a null pointer, which ApplyFilter has to take like a filter without
    // criteria.
    if (!c.absentFilter) {
        filter = com::make<CModuleFilter>();
        for (const auto& [name, value] : c.criteria) filter->Add(name, value);
    }
    EXPECT_EQ(m->ApplyFilter(filter), c.admitted);
}

// Two conditions must both hold. The module needs a class and leads other than 0, whatever the
// filter says, and if there are criteria, at least one must match. Criteria are alternatives: Type
// "B" passes "A or B" through the second one. A criterion whose field the module lacks counts as
// no match, not as a failure, and values are compared with their letter case.
INSTANTIATE_TEST_SUITE_P(Cases, ModuleFilterAdmissionTest,
    ::testing::Values(FilterCase {"AbsentFilterClassAndLeads", 2, 3, {}, true, "ECG", true},
        FilterCase {"EmptyFilter", 2, 3, {}, false, "ECG", true}, FilterCase {"AbsentFilterNoClass", 0, 3, {}, true, "ECG", false},
        FilterCase {"EmptyFilterNoLeads", 2, 0, {}, false, "ECG", false},
        FilterCase {"SecondCriterionMatches", 2, 1, {{"Type", "A"}, {"Type", "B"}}, false, "B", true},
        FilterCase {"OtherLetterCaseFails", 2, 1, {{"Type", "A"}, {"Type", "B"}}, false, "b", false},
        FilterCase {"UnknownFieldIsPassedOver", 2, 1, {{"Colour", "B"}, {"Cable", "2 m"}}, false, "x", true},
        FilterCase {"NoCriterionMatches", 2, 1, {{"Colour", "B"}}, false, "B", false},
        FilterCase {"MatchButNoClass", 0, 1, {{"Type", "B"}}, false, "B", false},
        FilterCase {"MatchButNoLeads", 3, 0, {{"Type", "B"}}, false, "B", false}),
    [](const ::testing::TestParamInfo<FilterCase>& info) { return std::string(info.param.name); });

TEST_F(ModuleTest, FilterSkipsEmptySlots)
{
    const Ptr<CModule> m = module(1, 1, {{"Type", "B"}});
    const Ptr<CModuleFilter> filter = com::make<CModuleFilter>();
    filter->Add(QStringLiteral("Type"), QStringLiteral("A"));
    filter->Add(QStringLiteral("Type"), QStringLiteral("B"));
    // Taking out the second criterion this way leaves only "A" to match, so the module with Type
    // "B" is turned away without an error from the empty slot. Adding "B" again admits it.
    filter->Remove(2, false);
    EXPECT_FALSE(m->ApplyFilter(filter));
    filter->Add(QStringLiteral("Type"), QStringLiteral("B"));
    EXPECT_TRUE(m->ApplyFilter(filter));
}

// The copy takes over ID 7, so its code comes from the key field of the cloned list. InGroup stays
// false even though the group ID 5 is copied: the copy names the group but does not count as one
// of its members.
TEST_F(ModuleTest, CopyFromTakesNumbersAndAClonedListButNotCodeTextOrFlags)
{
    const Ptr<CModule> source = module(3, 2, {{"Type", "ECG", true}});
    source->setID(7);
    source->setGroupID(5);
    source->setFirstLead(4);
    source->setInGroup(true);
    const Ptr<CModule> copy = com::make<CModule>();
    copy->CopyFrom(source);
    EXPECT_EQ(copy->ID(), 7);
    EXPECT_EQ(copy->Leads(), 2);
    EXPECT_EQ(copy->GroupID(), 5);
    EXPECT_EQ(copy->ClassID(), 3);
    EXPECT_EQ(copy->FirstLead(), 4);
    EXPECT_FALSE(copy->InGroup());
    EXPECT_EQ(copy->code(), "ECG");
    // Different list objects are required first; the write that follows then shows that the fields
    // in them are not shared either.
    ASSERT_FALSE(copy->ModuleInfo() == source->ModuleInfo());
    copy->ModuleInfo()->Item(1)->setValue(QStringLiteral("changed"));
    EXPECT_EQ(source->code(), "ECG") << "the copy's list is its own";

    // A null source is ignored, and the numbers copied before stay.
    copy->CopyFrom(nullptr);
    EXPECT_EQ(copy->ID(), 7);
}

TEST_F(ModuleTest, CloneIsAnIndependentModule)
{
    const Ptr<CModule> source = module(2, 3, {{"Type", "SpO2"}});
    source->setID(3);
    // Clone answers the general configuration interface, so the module has to be queried from it
    // before its own members can be read.
    const Ptr<IConfigData> cloned = source->Clone();
    const Ptr<CModule> copy = cloned.query<CModule>();
    ASSERT_TRUE(copy);
    EXPECT_NE(copy.get(), source.get());
    EXPECT_EQ(copy->ID(), 3);
    EXPECT_EQ(copy->ClassID(), 2);
    EXPECT_EQ(copy->Leads(), 3);
    EXPECT_EQ(copy->ModuleInfo()->Item(1)->Value(), "SpO2");
}

// Clone needs an information list to copy. Without one the error must arrive twice: as an
// exception at the caller, and as one entry in the error service under the class name.
TEST_F(ModuleTest, CloneOfAModuleWithoutListGoesToTheErrorService)
{
    const Ptr<CModule> source = module(2, 3);
    source->setModuleInfo(nullptr);
    try {
        source->Clone();
        // FAIL() returns from the test, so the checks of the error service below run only after
        // the exception was caught.
        FAIL() << "expected an error";
    } catch (const com::Error& e) {
        EXPECT_EQ(e.number(), com::vberr::ObjectNotSet);
        EXPECT_EQ(e.source(), "CModule");
    }
    ASSERT_EQ(fakes.errors().errObjects.size(), 1u);
    EXPECT_EQ(fakes.errors().errObjects[0].source, "CModule");
}

// ---- module groups ----

TEST_F(ModuleTest, NewGroupIsEmptyWithNoClass)
{
    // A group starts with class 0, where a plain module starts with 1; its first member supplies
    // the class later. Asking for a member that is not there answers null and raises nothing.
    const Ptr<CModuleGroup> g = com::make<CModuleGroup>();
    EXPECT_TRUE(g->IsGroup());
    EXPECT_EQ(g->ClassID(), 0);
    EXPECT_EQ(g->Count(), 0);
    EXPECT_FALSE(g->ModuleCollectionGroup());
    EXPECT_FALSE(g->Item(1));
    ASSERT_TRUE(g->ModuleInfo());
    EXPECT_EQ(g->ModuleInfo()->Count(), 0);
    // As a module, the group has no configuration interface of its own.
    EXPECT_FALSE(g.query<IConfigData>());
    EXPECT_TRUE(g.query<CModule>());
}

// The first member works upwards and downwards at once: the group takes leads 3 and class 2 from
// it, while the member takes ID 6 from the call and group ID 5 from the group. The second member,
// with 1 lead, no longer changes the group.
TEST_F(ModuleTest, FirstMemberGivesTheGroupItsLeadsAndClass)
{
    const Ptr<CModuleGroup> g = com::make<CModuleGroup>();
    g->setID(5);
    const Ptr<CModule> first = module(2, 3);
    g->Add(first, 6);
    EXPECT_EQ(g->Leads(), 3);
    EXPECT_EQ(g->ClassID(), 2);
    EXPECT_EQ(first->ID(), 6);
    EXPECT_EQ(first->GroupID(), 5);
    EXPECT_TRUE(first->InGroup());

    const Ptr<CModule> second = module(2, 1);
    g->Add(second, 7);
    EXPECT_EQ(g->Leads(), 3);
    EXPECT_EQ(second->Leads(), 1) << "a later member keeps its own leads";
    EXPECT_EQ(g->Count(), 2);
    EXPECT_EQ(g->Item(2).get(), second.get());
    // With position 0 the second argument is used as a member ID, so ID 7 finds the second member.
    // An unknown ID or a position past the end gives null.
    EXPECT_EQ(g->Item(0, 7).get(), second.get());
    EXPECT_FALSE(g->Item(0, 9));
    EXPECT_FALSE(g->Item(3));
}

// Add gives no sign of a refusal, neither for a taken ID nor for a null module. A caller that
// needs to know must compare Count before and after.
TEST_F(ModuleTest, MemberWithATakenIdIsLeftOutSilently)
{
    const Ptr<CModuleGroup> g = com::make<CModuleGroup>();
    g->Add(module(1, 2), 6);
    const Ptr<CModule> dup = module(1, 2);
    EXPECT_NO_THROW(g->Add(dup, 6));
    EXPECT_EQ(g->Count(), 1);
    g->Add(nullptr, 8);
    EXPECT_EQ(g->Count(), 1);
}

// Setting the ID, leads or class of the group writes through to both members. The first lead is
// held per member: the group keeps its own 4 while the members stay at 1.
TEST_F(ModuleTest, GroupPassesIdLeadsAndClassOnButNotFirstLead)
{
    const Ptr<CModuleGroup> g = com::make<CModuleGroup>();
    g->setID(4);
    const Ptr<CModule> a = module(2, 3);
    const Ptr<CModule> b = module(2, 3);
    g->Add(a, 5);
    g->Add(b, 6);
    a->setFirstLead(1);
    b->setFirstLead(1);

    g->setID(7);
    EXPECT_EQ(a->GroupID(), 7);
    EXPECT_EQ(b->GroupID(), 7);
    g->setLeads(2);
    EXPECT_EQ(a->Leads(), 2);
    EXPECT_EQ(b->Leads(), 2);
    g->setClass(QStringLiteral("CF"));
    EXPECT_EQ(g->ClassID(), 3);
    EXPECT_EQ(a->ClassID(), 3);
    EXPECT_EQ(b->ClassID(), 3);
    g->setFirstLead(4);
    EXPECT_EQ(g->FirstLead(), 4);
    EXPECT_EQ(a->FirstLead(), 1);

    // The same value changes nothing, so a member changed on its own keeps its value.
    b->setLeads(1);
    g->setLeads(2);
    EXPECT_EQ(b->Leads(), 1);
}

// A group cannot be put into another group through these setters, so both keep their initial
// values. Two setters for the code exist, and only setGroupCode reaches the key field; neither
// affects what code() answers.
TEST_F(ModuleTest, GroupIgnoresGroupIdInGroupAndItsModuleCode)
{
    const Ptr<CModuleGroup> g = com::make<CModuleGroup>();
    g->setGroupID(3);
    g->setInGroup(true);
    EXPECT_EQ(g->GroupID(), 0);
    EXPECT_FALSE(g->InGroup());
    g->setModuleInfo(newInfoList({{"Name", "", true}}));
    g->setCode(QStringLiteral("ignored"));
    EXPECT_EQ(g->ModuleInfo()->Item(1)->Value(), "");
    g->setGroupCode(QStringLiteral("written"));
    EXPECT_EQ(g->ModuleInfo()->Item(1)->Value(), "written");
    EXPECT_EQ(g->code(), "Group") << "the group always answers the translated group text";
    EXPECT_TRUE(fakes.language().texts.contains("20504::Group"));
}

// Each member's own tip is followed by "; ", so the text ends with a separator, and an empty group
// shows just the heading. Add numbers the members 2 and 3, which makes their key fields "Left" and
// "Right" count as codes.
TEST_F(ModuleTest, GroupToolTipListsItsMembers)
{
    const Ptr<CModuleGroup> g = com::make<CModuleGroup>();
    EXPECT_EQ(g->ToolTipText().toString(), "Group: ");
    const Ptr<CModule> a = module(2, 1, {{"Name", "Left", true}});
    const Ptr<CModule> b = module(2, 1, {{"Type", "T"}, {"Name", "Right", true}});
    g->Add(a, 2);
    g->Add(b, 3);
    EXPECT_EQ(g->ToolTipText().toString(), "Group: Left; Right (T); ");
}

// Members are alternatives too: "SpO2" alone is turned away, and adding an "ECG" member admits the
// whole group. Both members have a class and leads, so only the criterion decides.
TEST_F(ModuleTest, GroupFilterAdmitsWhenOneMemberPasses)
{
    const Ptr<CModuleGroup> g = com::make<CModuleGroup>();
    const Ptr<CModuleFilter> filter = com::make<CModuleFilter>();
    EXPECT_TRUE(g->ApplyFilter(nullptr));
    EXPECT_TRUE(g->ApplyFilter(filter)) << "an empty filter admits the group without looking at class or leads";
    filter->Add(QStringLiteral("Type"), QStringLiteral("ECG"));
    EXPECT_FALSE(g->ApplyFilter(filter)) << "a group without members admits nothing, and does not fail";
    g->Add(module(2, 1, {{"Type", "SpO2"}}), 2);
    EXPECT_FALSE(g->ApplyFilter(filter));
    g->Add(module(2, 1, {{"Type", "ECG"}}), 3);
    EXPECT_TRUE(g->ApplyFilter(filter));
}

// The type of the argument chooses the meaning: a module object, a number as position, a text as
// the member's ID. After b is gone, position 1 is a, and removing it moves c up to position 1. The
// text "4" then finds c by its ID, where the number 4 would be a position.
TEST_F(ModuleTest, GroupRemovesMembersByModulePositionOrKey)
{
    const Ptr<CModuleGroup> g = com::make<CModuleGroup>();
    const Ptr<CModule> a = module(2, 1);
    const Ptr<CModule> b = module(2, 1);
    const Ptr<CModule> c = module(2, 1);
    g->Add(a, 2);
    g->Add(b, 3);
    g->Add(c, 4);
    g->Remove(com::toVariant(b));
    EXPECT_EQ(g->Count(), 2);
    g->Remove(QVariant(1));
    EXPECT_EQ(g->Item(1).get(), c.get());
    g->Remove(QVariant(QStringLiteral("4")));
    EXPECT_EQ(g->Count(), 0);
    // Removing a module that has already left, or a position beyond the end, is ignored.
    EXPECT_NO_THROW(g->Remove(a));
    EXPECT_NO_THROW(g->Remove(QVariant(9)));
    EXPECT_TRUE(g->PostPositions(0, -1, false).isEmpty());
}

// The group answers an empty text even though it has a member with a filled field.
TEST_F(ModuleTest, GroupReportDataIsEmpty)
{
    const Ptr<CModuleGroup> g = com::make<CModuleGroup>();
    g->Add(module(2, 1, {{"Type", "ECG"}}), 2);
    const Ptr<RecordingReport> report = com::make<RecordingReport>();
    EXPECT_EQ(g->CreateReportData(report), "");
}

} // namespace
