// The multi tests' run against the simulated analyzer: the sequencer's instances reach RunTest one
// reading at a time, and each reading must land on the module, lead and class that the sequencer
// measured, in order, with as many measurements as CountTestSteps expects.

#include "MultiRunFixtures.h"

#include "platform/Vb.h"
#include "quorinORV480/results/ResultListModel.h"
#include "quorinORV480/run/XResultView.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace multifix;

bool inRange(int32_t v, int32_t low, int32_t high) { return v >= low && v <= high; }

// The lead posts of a module (a member shares its group's posts).
bool holdsPost(const Ptr<CModule>& module, int32_t post)
{
    return post >= module->FirstLead() && post < module->FirstLead() + module->Leads();
}

class MultiWalk : public MultiRun {
protected:
    // Runs the test's instances over the modules and checks where every reading went.
    void checkRun(const QString& parts, int32_t groupId, int32_t testId, const Options& o)
    {
        const Ptr<CModuleSetup> modules = makeSetup(parts, o.aami);
        SCOPED_TRACE(QStringLiteral("%1 on [%2]").arg(testId).arg(parts).toStdString());
        ASSERT_NO_FATAL_FAILURE(prepare(groupId, testId, modules, o));
        judgeEveryReading();
        sequence();
        const Ptr<CResultData> rd = recorder->result();
        const int32_t steps = MModuleUtils::CountTestSteps(test);
        ASSERT_FALSE(recorder->calls.empty()) << "the sequencer measured nothing";
        ASSERT_TRUE(rd);
        EXPECT_GT(steps, 0);
        EXPECT_EQ(rd->Count(), steps) << keysOf(rd).join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(rd->Status(), RESULT_PASSED) << "every reading passed, and the result holds every measurement the run needs";

        const bool classB = [&] {
            for (const Ptr<CModule>& m : modules->NewEnum())
                if (m->Class() == QLatin1String("B")) return true;
            return false;
        }();
        for (size_t n = 0; n < recorder->calls.size(); ++n) {
            const Call& c = recorder->calls[n];
            SCOPED_TRACE(QStringLiteral("reading %1, AP %2, lead %3").arg(n + 1).arg(c.ap).arg(c.leadNo).toStdString());
            EXPECT_FALSE(c.analyzerLeads.isEmpty()) << "the analyzer got the lead configuration";
            for (qsizetype a = 0; a < c.added.size(); ++a) {
                const QString& k = c.added[a];
                const Key key(k);
                if (!key.header()) {
                    EXPECT_EQ(c.values[a], c.value) << k.toStdString() << " holds another reading";
                }
                if ((key.earthed || key.floating) && inRange(testId, 1301, 1599)) {
                    EXPECT_EQ(key.earthed, c.pass == 2) << k.toStdString() << " is marked for the other pass";
                }
                if (key.modulePart == QLatin1String("C")) {
                    EXPECT_TRUE(classB && inRange(testId, 1301, 1399)) << k.toStdString();
                    continue;
                }
                if (key.modulePart.endsWith(QLatin1String("_TOT"))) {
                    bool measured = false;
                    for (const Ptr<CModule>& mod : modules->NewEnum())
                        measured = measured || ((holdsPost(mod, c.leadNo) || c.combine == mod->ClassID()) && mod->Class() == key.cls);
                    EXPECT_TRUE(measured) << k.toStdString() << " totals a class the reading did not measure";
                    continue;
                }
                const Ptr<CModule> module = moduleById(modules, key.moduleId);
                ASSERT_TRUE(module) << k.toStdString();
                EXPECT_EQ(module->Class(), key.header() ? module->Class() : key.cls);
                EXPECT_TRUE(holdsPost(module, c.leadNo) || c.combine == module->ClassID())
                    << k.toStdString() << " names a module the reading did not measure";
                if (key.groupId != 0) {
                    EXPECT_EQ(module->GroupID(), key.groupId) << k.toStdString();
                    if (key.position > 0) {
                        const Ptr<CModuleGroup> g = CModuleGroup::from(modules->Item(0, key.groupId));
                        ASSERT_TRUE(g);
                        EXPECT_EQ(g->Item(key.position)->ID(), key.moduleId) << k.toStdString() << " sits at another member's place";
                    }
                }
                if (key.lead) {
                    const bool doubled = o.appliedParts == 2
                        && ((inRange(testId, 1301, 1499) && testId != 1400 && module->Class() == QLatin1String("CF"))
                            || inRange(testId, 1501, 1599));
                    const int32_t post = module->FirstLead() + (doubled ? (key.instance + 1) / 2 : key.instance) - 1;
                    EXPECT_EQ(post, c.leadNo) << k.toStdString() << " is filed under another lead";
                    if (doubled) {
                        EXPECT_EQ(key.instance % 2 == 0, c.pass == 2) << k.toStdString() << " is filed under the other pass";
                    }
                }
            }
        }
        // The test guide's result list shows every reading in the row of its module and lead.
        XResultView view;
        view.Initialize(modules);
        view.AddResult(test);
        for (const Ptr<CMeasurement>& m : measurementsOf(rd)) {
            const Key key(m->key());
            if (key.header()) continue;
            QString row = QStringLiteral("::%1@").arg(test->ID()) + key.modulePart;
            if (key.lead) row += QStringLiteral("::") + m->key().section(QLatin1Char('#'), 1);
            else if (key.earthed) row += QStringLiteral(" (E)");
            else if (key.floating) row += QStringLiteral(" (F)");
            int r = view.model()->find(row);
            // A lone reading stands in the test's own row.
            if (r < 0 && rd->Count() == 1) r = view.model()->find(QStringLiteral("::%1").arg(test->ID()));
            // Known gaps of the list: a one-lead CF module measured both ways in all-leads mode has
            // no floating and earthed rows, the auxiliary current lists 18 rows of a module at
            // most, and the lone total of one class over a group of three members is not shown.
            if (r < 0 && o.allLeads && o.appliedParts == 2 && key.cls == QLatin1String("CF") && (key.earthed || key.floating)) continue;
            if (r < 0 && inRange(testId, 1501, 1599) && key.instance > 18) continue;
            if (r >= 0 && key.modulePart.endsWith(QLatin1String("_TOT")) && rd->Count() == 1
                && view.model()->row(r).cells[ResultListModel::VAL].trimmed().isEmpty())
                continue;
            if (r < 0) {
                ADD_FAILURE() << m->key().toStdString() << " has no row " << row.toStdString();
                continue;
            }
            EXPECT_TRUE(view.model()->row(r).cells[ResultListModel::VAL].startsWith(
                vb::format(m->value().toDouble(), m->valueFormat()) + QLatin1Char(' ')))
                << m->key().toStdString() << " shows " << view.model()->row(r).cells[ResultListModel::VAL].toStdString();
        }

        // A complete pass leaves the walk where the next run begins.
        EXPECT_EQ(test->LeadCursor(), 1);
        EXPECT_EQ(test->ModuleCursor(), 1);
        EXPECT_EQ(test->DoneModules()->Count(), 0);
        EXPECT_FALSE(run->Instance.earthedRow());
    }
};

