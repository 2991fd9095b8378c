// What a multi test run against the analyzer simulator leaves for the technician: readings that
// the analyzer reported over range stay marked as such wherever the result keeps them, and the
// result list of the test guide, refreshed after every reading as the test guide does, has a row
// showing every reading the result holds.

#include "../multi/MultiRunFixtures.h"

#include "hostapi/Host.h"
#include "hostapi/IHostTestElement.h"
#include "hostapi/ITestContainer.h"
#include "hostapi/IXmlDocument.h"
#include "hostapi/IXmlService.h"
#include "quorinORV480/core/CTestGroup.h"
#include "quorinORV480/results/CResultData.h"
#include "quorinORV480/results/MResultOutcome.h"
#include "quorinORV480/results/ResultListModel.h"
#include "quorinORV480/run/XResultView.h"

#include <gtest/gtest.h>

namespace {

using namespace multifix;

// Rows "key|VAL" of the list, in list order.
QStringList listRows(const XResultView& view)
{
    QStringList out;
    for (int r = 0; r < view.model()->count(); ++r)
        out << view.model()->row(r).key + QLatin1Char('|') + view.model()->row(r).cells[ResultListModel::VAL];
    return out;
}

class RunResults : public MultiRun {
protected:
    std::unique_ptr<XResultView> view;

    // The sequencer's walk over the modules, with the result list refreshed as the test guide
    // refreshes it: the test's row highlighted before each reading, its rows added after.
    void runWithList()
    {
        view = std::make_unique<XResultView>();
        view->Initialize(window->context->modules);
        const Ptr<ITestElement> element = test.query<ITestElement>();
        recorder->before = [this, element](int n) {
            if (n > 1) view->AddResult(element);
            view->HighlightTestElement(element);
        };
        sequence();
        view->AddResult(element);
    }

