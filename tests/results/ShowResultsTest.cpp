// The result list over a whole element tree: which elements the run's selection and the test
// guide's module setup admit, and the lead reset they ask for, with a scripted test-guide window.

#include "ResultFixtures.h"
#include "ScriptedTestGuide.h"
#include "host/data/CTestSetup.h"
#include "quorinORV480/base/IAutoTest.h"
#include "quorinORV480/config/CConfigTestGroup.h"
#include "quorinORV480/core/CTestMulti.h"
#include "quorinORV480/results/CResultData.h"
#include "quorinORV480/results/ResultListModel.h"
#include "quorinORV480/run/XResultView.h"

#include <gtest/gtest.h>

using namespace resfix;

namespace {

// The fixture hangs three children under one group and lets each test name the module classes
// before it shows the list. Each test calls useModules first, since that fills both the scripted
// window's context and the view. ShowResults then walks the tree, adding rows to the view's model
// and switching TestVisible on the elements' result data, which keys and visible read back.
class ShowResults : public ::testing::Test {
protected:
    modfix::ScopedHostFakes fakes;
    scripted::ScopedTestGuide guide;
    Ptr<CTestSetup> run = com::make<CTestSetup>();
    Ptr<GroupNode> group = groupNode(900, 1);
    Ptr<Node> selected = node(910, 2, com::make<CResultData>());
    Ptr<Node> deselected = node(920, 3, com::make<CResultData>());
    // Carries test 910 like selected, so once SetUp has changed its plug-in ID, that ID is what
    // explains a different outcome.
    Ptr<Node> foreign = node(910, 4, com::make<CResultData>());
    XResultView view;

    void SetUp() override
    {
        MGlobalTestGuide::OpenTestGuide(group.query<ITestElement>(), run);
        group->setConfiguration(com::make<CConfigTestGroup>());
        group->Info()->setName(QStringLiteral("Equipment"));
        for (const Ptr<Node>& n : {selected, deselected, foreign}) {
            n->Info()->SetTypeParameter(QStringLiteral("Leakage"), QStringLiteral("Test %1").arg(n->ID()));
            adopt(group, n);
        }
        foreign->setPlugInId(QStringLiteral("OTHER"));
        run->deselect(deselected.query<ITestElement>());
    }
    void TearDown() override
    {
        MGlobalTestGuide::CloseTestGuide();
        release(group);
    }
    void useModules(const std::vector<int32_t>& classes)
    {
        const Ptr<CModuleSetup> setup = com::make<CModuleSetup>();
        int16_t post = 1;
        for (int32_t cls : classes) {
            const Ptr<CModule> m = modfix::module(cls, 1, {{"Name", QStringLiteral("M%1").arg(post), true}});
            // The increment comes after the name was built from the same value, so names and leads
            // agree: classes {2, 3} give M1 with first lead 1 and M2 with first lead 2.
            m->setFirstLead(post++);
            setup->Add(m, 0);
        }
        // Window and view are handed the same setup object, so the view cannot work from other
        // modules than the guide.
        guide.window()->context->modules = setup;
        view.Initialize(setup);
    }
    QStringList keys() const
    {
        QStringList k;
        for (int r = 0; r < view.model()->count(); ++r) k << view.model()->row(r).key;
        return k;
    }
    static bool visible(const Ptr<Node>& n) { return n->Result().query<CResultData>()->TestVisible(); }
};

TEST_F(ShowResults, SelectedApplicableElementsOfThePlugInGetRowsOthersAreHidden)
{
    useModules({2});
    view.ShowResults(group.query<ITestElement>(), run);
    // A key ends in the element's ID, not its test number: the group has ID 1 and selected has ID
    // 2, while 3 and 4 are missing.
    EXPECT_EQ(keys(), QStringList({"::1", "::2"}));
    EXPECT_TRUE(visible(selected));
    EXPECT_FALSE(visible(deselected)) << "not selected in the run";
    EXPECT_TRUE(visible(foreign)) << "another plug-in's element is passed over";
}

TEST_F(ShowResults, ATestWithoutAModuleItCanRunOnIsHiddenAndItsChildrenNotVisited)
{
    // 910 (applied part to applied parts) needs a module of class BF or CF; class B only leaves
    // nothing for it to measure.
    useModules({1});
    // The walk starts at the element itself here, not at the group, so no group row can appear and
    // an empty list means the element was refused.
    view.ShowResults(selected.query<ITestElement>(), run);
    EXPECT_TRUE(keys().isEmpty());
    EXPECT_FALSE(visible(selected));

    // A group refused by the selection hides nothing below it and gets no row.
    run->deselect(group.query<ITestElement>());
    view.ShowResults(group.query<ITestElement>(), run);
    EXPECT_TRUE(keys().isEmpty());
}

TEST_F(ShowResults, TheLeadResetTheWindowAsksForReachesTheShownLeadTestsOnly)
{
    useModules({2, 3});
    const auto lead = [&](int32_t testId, int32_t id) {
        const Ptr<CTestMulti> multi = com::make<CTestMulti>();
        multi.as<IAutoTest>()->Initialize(testId, id, {});
        multi.as<ITestElement>()->setParent(group.query<ITestElement>());
        group->adopt(multi.as<ITestElement>());
        return multi;
    };
    const Ptr<CTestMulti> shown = lead(1320, 5);
    const Ptr<CTestMulti> left = lead(1330, 6);
    run->deselect(left.as<ITestElement>());

    // The pass without a reset comes first: it shows that the flag is still down after an ordinary
    // pass, so the later true can only stem from resetLead, the one thing changed between the two
    // calls.
    guide.window()->context->resetLead = false;
    view.ShowResults(group.query<ITestElement>(), run);
    EXPECT_FALSE(shown->ResetTheVariables()) << "no reset asked for";

    guide.window()->context->resetLead = true;
    view.ShowResults(group.query<ITestElement>(), run);
    EXPECT_TRUE(shown->ResetTheVariables());
    EXPECT_FALSE(left->ResetTheVariables()) << "a test the run leaves out is not touched";
    EXPECT_TRUE(keys().contains(QStringLiteral("::5")));
    EXPECT_FALSE(keys().contains(QStringLiteral("::6")));
}

} // namespace
