// The module setup in memory: numbering, order and lead posts through the edits the editors make
// (add, remove, group, replace, swap) under both nomenclatures; lookups, class conversion, the
// information template and deep copies.

#include "ModuleFixtures.h"
#include "platform/Registry.h"
#include "quorinORV480/base/FElementSetup.h"
#include "quorinORV480/config/CModuleCollection.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

using namespace modfix;

namespace {

// What the module setup editor does around the setup, so the cases read like its edits.
struct Editor {
    // The setup under edit. It has to be set before the first edit, since the methods that number,
    // replace, remove or swap modules go straight to it.
    Ptr<CModuleSetup> setup;
    // Must match the setup's own nomenclature, because cls() reads this copy and never asks the
    // setup.
    int32_t nomenclature = 0;
    // Modules by the name a case gave them, so later edits can refer to them. An entry stays here
    // after its module has left the setup; at() throws for a name never used.
    std::map<QString, Ptr<CModule>> named;

    // An IEC class code in the setup's nomenclature.
    int32_t cls(int32_t iec) const
    {
        // Only 1 converts. Under 0 the code goes through as it is.
        if (nomenclature != 1) return iec;
        // Class 3 becomes 5, and 1 and 2 both become 4; other codes such as 0 stay. Since 1 and 2
        // fall together, the way back cannot tell them apart.
        return iec == 3 ? 5 : (iec == 1 || iec == 2 ? 4 : iec);
    }
    // Builds and registers a module but leaves it out of the setup, with no ID assigned. Cases use
    // it directly when they need a module the setup does not know.
    Ptr<CModule> make(const QString& name, int32_t iec, int16_t leads)
    {
        Ptr<CModule> m = module(cls(iec), leads, {{"Name", name, true}});
        named[name] = m;
        return m;
    }
    // The 0 passed to Add asks the setup for the next number of its counter, so the ID follows
    // from the order of the calls.
    Ptr<CModule> add(const QString& name, int32_t iec, int16_t leads)
    {
        Ptr<CModule> m = make(name, iec, leads);
        setup->Add(m, 0);
        return m;
    }
    // Adds the module under the ID it already carries. The 1 passed to Add is not the ID but only
    // says that the module's own ID is kept: an id of 7 with this 1 ends up as entry 7. An id of 0
    // gives an entry without a number.
    Ptr<CModule> addKeep(const QString& name, int32_t id, int32_t iec, int16_t leads)
    {
        Ptr<CModule> m = make(name, iec, leads);
        m->setID(id);
        setup->Add(m, 1);
        return m;
    }
    // The module becomes a group with the module's ID, class and leads and one new member.
    Ptr<CModuleGroup> group(const QString& name, const QString& groupName, const QString& memberName)
    {
        // The old name keeps pointing at the replaced module; from here on the group is reached
        // through groupName.
        const Ptr<CModule> m = named.at(name);
        Ptr<CModuleGroup> g = com::make<CModuleGroup>();
        g->setClassID(m->ClassID());
        // The group needs the module's ID before ReplaceModule, which finds the entry to replace
        // by that ID and leaves the group under the same number.
        g->setID(m->ID());
        g->setLeads(m->Leads());
        setup->ReplaceModule(g, m->ID());
        // Must come before member(), which looks the group up by this name.
        named[groupName] = g;
        member(groupName, memberName);
        return g;
    }
    Ptr<CModule> member(const QString& groupName, const QString& name)
    {
        const Ptr<CModuleGroup> g = CModuleGroup::from(named.at(groupName));
        // Class and leads come from the group and are already in the setup's nomenclature, so they
        // do not go through cls() a second time.
        Ptr<CModule> m = module(g->ClassID(), g->Leads(), {{"Name", name, true}});
        // The number is drawn from the setup's counter and not from the group, so members and
        // top-level entries never get the same ID from it.
        g->Add(m, setup->NewModuleID());
        named[name] = m;
        return m;
    }
    // The last member gone, the group turns back into a plain module in its place.
    void dissolve(const QString& groupName, const QString& plainName)
    {
        const Ptr<CModuleGroup> g = CModuleGroup::from(named.at(groupName));
        for (const Ptr<CModule>& m : g->NewEnum()) g->Remove(m);
        Ptr<CModule> p = module(g->ClassID(), g->Leads(), {{"Name", plainName, true}});
        // Taking over the group's ID lets the plain module stand in the group's place under the
        // same number. The numbers used by the members are not given back.
        p->setID(g->ID());
        setup->ReplaceModule(p, g->ID());
        named[plainName] = p;
    }
    void replace(const QString& name, const QString& newName, int32_t iec, int16_t leads)
    {
        // Read before make(), which would overwrite the entry in named if newName were the same as
        // name.
        const int32_t id = named.at(name)->ID();
        Ptr<CModule> n = make(newName, iec, leads);
        n->setID(id);
        setup->ReplaceModule(n, id);
    }
    void remove(const QString& name) { setup->Remove(named.at(name)); }
    // The first module stays where it is and the second goes directly behind it. With the order a,
    // b, c, swap("c", "a") gives b, c, a, so this is a move and not an exchange of places.
    void swap(const QString& lower, const QString& upper) { setup->SwapModules(named.at(lower), named.at(upper)); }
    // The editors' lead numbering after every edit: entries one after the other from post 1,
    // members on their group's posts.
    void numberPosts()
    {
        int16_t next = 1;
        for (const Ptr<CModule>& e : setup->NewEnum()) {
            // A group's members all start on the group's own first post and do not advance next.
            // With a one-lead module, a three-lead group and another module, the group and its
            // members start at post 2 and the last module at post 5.
            e->setFirstLead(next);
            if (const Ptr<CModuleGroup> g = CModuleGroup::from(e))
                for (const Ptr<CModule>& m : g->NewEnum()) m->setFirstLead(next);
            next = int16_t(next + e->Leads());
        }
    }
};

// One row of the table: a series of edits and the state expected after them. The posts are those
// after numberPosts() has run, so they follow from the final order and not from the edits on the
// way.
struct SetupCase {
    const char* name;
    std::function<void(Editor&)> edit;
    const char* layout; // top-level IDs in order, members in brackets
    // The counter after the edits. It can be higher than every ID left in the list, when numbers
    // were used up or their modules removed, or lower, when ReplaceModule brought in a foreign ID.
    int32_t lastId;
    const char* posts; // PostPositions of every entry
    const char* cfPosts; // PostPositions of the entries of class CF (I under AAMI)
    const char* member; // name of a module whose own posts are asked for by ID ("" none)
    const char* memberPosts;
    // Leads of the top-level entries added up, with a group counted once. The free leads are
    // checked as 10 minus this.
    int32_t used;
};

// Each parameter pairs a row of the table with a nomenclature, 0 or 1, so the same expectations
// have to hold for both sets of class codes.
class SetupRulesTest : public ::testing::TestWithParam<std::tuple<SetupCase, int32_t>> {
protected:
    ScopedHostFakes fakes;
};

TEST_P(SetupRulesTest, OrderNumberingAndPosts)
{
    const auto& [c, nomenclature] = GetParam();
    Editor ed;
    ed.setup = com::make<CModuleSetup>();
    // Set while the setup is still empty, so nothing is converted here and the codes from cls()
    // fit as they are added.
    ed.setup->setNomenclature(nomenclature);
    ed.nomenclature = nomenclature;
    c.edit(ed);
    // Has to run before the post queries, because PostPositions works from the first lead stored
    // in each module.
    ed.numberPosts();

    const Ptr<CModuleSetup>& s = ed.setup;
    EXPECT_EQ(layout(s), QString::fromLatin1(c.layout));
    EXPECT_EQ(s->LastID(), c.lastId);
    // Class 0 and ID -1 mean no restriction: the posts of all top-level entries in list order, a
    // group's posts once.
    EXPECT_EQ(joined(s->PostPositions(0, -1)), QString::fromLatin1(c.posts));
    EXPECT_EQ(joined(s->PostPositions(ed.cls(3), -1)), QString::fromLatin1(c.cfPosts));
    if (*c.member) {
        const Ptr<CModule> m = ed.named.at(QString::fromLatin1(c.member));
        EXPECT_EQ(joined(s->PostPositions(0, m->ID())), QString::fromLatin1(c.memberPosts));
        // Position 0 switches Item to the lookup by ID, which also reaches into groups.
        EXPECT_EQ(s->Item(0, m->ID()).get(), m.get()) << "found by ID, members of groups included";
    }
    EXPECT_EQ(s->UsedLeads(), c.used);
    EXPECT_EQ(s->FreeLeads(), 10 - c.used);
    EXPECT_TRUE(s->PostPositions(0, 999).isEmpty());
    // Every entry stands under the key of its ID, and every member knows its group.
    for (int32_t i = 1; i <= s->Count(); ++i) {
        const Ptr<CModule> e = s->Item(i);
        // An entry with ID 0 has no number to be looked up by, so it is left out of this check.
        if (e->ID() > 0) {
            EXPECT_EQ(s->Item(0, e->ID()).get(), e.get());
        }
        if (const Ptr<CModuleGroup> g = CModuleGroup::from(e))
            for (const Ptr<CModule>& m : g->NewEnum()) {
                EXPECT_EQ(m->GroupID(), g->ID());
                EXPECT_TRUE(m->InGroup());
            }
    }

    // Switching the nomenclature away and back keeps order, numbering and posts.
    const QString before = joined(s->PostPositions(0, -1));
    // 1 - nomenclature is the other of the two values. The class codes are not compared
    // afterwards, since an IEC class 2 becomes 4 and returns as 1; order and posts must not depend
    // on that.
    s->setNomenclature(1 - nomenclature);
    s->setNomenclature(nomenclature);
    EXPECT_EQ(layout(s), QString::fromLatin1(c.layout));
    EXPECT_EQ(joined(s->PostPositions(0, -1)), before);
}

const SetupCase kSetupCases[] = {
    {"ThreeAddsNumberInOrder",
        [](Editor& e) {
            // Leads of 2, 1 and 3 put a on posts 1 and 2, b on 3 and c on 4 to 6. Only c is of
            // class CF, hence the second list of posts.
            e.add("a", 1, 2);
            e.add("b", 2, 1);
            e.add("c", 3, 3);
        },
        "1,2,3", 3, "1,2,3,4,5,6", "4,5,6", "b", "3", 6},
    {"NewIdAfterNewModuleId",
        [](Editor& e) {
            e.add("a", 1, 1);
            e.add("b", 1, 1);
            e.add("c", 1, 1);
            // Asking for a number uses it up even if no module takes it, so d gets 5 and 4 stays a
            // gap.
            EXPECT_EQ(e.setup->NewModuleID(), 4);
            e.add("d", 3, 1);
        },
        "1,2,3,5", 5, "1,2,3,4", "4", "d", "4", 4},
    {"KeptIdsMoveTheCounterPastThem",
        [](Editor& e) {
            // The kept 7 pushes the counter beyond it and y becomes 9, not 8. The kept 3 lies
            // below the counter and leaves it at 9; z still goes to the end, as the list is not
            // sorted by ID.
            e.addKeep("x", 7, 2, 1);
            e.add("y", 3, 2);
            e.addKeep("z", 3, 1, 1);
        },
        "7,9,3", 9, "1,2,3,4", "2,3", "z", "4", 4},
    {"DuplicateKeptIdFailsAndLeavesTheList",
        [](Editor& e) {
            e.add("a", 1, 1);
            e.add("b", 3, 1);
            // The error is caught here so that the list can still be checked after it. The counter
            // has already moved to 3 although the module was refused, so a failed Add is not
            // without a trace.
            try {
                e.addKeep("dup", 2, 2, 1);
                ADD_FAILURE() << "a taken ID must fail";
            } catch (const com::Error& err) {
                EXPECT_EQ(err.number(), CModuleCollection::ErrKeyTaken);
            }
        },
        "1,2", 3, "1,2", "2", "b", "2", 2},
    {"RemoveKeepsTheOthersInOrder",
        [](Editor& e) {
            e.add("a", 1, 1);
            e.add("b", 2, 2);
            e.add("c", 3, 1);
            // The number 2 is not used again: d gets 4. On the renumbered posts c moves up to post
            // 2.
            e.remove("b");
            e.add("d", 3, 1);
        },
        "1,3,4", 4, "1,2,3", "2,3", "c", "2", 3},
    {"RemovingAnUnnumberedModuleOutsideTheSetupRemovesNothing",
        [](Editor& e) {
            e.add("a", 1, 1);
            e.add("b", 3, 1);
            // Never added, so its ID is still 0. Removing it must not be taken as a request for
            // some position or key in the list.
            e.make("loose", 2, 1);
            e.remove("loose");
        },
        "1,2", 2, "1,2", "2", "a", "1", 2},
    {"RemovingAnUnnumberedEntryRemovesThatEntry",
        [](Editor& e) {
            e.add("a", 1, 1);
            e.add("b", 3, 1);
            // The list is 1, 2, 0 at this point, and the counter stays at 2 because a kept 0 is
            // below it.
            e.addKeep("zero", 0, 2, 2);
            e.remove("zero");
        },
        "1,2", 2, "1,2", "2", "b", "2", 2},
    {"GroupTakesTheModulesPlaceAndId",
        [](Editor& e) {
            e.add("a", 2, 1);
            e.add("b", 3, 3);
            e.add("c", 1, 1);
            // The group takes ID 2 and the second place from b. Number 3 already belongs to c, so
            // the members become 4 and 5. Both lie on the group's posts 2 to 4, and c follows on
            // 5.
            e.group("b", "g", "m1");
            e.member("g", "m2");
        },
        "1,2[4,5],3", 5, "1,2,3,4,5", "2,3,4", "m2", "2,3,4", 5},
    {"MembersShareOneNumberingWithEntries",
        [](Editor& e) {
            e.add("a", 3, 2);
            // m1 takes number 2 before b is added, so b becomes 3 and the second member 4.
            e.group("a", "g", "m1");
            e.add("b", 1, 1);
            e.member("g", "m2");
        },
        "1[2,4],3", 4, "1,2,3", "1,2", "m2", "1,2", 3},
    {"RemovingAGroupTakesItsMembers",
        [](Editor& e) {
            e.add("a", 2, 1);
            e.add("b", 3, 3);
            // The group keeps ID 2 and m1 takes 3, so c gets 4. With the group gone its three
            // leads no longer count and c moves to post 2.
            e.group("b", "g", "m1");
            e.add("c", 1, 1);
            e.remove("g");
        },
        "1,4", 4, "1,2", "", "c", "2", 2},
    {"DissolvingAGroupLeavesAPlainModuleInPlace",
        [](Editor& e) {
            e.add("a", 2, 1);
            e.add("b", 3, 2);
            e.add("c", 1, 1);
            // The member uses up number 4. After it is gone the counter still says 4, while the
            // plain module is back under ID 2.
            e.group("b", "g", "m1");
            e.dissolve("g", "p");
        },
        "1,2,3", 4, "1,2,3,4", "2,3", "p", "2,3", 4},
    {"ReplaceInTheMiddleKeepsThePlace",
        [](Editor& e) {
            e.add("a", 1, 1);
            e.add("b", 1, 1);
            e.add("c", 1, 1);
            // The new module has two leads where b had one, so the entry behind it moves from post
            // 3 to post 4.
            e.replace("b", "n", 3, 2);
        },
        "1,2,3", 3, "1,2,3,4", "2,3", "n", "2,3", 4},
    {"ReplaceTheLastAppends",
        [](Editor& e) {
            e.add("a", 1, 1);
            e.add("b", 1, 1);
            e.add("c", 1, 1);
            // No entry follows c, so there is nothing to insert before; the end of the list is the
            // right place anyway.
            e.replace("c", "n", 3, 1);
        },
        "1,2,3", 3, "1,2,3", "3", "n", "3", 3},
    {"ReplaceAnUnknownIdAppends",
        [](Editor& e) {
            e.add("a", 1, 1);
            e.add("b", 1, 1);
            Ptr<CModule> n = e.make("n", 3, 1);
            // No entry has ID 9. ReplaceModule then removes nothing and adds the module, and the
            // counter stays at 2: unlike Add, it does not move past the ID it is given.
            n->setID(9);
            e.setup->ReplaceModule(n, 9);
        },
        "1,2,9", 2, "1,2,3", "3", "n", "3", 3},
    // An entry without an ID gives no place to insert before: the new module goes to the end.
    {"ReplaceBeforeAnUnnumberedEntryAppends",
        [](Editor& e) {
            e.add("a", 1, 1);
            e.add("b", 1, 1);
            e.addKeep("zero", 0, 1, 1);
            // b stood between a and the entry with ID 0. Its replacement keeps ID 2 but lands
            // behind that entry, on post 3.
            e.replace("b", "n", 3, 1);
        },
        "1,0,2", 2, "1,2,3", "3", "n", "3", 3},
    {"SwapNeighbours",
        [](Editor& e) {
            e.add("a", 1, 1);
            e.add("b", 2, 2);
            e.add("c", 3, 1);
            // b goes behind c. The posts follow the new order: a on 1, c on 2, b on 3 and 4.
            e.swap("c", "b");
        },
        "1,3,2", 3, "1,2,3,4", "2", "b", "3,4", 4},
    {"SwapAlreadyInOrderChangesNothing",
        [](Editor& e) {
            e.add("a", 1, 1);
            e.add("b", 2, 2);
            e.add("c", 3, 1);
            // c already stands directly behind b, which is the order the call asks for.
            e.swap("b", "c");
        },
        "1,2,3", 3, "1,2,3,4", "4", "b", "2,3", 4},
    {"SwapPutsUpperBehindLower",
        [](Editor& e) {
            e.add("a", 1, 1);
            e.add("b", 2, 2);
            e.add("c", 3, 1);
            // a passes over b and lands behind c, so b now starts at post 1, c is on 3 and a on 4.
            e.swap("c", "a");
        },
        "2,3,1", 3, "1,2,3,4", "3", "a", "4", 4},
    {"SwapWithItselfKeepsTheModule",
        [](Editor& e) {
            e.add("a", 1, 1);
            e.add("b", 2, 2);
            e.add("c", 3, 1);
            // A module cannot stand behind itself; taking it out before looking for its new place
            // would lose it.
            e.swap("b", "b");
        },
        "1,2,3", 3, "1,2,3,4", "4", "b", "2,3", 4},
    {"SwapBehindAModuleOutsideTheSetupKeepsTheModule",
        [](Editor& e) {
            e.add("a", 1, 1);
            e.add("b", 2, 2);
            e.add("c", 3, 1);
            // This module has an ID but is not in the setup, so b has no place to go to and must
            // stay where it is.
            Ptr<CModule> out = e.make("out", 1, 1);
            out->setID(8);
            e.swap("out", "b");
        },
        "1,2,3", 3, "1,2,3,4", "4", "b", "2,3", 4},
    {"MovingAGroupMovesItsMembers",
        [](Editor& e) {
            e.add("a", 2, 1);
            e.add("b", 3, 2);
            e.group("b", "g", "m1");
            e.member("g", "m2");
            // a goes behind the group. The members come along inside it, and both then lie on
            // posts 1 and 2.
            e.swap("g", "a");
        },
        "2[3,4],1", 4, "1,2,3", "1,2", "m1", "1,2", 3},
};

INSTANTIATE_TEST_SUITE_P(Edits, SetupRulesTest, ::testing::Combine(::testing::ValuesIn(kSetupCases), ::testing::Values(0, 1)),
    [](const ::testing::TestParamInfo<std::tuple<SetupCase, int32_t>>& info) {
        // Test names must be unique and may hold only letters, digits and underscores, so the
        // nomenclature is added as a suffix to tell the two runs of a case apart.
        return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) == 1 ? "_AAMI" : "_IEC");
    });