    // Every reading of the result stands in a row of its own, shown with its value.
    void expectEveryReadingShown(const char* name)
    {
        const Ptr<CResultData> rd = recorder->result();
        ASSERT_TRUE(rd) << name;
        ASSERT_GT(rd->Count(), 0) << name;
        QHash<const CMeasurement*, int> rowOf;
        for (int r = 0; r < view->model()->count(); ++r)
            if (const Ptr<CMeasurement>& shown = view->model()->row(r).shown) rowOf.insert(shown.get(), r);
        for (const Ptr<CMeasurement>& m : measurementsOf(rd)) {
            if (Key(m->key()).header()) continue;
            const int r = rowOf.value(m.get(), -1);
            EXPECT_GE(r, 0) << name << ": no row shows " << m->key().toStdString()
                            << "\n  rows: " << listRows(*view).join(QStringLiteral("\n        ")).toStdString();
            if (r >= 0) {
                EXPECT_EQ(
                    view->model()->row(r).cells[ResultListModel::VAL].section(QLatin1Char(' '), 0, 0).toDouble(), m->value().toDouble())
                    << name << ": " << m->key().toStdString();
            }
        }
    }
};

// ---- over-range readings ----

struct OverRangeCase {
    const char* name;
    const char* parts;
    int32_t groupId;
    int32_t testId;
    Options options;
    int overRangeCall; // the reading the analyzer reports over range
    QString key; // the result's measurement that holds it
    const char* standard;
};

void PrintTo(const OverRangeCase& c, std::ostream* os) { *os << c.name; }

class OverRange : public RunResults, public ::testing::WithParamInterface<OverRangeCase> { };

Options optionsOf(bool allLeads, int32_t appliedParts)
{
    Options o;
    o.allLeads = allLeads;
    o.appliedParts = appliedParts;
    return o;
}

TEST_P(OverRange, TheReadingKeepsItsFlagThroughStoreSaveLoadAndList)
{
    const OverRangeCase& c = GetParam();
    selectStandard(QString::fromLatin1(c.standard));
    ASSERT_NO_FATAL_FAILURE(prepare(c.groupId, c.testId, makeSetup(QString::fromLatin1(c.parts)), c.options));
    // The stream's first line is a reading, the later ones report the overflow.
    recorder->reply = [&c](int n) { return n == c.overRangeCall ? QStringLiteral("0 uA|!21") : QStringLiteral("%1 uA").arg(n); };
    runWithList();
    ASSERT_GE(int(recorder->calls.size()), c.overRangeCall) << "the walk took fewer readings";

    const Ptr<CResultData> rd = recorder->result();
    ASSERT_TRUE(rd);
    const Ptr<CMeasurement> m = rd->ItemByKey(c.key);
    ASSERT_TRUE(m) << c.key.toStdString() << " not in " << keysOf(rd).join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(m->flags(), QStringLiteral("O"));
    EXPECT_EQ(m->value().toInt(), CMeasurement::OverRangeValue);
    EXPECT_EQ(m->status(), RESULT_FAILED) << "over range lies above the limit";
    // Nothing stands as the over-range value without the mark.
    for (const Ptr<CMeasurement>& other : measurementsOf(rd)) {
        if (other->value().toDouble() == CMeasurement::OverRangeValue) {
            EXPECT_TRUE(other->flags().contains(QLatin1Char('O'))) << other->key().toStdString();
        }
    }

    const Ptr<IXmlElement> saved = test->Save(host::xmlService()->NewDocument(), HOST_SAVE_RESULTS);
    ASSERT_TRUE(saved);
    const Ptr<ITestElement> copy = test->Clone();
    copy->Load(saved, host::xmlService()->NewLoadContext().query<com::IUnknown>());
    const Ptr<CResultData> back = copy->Result().query<CResultData>();
    ASSERT_TRUE(back);
    ASSERT_TRUE(back->ItemByKey(c.key));
    EXPECT_EQ(back->ItemByKey(c.key)->flags(), QStringLiteral("O"));
    copy->Terminate();

    int shownAt = -1;
    for (int r = 0; r < view->model()->count(); ++r)
        if (view->model()->row(r).shown == m) shownAt = r;
    ASSERT_GE(shownAt, 0) << listRows(*view).join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(view->model()->row(shownAt).cells[ResultListModel::VAL], QStringLiteral("OL"));
}

INSTANTIATE_TEST_SUITE_P(Runs, OverRange,
    ::testing::Values(
        // One row per module: the CF module's worst lead is the over-range one, lower leads follow.
        OverRangeCase {"WorstCaseOfAModule", "BF2 CF3", 1900, 1910, optionsOf(false, 0), 3, QStringLiteral("::2::CF"), "IEC 62353:2014"},
        // The class row of the B modules: the second module's reading raises it.
        OverRangeCase {"ClassRowOfBModules", "B1 B2 CF2", 1300, 1320, optionsOf(true, 0), 2, QStringLiteral("::C::B"), "IEC 60601-1:2005"},
        // A reading that lands in a row of its own keeps its flag as well.
        OverRangeCase {"LeadRow", "CF3", 1300, 1310, optionsOf(true, 0), 2, QStringLiteral("::1::CF#2"), "IEC 60601-1:2005"}),
    [](const ::testing::TestParamInfo<OverRangeCase>& info) { return std::string(info.param.name); });

// The row of an element: the one the element's own key names.
int elementRow(const XResultView& view, const Ptr<ITestElement>& element)
{
    return view.model()->find(QStringLiteral("::") + QString::number(element->ID()));
}

// ---- the state of the test being measured ----

// While a multi test's applied parts are measured its row says it is running, not "Not judged";
// when the run ends it shows the verdict; a discarded reading leaves the test, and its family,
// incomplete rather than without a word; a test the operator stopped or aborted after readings
// that passed reads stopped, never passed.
TEST_F(RunResults, TheTestBeingMeasuredReadsAsRunningAndEndsWithItsVerdict)
{
    enum Ending { Run, Abort, Stop };
    struct Case {
        const char* name;
        int discardAt; // the halt prompt's discard for that reading; 0 none
        Ending ending;
        QString during, after, family;
    };
    const Case cases[] = {
        {"every reading kept", 0, Run, QStringLiteral("Measuring"), QStringLiteral("Pass"), QStringLiteral("Pass")},
        {"a reading discarded", 2, Run, QStringLiteral("Measuring"), QStringLiteral("Incomplete"), QStringLiteral("Incomplete")},
        {"aborted after passing readings", 0, Abort, QStringLiteral("Measuring"), QStringLiteral("Stopped"), QStringLiteral("Stopped")},
        {"stopped after passing readings", 0, Stop, QStringLiteral("Measuring"), QStringLiteral("Stopped"), QStringLiteral("Stopped")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        selectStandard(QStringLiteral("IEC 60601-1:2005"));
        Options o = optionsOf(true, 0);
        o.haltOnFailure = c.discardAt > 0;
        ASSERT_NO_FATAL_FAILURE(prepare(1300, 1310, makeSetup(QStringLiteral("CF3")), o));
        recorder->reply = [&c](int n) { return n == c.discardAt ? QStringLiteral("50 uA") : QStringLiteral("%1 uA").arg(n); };
        HaltAnswers op([](int) { return 1; });
        view = std::make_unique<XResultView>();
        view->Initialize(window->context->modules);
        const Ptr<ITestElement> measured = test.query<ITestElement>();
        QString during;
        view->setRunning(true);
        recorder->before = [&](int n) {
            if (n > 1) view->AddResult(measured);
            view->HighlightTestElement(measured);
            if (n == 3) during = view->model()->row(elementRow(*view, measured)).cells[ResultListModel::VER];
        };
        sequence();
        // A stop during the next reading: the test's record says so before its family is rolled up.
        if (c.ending == Stop) measured->Result().query<CResultData>()->setOutcome(resoutcome::Stopped, QString());
        view->AddResult(measured);
        view->setRunning(false);
        EXPECT_EQ(during, c.during);
        // An abort is marked when the run has unwound: until then the readings' verdict shows.
        EXPECT_EQ(view->model()->row(elementRow(*view, measured)).cells[ResultListModel::VER],
            c.ending == Abort ? QStringLiteral("Pass") : c.after);
        // The family's row, once its result is rolled up as the run's end does.
        const Ptr<CTestGroup> family = group.query<CTestGroup>();
        if (!group->Result()) family->CreateResult();
        family->FinishGroupResults(testSetup);
        // How the window marks a run the operator ended at this test, once its results are in.
        if (c.ending == Abort) MResultOutcome::MarkAborted(group, measured);
        if (c.ending != Run) view->AddResult(measured);
        EXPECT_EQ(view->model()->row(elementRow(*view, measured)).cells[ResultListModel::VER], c.after);
        view->AddResult(group);
        EXPECT_EQ(view->model()->row(elementRow(*view, group)).cells[ResultListModel::VER], c.family);
        view->show();
        view->resize(720, 240);
        EXPECT_TRUE(testsupport::keepPicture(view.get(), QStringLiteral("run-list-state-%1-%2").arg(c.discardAt).arg(int(c.ending))));
    }
}

// A module of several leads measured lead by lead keeps the worst in its one row: the row says it
// is the worst of its leads and names the lead that gave it.
TEST_F(RunResults, AWorstCaseRowNamesTheLeadThatGaveIt)
{
    ASSERT_NO_FATAL_FAILURE(prepare(1300, 1310, makeSetup(QStringLiteral("CF3 BF1")), optionsOf(false, 0)));
    recorder->reply = [](int n) { return n == 3 ? QStringLiteral("9 uA") : QStringLiteral("%1 uA").arg(n); };
    runWithList();
    const int row = view->model()->find(QStringLiteral("::") + QString::number(test->ID()) + QStringLiteral("@1"));
    ASSERT_GE(row, 0) << listRows(*view).join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(view->model()->row(row).text.trimmed(), QStringLiteral("M1 (worst of 3 leads: LL)"));
    EXPECT_EQ(view->model()->row(row).cells[ResultListModel::VAL].section(QLatin1Char(' '), 0, 0).toDouble(), 9.0);
}

// ---- a row for every reading ----

struct ListCase {
    const char* name;
    const char* parts;
    int32_t groupId;
    int32_t testId;
    Options options;
};

void PrintTo(const ListCase& c, std::ostream* os) { *os << c.name; }

class EveryReading : public RunResults, public ::testing::WithParamInterface<ListCase> { };

TEST_P(EveryReading, HasARowShowingIt)
{
    const ListCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(prepare(c.groupId, c.testId, makeSetup(QString::fromLatin1(c.parts)), c.options));
    runWithList();
    expectEveryReadingShown(c.name);
    view->show();
    view->resize(720, 480);
    EXPECT_TRUE(testsupport::keepPicture(view.get(), QStringLiteral("run-list-") + QString::fromLatin1(c.name)));
}

INSTANTIATE_TEST_SUITE_P(Runs, EveryReading,
    ::testing::Values(
        // All leads, both ways: a one-lead CF module has a floating and an earthed reading.
        ListCase {"OneLeadCFBothWays", "CF1 BF2", 1300, 1310, optionsOf(true, 2)},
        ListCase {"OneLeadCFAloneBothWays", "CF1", 1300, 1310, optionsOf(true, 2)},
        ListCase {"OneLeadCFBesideLeadsBothWays", "CF3 CF1", 1400, 1410, optionsOf(true, 2)},
        // Patient auxiliary current, each lead against the others, both ways: two readings per
        // lead, ten leads.
        ListCase {"AuxiliaryTenLeadsBothWays", "CF10", 1500, 1520, optionsOf(true, 2)},
        ListCase {"AuxiliaryTenLeads", "CF10", 1500, 1510, optionsOf(true, 0)},
        ListCase {"AuxiliaryNineAndOneBothWays", "CF9 BF1", 1500, 1520, optionsOf(true, 2)},
        // Direct and alternative applied-part leakage both ways: a multi-lead CF module's reading,
        // taken whole, has its row beside the one-lead parts' floating and earthed rows.
        ListCase {"DirectBothWaysMultiLeadCF", "CF3 BF2 BF1", 1900, 1910, optionsOf(false, 2)},
        ListCase {"AlternativeBothWaysMultiLeadCF", "CF3 BF1", 900, 910, optionsOf(false, 2)},
        ListCase {"AlternativeReversedBothWaysMultiLeadCF", "CF5 BF1", 1900, 1920, optionsOf(false, 2)},
        // Cases that worked before, kept in view.
        ListCase {"LeadsBothWays", "CF3 BF2", 1300, 1310, optionsOf(true, 2)},
        ListCase {"AuxiliaryThreeAndTwoBothWays", "CF3 BF2", 1500, 1520, optionsOf(true, 2)}),
    [](const ::testing::TestParamInfo<ListCase>& info) { return std::string(info.param.name); });

// The insulation tests of the applied parts take one reading for all of them: it stands on the
// test's own row, not beside one of the applied parts.
TEST_F(RunResults, TheOneInsulationReadingStandsOnTheTestsRow)
{
    for (const int32_t testId : {1020, 1030}) {
        SCOPED_TRACE(testId);
        ASSERT_NO_FATAL_FAILURE(prepare(1000, testId, makeSetup(QStringLiteral("CF3 BF2 BF1")), optionsOf(false, 0)));
        recorder->reply = [](int) { return QStringLiteral("550 MOhm"); };
        runWithList();
        const Ptr<CResultData> rd = recorder->result();
        ASSERT_TRUE(rd);
        ASSERT_EQ(rd->Count(), 1);
        const int own = view->model()->find(QStringLiteral("::%1").arg(test->ID()));
        ASSERT_GE(own, 0);
        EXPECT_EQ(view->model()->row(own).shown, rd->Item(1)) << listRows(*view).join(QLatin1Char(' ')).toStdString();
        for (int r = 0; r < view->model()->count(); ++r) {
            if (r != own) {
                EXPECT_NE(view->model()->row(r).shown, rd->Item(1)) << view->model()->row(r).key.toStdString();
            }
        }
    }
}

// A reading above its limit is shown in a row of its own, red, not only as a red group row; a row
// one of whose readings was not taken (the floating reading of a part measured both ways) says so.
TEST_F(RunResults, AFailedAndAMissingReadingEachHaveTheirRow)
{
    selectStandard(QStringLiteral("IEC 62353:2014"));
    ASSERT_NO_FATAL_FAILURE(prepare(1900, 1910, makeSetup(QStringLiteral("CF3 BF2")), optionsOf(false, 2)));
    // The BF module's first reading garbled, the CF module's first reading over its 50 uA.
    recorder->reply = [](int n) {
        return n == 1 ? QStringLiteral("abc") : n == 3 ? QStringLiteral("60 uA") : QStringLiteral("%1 uA").arg(n);
    };
    runWithList();
    const Ptr<CResultData> rd = recorder->result();
    ASSERT_TRUE(rd);
    int failed = -1, missing = -1;
    for (int r = 0; r < view->model()->count(); ++r) {
        const Ptr<CMeasurement>& m = view->model()->row(r).shown;
        if (!m || view->model()->row(r).element.query<ITestContainer>()) continue;
        if (m->status() == RESULT_FAILED) failed = r;
        if (m->noReading()) missing = r;
    }
    ASSERT_GE(failed, 0) << listRows(*view).join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(view->model()->row(failed).cells[ResultListModel::VAL].startsWith(QStringLiteral("60 ")));
    EXPECT_EQ(view->model()->row(failed).color, XResultView::Red);
    ASSERT_GE(missing, 0) << listRows(*view).join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(view->model()->row(missing).cells[ResultListModel::VAL], QStringLiteral("2  µA AC+DC (incomplete)"));
}

} // namespace
