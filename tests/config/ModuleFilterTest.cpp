// The module filter: slots, positions, compaction, copies, and the FilterItem element.

#include "ModuleFixtures.h"
#include "quorinORV480/config/CModuleFilter.h"
#include "quorinORV480/config/CModuleFilterItem.h"

#include <gtest/gtest.h>

using namespace modfix;

namespace {

// The filter's slots as "A,-,C" ("-" an empty slot), by the names of the items.
QString slotNames(const Ptr<CModuleFilter>& f)
{
    QStringList parts;
    // Count() includes empty slots, so they appear in the text and a gap can be told from a
    // shortened filter.
    for (int32_t i = 1; i <= f->Count(); ++i) {
        const Ptr<CModuleFilterItem> item = f->Item(i);
        parts << (item ? item->Name() : QStringLiteral("-"));
    }
    return parts.join(QLatin1Char(','));
}

// Gives each item its name with a leading v as value, so A holds vA and an item can be recognised
// by either.
Ptr<CModuleFilter> filterOf(std::initializer_list<const char*> names)
{
    Ptr<CModuleFilter> f = com::make<CModuleFilter>();
    for (const char* n : names) f->Add(QString::fromLatin1(n), QStringLiteral("v") + QString::fromLatin1(n));
    return f;
}

TEST(ModuleFilterTest, AddAppendsOrInsertsAtAPosition)
{
    const Ptr<CModuleFilter> f = filterOf({"A", "B", "C"});
    EXPECT_EQ(slotNames(f), "A,B,C");
    // Position 2 puts D before the item that was there and moves B and C back by one.
    f->Add(QStringLiteral("D"), QStringLiteral("vD"), 2);
    EXPECT_EQ(slotNames(f), "A,D,B,C");
    EXPECT_EQ(f->Item(2)->Value(), "vD");
    // With four slots, 5 is the last position accepted.
    f->Add(QStringLiteral("E"), QStringLiteral("vE"), 5);
    EXPECT_EQ(slotNames(f), "A,D,B,C,E") << "the position just past the end appends";
}

TEST(ModuleFilterTest, AddPastTheEndFailsAndLeavesNoEmptySlot)
{
    const Ptr<CModuleFilter> f = filterOf({"A", "B"});
    try {
        // Two slots allow positions up to 3, so 4 would leave a gap at 3.
        f->Add(QStringLiteral("X"), QStringLiteral("vX"), 4);
        FAIL() << "expected subscript out of range";
    } catch (const com::Error& e) {
        EXPECT_EQ(e.number(), com::vberr::SubscriptOutOfRange);
    }
    EXPECT_EQ(slotNames(f), "A,B");
}

// Keeping the slot leaves later items at their positions: C stays at 4 until ReArrange moves it to
// 3. Clone compacts just the copy.
TEST(ModuleFilterTest, RemoveWithoutCompactionLeavesAnEmptySlot)
{
    const Ptr<CModuleFilter> f = filterOf({"A", "D", "B", "C"});
    f->Remove(2, false);
    EXPECT_EQ(f->Count(), 4);
    EXPECT_FALSE(f->Item(2));
    EXPECT_EQ(slotNames(f->Clone()), "A,B,C");
    EXPECT_EQ(slotNames(f), "A,-,B,C") << "Clone leaves the source as it is";
    f->ReArrange();
    EXPECT_EQ(f->Count(), 3);
    EXPECT_EQ(slotNames(f), "A,B,C");
}

TEST(ModuleFilterTest, RemoveWithCompactionShiftsTheRest)
{
    const Ptr<CModuleFilter> f = filterOf({"A", "B", "C"});
    f->Remove(1, true);
    EXPECT_EQ(slotNames(f), "B,C");
    const Ptr<CModuleFilter> single = filterOf({"A"});
    single->Remove(1, true);
    EXPECT_EQ(single->Count(), 0);
    // An emptied filter has no condition left to fail, so it must not reject the module.
    EXPECT_TRUE(module(1, 1)->ApplyFilter(single)) << "an emptied filter accepts every module with a class and a lead";
}

TEST(ModuleFilterTest, RemoveOutsideTheSlots)
{
    const Ptr<CModuleFilter> f = filterOf({"A", "B"});
    // Positions below 1 are ignored without an error, while one past the last slot raises.
    f->Remove(0, true);
    f->Remove(-3, false);
    EXPECT_EQ(slotNames(f), "A,B");
    EXPECT_THROW(f->Remove(3, false), com::Error);
    EXPECT_EQ(slotNames(f), "A,B");
}

TEST(ModuleFilterTest, ReArrangeOfOnlyEmptySlotsGivesAnEmptyFilter)
{
    const Ptr<CModuleFilter> f = filterOf({"A", "B"});
    // Both slots are emptied but still counted, so ReArrange has to cope with finding no item to
    // keep.
    f->Remove(2, false);
    f->Remove(1, false);
    f->ReArrange();
    EXPECT_EQ(f->Count(), 0);
    EXPECT_FALSE(f->Item(1));
}

TEST(ModuleFilterTest, ItemOutsideTheSlotsIsNothingAndItemsAreShared)
{
    const Ptr<CModuleFilter> f = filterOf({"A", "B"});
    EXPECT_FALSE(f->Item(0));
    EXPECT_FALSE(f->Item(3));
    // Item hands out the stored object, so the edit is visible through the next call.
    f->Item(1)->setValue(QStringLiteral("edited"));
    EXPECT_EQ(f->Item(1)->Value(), "edited");
    const Ptr<CModuleFilter> copy = f->Clone();
    // Clone creates new items; sharing them would let an edit of the copy change the source.
    EXPECT_NE(copy->Item(1).get(), f->Item(1).get());
    copy->Item(1)->setValue(QStringLiteral("copy"));
    EXPECT_EQ(f->Item(1)->Value(), "edited");
}

} // namespace