class ModuleSetupTest : public ::testing::Test {
protected:
    ScopedHostFakes fakes;
};

TEST_F(ModuleSetupTest, NewSetupIsEmpty)
{
    const Ptr<CModuleSetup> s = com::make<CModuleSetup>();
    EXPECT_EQ(s->Count(), 0);
    EXPECT_EQ(s->UsedLeads(), 0);
    EXPECT_EQ(s->FreeLeads(), 10);
    EXPECT_EQ(s->TotalLeads(), 10);
    EXPECT_EQ(s->LastID(), 0);
    EXPECT_FALSE(s->ReadOnly());
    // A position or an ID that is not there gives an empty pointer, not an error.
    EXPECT_FALSE(s->Item(1));
    EXPECT_FALSE(s->Item(0, 1));
    EXPECT_TRUE(s->HasDialog());
}

TEST_F(ModuleSetupTest, NomenclatureComesFromThePlugInSettings)
{
    ScopedPlugIn plugIn;
    // Set before the setup is made, since a new setup takes its nomenclature from the plug-in
    // object.
    plugIn->nomenclature = 1;
    EXPECT_EQ(com::make<CModuleSetup>()->Nomenclature(), 1);
    plugIn->nomenclature = 2;
    EXPECT_EQ(com::make<CModuleSetup>()->Nomenclature(), 0) << "only 1 means AAMI";
}