struct TableCase {
    const char* name;
    int32_t groupId;
    int32_t testId;
    Options options;
};

// The device setups every case runs over: single modules and groups of each class, one to ten
// leads.
const char* const kSetups[] = {"CF1", "CF3", "BF10", "B2", "B2 BF3 CF2", "B1 B2 CF3", "CF2 CF3 BF1", "BF4 CF6", "CF5 B1 BF2", "CF9 BF1",
    "BF2x3", "CF3x2 BF1", "B2x2 CF1 CF2", "B1 BF2 CF2x2 CF3"};

// One case over one device setup.
struct WalkCase {
    TableCase table;
    const char* parts;
};

void PrintTo(const WalkCase& c, std::ostream* os) { *os << c.table.name << " on " << c.parts; }

class MultiWalkTable : public MultiWalk, public ::testing::WithParamInterface<WalkCase> { };

TEST_P(MultiWalkTable, ReadingsLandOnTheirModulesLeadsAndClasses)
{
    const WalkCase& c = GetParam();
    checkRun(QString::fromLatin1(c.parts), c.table.groupId, c.table.testId, c.table.options);
}

// Every case over every setup it has something to measure on: tests that leave class B out have
// nothing to measure on a class-B device; the patient auxiliary current needs a module with two
// leads or more.
std::vector<WalkCase> walkCases(const std::vector<TableCase>& table)
{
    std::vector<WalkCase> out;
    for (const TableCase& c : table) {
        for (const char* parts : kSetups) {
            bool beyondB = false;
            bool multiLead = false;
            for (const Ptr<CModule>& m : makeSetup(QString::fromLatin1(parts), c.options.aami)->NewEnum()) {
                beyondB = beyondB || m->Class() != QLatin1String("B");
                multiLead = multiLead || m->Leads() >= 2;
            }
            if (!beyondB && !inRange(c.testId, 1301, 1399) && !inRange(c.testId, 1501, 1599)) continue;
            if (!multiLead && inRange(c.testId, 1501, 1599)) continue;
            out.push_back({c, parts});
        }
    }
    return out;
}

