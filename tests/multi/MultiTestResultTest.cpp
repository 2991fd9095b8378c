// What a multi test's run leaves in its result: the rows in order for worked setups, the operator's
// answers to a failed reading (save, discard, repeat, stop), a stop in the middle of a walk, the
// judging against the number of measurements the run needs, and the readings kept through save,
// load and report.

#include "MultiRunFixtures.h"

#include "../config/ModuleFixtures.h"
#include "hostapi/IHostTestElement.h"
#include "hostapi/IReport.h"
#include "hostapi/IXmlDocument.h"
#include "hostapi/IXmlService.h"
#include "quorinORV480/base/PlugInErrors.h"
#include "quorinORV480vti/_COrvTestResult.h"

#include <QLabel>
#include <gtest/gtest.h>

namespace {

using namespace multifix;

// "key=value" of every measurement in order; a header row shows its key alone.
QStringList rows(const Ptr<CResultData>& rd)
{
    QStringList out;
    for (const Ptr<CMeasurement>& m : measurementsOf(rd)) {
        if (Key(m->key()).header()) out << m->key();
        // A row whose reading was not taken says so ("N" beside a value it still holds).
        else if (m->noReading() && !m->value().isValid()) out << m->key() + QStringLiteral("=not measured");
        else out << QStringLiteral("%1=%2").arg(m->key()).arg(m->value().toDouble()) + (m->noReading() ? QStringLiteral(" N") : QString());
    }
    return out;
}

struct WorkedCase {
    const char* name;
    const char* parts;
    int32_t groupId;
    int32_t testId;
    Options options;
    QStringList expected;
};

void PrintTo(const WorkedCase& c, std::ostream* os) { *os << c.name; }

class MultiWorked : public MultiRun, public ::testing::WithParamInterface<WorkedCase> { };

TEST_P(MultiWorked, RowsStandInOrderUnderTheirModulesAndLeads)
{
    const WorkedCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(prepare(c.groupId, c.testId, makeSetup(QString::fromLatin1(c.parts)), c.options));
    judgeEveryReading();
    sequence();
    const Ptr<CResultData> rd = recorder->result();
    ASSERT_TRUE(rd);
    EXPECT_EQ(rows(rd), c.expected);
    EXPECT_EQ(MModuleUtils::CountTestSteps(test), c.expected.size());
    EXPECT_EQ(rd->Status(), RESULT_PASSED);
}

Options opts(bool allLeads, int32_t appliedParts)
{
    Options o;
    o.allLeads = allLeads;
    o.appliedParts = appliedParts;
    return o;
}

INSTANTIATE_TEST_SUITE_P(Worked, MultiWorked,
    ::testing::Values(
        // The BF module's one reading is not attributed per lead; the CF module's leads are.
        WorkedCase {"PatientLeakage_BFAndCF", "BF3 CF2", 1300, 1310, opts(true, 0), {"::1::BF=1", "::2::_", "::2::CF#1=2", "::2::CF#2=3"}},
        // Each reading gives every member its rows for one lead; later leads join their member.
        WorkedCase {"AlternativeLeakage_Group", "BF2x3", 900, 910, opts(true, 0),
            {"::1$2::_", "::1$2::BF#1@1=1", "::1$2::BF#1@2=2", "::1$3::_", "::1$3::BF#2@1=1", "::1$3::BF#2@2=2", "::1$4::_",
                "::1$4::BF#3@1=1", "::1$4::BF#3@2=2"}},
        // Both ways: the BF module's floating and earthed readings; the one-lead CF module's two.
        WorkedCase {"PatientLeakage_BothWays", "CF1 BF2", 1300, 1310, opts(true, 2),
            {"::2::BF (F)=1", "::2::BF (E)=2", "::1::CF (F)=3", "::1::CF (E)=4"}},
        // Each B module has a reading of its own, and the higher one stands in their class row;
        // the CF module is walked lead by lead.
        WorkedCase {"PatientLeakage_ClassB", "B1 B2 CF2", 1300, 1320, opts(true, 0), {"::C::B=2", "::3::_", "::3::CF#1=3", "::3::CF#2=4"}},
        // Two leads against each other, floating only: one reading.
        WorkedCase {"AuxiliaryCurrent_TwoLeads", "CF2 BF3", 1500, 1510, opts(true, 0),
            {"::2::_", "::2::BF#1=1", "::2::BF#2=2", "::2::BF#3=3", "::1::_", "::1::CF#1=4"}},
        // Without all leads one row per module, whatever lead the reading took.
        WorkedCase {"DirectLeakage_WorstCase", "BF2 CF3", 1900, 1910, opts(false, 0), {"::1::BF=1", "::2::CF=4"}},
        // A group of two-lead members on RA and LL, then a module on LA, RL and V1: each lead post's
        // reading stands under the module that holds the post, at that post's lead.
        WorkedCase {"AlternativeLeakage_GroupThenModule", "BF2x2 CF3", 900, 910, opts(true, 0),
            {"::1$2::_", "::1$2::BF#1@1=1", "::1$2::BF#1@2=2", "::1$3::_", "::1$3::BF#2@1=1", "::1$3::BF#2@2=2", "::4::_", "::4::CF#1=3",
                "::4::CF#2=4", "::4::CF#3=5"}},
        // Both ways: the group is measured whole, floating then earthed; each CF lead floating
        // then earthed, in two rows of its own.
        WorkedCase {"PatientLeakage_GroupThenModule_BothWays", "BF2x2 CF3", 1300, 1310, opts(true, 2),
            {"::1$2::BF (F)=1", "::1$3::BF (F)=1", "::1$2::BF (E)=2", "::1$3::BF (E)=2", "::4::_", "::4::CF#1=3", "::4::CF#2=4",
                "::4::CF#3=5", "::4::CF#4=6", "::4::CF#5=7", "::4::CF#6=8"}},
        // A module of two leads before one of three: the second module's leads start at its own
        // first row, not where the first module's count left off.
        WorkedCase {"PatientLeakage_TwoLeadsThenThree_BothWays", "CF2 CF3", 1300, 1310, opts(true, 2),
            {"::1::_", "::1::CF#1=1", "::1::CF#2=2", "::1::CF#3=3", "::1::CF#4=4", "::2::_", "::2::CF#1=5", "::2::CF#2=6", "::2::CF#3=7",
                "::2::CF#4=8", "::2::CF#5=9", "::2::CF#6=10"}}),
    [](const ::testing::TestParamInfo<WorkedCase>& info) { return std::string(info.param.name); });

// The applied-part leakage tests measure each lead floating and earthed only in rows of their
// own, which they have not got with all leads: the sequencer refuses the combination before the
// analyzer measures anything, so no reading lands under another module's or lead's row.
TEST_F(MultiRun, BothWaysWithAllLeadsOnAppliedPartLeakageFilesNoReading)
{
    struct Case {
        int32_t groupId;
        int32_t testId;
        bool standard353;
    };
    for (const Case& c : {Case {900, 910, false}, Case {900, 910, true}, Case {1900, 1910, false}, Case {1900, 1920, false}}) {
        SCOPED_TRACE(c.testId);
        Options o = opts(true, 2);
        o.standard353 = c.standard353;
        ASSERT_NO_FATAL_FAILURE(prepare(c.groupId, c.testId, makeSetup(QStringLiteral("BF2x2 CF3")), o));
        try {
            sequence();
            ADD_FAILURE() << "not refused";
        } catch (const com::Error& e) {
            EXPECT_EQ(int32_t(e.number()), plugerr::BothWaysWithAllLeads) << e.description().toStdString();
        }
        EXPECT_TRUE(recorder->calls.empty()) << recorder->calls.size() << " readings taken";
        EXPECT_EQ(rows(recorder->result()), QStringList());
    }
}

// What each row says: the module's name on module and header rows, the lead (and the pass) on
// lead rows, the class and its modules on class and total rows; the unit is the test's.
struct DescriptionCase {
    const char* name;
    const char* parts;
    int32_t groupId;
    int32_t testId;
    Options options;
    QStringList expected; // "key|description"
};

void PrintTo(const DescriptionCase& c, std::ostream* os) { *os << c.name; }

class MultiDescriptions : public MultiRun, public ::testing::WithParamInterface<DescriptionCase> { };

TEST_P(MultiDescriptions, RowsNameTheirModuleLeadAndPass)
{
    const DescriptionCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(prepare(c.groupId, c.testId, makeSetup(QString::fromLatin1(c.parts)), c.options));
    sequence();
    QStringList got;
    for (const Ptr<CMeasurement>& m : measurementsOf(recorder->result())) {
        got << m->key() + QLatin1Char('|') + m->description();
        if (Key(m->key()).header()) {
            EXPECT_TRUE(m->unit().isEmpty()) << "a header row carries no reading";
            EXPECT_EQ(m->Status(), RESULT_PASSED);
        } else {
            EXPECT_TRUE(m->unit().startsWith(test->Unit())) << m->unit().toStdString();
        }
    }
    EXPECT_EQ(got, c.expected);
}

Options totals(int32_t appliedParts)
{
    Options o = opts(false, appliedParts);
    o.totalLeakage = true;
    return o;
}

INSTANTIATE_TEST_SUITE_P(Builders, MultiDescriptions,
    ::testing::Values(
        DescriptionCase {"LeadsBothWays", "CF2", 1300, 1310, opts(true, 2),
            {"::1::_|M1", "::1::CF#1|     RA (F)", "::1::CF#2|     RA (E)", "::1::CF#3|     LL (F)", "::1::CF#4|     LL (E)"}},
        DescriptionCase {"ClassBRow", "B1 B2 BF1", 1300, 1310, opts(false, 0), {"::C::B|B(M1, M2)", "::3::BF|M3"}},
        DescriptionCase {"TotalsBothWays", "BF1 BF2 CF1", 1300, 1310, totals(2),
            {"::BF_TOT::BF_TOT (F)|BF(M1, M2) (F)", "::BF_TOT::BF_TOT (E)|BF(M1, M2) (E)", "::CF_TOT::CF_TOT (F)|CF(M3) (F)",
                "::CF_TOT::CF_TOT (E)|CF(M3) (E)"}},
        DescriptionCase {"LeadAgainstTheOthers", "CF3 BF2", 1500, 1510, opts(true, 0),
            {"::2::_|M2", "::2::BF#1|     RL --> V1", "::1::_|M1", "::1::CF#1|     RA --> LL,LA", "::1::CF#2|     LL --> RA,LA",
                "::1::CF#3|     LA --> RA,LL"}},
        DescriptionCase {"LeadAgainstTheOthersBothWays", "CF3 BF2", 1500, 1520, opts(true, 2),
            {"::2::_ (F)|M2 (F)", "::2::BF#1|     RL --> V1 (F)", "::2::BF#2|     RL --> V1 (E)", "::1::_|M1",
                "::1::CF#1|     RA --> LL,LA (F)", "::1::CF#2|     RA --> LL,LA (E)", "::1::CF#3|     LL --> RA,LA (F)",
                "::1::CF#4|     LL --> RA,LA (E)", "::1::CF#5|     LA --> RA,LL (F)", "::1::CF#6|     LA --> RA,LL (E)"}},
        DescriptionCase {"GroupMembers", "CF2x2", 900, 910, opts(true, 0),
            {"::1$2::_|M2", "::1$2::CF#1@1|     RA", "::1$2::CF#1@2|     LL", "::1$3::_|M3", "::1$3::CF#2@1|     RA",
                "::1$3::CF#2@2|     LL"}}),
    [](const ::testing::TestParamInfo<DescriptionCase>& info) { return std::string(info.param.name); });

// Worst case: a module of several leads measured lead by lead keeps the worst of them in its one
// row, which says so and names the lead that gave it, also when a later lead gives less; a module
// of one lead keeps its name.
TEST_F(MultiRun, AWorstCaseRowNamesItsLeadCountAndWorstLead)
{
    struct Case {
        const char* name;
        std::function<QString(int)> reply; // 1 is the BF probe, 2 to 4 the CF leads RA, LL, LA
        QStringList expected; // "key|description=value"
    };
    const Case cases[] = {
        {"the middle lead is the worst", [](int n) { return n == 3 ? QStringLiteral("9 uA") : QStringLiteral("%1 uA").arg(n); },
            {"::2::BF|M2=1", "::1::CF|M1 (worst of 3 leads: LL)=9"}},
        {"the last lead is the worst", [](int n) { return QStringLiteral("%1 uA").arg(n); },
            {"::2::BF|M2=1", "::1::CF|M1 (worst of 3 leads: LA)=4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(prepare(1300, 1310, makeSetup(QStringLiteral("CF3 BF1")), opts(false, 0)));
        recorder->reply = c.reply;
        sequence();
        QStringList got;
        for (const Ptr<CMeasurement>& m : measurementsOf(recorder->result()))
            got << QStringLiteral("%1|%2=%3").arg(m->key(), m->description()).arg(m->value().toDouble());
        EXPECT_EQ(got, c.expected);
    }
}

// --- the operator's answers to a failed reading ---

class MultiAnswers : public MultiRun {
protected:
    // Patient leakage of one CF module of three leads, all leads, judged by a standard whose CF
    // limit is 10 uA; the second reading fails.
    void prepareFailing()
    {
        selectStandard(QStringLiteral("IEC 60601-1:2005"));
        Options o = opts(true, 0);
        o.haltOnFailure = true;
        ASSERT_NO_FATAL_FAILURE(prepare(1300, 1310, makeSetup(QStringLiteral("CF3")), o));
        recorder->reply = [](int n) { return n == 2 ? QStringLiteral("50 uA") : QStringLiteral("%1 uA").arg(n); };
    }

    // The next Play after a stop: the window asks for a fresh walk (unless the element is asked
    // instead), the session is a new one, and the result starts empty.
    void nextRun(bool windowAsks = true)
    {
        window->context->resetLead = windowAsks;
        window->context->stopped = false;
        MGlobalVTI::CloseVti();
        ASSERT_TRUE(MGlobalVTI::OpenVti(testSetup, nullptr));
        MGlobalVTI::ApplyTestOptions(group.query<IAutoTest>());
        test->ResetResult(0);
        recorder->before = {};
        recorder->calls.clear();
    }
};

TEST_F(MultiAnswers, SaveKeepsTheFailedReadingAndTheResultFails)
{
    ASSERT_NO_FATAL_FAILURE(prepareFailing());
    HaltAnswers op([](int) { return 0; });
    sequence();
    EXPECT_EQ(op.asked, 1);
    EXPECT_EQ(rows(recorder->result()), (QStringList {"::1::_", "::1::CF#1=1", "::1::CF#2=50", "::1::CF#3=3"}));
    EXPECT_EQ(recorder->result()->Status(), RESULT_FAILED);
}

TEST_F(MultiAnswers, DiscardKeepsTheReadingMarkedAndTheWalkGoesOn)
{
    ASSERT_NO_FATAL_FAILURE(prepareFailing());
    HaltAnswers op([](int) { return 1; });
    sequence();
    // The discarded reading stays in its row with its verdict, marked; it does not count.
    EXPECT_EQ(rows(recorder->result()), (QStringList {"::1::_", "::1::CF#1=1", "::1::CF#2=50", "::1::CF#3=3"})) << "lead 3 stays lead 3";
    const Ptr<CMeasurement> discarded = recorder->result()->ItemByKey(QStringLiteral("::1::CF#2"));
    ASSERT_TRUE(discarded);
    EXPECT_TRUE(discarded->discarded());
    EXPECT_EQ(discarded->Status(), RESULT_FAILED) << "the verdict it was judged";
    EXPECT_FALSE(recorder->result()->ItemByKey(QStringLiteral("::1::CF#3"))->discarded());
    EXPECT_EQ(recorder->result()->Status(), RESULT_NOT_PERFORMED) << "a result short of a counted reading is not judged";
    EXPECT_EQ(recorder->result()->Outcome(), resoutcome::Discarded);
    EXPECT_EQ(test->LeadCursor(), 1);
    EXPECT_EQ(test->ModuleCursor(), 1);
}

// A repeat measures the same lead again: the new reading is filed where the failed one would have
// been, and the walk goes on as if the first attempt had not been.
TEST_F(MultiAnswers, RepeatFilesTheNewReadingUnderTheSameLead)
{
    ASSERT_NO_FATAL_FAILURE(prepareFailing());
    HaltAnswers op([this](int) {
        sim.setReading(10, QStringLiteral("7 uA"));
        return 2;
    });
    sequence();
    EXPECT_EQ(op.asked, 1);
    EXPECT_EQ(rows(recorder->result()), (QStringList {"::1::_", "::1::CF#1=1", "::1::CF#2=7", "::1::CF#3=3"}));
    EXPECT_EQ(recorder->result()->Status(), RESULT_PASSED);
    EXPECT_EQ(test->LeadCursor(), 1);
    EXPECT_EQ(test->ModuleCursor(), 1);
}

TEST_F(MultiAnswers, RepeatInAGroupReplacesEveryMembersRowsOfThatLead)
{
    selectStandard(QStringLiteral("IEC 62353:2014"));
    Options o = opts(true, 0);
    o.haltOnFailure = true;
    ASSERT_NO_FATAL_FAILURE(prepare(900, 910, makeSetup(QStringLiteral("CF2x2")), o));
    recorder->reply = [](int n) { return n == 2 ? QStringLiteral("80 uA") : QStringLiteral("%1 uA").arg(n); };
    HaltAnswers op([this](int) {
        sim.setReading(22, QStringLiteral("7 uA"));
        return 2;
    });
    sequence();
    EXPECT_EQ(op.asked, 1) << "one question for the reading, not one per member";
    EXPECT_EQ(rows(recorder->result()),
        (QStringList {"::1$2::_", "::1$2::CF#1@1=1", "::1$2::CF#1@2=7", "::1$3::_", "::1$3::CF#2@1=1", "::1$3::CF#2@2=7"}));
    EXPECT_EQ(recorder->result()->Status(), RESULT_PASSED);
}

// A five-lead ECG cable in patient leakage: one question per failed measurement, naming the applied
// part and, where each lead is a reading of its own, the lead; with the worst of the leads kept
// (worst case), a second failing lead of the same cable is no second question.
TEST_F(MultiAnswers, OneQuestionPerFailedMeasurementNamingAppliedPartAndLead)
{
    struct Case {
        const char* name;
        bool allLeads;
        std::function<bool(int)> fails; // by the reading's number: 1 is the SpO2 probe, 2 to 6 the ECG leads
        QStringList prompts; // where and what, as the dialog says them
        QStringList rows;
    };
    const Case cases[] = {
        {"all leads, the third lead fails", true, [](int n) { return n == 4; },
            {"Applied part M1, lead LA | 50 µA AC+DC exceeds the limit of 10 µA (IEC 60601-1:2005)"},
            {"::2::BF=1", "::1::_", "::1::CF#1=2", "::1::CF#2=3", "::1::CF#3=50", "::1::CF#4=5", "::1::CF#5=6"}},
        {"worst case, one lead fails", false, [](int n) { return n == 3; },
            {"Applied part M1 | 50 µA AC+DC exceeds the limit of 10 µA (IEC 60601-1:2005)"}, {"::2::BF=1", "::1::CF=50"}},
        {"worst case, every lead fails", false, [](int n) { return n >= 2; },
            {"Applied part M1 | 50 µA AC+DC exceeds the limit of 10 µA (IEC 60601-1:2005)"}, {"::2::BF=1", "::1::CF=50"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        selectStandard(QStringLiteral("IEC 60601-1:2005"));
        Options o = opts(c.allLeads, 0);
        o.haltOnFailure = true;
        ASSERT_NO_FATAL_FAILURE(prepare(1300, 1310, makeSetup(QStringLiteral("CF5 BF1")), o));
        recorder->reply = [&c](int n) { return c.fails(n) ? QStringLiteral("50 uA") : QStringLiteral("%1 uA").arg(n); };
        QStringList prompts;
        platform::ScopedOperatorHook hook([&](const platform::Prompt& p) -> std::optional<int> {
            auto* form = qobject_cast<FHaltOnFail*>(p.window);
            if (!form) return std::nullopt;
            prompts << form->lblWhere->text() + QStringLiteral(" | ") + form->lblVerdict->text();
            EXPECT_FALSE(form->lblDiff->isVisible()) << "no sign to read the wrong way round";
            EXPECT_LE(form->lblVerdict->heightForWidth(form->lblVerdict->width()), form->lblVerdict->height()) << "the sentence is whole";
            form->show();
            EXPECT_TRUE(testsupport::keepPicture(form, QStringLiteral("FHaltOnFail-%1").arg(c.allLeads ? "lead" : "module")));
            return int(FHaltOnFail::ResultContinue);
        });
        sequence();
        EXPECT_EQ(prompts, c.prompts);
        EXPECT_EQ(rows(recorder->result()), c.rows);
        EXPECT_EQ(recorder->result()->Status(), RESULT_FAILED);
    }
}

// Stop keeps the reading the operator stopped at, with the stop; the rest of the walk measures
// nothing and files its leads as not measured, and the next run, asked to start the walk afresh,
// files every reading where it belongs.
TEST_F(MultiAnswers, StopEndsTheWalkAndTheNextRunStartsAfresh)
{
    ASSERT_NO_FATAL_FAILURE(prepareFailing());
    {
        HaltAnswers op([](int) { return 3; });
        sequence();
        EXPECT_EQ(op.asked, 1);
    }
    EXPECT_TRUE(window->context->stopped);
    EXPECT_EQ(rows(recorder->result()), (QStringList {"::1::_", "::1::CF#1=1", "::1::CF#2=50", "::1::CF#3=not measured"}));
    EXPECT_EQ(recorder->result()->Status(), RESULT_FAILED) << "the failed reading stands";
    EXPECT_EQ(recorder->result()->Outcome(), resoutcome::Stopped);
    EXPECT_EQ(recorder->calls.size(), 3u) << "the sequencer goes on; the session measures nothing more";
    EXPECT_EQ(recorder->calls[2].added, QStringList {"::1::CF#3"}) << "a lead not measured";

    ASSERT_NO_FATAL_FAILURE(nextRun());
    recorder->reply = [](int n) { return QStringLiteral("%1 uA").arg(n); };
    sequence();
    EXPECT_EQ(rows(recorder->result()), (QStringList {"::1::_", "::1::CF#1=1", "::1::CF#2=2", "::1::CF#3=3"}));
    EXPECT_EQ(recorder->result()->Status(), RESULT_PASSED);
    EXPECT_FALSE(window->context->resetLead) << "the request is used up";
}

// The operator's Stop in the middle of a walk: the reading is aborted, the leads not measured are
// filed as such, the result says it was stopped, and the next run starts with the first lead
// again.
TEST_F(MultiAnswers, StopButtonInTheMiddleOfAWalk)
{
    ASSERT_NO_FATAL_FAILURE(prepare(1300, 1310, makeSetup(QStringLiteral("BF2 CF3")), opts(true, 0)));
    judgeEveryReading();
    recorder->before = [this](int n) {
        if (n != 3) return;
        window->context->stopped = true;
        MGlobalVTI::GetVti()->Abort();
    };
    sequence();
    EXPECT_EQ(
        rows(recorder->result()), (QStringList {"::1::BF=1", "::2::_", "::2::CF#1=2", "::2::CF#2=not measured", "::2::CF#3=not measured"}));
    EXPECT_EQ(recorder->result()->Status(), RESULT_NOT_PERFORMED);
    EXPECT_EQ(recorder->result()->Outcome(), resoutcome::Stopped);
    EXPECT_EQ(recorder->calls.size(), 4u) << "the sequencer goes on; the session measures nothing more";

    ASSERT_NO_FATAL_FAILURE(nextRun());
    sequence();
    EXPECT_EQ(rows(recorder->result()), (QStringList {"::1::BF=1", "::2::_", "::2::CF#1=2", "::2::CF#2=3", "::2::CF#3=4"}));
    EXPECT_EQ(recorder->result()->Status(), RESULT_PASSED);
}

// A run that ends between two readings leaves the walk in the middle; the test guide's request
// for a fresh walk puts the next reading on the first module again.
TEST_F(MultiAnswers, ARunEndedBetweenReadingsIsWalkedAfreshNextTime)
{
    ASSERT_NO_FATAL_FAILURE(prepare(1300, 1310, makeSetup(QStringLiteral("BF2 CF3")), opts(true, 0)));
    judgeEveryReading();
    recorder->before = [](int n) {
        if (n == 3) com::raise(plugerr::Abort, QStringLiteral("run"), QString());
    };
    EXPECT_THROW(sequence(), com::Error);
    EXPECT_EQ(test->ModuleCursor(), 3);
    EXPECT_EQ(test->LeadCursor(), 2);
    EXPECT_TRUE(test->LeadsPending());

    ASSERT_NO_FATAL_FAILURE(nextRun());
    sequence();
    EXPECT_EQ(rows(recorder->result()), (QStringList {"::1::BF=1", "::2::_", "::2::CF#1=2", "::2::CF#2=3", "::2::CF#3=4"}));
    EXPECT_EQ(recorder->result()->Status(), RESULT_PASSED);

    // The element's own request (a manual Perform, the result list) works the same way.
    recorder->before = [](int n) {
        if (n == 2) com::raise(plugerr::Abort, QStringLiteral("run"), QString());
    };
    recorder->calls.clear();
    EXPECT_THROW(sequence(), com::Error);
    ASSERT_NO_FATAL_FAILURE(nextRun(false));
    test->setResetTheVariables(true);
    sequence();
    EXPECT_EQ(rows(recorder->result()), (QStringList {"::1::BF=1", "::2::_", "::2::CF#1=2", "::2::CF#2=3", "::2::CF#3=4"}));
    EXPECT_EQ(recorder->result()->Status(), RESULT_PASSED);
    EXPECT_FALSE(test->ResetTheVariables());
}

// --- readings that do not come ---

// An analyzer error on one lead: the lead is filed as not measured, every later reading under its
// own lead, and the walk ends where the next run begins; the result is not passed and says why.
TEST_F(MultiAnswers, AnAnalyzerErrorLeavesItsLeadNotMeasuredAndTheWalkInStep)
{
    ASSERT_NO_FATAL_FAILURE(prepare(1300, 1310, makeSetup(QStringLiteral("BF2 CF3")), opts(true, 0)));
    judgeEveryReading();
    recorder->before = [this](int n) {
        QString error;
        if (n == 3) {
            ASSERT_TRUE(sim.addFault(QStringLiteral("error=20"), &error)) << error.toStdString();
        }
        if (n == 4) sim.clearFaults();
    };
    sequence();
    EXPECT_EQ(rows(recorder->result()), (QStringList {"::1::BF=1", "::2::_", "::2::CF#1=2", "::2::CF#2=not measured", "::2::CF#3=4"}));
    EXPECT_EQ(recorder->result()->Status(), RESULT_NOT_PERFORMED);
    EXPECT_EQ(recorder->result()->Outcome(), resoutcome::AnalyzerError);
    EXPECT_FALSE(recorder->result()->OutcomeText().isEmpty());
    EXPECT_EQ(test->LeadCursor(), 1);
    EXPECT_EQ(test->ModuleCursor(), 1);
}

// A reply that is no reading (garbled, a comma for a point, not a number) is filed as not
// measured; the readings before and after it keep their rows.
TEST_F(MultiAnswers, AGarbledReplyIsFiledAsNotMeasured)
{
    for (const char* reply : {"abc", "12,5 uA", "nan uA"}) {
        SCOPED_TRACE(reply);
        ASSERT_NO_FATAL_FAILURE(prepare(1300, 1310, makeSetup(QStringLiteral("BF2 CF3")), opts(true, 0)));
        judgeEveryReading();
        const QString garbled = QString::fromLatin1(reply);
        recorder->reply = [garbled](int n) { return n == 3 ? garbled : QStringLiteral("%1 uA").arg(n); };
        sequence();
        EXPECT_EQ(rows(recorder->result()), (QStringList {"::1::BF=1", "::2::_", "::2::CF#1=2", "::2::CF#2=not measured", "::2::CF#3=4"}));
        EXPECT_EQ(recorder->result()->Status(), RESULT_NOT_PERFORMED);
        EXPECT_EQ(recorder->result()->Outcome(), resoutcome::NoReading);
        // Saved and loaded back as not measured.
        const Ptr<IXmlElement> saved = test->Save(host::xmlService()->NewDocument(), HOST_SAVE_RESULTS);
        const Ptr<ITestElement> copy = test->Clone();
        copy->Load(saved, host::xmlService()->NewLoadContext().query<com::IUnknown>());
        const Ptr<CResultData> back = copy->Result().query<CResultData>();
        ASSERT_TRUE(back);
        EXPECT_EQ(rows(back), rows(recorder->result()));
        EXPECT_EQ(back->Outcome(), resoutcome::NoReading);
        EXPECT_EQ(back->Status(), RESULT_NOT_PERFORMED);
        copy->Terminate();
    }
}

// Worst case: a module's one row takes the worst of its leads. A lead that never answers, a stop
// after two of its three leads, or a stop at a failed lead leave the row holding what was read,
// marked as missing a reading, and never passed.
TEST_F(MultiAnswers, WorstCaseIsNotPassedWithALeadMissing)
{
    enum Third { Silent, Stopped, Measured }; // what happens at the third lead
    struct Case {
        const char* name;
        Third third;
        int halt; // the operator's answer to a failed reading, -1 none
        QStringList rows;
        int32_t status;
        int32_t outcome;
    };
    const Case cases[] = {
        {"a lead never answers", Silent, -1, {"::1::CF=2 N"}, RESULT_NOT_PERFORMED, resoutcome::AnalyzerError},
        {"stopped after two of three leads", Stopped, -1, {"::1::CF=2 N"}, RESULT_NOT_PERFORMED, resoutcome::Stopped},
        {"stopped at a failed lead", Measured, 3, {"::1::CF=50 N"}, RESULT_FAILED, resoutcome::Stopped},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim.clearFaults();
        if (c.halt >= 0) selectStandard(QStringLiteral("IEC 60601-1:2005"));
        Options o = opts(false, 0);
        o.haltOnFailure = c.halt >= 0;
        ASSERT_NO_FATAL_FAILURE(prepare(1300, 1310, makeSetup(QStringLiteral("CF3")), o));
        if (c.halt < 0) judgeEveryReading();
        recorder->reply = [](int n) { return n == 2 ? QStringLiteral("50 uA") : QStringLiteral("%1 uA").arg(n); };
        if (c.halt < 0) recorder->reply = [](int n) { return QStringLiteral("%1 uA").arg(n); };
        const Third third = c.third;
        recorder->before = [this, third](int n) {
            if (n != 3) return;
            QString error;
            if (third == Silent) sim.addFault(QStringLiteral("silence"), &error);
            if (third == Stopped) {
                window->context->stopped = true;
                MGlobalVTI::GetVti()->Abort();
            }
        };
        std::optional<HaltAnswers> op;
        if (c.halt >= 0) op.emplace([&c](int) { return c.halt; });
        if (c.third == Silent) {
            // A silent analyzer ends the run once the lead's reading is filed.
            EXPECT_THROW(sequence(), com::Error);
        } else {
            sequence();
        }
        // The recorder notes a call when it returns: the silent lead's call ended the run.
        EXPECT_EQ(recorder->calls.size(), c.third == Silent ? 2u : 3u);
        EXPECT_EQ(rows(recorder->result()), c.rows);
        EXPECT_EQ(recorder->result()->Status(), c.status);
        EXPECT_EQ(recorder->result()->Outcome(), c.outcome);
        standardNames.clear();
    }
    sim.clearFaults();
}

// --- judging against the number of measurements the run needs ---

TEST_F(MultiAnswers, MoreMeasurementsThanNeededStillShowAFailure)
{
    struct Case {
        const char* name;
        QString secondReply;
        int32_t status;
    };
    const Case cases[]
        = {{"a failed reading", QStringLiteral("50 uA"), RESULT_FAILED}, {"all passed", QStringLiteral("2 uA"), RESULT_NOT_PERFORMED}};
    selectStandard(QStringLiteral("IEC 60601-1:2005"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(prepare(1300, 1310, makeSetup(QStringLiteral("CF2")), opts(true, 0)));
        // A reading of another device's module stays in the result from an earlier run.
        test->ResetResult(0);
        const Ptr<CMeasurement> old = com::make<CMeasurement>();
        old->Initialize(QStringLiteral("::9::CF"), QStringLiteral("M9"), 10, nullptr, QString(), false);
        old->setValue(QVariant(1.0f));
        old->setStatus(RESULT_PASSED);
        recorder->result()->AddMeasurement(old);
        const QString second = c.secondReply;
        recorder->reply = [second](int n) { return n == 2 ? second : QStringLiteral("%1 uA").arg(n); };
        sequence();
        EXPECT_EQ(recorder->result()->Count(), MModuleUtils::CountTestSteps(test) + 1);
        EXPECT_EQ(recorder->result()->Status(), c.status);
    }
}

// A result is judged only by the call that stores its last measurement; each call shows it.
TEST_F(MultiAnswers, TheResultIsJudgedOnceComplete)
{
    ASSERT_NO_FATAL_FAILURE(prepare(1300, 1310, makeSetup(QStringLiteral("CF2")), opts(true, 0)));
    judgeEveryReading();
    QList<int32_t> shown;
    recorder->before = [&](int) { shown << (recorder->result() ? recorder->result()->Status() : -1); };
    sequence();
    EXPECT_EQ(recorder->result()->Status(), RESULT_PASSED);
    EXPECT_EQ(shown, (QList<int32_t> {-1, 0})) << "between readings the result is not judged";
    EXPECT_EQ(window->calls.filter(QStringLiteral("AddResult")).size(), 2);
}

// The sub-tests 1020 and 1050 never walk leads: one reading, one "::ST" measurement.
TEST_F(MultiAnswers, InsulationSubTestsTakeOneReading)
{
    ASSERT_NO_FATAL_FAILURE(prepare(1000, 1020, makeSetup(QStringLiteral("BF2 CF3")), opts(true, 0)));
    judgeEveryReading();
    recorder->reply = [](int) { return QStringLiteral("550 MOhm"); };
    sequence();
    ASSERT_EQ(recorder->calls.size(), 1u);
    const Ptr<CResultData> rd = recorder->result();
    ASSERT_TRUE(rd);
    ASSERT_EQ(rd->Count(), 1);
    EXPECT_EQ(rd->Item(1)->key(), QStringLiteral("::ST"));
    EXPECT_EQ(rd->Item(1)->value().toDouble(), 550.0);
    EXPECT_EQ(MModuleUtils::CountTestSteps(test), 1);
    EXPECT_EQ(rd->Status(), RESULT_PASSED);
}

// --- readings kept ---

TEST_F(MultiAnswers, SaveLoadAndReportKeepEveryReading)
{
    ASSERT_NO_FATAL_FAILURE(prepare(1300, 1310, makeSetup(QStringLiteral("BF2x2 CF3")), opts(true, 2)));
    sequence();
    const Ptr<CResultData> rd = recorder->result();
    ASSERT_TRUE(rd);
    const QStringList before = rows(rd);
    ASSERT_EQ(before.size(), MModuleUtils::CountTestSteps(test));

    const Ptr<IXmlDocument> doc = host::xmlService()->NewDocument();
    const Ptr<IXmlElement> saved = test->Save(doc, HOST_SAVE_RESULTS);
    ASSERT_TRUE(saved);
    const Ptr<ITestElement> copy = test->Clone();
    ASSERT_TRUE(copy);
    const Ptr<CTestMulti> multiCopy = copy.query<CTestMulti>();
    EXPECT_EQ(multiCopy->LeadCursor(), 1);
    EXPECT_EQ(multiCopy->ModuleCursor(), 1);
    copy->Load(saved, host::xmlService()->NewLoadContext().query<com::IUnknown>());
    const Ptr<CResultData> back = copy->Result().query<CResultData>();
    ASSERT_TRUE(back);
    EXPECT_EQ(rows(back), before);
    EXPECT_EQ(back->Status(), rd->Status());
    for (int32_t i = 1; i <= rd->Count(); ++i) EXPECT_EQ(back->Item(i)->Description(), rd->Item(i)->Description());

    const Ptr<modfix::RecordingReport> report = com::make<modfix::RecordingReport>();
    copy->PrintReport(report, nullptr);
    const QString printed = report->log.join(QLatin1Char('\n'));
    for (int32_t i = 1; i <= back->Count(); ++i)
        EXPECT_TRUE(printed.contains(back->Item(i)->Description().trimmed())) << back->Item(i)->key().toStdString();
    copy->Terminate();
}

} // namespace