// The two sources differ in strictness: a 2 from the plug-in object becomes 0, while a 2 from the
// registry is kept.
TEST_F(ModuleSetupTest, WithoutThePlugInObjectTheNomenclatureIsReadFromTheRegistry)
{
    const QString key = QStringLiteral("Software\\Kelvra\\quorin\\ORV480");
    const int32_t hklm = platform::HKEY_LOCAL_MACHINE;
    platform::Registry::setValue(hklm, key, QStringLiteral("Nomenclature"), 1);
    EXPECT_EQ(com::make<CModuleSetup>()->Nomenclature(), 1);
    platform::Registry::setValue(hklm, key, QStringLiteral("Nomenclature"), 2);
    EXPECT_EQ(com::make<CModuleSetup>()->Nomenclature(), 2) << "taken as read, not limited to 0 or 1";
    platform::Registry::deleteValue(hklm, key, QStringLiteral("Nomenclature"));
    EXPECT_EQ(com::make<CModuleSetup>()->Nomenclature(), 0);
    platform::Registry::setValue(hklm, key, QStringLiteral("Nomenclature"), QStringLiteral("AAMI"));
    EXPECT_EQ(com::make<CModuleSetup>()->Nomenclature(), 0) << "an unreadable value leaves 0";
    platform::Registry::deleteValue(hklm, key, QStringLiteral("Nomenclature"));
}

