// The shared module, class and lead helpers of the plug-in core.

#include "FakeTestElement.h"
#include "ModuleFixtures.h"
#include "quorinORV480/base/MMiscTools.h"
#include "quorinORV480/core/MGlobalVTI.h"
#include "quorinORV480/core/MModuleUtils.h"

#include <gtest/gtest.h>

using namespace modfix;

namespace {

TEST(ModuleUtilsTest, ClassNamesAndCodes)
{
    // Both arrays are indexed by the class code, and 0 and 6 are the codes just outside the range.
    // The loop bound and the arrays must grow together if a code is added.
    const char* keyNames[] = {"", "B", "BF", "CF", "B", "CF", ""};
    const char* reportNames[] = {"", "B", "BF", "CF", "NI", "I", ""};
    for (int32_t code = 0; code <= 6; ++code) {
        EXPECT_EQ(MModuleUtils::ModuleClassName(code, false), QString::fromLatin1(keyNames[code])) << code;
        EXPECT_EQ(MModuleUtils::ModuleClassName(code, true), QString::fromLatin1(reportNames[code])) << code;
    }
    EXPECT_EQ(MModuleUtils::ModuleClassCode(QStringLiteral("B")), 1);
    EXPECT_EQ(MModuleUtils::ModuleClassCode(QStringLiteral("BF")), 2);
    EXPECT_EQ(MModuleUtils::ModuleClassCode(QStringLiteral("CF")), 3);
    EXPECT_EQ(MModuleUtils::ModuleClassCode(QStringLiteral("NI")), 4);
    EXPECT_EQ(MModuleUtils::ModuleClassCode(QStringLiteral("I")), 5);
    EXPECT_EQ(MModuleUtils::ModuleClassCode(QStringLiteral("bf")), 0);
    EXPECT_EQ(MModuleUtils::ModuleClassCode(QStringLiteral("X")), 0);
    // Only B and CF have a counterpart: 1 (B) becomes 4 (NI) and 3 (CF) becomes 5 (I). BF has none
    // and gives 0.
    EXPECT_EQ(MModuleUtils::ToAamiClassCode(1), 4);
    EXPECT_EQ(MModuleUtils::ToAamiClassCode(3), 5);
    EXPECT_EQ(MModuleUtils::ToAamiClassCode(2), 0);
}

// The text number is 20310 plus the lead, so lead 1 asks for 20311 and lead 10 for 20320. Leads
// outside 1 to 10 give an empty name.
TEST(ModuleUtilsTest, LeadDisplayNamesAreTranslated)
{
    ScopedHostFakes fakes;
    EXPECT_EQ(MModuleUtils::LeadDisplayName(1), "RA");
    EXPECT_EQ(MModuleUtils::LeadDisplayName(4), "RL");
    EXPECT_EQ(MModuleUtils::LeadDisplayName(10), "V6");
    EXPECT_EQ(MModuleUtils::LeadDisplayName(0), "");
    EXPECT_EQ(MModuleUtils::LeadDisplayName(11), "");
    EXPECT_TRUE(fakes.language().texts.contains("20311::RA"));
    EXPECT_TRUE(fakes.language().texts.contains("20320::V6"));
}

// These names need no language service, and 0 is a valid lead here, "ALL", where the display name
// is empty.
TEST(ModuleUtilsTest, LeadNamesAndTheirJoin)
{
    EXPECT_EQ(MGlobalVTI::LeadName(0), "ALL");
    EXPECT_EQ(MGlobalVTI::LeadName(3), "LA");
    EXPECT_EQ(MGlobalVTI::LeadName(5), "V1");
    EXPECT_EQ(MGlobalVTI::LeadName(11), "");
    EXPECT_EQ(MGlobalVTI::LeadName(-1), "");
    // The second argument is the lead to leave out, wherever and however often it occurs: {3, 4,
    // 5, 3} without 3 leaves 4 and 5, joined as "RL,V1".
    EXPECT_EQ(MGlobalVTI::JoinLeadNames({1, 0, 5}, 0), "RA,V1");
    EXPECT_EQ(MGlobalVTI::JoinLeadNames({3, 4, 5, 3}, 3), "RL,V1");
    EXPECT_EQ(MGlobalVTI::JoinLeadNames({}, 0), "");
}

// The groups 1400 and 1500 carry module-test IDs: the result list asks each of them whether to
// reset lead values, and a group has none (it raised Type mismatch, which the list swallowed).
TEST(ModuleUtilsTest, ResettingLeadValuesPassesOverGroupsWithModuleTestIds)
{
    for (int32_t id : {1400, 1500})
        EXPECT_NO_THROW(MModuleUtils::ResetLeadIfRequested(testelement::FakeTestElement::makeGroup(id).query<ITestElement>())) << id;
}

// The exact hundreds answer false even inside the range: 1400 and 1500 lie between 1301 and 1599
// and are still excluded.
TEST(ModuleUtilsTest, MultiLeadTestIds)
{
    for (int32_t id : {1300, 1400, 1500, 1600, 400}) EXPECT_FALSE(MModuleUtils::IsMultiLeadTestID(id)) << id;
    for (int32_t id : {1301, 1399, 1401, 1599}) EXPECT_TRUE(MModuleUtils::IsMultiLeadTestID(id)) << id;
}

// The group gets its number before its members do and enters the setup last, under that same
// number. The third argument of GetModule counts members within the group, so 2 gives m2. Where
// Item of a group answers null, GetModule raises, so its result can be used without a check.
TEST(ModuleUtilsTest, GetModuleFindsAGroupMemberOrRaises)
{
    ScopedHostFakes fakes;
    const Ptr<CModuleSetup> s = com::make<CModuleSetup>();
    s->Add(module(1, 1), 0);
    const Ptr<CModuleGroup> g = com::make<CModuleGroup>();
    g->setID(s->NewModuleID());
    const Ptr<CModule> m1 = module(2, 1);
    const Ptr<CModule> m2 = module(2, 1);
    g->Add(m1, s->NewModuleID());
    g->Add(m2, s->NewModuleID());
    s->Add(g, g->ID());
    EXPECT_EQ(MModuleUtils::GetModule(s, 2, 2).get(), m2.get());
    EXPECT_THROW(MModuleUtils::GetModule(s, 2, 3), com::Error) << "a member past the end";
    EXPECT_THROW(MModuleUtils::GetModule(s, 1, 1), com::Error) << "an entry that is no group";
    EXPECT_THROW(MModuleUtils::GetModule(s, 5, 1), com::Error) << "no entry at all";
}

// Only the ends are trimmed, the inner blank stays. Numbers are turned into text, and an empty
// variant gives an empty text.
TEST(ModuleUtilsTest, TrimStr)
{
    EXPECT_EQ(MMiscTools::TrimStr(QVariant(12)), "12");
    EXPECT_EQ(MMiscTools::TrimStr(QVariant(QStringLiteral("  x y "))), "x y");
    EXPECT_EQ(MMiscTools::TrimStr(QVariant()), "");
}

} // namespace