// A test name from the case and its setup ("B2 BF3 CF2" gives "B2_BF3_CF2").
std::string walkCaseName(const WalkCase& c)
{
    std::string parts = c.parts;
    std::replace(parts.begin(), parts.end(), ' ', '_');
    return std::string(c.table.name) + "__" + parts;
}

Options opt(bool allLeads, int32_t appliedParts, bool total = false, bool std353 = false, bool aami = false)
{
    Options o;
    o.aami = aami;
    o.allLeads = allLeads;
    o.appliedParts = appliedParts;
    o.totalLeakage = total;
    o.standard353 = std353;
    return o;
}

const std::vector<TableCase> kWalkTable = {
    {"PatientLeakage_AllLeads_Floating", 1300, 1310, opt(true, 0)},
    {"PatientLeakage_AllLeads_Earthed", 1300, 1330, opt(true, 1)},
    {"PatientLeakage_AllLeads_BothWays", 1300, 1310, opt(true, 2)},
    {"PatientLeakage_AllLeads_BothWays_AAMI", 1300, 1350, opt(true, 2, false, false, true)},
    {"PatientLeakage_PerModule_BothWays", 1300, 1320, opt(false, 2)},
    {"PatientLeakage_Total_BothWays", 1300, 1310, opt(false, 2, true)},
    {"PatientLeakage_Total_Floating", 1300, 1340, opt(true, 0, true)},
    {"MainsOnAppliedPart_AllLeads_Floating", 1400, 1410, opt(true, 0)},
    {"MainsOnAppliedPart_AllLeads_BothWays", 1400, 1420, opt(true, 2)},
    {"MainsOnAppliedPart_PerModule_Floating", 1400, 1410, opt(false, 0)},
    {"MainsOnAppliedPart_Total_BothWays", 1400, 1410, opt(false, 2, true)},
    {"AuxiliaryCurrent_AllLeads_Floating", 1500, 1510, opt(true, 0)},
    {"AuxiliaryCurrent_AllLeads_BothWays", 1500, 1520, opt(true, 2)},
    {"AuxiliaryCurrent_Worst_Earthed", 1500, 1510, opt(false, 1)},
    {"AlternativeAppliedPart_AllLeads_Floating", 900, 910, opt(true, 0)},
    {"AlternativeAppliedPart_EachLead_Floating", 900, 910, opt(false, 0)},
    {"AlternativeAppliedPart_AllLeads_AAMI", 900, 910, opt(true, 0, false, false, true)},
    {"AlternativeAppliedPart_PerModule_62353", 900, 910, opt(false, 0, false, true)},
    {"DirectAppliedPart_AllLeads_Floating", 1900, 1910, opt(true, 0)},
    {"DirectAppliedPart_PerModule_62353", 1900, 1920, opt(false, 0, false, true)},
    {"DirectAppliedPart_PerModule_62353_1910", 1900, 1910, opt(false, 0, false, true)},
    {"AuxiliaryCurrent_AllLeads_Earthed_AAMI", 1500, 1530, opt(true, 1, false, false, true)},
    {"DirectAppliedPart_EachLead_Floating", 1900, 1920, opt(false, 0)},
};

INSTANTIATE_TEST_SUITE_P(Walks, MultiWalkTable, ::testing::ValuesIn(walkCases(kWalkTable)),
    [](const ::testing::TestParamInfo<WalkCase>& info) { return walkCaseName(info.param); });

} // namespace