TEST_F(ModuleSetupTest, ItemByPositionComesBeforeId)
{
    const Ptr<CModuleSetup> s = com::make<CModuleSetup>();
    const Ptr<CModule> a = module(1, 1);
    s->Add(a, 0);
    const Ptr<CModuleGroup> g = com::make<CModuleGroup>();
    g->setID(s->NewModuleID());
    const Ptr<CModule> member = module(2, 1);
    // The member gets 12 so that its ID cannot be mistaken for a position; the setup has only two
    // entries.
    g->Add(member, 12);
    s->Add(g, g->ID());
    EXPECT_EQ(s->Item(0, 12).get(), member.get());
    // Position 2 decides and the ID 12 beside it is ignored, so the result is the group and not
    // its member.
    EXPECT_EQ(s->Item(2, 12).get(), g.get());
    EXPECT_EQ(s->Item(0, 1).get(), a.get());
    EXPECT_FALSE(s->Item(3, 0));
    EXPECT_FALSE(s->Item(-1, -1));
}

TEST_F(ModuleSetupTest, RemoveTakesPositionsKeysAndModules)
{
    const Ptr<CModuleSetup> s = com::make<CModuleSetup>();
    for (int i = 0; i < 4; ++i) s->Add(module(1, 1), 0);
    // A number in the variant is a position, counted from 1.
    s->Remove(QVariant(2));
    EXPECT_EQ(layout(s), "1,3,4");
    // A string is the key, that is the ID. Entry 4 stands at position 3 by now, so reading this as
    // a position would find nothing.
    s->Remove(QVariant(QStringLiteral("4")));
    EXPECT_EQ(layout(s), "1,3");
    s->Remove(com::toVariant(s->Item(1)));
    EXPECT_EQ(layout(s), "3");
    // Positions and keys that do not exist are ignored without an error.
    EXPECT_NO_THROW(s->Remove(QVariant(7)));
    EXPECT_NO_THROW(s->Remove(QVariant(QStringLiteral("x"))));
    EXPECT_EQ(layout(s), "3");
}

