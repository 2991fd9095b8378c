// The multi test's lead walk as a pure function: given the run's modules, the test, the group's
// applied-part option and the readings the sequencer hands it one by one (with their pass), which
// rows of which module and lead it asks for, and where its cursors stand afterwards. Nothing of
// the session, the window or the run state takes part. And which modules the instance the
// sequencer hands the test says a reading stands for.

#include "MultiRunFixtures.h"

#include "quorinORV480/core/MeasuredInstance.h"
#include "quorinORV480/core/MultiLeadWalk.h"

#include <gtest/gtest.h>

namespace {

struct WalkStep {
    bool earthedRow = false; // the reading goes to the earthed row of its module or class
};

struct LeadWalkCase {
    const char* name;
    const char* parts; // multifix::makeSetup
    int32_t testId;
    int32_t appliedParts;
    std::vector<WalkStep> readings;
    // Per reading: the rows asked for, "leadNo/leadCursor/modulePos[/posTag/memberPos/id][/both]"
    // joined by blanks, after a "-" when the reading is not placed per lead.
    QStringList expected;
};

void PrintTo(const LeadWalkCase& c, std::ostream* os) { *os << c.name; }

const std::vector<LeadWalkCase> kLeadWalks = {
    // Patient leakage measures B, BF and CF in that order whatever the setup's order: the B and
    // BF modules are measured whole (their readings are class or module rows), the CF leads one
    // by one as leads 1 to 3 of the module at position 3.
    {"ClassOrderAndCfLeads", "CF3 BF2 B1", 1310, 0, {{}, {}, {}, {}, {}}, {"-", "-", "1/1/3", "2/2/3", "3/3/3"}},
    // The direct applied-part leakage leaves class B out of the order: the CF module on posts 2-3
    // is the first position.
    {"NoClassBForDirectLeakage", "B1 CF2", 1910, 0, {{}, {}}, {"2/1/1", "3/2/1"}},
    // Both ways in all leads: each CF lead gives a floating and an earthed reading, which the walk
    // takes as leads of their own (twice the module's leads).
    {"BothWaysCfLeadsCountTwice", "CF2", 1310, 2, {{}, {}, {}, {}}, {"1/1/1/both", "2/2/1/both", "3/3/1/both", "4/4/1/both"}},
    // Both ways on a BF module measured whole: the floating reading leaves the module open, the
    // earthed one (filed in the module's earthed row) closes it and the pass.
    {"EarthedRowClosesTheModule", "BF2", 1310, 2, {{}, {.earthedRow = true}}, {"-", "-"}},
    // A CF group of two members: each reading is one lead of every member, tagged with the
    // member's position and the group's ID.
    {"GroupMembersShareTheLead", "CF2x2", 1910, 0, {{}, {}}, {"1/1/1/1@/1/1 1/1/1/2@/2/1", "2/2/1/1@/1/1 2/2/1/2@/2/1"}},
};

class LeadWalks : public ::testing::TestWithParam<LeadWalkCase> { };

TEST_P(LeadWalks, AskForTheRowsOfEachReadingInTurn)
{
    const LeadWalkCase& c = GetParam();
    const Ptr<CModuleSetup> modules = multifix::makeSetup(QString::fromLatin1(c.parts));
    MultiLeadWalk walk;
    QStringList got;
    for (const WalkStep& step : c.readings) {
        MultiLeadWalk::Reading r;
        r.selected = modules;
        r.cmsRun = modules;
        r.runModules = modules->Count();
        r.testId = c.testId;
        r.appliedParts = c.appliedParts;
        r.earthedRow = step.earthedRow;
        QStringList rows;
        walk.step(r,
            [&](int32_t leadNo, int32_t leadCursor, int32_t modulePos, const QString& posTag, int32_t memberPos, const QString& idText,
                bool bothWays) {
                QString row = QStringLiteral("%1/%2/%3").arg(leadNo).arg(leadCursor).arg(modulePos);
                if (!posTag.isEmpty() || memberPos != 0 || !idText.isEmpty())
                    row += QStringLiteral("/%1/%2/%3").arg(posTag).arg(memberPos).arg(idText);
                if (bothWays) row += QStringLiteral("/both");
                rows << row;
                return MultiLeadWalk::Measurements();
            });
        if (r.ordered) walk.endOfPass(r);
        if (!r.perModule) rows.prepend(QStringLiteral("-"));
        got << rows.join(QLatin1Char(' '));
    }
    EXPECT_EQ(got, c.expected);
    // Every case walks a whole pass: the next run starts from the first lead of the first module.
    EXPECT_EQ(walk.cursors().leadCursor, 1);
    EXPECT_EQ(walk.cursors().moduleCursor, 1);
    EXPECT_EQ(walk.cursors().doneModules->Count(), 0);
}

INSTANTIATE_TEST_SUITE_P(Table, LeadWalks, ::testing::ValuesIn(kLeadWalks), [](const auto& info) { return std::string(info.param.name); });

// Which modules a reading stands for: those whose posts hold its lead post, or every module of the
// class it measured whole; nothing beyond a module's last post.
TEST(MeasuredInstanceModules, TheLeadPostOrTheWholeClassNamesThem)
{
    // BF on posts 1-2, CF on 3-5, BF on 6.
    const Ptr<CModuleSetup> modules = multifix::makeSetup(QStringLiteral("BF2 CF3 BF1"));
    const struct {
        int32_t leadNo, wholeClass;
        const char* measured; // the IDs of the modules the reading stands for
    } cases[] = {
        {1, 0, "1"},
        {2, 0, "1"},
        {3, 0, "2"},
        {5, 0, "2"},
        {6, 0, "3"},
        {7, 0, ""},
        {0, 0, ""},
        {1, 2, "1 3"}, // the BF class measured whole from its first post
        {3, 2, "1 2 3"}, // a CF post, and the BF class whole
        {4, 3, "2"},
    };
    for (const auto& c : cases) {
        MeasuredInstance instance;
        instance.leadNo = c.leadNo;
        instance.wholeClass = c.wholeClass;
        QStringList ids;
        for (const Ptr<CModule>& m : modules->NewEnum())
            if (instance.measures(m)) ids << QString::number(m->ID());
        EXPECT_EQ(ids.join(QLatin1Char(' ')), QString::fromLatin1(c.measured)) << "lead " << c.leadNo << ", class " << c.wholeClass;
    }
}

} // namespace
