// The group result: the status rolled up from the children, the summary value taken from their
// results and judged with the group's limits, its XML with damaged documents, and its report.

#include "ResultFixtures.h"
#include "hostapi/HostErrors.h"
#include "quorinORV480/core/MGlobalVTI.h"
#include "quorinORV480/results/CResultData.h"
#include "quorinORV480/results/CResultTestGroup.h"
#include "quorinORV480/results/ResultErrors.h"
#include "quorinORV480vti/COrvVti.h"

#include <gtest/gtest.h>

using namespace resfix;

namespace {

// Builds a child's result without running a test: each reading and the result itself get the same
// status. The status is set last, so the given value stands whatever adding the readings did to
// it. Without readings the result holds a status alone.
Ptr<CResultData> resultOf(int32_t status, const std::vector<std::pair<QString, double>>& readings = {})
{
    const Ptr<CResultData> r = com::make<CResultData>();
    for (const auto& [key, value] : readings) r->AddMeasurement(reading(key, value, status));
    r->setStatus(status);
    return r;
}

// Gives each test a new group node with an empty group result. A test fills the group through
// child(), and evaluate() then rolls the children up into result. Tests that loop over cases
// replace group and result together, because the node has to point at the result that is
// evaluated.
class GroupResult : public ::testing::Test {
protected:
    // Declared first, so the host fakes exist before the node and the result are built and are
    // destroyed after them.
    modfix::ScopedHostFakes fakes;
    Ptr<GroupNode> group = groupNode(900, 1);
    Ptr<CResultTestGroup> result = com::make<CResultTestGroup>();
    void SetUp() override { group->setResult(result); }
    // The session is process-wide: a stopped one left behind would hold up the groups of later
    // tests. The group released here is the current one, which may be the group of a test's last
    // case.
    void TearDown() override
    {
        MGlobalVTI::SetVti(nullptr);
        release(group);
    }
    // An instrument session whose stop flag is set (the operator stopped), or none.
    static void stopSession(bool stopped)
    {
        if (!stopped) {
            MGlobalVTI::SetVti(nullptr);
            return;
        }
        // A new session with its stop flag raised is all it takes to look like an operator's stop;
        // no instrument is opened.
        const Ptr<_COrvVti> vti = com::make<COrvVti>();
        vti->setStopFlagForAPScreen(true);
        MGlobalVTI::SetVti(vti);
    }