TEST_F(ModuleSetupTest, RemovingAModuleWithIdZeroSparesTheFirstEntry)
{
    const Ptr<CModuleSetup> s = com::make<CModuleSetup>();
    const Ptr<CModule> first = module(1, 1);
    s->Add(first, 0);
    s->Add(module(1, 1), 0);
    const Ptr<CModule> unnumbered = module(1, 1);
    // The module is passed once as a pointer and once in a variant, because Remove takes both.
    // Neither way may let its ID 0 stand for an entry of the list.
    s->Remove(unnumbered);
    s->Remove(com::toVariant(unnumbered));
    EXPECT_EQ(s->Count(), 2);
    EXPECT_EQ(s->Item(1).get(), first.get());
}

struct NomenclatureCase {
    int32_t from;
    int32_t to;
    std::vector<int32_t> before;
    std::vector<int32_t> after;
};

// ModuleSetupTest is a plain fixture, so the parameter comes in through WithParamInterface.
class NomenclatureTest : public ModuleSetupTest, public ::testing::WithParamInterface<NomenclatureCase> { };

TEST_P(NomenclatureTest, ConvertsTheClassesOfAllEntries)
{
    const NomenclatureCase c = GetParam();
    const Ptr<CModuleSetup> s = com::make<CModuleSetup>();
    s->setNomenclature(c.from);
    for (int32_t code : c.before) s->Add(module(code, 1), 0);
    s->setNomenclature(c.to);
    EXPECT_EQ(s->Nomenclature(), c.to);
    std::vector<int32_t> after;
    for (const Ptr<CModule>& m : s->NewEnum()) after.push_back(m->ClassID());
    EXPECT_EQ(after, c.after);
}

// Going to AAMI turns 1 and 2 into 4, and going back turns 4 into 1, so a former 2 does not
// return. Class 0 stays 0 both ways.
INSTANTIATE_TEST_SUITE_P(Table, NomenclatureTest,
    ::testing::Values(NomenclatureCase {0, 1, {1, 2, 3, 0}, {4, 4, 5, 0}}, NomenclatureCase {1, 0, {4, 4, 5, 0}, {1, 1, 3, 0}},
        // the same value changes nothing
        NomenclatureCase {0, 0, {1, 2, 3, 4}, {1, 2, 3, 4}},
        // other targets store the value and convert nothing
        NomenclatureCase {0, 2, {1, 2, 3}, {1, 2, 3}}));

TEST_F(ModuleSetupTest, GroupConvertsItsMembersToo)
{
    const Ptr<CModuleSetup> s = com::make<CModuleSetup>();
    const Ptr<CModuleGroup> g = com::make<CModuleGroup>();
    g->setID(s->NewModuleID());
    const Ptr<CModule> m = module(3, 2);
    g->Add(m, s->NewModuleID());
    s->Add(g, g->ID());
    s->setNomenclature(1);
    // No class is set on the group itself; its 5 comes from the class 3 of the member added to it.
    EXPECT_EQ(g->ClassID(), 5);
    EXPECT_EQ(m->ClassID(), 5);
}

TEST_F(ModuleSetupTest, UsedLeadsCountAGroupOnceAndFreeLeadsMayGoNegative)
{
    const Ptr<CModuleSetup> s = com::make<CModuleSetup>();
    s->Add(module(1, 4), 0);
    const Ptr<CModuleGroup> g = com::make<CModuleGroup>();
    g->setID(s->NewModuleID());
    g->Add(module(2, 3), s->NewModuleID());
    g->Add(module(2, 3), s->NewModuleID());
    s->Add(g, g->ID());
    // 4 for the module and 3 for the group, not 6 for its two members.
    EXPECT_EQ(s->UsedLeads(), 7);
    // Add does not refuse a module that no longer fits: 7 + 6 = 13 leads against 10 in all leave
    // -3.
    s->Add(module(1, 6), 0);
    EXPECT_EQ(s->UsedLeads(), 13);
    EXPECT_EQ(s->FreeLeads(), -3);
}

TEST_F(ModuleSetupTest, PostsOfAHugeLeadCountStopAtTheEndOfTheRange)
{
    const Ptr<CModuleSetup> s = com::make<CModuleSetup>();
    const Ptr<CModule> m = module(1, 32767);
    // 32767 leads from post 32760 would run far beyond the 16-bit range. The list stops at 32767,
    // which makes eight posts, and then goes on with the next entry's 1 and 2.
    m->setFirstLead(32760);
    s->Add(m, 0);
    const Ptr<CModule> n = module(1, 2);
    n->setFirstLead(1);
    s->Add(n, 0);
    EXPECT_EQ(joined(s->PostPositions(0, -1)), "32760,32761,32762,32763,32764,32765,32766,32767,1,2");
}