    // Adds one test to the group and returns its node. Selection is set before the node is
    // adopted, and a child counts as selected unless the caller says otherwise.
    Ptr<Node> child(int32_t testId, const Ptr<IResultData>& r, bool selected = true)
    {
        // The number comes from the count before adoption: 2 for the first child and 3 for the
        // second, so it differs from the group's own 1 and from its siblings.
        const Ptr<Node> n = node(testId, group->Count() + 2, r);
        n->Filter()->setSelected(selected);
        adopt(group, n);
        return n;
    }
    // Rolls up whatever children have been adopted so far, with IEC 62353 as the one selected
    // standard. A child added later needs another call.
    void evaluate() { result->Evaluate(group.query<ITestElement>(), selection({QStringLiteral("IEC 62353")})); }
};

// One row of the roll-up table: the group's test ID, its children, whether the operator stopped,
// and the status the group must end with.
struct StatusCase {
    const char* name;
    int32_t groupTestId;
    std::vector<std::tuple<int32_t, int32_t, bool>> children; // test ID, status, selected
    bool stopped;
    int32_t status;
};

TEST_F(GroupResult, StatusRollsUpFromTheChildren)
{
    // A selected failure decides, even over a stop. Otherwise a stop, a group without children or
    // a test not performed leaves the group not performed. Group 100 passes over tests 400 and 500
    // when they were not performed, but only if another child passed: 400 not performed with 910
    // passed gives passed, while 400 with 910 not applicable stays not performed.
    const StatusCase cases[] = {
        {"all passed", 900, {{910, RESULT_PASSED, true}, {920, RESULT_PASSED, true}}, false, RESULT_PASSED},
        {"selected failure fails", 900, {{910, RESULT_FAILED, true}, {920, RESULT_FAILED, false}}, false, RESULT_FAILED},
        {"unselected failure alone passes", 900, {{910, RESULT_PASSED, true}, {920, RESULT_FAILED, false}}, false, RESULT_PASSED},
        {"all not applicable", 900, {{910, RESULT_NOT_APPLICABLE, true}, {920, RESULT_NOT_APPLICABLE, true}}, false, RESULT_NOT_APPLICABLE},
        {"one not performed: incomplete", 900, {{910, RESULT_PASSED, true}, {920, RESULT_NOT_PERFORMED, true}}, false,
            RESULT_NOT_PERFORMED},
        {"stopped", 900, {{910, RESULT_PASSED, true}, {920, RESULT_PASSED, true}}, true, RESULT_NOT_PERFORMED},
        {"all not applicable, stopped", 900, {{910, RESULT_NOT_APPLICABLE, true}}, true, RESULT_NOT_PERFORMED},
        {"single test on demand under 100", 100, {{400, RESULT_NOT_PERFORMED, true}, {910, RESULT_PASSED, true}}, false, RESULT_PASSED},
        {"on-demand test clears no one else's incomplete", 100, {{910, RESULT_NOT_PERFORMED, true}, {500, RESULT_NOT_PERFORMED, true}},
            false, RESULT_NOT_PERFORMED},
        {"a later performed single test clears nothing either", 100, {{910, RESULT_NOT_PERFORMED, true}, {500, RESULT_PASSED, true}}, false,
            RESULT_NOT_PERFORMED},
        {"nothing performed under 100", 100, {{400, RESULT_NOT_PERFORMED, true}, {500, RESULT_NOT_PERFORMED, true}}, false,
            RESULT_NOT_PERFORMED},
        {"not applicable and on-demand only", 100, {{400, RESULT_NOT_PERFORMED, true}, {910, RESULT_NOT_APPLICABLE, true}}, false,
            RESULT_NOT_PERFORMED},
        {"single test elsewhere holds up its group", 900, {{400, RESULT_NOT_PERFORMED, true}, {910, RESULT_PASSED, true}}, false,
            RESULT_NOT_PERFORMED},
        {"no child results", 900, {}, false, RESULT_NOT_PERFORMED},
        // A failure stands however the run ended.
        {"failed and stopped", 900, {{910, RESULT_FAILED, true}, {920, RESULT_PASSED, true}}, true, RESULT_FAILED},
    };
    for (const StatusCase& c : cases) {
        // Each case gets a new group and a new result, so no child or status carries over from the
        // case before. stopSession runs in every pass as well, since it also takes away the
        // stopped session of an earlier case.
        release(group);
        group = groupNode(c.groupTestId, 1);
        result = com::make<CResultTestGroup>();
        group->setResult(result);
        stopSession(c.stopped);
        // A test that was not performed holds no reading.
        for (const auto& [testId, status, selected] : c.children)
            child(testId,
                status == RESULT_NOT_PERFORMED ? resultOf(RESULT_NOT_PERFORMED) : resultOf(status, {{QStringLiteral("::ST"), 0.1}}),
                selected);
        evaluate();
        EXPECT_EQ(result->Status(), c.status) << c.name;
    }
}

// A test that ran and has no verdict (a reading no standard judges, a reading not taken, a run
// that did not complete) holds its group up, a single test under the group 100 as well: only a
// test that never ran is run on demand. The group says how the run of its tests ended.
TEST_F(GroupResult, ATestThatRanWithoutAVerdictHoldsTheGroupUp)
{
    struct Case {
        const char* name;
        int32_t groupTestId;
        int32_t testId;
        int32_t outcome; // of the test without a verdict
        bool reading; // it holds a reading (not judged), or a row not measured
        int32_t groupOutcome;
    };
    // The last column is the outcome the group must take over from its child. Tests 400 and 500
    // appear under group 100 again, this time with a row in their result, and now they do hold the
    // group up.
    const Case cases[] = {
        {"not judged under 100", 100, 500, resoutcome::Complete, true, resoutcome::Complete},
        {"no reading under 100", 100, 400, resoutcome::NoReading, false, resoutcome::NoReading},
        {"analyzer error", 900, 920, resoutcome::AnalyzerError, false, resoutcome::AnalyzerError},
        {"stopped after a reading", 1300, 1310, resoutcome::Stopped, true, resoutcome::Stopped},
        {"walk incomplete", 1300, 1310, resoutcome::Incomplete, true, resoutcome::Incomplete},
    };
    for (const Case& c : cases) {
        release(group);
        group = groupNode(c.groupTestId, 1);
        result = com::make<CResultTestGroup>();
        group->setResult(result);
        // A passed neighbour in each case, so only the test without a verdict can keep the group
        // from passing.
        child(910, resultOf(RESULT_PASSED, {{QStringLiteral("::1::BF"), 0.2}}));
        const Ptr<CResultData> ran = com::make<CResultData>();
        const Ptr<CMeasurement> m = reading(QStringLiteral("::ST"), 0.1, RESULT_NOT_PERFORMED);
        // Turns the same measurement into a row that was not measured, in place of the reading of
        // 0.1.
        if (!c.reading) m->InitializeNoReading(QStringLiteral("::ST"), QStringLiteral("PE"), 2, QStringLiteral("Ohm"));
        ran->AddMeasurement(m);
        ran->NoteOutcome(c.outcome, QStringLiteral("why"));
        child(c.testId, ran);
        evaluate();
        EXPECT_EQ(result->Status(), RESULT_NOT_PERFORMED) << c.name;
        EXPECT_EQ(result->Outcome(), c.groupOutcome) << c.name;
        // The reason is noted on the child in every case, but the group drops it when the outcome
        // is Complete and keeps it otherwise.
        EXPECT_EQ(result->OutcomeText(), c.groupOutcome == resoutcome::Complete ? QString() : QStringLiteral("why")) << c.name;
        // Performed tells whether tests ran, not whether they reached a verdict, so it is true
        // here beside a status of RESULT_NOT_PERFORMED.
        EXPECT_TRUE(result->Performed()) << c.name;
    }
    // A group below a group: the parent is held up as well and not taken as never run.
    const Ptr<GroupNode> parent = groupNode(100, 50);
    const Ptr<CResultTestGroup> parentResult = com::make<CResultTestGroup>();
    parent->setResult(parentResult);
    // group is still the one from the last case, whose outcome is Incomplete, and the parent must
    // end with that outcome too.
    adopt(parent, group);
    parentResult->Evaluate(parent.query<ITestElement>(), selection({QStringLiteral("IEC 62353")}));
    EXPECT_EQ(parentResult->Status(), RESULT_NOT_PERFORMED);
    EXPECT_EQ(parentResult->Outcome(), resoutcome::Incomplete);
    release(parent);
}

TEST_F(GroupResult, OutcomeIsSavedOnlyWhenTheRunDidNotComplete)
{
    // Complete is the state of a new result and is not written, which lets Load read a missing
    // attribute as Complete.
    const Ptr<IXmlElement> complete = result->Save(newDocument());
    EXPECT_FALSE(complete->HasAttribute(QStringLiteral("Outcome")));
    result->setOutcome(resoutcome::Stopped, QStringLiteral("stopped at lead 3"));
    const Ptr<IXmlElement> stopped = result->Save(newDocument());
    EXPECT_EQ(stopped->GetAttribute(QStringLiteral("Outcome")), QStringLiteral("1"));
    const Ptr<CResultTestGroup> back = com::make<CResultTestGroup>();
    // The saved element goes through text and is parsed again, so the load sees what a stored
    // document holds and not the live nodes.
    back->Load(parse(xmlOf(stopped)), host::xmlService()->NewLoadContext().query<com::IUnknown>());
    EXPECT_EQ(back->Outcome(), resoutcome::Stopped);
    EXPECT_EQ(back->OutcomeText(), QStringLiteral("stopped at lead 3"));
    const Ptr<CResultTestGroup> old = com::make<CResultTestGroup>();
    old->Load(
        parse(QStringLiteral("<ResultItem><Status>1</Status></ResultItem>")), host::xmlService()->NewLoadContext().query<com::IUnknown>());
    EXPECT_EQ(old->Outcome(), resoutcome::Complete) << "a document from before outcomes were kept";
}

TEST_F(GroupResult, HiddenTestsDoNotHoldTheGroupUp)
{
    // Its status would hold the group up if the test were visible; hiding it is the only thing
    // that takes it out of the roll-up.
    const Ptr<CResultData> hidden = resultOf(RESULT_NOT_PERFORMED);
    hidden->setTestVisible(false);
    child(910, resultOf(RESULT_PASSED, {{QStringLiteral("::1::B"), 0.2}}));
    child(920, hidden);
    evaluate();
    EXPECT_EQ(result->Status(), RESULT_PASSED);
}

TEST_F(GroupResult, SummaryIsTheLargestChildValueWithItsKey)
{
    child(910, resultOf(RESULT_PASSED, {{QStringLiteral("::3::BF_AC"), 0.12}}));
    // The largest of 0.12, 0.30 and 0.05 is looked for across all children and all their readings,
    // so the second child's first reading is taken together with its key.
    child(920, resultOf(RESULT_PASSED, {{QStringLiteral("::1::CF_AC"), 0.30}, {QStringLiteral("::2::CF_AC"), 0.05}}));
    evaluate();
    ASSERT_TRUE(result->Summary());
    EXPECT_EQ(result->Summary()->key(), QStringLiteral("::1::CF_AC"));
    // The limit key leaves out the number in the middle: "::1::CF_AC" becomes "::CF_AC", the form
    // in which the group's limits are listed.
    EXPECT_EQ(result->Summary()->LimitKey(), QStringLiteral("::CF_AC"));
    EXPECT_EQ(result->Summary()->value(), QVariant(0.30));
    EXPECT_EQ(result->Summary()->Description(), QStringLiteral("Test Group"));
    EXPECT_EQ(result->MeasurementCount(), 1);
    // The summary is the group's one measurement. Indexes start at 1, and the same object is
    // handed out, not a copy.
    EXPECT_EQ(result->Measurement(QVariant(1)), result->Summary().query<IMeasurement>());

    // A parent group takes the child group's summary under "::ST".
    const Ptr<GroupNode> parent = groupNode(100, 50);
    const Ptr<CResultTestGroup> parentResult = com::make<CResultTestGroup>();
    parent->setResult(parentResult);
    adopt(parent, group);
    parentResult->Evaluate(parent.query<ITestElement>(), selection({QStringLiteral("IEC 62353")}));
    ASSERT_TRUE(parentResult->Summary());
    EXPECT_EQ(parentResult->Summary()->key(), QStringLiteral("::ST"));
    EXPECT_EQ(parentResult->Summary()->value(), QVariant(0.30));
    // The fixture still owns group and releases it in TearDown, so it is taken out of the parent
    // before the parent is terminated.
    parent->Remove(group.query<ITestElement>());
    parent->Terminate();
}

TEST_F(GroupResult, SummaryModesAndTies)
{
    struct Case {
        int32_t mode;
        const char* key;
        double value;
    };
    // Mode 1 takes the largest value and mode 2 the smallest. Both children hold 0.5 and 0.1, so
    // the expected key shows that the first child met keeps its place on a tie.
    const Case cases[] = {{1, "::1::B", 0.5}, {2, "::2::BF", 0.1}};
    for (const Case& c : cases) {
        release(group);
        group = groupNode(900, 1);
        result = com::make<CResultTestGroup>();
        result->setSummaryMode(c.mode);
        group->setResult(result);
        child(910, resultOf(RESULT_PASSED, {{QStringLiteral("::1::B"), 0.5}, {QStringLiteral("::2::BF"), 0.1}}));
        // the same extremes again: equal values are not taken
        child(920, resultOf(RESULT_PASSED, {{QStringLiteral("::5::B"), 0.5}, {QStringLiteral("::6::BF"), 0.1}}));
        evaluate();
        ASSERT_TRUE(result->Summary()) << c.mode;
        EXPECT_EQ(result->Summary()->key(), QString::fromLatin1(c.key)) << c.mode;
        EXPECT_EQ(result->Summary()->value(), QVariant(c.value)) << c.mode;
    }
}

TEST_F(GroupResult, NoSummaryWithoutValuesOrWithoutAVerdict)
{
    // mode 0
    result->setSummaryMode(0);
    child(910, resultOf(RESULT_PASSED, {{QStringLiteral("::1::B"), 0.5}}));
    evaluate();
    EXPECT_FALSE(result->Summary());
    EXPECT_EQ(result->Status(), RESULT_PASSED);
    EXPECT_FALSE(result->Measurement(QVariant(1)));
    // The count stays 1 although there is no summary, so code that walks the measurements has to
    // expect an empty pointer at index 1.
    EXPECT_EQ(result->MeasurementCount(), 1);

    // children passed without a single reading: no placeholder 0 is judged or shown
    release(group);
    group = groupNode(900, 1);
    result = com::make<CResultTestGroup>();
    group->setResult(result);
    child(910, resultOf(RESULT_PASSED));
    evaluate();
    EXPECT_EQ(result->Status(), RESULT_PASSED);
    EXPECT_FALSE(result->Summary());

    // all not applicable
    release(group);
    group = groupNode(900, 1);
    result = com::make<CResultTestGroup>();
    group->setResult(result);
    // The child does hold a reading of 0.5, but a group that is not applicable as a whole shows no
    // summary from it.
    child(910, resultOf(RESULT_NOT_APPLICABLE, {{QStringLiteral("::1::B"), 0.5}}));
    evaluate();
    EXPECT_EQ(result->Status(), RESULT_NOT_APPLICABLE);
    EXPECT_FALSE(result->Summary());
}

TEST_F(GroupResult, SummaryIsJudgedWithTheGroupsLimits)
{
    group->setLimits(twoStandards()); // IEC 62353 ::CF_AC upper 10
    // The child passed by its own verdict, but 12.0 lies above the group's upper limit of 10. The
    // summary fails, and it takes the group with it although no child failed.
    child(910, resultOf(RESULT_PASSED, {{QStringLiteral("::1::CF_AC"), 12.0}}));
    evaluate();
    ASSERT_TRUE(result->Summary());
    EXPECT_EQ(result->Summary()->Status(), RESULT_FAILED);
    EXPECT_EQ(result->Status(), RESULT_FAILED);

    // a summary that cannot be judged leaves the group not passed
    group->setLimits(com::make<BrokenLimits>());
    // Reset clears the failed verdict while the children stay in the group, so the second
    // evaluation starts from the same reading of 12.0 and only the limits differ.
    result->Reset();
    evaluate();
    EXPECT_EQ(result->Summary()->Status(), RESULT_NOT_PERFORMED);
    EXPECT_EQ(result->Status(), RESULT_NOT_PERFORMED);
}

// ---- XML ----

TEST_F(GroupResult, SavesWhateverItsStatusAndLoadsBack)
{
    // A result that was never evaluated still saves, with its status as the only child element.
    const Ptr<IXmlElement> empty = result->Save(newDocument());
    ASSERT_TRUE(empty);
    EXPECT_EQ(childNames(empty), QStringLiteral("Status"));

    child(910, resultOf(RESULT_FAILED, {{QStringLiteral("::1::CF_AC"), 0.3}}));
    evaluate();
    result->setComment(QStringLiteral("group note"));
    const Ptr<CModuleSetup> setup = com::make<CModuleSetup>();
    setup->Add(modfix::module(3, 2), 0);
    result->setModuleSetup(setup);
    const Ptr<IXmlElement> saved = result->Save(newDocument());
    EXPECT_FALSE(saved->HasAttribute(QStringLiteral("MTI")));
    // The figures the summary was judged by go with it.
    EXPECT_EQ(childNames(saved), QStringLiteral("Status,Comment,Measurement,JudgedBy,PlugInData"));

    const Ptr<CResultTestGroup> back = com::make<CResultTestGroup>();
    back->Load(parse(xmlOf(saved)), host::xmlService()->NewLoadContext().query<com::IUnknown>());
    EXPECT_EQ(back->Status(), RESULT_FAILED);
    EXPECT_EQ(back->Comment(), QStringLiteral("group note"));
    ASSERT_TRUE(back->Summary());
    EXPECT_EQ(back->Summary()->key(), QStringLiteral("::1::CF_AC"));
    EXPECT_EQ(back->Summary()->value(), QVariant(0.3));
    ASSERT_TRUE(back->ModuleSetup());
    EXPECT_EQ(back->ModuleSetup()->Count(), 1);
    ASSERT_TRUE(back->JudgedBy());
    EXPECT_EQ(back->JudgedBy()->Count(), result->JudgedBy()->Count());
    // Saving the loaded result must give the same text again, which also covers saved details that
    // have no check of their own above.
    EXPECT_EQ(xmlOf(back->Save(newDocument())), xmlOf(saved));
}

TEST_F(GroupResult, DamagedDocumentsFailAndLeaveTheResultAsItWas)
{
    struct Case {
        const char* name;
        const char* xml;
        int32_t number;
    };
    // Each document breaks in its own way and must raise its own error number. An empty status
    // text is not taken as 0 but raises a type mismatch.
    const Case cases[] = {
        {"wrong tag", "<Group><Status>1</Status></Group>", reserr::ResultLoad},
        {"summary without key", "<ResultItem><Status>1</Status><Measurement/></ResultItem>", reserr::MeasurementLoad},
        {"bad status", "<ResultItem><Status></Status></ResultItem>", com::vberr::TypeMismatch},
        {"summary renamed", "<ResultItem><Status>1</Status><Summary Key=\"::ST\"/></ResultItem>", HOST_E_LOAD_ELEMENT},
    };
    for (const Case& c : cases) {
        const Ptr<CResultTestGroup> r = com::make<CResultTestGroup>();
        // These values stand for the state before the load. Finding them unchanged afterwards
        // shows that a document failing halfway has altered neither of them.
        r->setStatus(RESULT_PASSED);
        r->setComment(QStringLiteral("before"));
        const Ptr<ILoadContext> context = host::xmlService()->NewLoadContext();
        // The fakes live through the whole loop, so entries logged by an earlier case are cleared
        // before the next one is counted.
        fakes.errors().hostErrors.clear();
        try {
            r->Load(parse(QString::fromLatin1(c.xml)), context.query<com::IUnknown>());
            // Reached only when Load raised nothing. ADD_FAILURE lets the remaining cases run,
            // where FAIL would leave the test.
            ADD_FAILURE() << c.name;
        } catch (const com::Error& e) {
            EXPECT_EQ(e.number(), c.number) << c.name;
        }
        // A failed load must leave no plug-in data version behind in the context either.
        EXPECT_EQ(context->PlugInDataVersion(QStringLiteral("ORV480")), QString()) << c.name;
        if (c.number == reserr::ResultLoad) {
            // The wrong tag is logged as two entries, kind 4 and then kind 1. The size is asserted
            // first because the next lines index into the list.
            ASSERT_EQ(fakes.errors().hostErrors.size(), 2u);
            EXPECT_EQ(fakes.errors().hostErrors[0].kind, 4);
            EXPECT_EQ(fakes.errors().hostErrors[1].kind, 1);
        }
        EXPECT_EQ(r->Status(), RESULT_PASSED) << c.name;
        EXPECT_EQ(r->Comment(), QStringLiteral("before")) << c.name;
    }
}

// A loaded group result holds the module setup saved with it, and none when it was saved without
// one, whatever the device's applied parts.
TEST_F(GroupResult, ALoadedResultHoldsTheModuleSetupSavedWithItAndNoOther)
{
    modfix::ScopedPlugIn plugIn;
    // The device's applied setup has one module and the stored one below has two, so a count of 2
    // can only come from the document.
    plugIn->dut = com::make<CModuleSetup>();
    plugIn->dut->Add(modfix::module(1, 1), 0);
    const Ptr<IXmlElement> plain = parse(QStringLiteral("<ResultItem><Status>1</Status></ResultItem>"));
    // No load context is passed here: these documents load without one.
    result->Load(plain, {});
    EXPECT_FALSE(result->ModuleSetup());

    const Ptr<CModuleSetup> stored = com::make<CModuleSetup>();
    stored->Add(modfix::module(1, 1), 0);
    stored->Add(modfix::module(2, 2), 0);
    const Ptr<IXmlElement> withSetup = parse(QStringLiteral("<ResultItem><Status>1</Status></ResultItem>"));
    // The setup is saved into the document that will hold it, because an XML node belongs to the
    // document that created it.
    withSetup->AppendChild(stored->Save(withSetup->OwnerDocument()));
    result->Load(withSetup, {});
    ASSERT_TRUE(result->ModuleSetup());
    EXPECT_EQ(result->ModuleSetup()->Count(), 2);

    // The same result loads the plain document once more: the setup with two modules from the load
    // before must go, not linger.
    result->Load(plain, {});
    EXPECT_FALSE(result->ModuleSetup());
}

} // namespace