TEST_F(ModuleSetupTest, TemplateOfAnEmptySetupIsReadFromTheRegistryOnce)
{
    const QString key = QStringLiteral("Software\\Kelvra\\quorin\\ORV480\\Module Info");
    // Removes whatever an earlier test may have left under the key, as it would show up in the
    // template.
    platform::Registry::deleteKey(platform::HKEY_LOCAL_MACHINE, key);
    // Subkey 2 is written before subkey 1, so the order checked below comes from the subkeys and
    // not from the order of writing.
    platform::Registry::setValue(
        platform::HKEY_LOCAL_MACHINE, key + QStringLiteral("\\2"), QStringLiteral("Name"), QStringLiteral("Serial"));
    platform::Registry::setValue(platform::HKEY_LOCAL_MACHINE, key + QStringLiteral("\\1"), QStringLiteral("Name"), QStringLiteral("Type"));
    platform::Registry::setValue(platform::HKEY_LOCAL_MACHINE, key + QStringLiteral("\\1"), QStringLiteral("Key"), 1);
    platform::Registry::setValue(
        platform::HKEY_LOCAL_MACHINE, key + QStringLiteral("\\1"), QStringLiteral("Value"), QStringLiteral("(new)"));

    const Ptr<CModuleSetup> s = com::make<CModuleSetup>();
    const Ptr<IInfoList> t = s->ModuleInfoTemplate();
    ASSERT_TRUE(t);
    ASSERT_EQ(t->Count(), 2);
    EXPECT_EQ(t->Item(1)->Name(), "Type");
    EXPECT_TRUE(t->Item(1)->IsKey());
    EXPECT_EQ(t->Item(1)->Value(), "(new)");
    EXPECT_EQ(t->Item(2)->Name(), "Serial");
    EXPECT_FALSE(t->Item(2)->IsKey());

    // Kept for the life of the setup: a changed registry and added modules do not change it.
    platform::Registry::deleteKey(platform::HKEY_LOCAL_MACHINE, key);
    s->Add(module(1, 1, {{"Other", "x"}}), 0);
    // The same object comes back, not merely an equal list.
    EXPECT_EQ(s->ModuleInfoTemplate().get(), t.get());
    EXPECT_TRUE(platform::Registry::subKeys(platform::HKEY_LOCAL_MACHINE, key).isEmpty()) << "the key is only read";
}

TEST_F(ModuleSetupTest, TemplateOfAFilledSetupIsEntryOneWithEmptyValues)
{
    const Ptr<CModuleSetup> s = com::make<CModuleSetup>();
    const Ptr<CModule> first = module(1, 1, {{"Type", "ECG", true}, {"Serial", "123"}});
    s->Add(first, 0);
    // Its field must not turn up in the template, which follows entry 1 alone.
    s->Add(module(1, 1, {{"Other", "x"}}), 0);
    const Ptr<IInfoList> t = s->ModuleInfoTemplate();
    ASSERT_TRUE(t);
    ASSERT_EQ(t->Count(), 2);
    EXPECT_EQ(t->Item(1)->Name(), "Type");
    EXPECT_TRUE(t->Item(1)->IsKey());
    EXPECT_EQ(t->Item(1)->Value(), "");
    EXPECT_EQ(t->Item(2)->Value(), "");
    // Emptying the values happens on a copy; working on the entry's own list would wipe the
    // module's data.
    EXPECT_EQ(first->code(), "ECG") << "entry 1 keeps its values";
}

TEST_F(ModuleSetupTest, TemplateOfAGroupFirstIsTheGroupsOwnList)
{
    const Ptr<CModuleSetup> s = com::make<CModuleSetup>();
    const Ptr<CModuleGroup> g = com::make<CModuleGroup>();
    g->setModuleInfo(newInfoList({{"Name", "Group", true}}));
    g->setID(s->NewModuleID());
    // The member's field must not appear in the template, so the expected count stays at 1.
    g->Add(module(1, 1, {{"Member", "x"}}), s->NewModuleID());
    s->Add(g, g->ID());
    const Ptr<IInfoList> t = s->ModuleInfoTemplate();
    ASSERT_TRUE(t);
    ASSERT_EQ(t->Count(), 1);
    EXPECT_EQ(t->Item(1)->Name(), "Name");
    EXPECT_EQ(t->Item(1)->Value(), "");
}

TEST_F(ModuleSetupTest, TemplateOfAnEntryWithoutListIsNotCached)
{
    const Ptr<CModuleSetup> s = com::make<CModuleSetup>();
    const Ptr<CModule> m = module(1, 1);
    // With no list on entry 1 there is nothing to build from. The empty result is not remembered,
    // so the template is there as soon as the entry has a list.
    m->setModuleInfo(nullptr);
    s->Add(m, 0);
    EXPECT_FALSE(s->ModuleInfoTemplate());
    m->setModuleInfo(newInfoList({{"Type", "x"}}));
    const Ptr<IInfoList> t = s->ModuleInfoTemplate();
    ASSERT_TRUE(t);
    EXPECT_EQ(t->Count(), 1);
}

TEST_F(ModuleSetupTest, CloneIsADeepCopyWithGroups)
{
    const Ptr<CModuleSetup> s = com::make<CModuleSetup>();
    // The flag does not keep Add from working here; it is set so that the copy can be checked for
    // it.
    s->setReadOnly(true);
    s->setNomenclature(1);
    const Ptr<CModule> a = module(4, 2, {{"Name", "A", true}});
    s->Add(a, 0);
    const Ptr<CModuleGroup> g = com::make<CModuleGroup>();
    g->setID(s->NewModuleID());
    g->Add(module(5, 3, {{"Name", "M1", true}}), s->NewModuleID());
    // The group takes the 12 without telling the setup's counter, which is why the next entry gets
    // 4 and the copy's counter differs from the original's.
    g->Add(module(5, 3, {{"Name", "M2", true}}), 12);
    g->setFirstLead(3);
    s->Add(g, g->ID());
    s->Add(module(4, 1, {{"Name", "C", true}}), 0);

    const Ptr<CModuleSetup> c = s->Clone().query<CModuleSetup>();
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->ReadOnly());
    EXPECT_EQ(c->Nomenclature(), 1);
    EXPECT_EQ(layout(c), layout(s));
    EXPECT_EQ(layout(c), "1,2[3,12],4");
    EXPECT_EQ(s->LastID(), 4);
    EXPECT_EQ(c->LastID(), 12) << "the copy's counter is the highest ID of all, members included";

    const Ptr<CModuleGroup> cg = CModuleGroup::from(c->Item(2));
    ASSERT_TRUE(cg);
    EXPECT_NE(cg.get(), g.get());
    EXPECT_EQ(cg->ID(), 2);
    EXPECT_EQ(cg->FirstLead(), 3);
    EXPECT_EQ(cg->Leads(), 3);
    EXPECT_EQ(cg->ClassID(), 5);
    EXPECT_EQ(cg->code(), "Group");
    for (const Ptr<CModule>& m : cg->NewEnum()) {
        // The copied members must belong to the copied group, with its ID, and not stay loose
        // modules.
        EXPECT_EQ(m->GroupID(), 2);
        EXPECT_TRUE(m->InGroup());
    }
    EXPECT_EQ(cg->Item(2)->code(), "M2");
    EXPECT_NE(c->Item(1).get(), a.get());
    EXPECT_EQ(c->Item(1)->code(), "A");

    // Changing the copy leaves the original alone.
    c->Item(1)->setLeads(9);
    // Changed inside the group as well, since a copy that shared its members or their information
    // lists would pass the check on the top-level entry alone.
    cg->Item(1)->setCode(QStringLiteral("changed"));
    EXPECT_EQ(a->Leads(), 2);
    EXPECT_EQ(g->Item(1)->code(), "M1");
}

TEST_F(ModuleSetupTest, CopyIntoAFilledSetupLeavesOutTakenKeys)
{
    const Ptr<CModuleSetup> source = com::make<CModuleSetup>();
    source->Add(module(1, 1, {{"Name", "new1", true}}), 0);
    source->Add(module(1, 1, {{"Name", "new2", true}}), 0);
    const Ptr<CModuleSetup> target = com::make<CModuleSetup>();
    const Ptr<CModule> old = module(2, 1, {{"Name", "old1", true}});
    target->Add(old, 0);
    // The source has IDs 1 and 2. ID 1 is taken by old1, so new1 is left out without an error and
    // only new2 is added.
    target->CopyFrom(source);
    EXPECT_EQ(layout(target), "1,2");
    EXPECT_EQ(target->Item(1).get(), old.get());
    EXPECT_EQ(target->Item(2)->code(), "new2");
    // Copying from nothing leaves the entries as they are and does not clear the list.
    target->CopyFrom(nullptr);
    EXPECT_EQ(layout(target), "1,2");
}

TEST_F(ModuleSetupTest, CreateDialogHostsTheModuleSetupEditor)
{
    const Ptr<CModuleSetup> s = com::make<CModuleSetup>();
    const Ptr<IDialog> dialog = s->CreateDialog();
    ASSERT_TRUE(dialog) << "Err " << com::Err::number();
    // The returned interface does not show which dialog is behind it, so the cast checks for the
    // host form before its extender is asked for.
    auto* host = dynamic_cast<FElementSetup*>(dialog.get());
    ASSERT_TRUE(host);
    EXPECT_TRUE(host->extender()) << "the editor's window is docked in the dialog";
}

} // namespace
