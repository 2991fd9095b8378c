// Test elements made from the shipped catalogue, performed in a scripted test-guide window whose
// Play runs the real scheduler against the simulated analyzer on a pseudo-terminal: each reading
// becomes a measurement judged per selected standard, the group result rolls up, and the
// operator's answers to the run prompts decide what is kept.

#include "CatalogueFixtures.h"
#include "HostProgram.h"
#include "ScriptedTestGuide.h"
#include "SimulatedAnalyzer.h"
#include "hostapi/IResultData.h"
#include "hostapi/ITestSetup.h"

#include "host/data/CSequenceDocument.h"
#include "host/data/CStandard.h"
#include "host/data/CStandards.h"
#include "host/data/CTestSetup.h"
#include "host/data/SequenceReport.h"
#include "host/services/CReport.h"
#include "hostapi/IDialog.h"
#include "hostapi/ILimitData.h"
#include "hostapi/ITestContainer.h"
#include "platform/ClassRegistry.h"
#include "platform/Operator.h"
#include "quorinORV480/base/IAutoTest.h"
#include "quorinORV480/base/PlugInErrors.h"
#include "quorinORV480/config/CCfgTestOptions.h"
#include "quorinORV480/config/CConfigTestGroup.h"
#include "quorinORV480/config/CModule.h"
#include "quorinORV480/config/CModuleSetup.h"
#include "quorinORV480/core/CAutoRunSetup.h"
#include "quorinORV480/core/IRunner.h"
#include "quorinORV480/core/MGlobalTestGuide.h"
#include "quorinORV480/core/MGlobalVTI.h"
#include "quorinORV480/core/MModuleUtils.h"
#include "quorinORV480/results/CMeasurement.h"
#include "quorinORV480/results/CResultData.h"
#include "quorinORV480/results/DetailedResultWidget.h"
#include "quorinORV480/results/ResultErrors.h"
#include "quorinORV480/results/ResultListModel.h"
#include "quorinORV480/results/XDetailedResult.h"
#include "quorinORV480/results/XResultECG.h"
#include "quorinORV480/run/CAutoRunScheduler.h"
#include "quorinORV480/run/FCalibrate.h"
#include "quorinORV480/run/XResultView.h"
#include "quorinORV480vti/OrvTypeLib.h"
#include "quorinORV480vti/_COrvVti.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <deque>
#include <gtest/gtest.h>

namespace {

const QString kPlugIn = QStringLiteral("ORV480");
const QString k62353 = QStringLiteral("IEC 62353:2014");
const QString k60601 = QStringLiteral("IEC 60601-1:2005");

// One operator answer: the prompt it expects and what it does to the window before it closes it.
struct Answer {
    QString kind;
    std::function<int(QWidget*)> act;
};

// Halt on failure: the option button (0 save, 1 discard, 2 repeat) then OK; or Stop.
Answer haltOnFail(int option)
{
    return {QStringLiteral("FHaltOnFail"), [option](QWidget* w) {
                w->show();
                EXPECT_TRUE(testsupport::keepPicture(w, QStringLiteral("run-halt-on-failure")));
                if (option == 3) return 2;
                w->findChild<QAbstractButton*>(QStringLiteral("optSelection%1").arg(option))->setChecked(true);
                return 1;
            }};
}
// Multiple protective-earth points: 0 continue, 2 repeat, 3 stop; with "save multiple results".
Answer multiPE(int answer, bool multiple)
{
    return {QStringLiteral("FMultiTest"), [answer, multiple](QWidget* w) {
                w->findChild<QCheckBox*>(QStringLiteral("chkMultiple"))->setChecked(multiple);
                return answer;
            }};
}
Answer ecg(int answer)
{
    return {QStringLiteral("FECGResult"), [answer](QWidget*) { return answer; }};
}

class ElementRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        simulated.start();
        plugIn = catalogue::initialised();
        run->setStandards(standards({k62353, k60601}));
        guide.prepare([this](scripted::TestGuide& w) {
            w.context->calibrated = leadZeroed;
            w.script.push_back({RUN_NEXT, [this](scripted::TestGuide&) { play(); }});
        });
    }
    void TearDown() override
    {
        MGlobalVTI::CloseVti();
        for (const Ptr<ITestElement>& e : made) e->Terminate();
    }

    static Ptr<IStandards> standards(const QStringList& names)
    {
        const Ptr<CStandards> list = com::make<CStandards>();
        for (const QString& name : names) {
            const Ptr<CStandard> s = com::make<CStandard>();
            s->Init(kPlugIn, name, 1);
            list->Add(s);
        }
        return list;
    }

    // An element of the catalogue with the standards of the sequence (the template's limits).
    Ptr<ITestElement> create(int32_t testId)
    {
        const Ptr<ITestElement> e = plugIn->CreateTest(testId);
        EXPECT_TRUE(e) << testId;
        if (!e) return {};
        for (const QString& name : {k62353, k60601}) e->Limits()->CreateStandard(kPlugIn, name);
        return e;
    }
    // The general test group 100 with these tests, halting on failure.
    Ptr<ITestElement> group(const QList<int32_t>& testIds, bool haltOnFailure = true, bool multiplePE = false)
    {
        const Ptr<ITestElement> g = create(100);
        made << g;
        const Ptr<CConfigTestGroup> cfg = g->Configuration().query<CConfigTestGroup>();
        cfg->Test()->Optimized = false;
        cfg->Test()->HaltOnTestFailure = haltOnFailure;
        cfg->Test()->MultiplePeTests = multiplePE;
        for (int32_t id : testIds) g.as<ITestContainer>()->Add(create(id), nullptr, 1);
        return g;
    }
    Ptr<ITestElement> child(const Ptr<ITestElement>& g, int32_t testId)
    {
        for (const Ptr<ITestElement>& c : g.as<ITestContainer>()->NewEnum())
            if (c->TestID() == testId) return c;
        return {};
    }
    static Ptr<CResultData> result(const Ptr<ITestElement>& e) { return e->Result().query<CResultData>(); }
    static QStringList keys(const Ptr<ITestElement>& e)
    {
        QStringList k;
        const Ptr<CResultData> r = result(e);
        for (int32_t i = 1; r && i <= r->Count(); ++i) k << r->Item(i)->key();
        return k;
    }

    // What Play does in the window: the session, fresh results, the scheduler over the element,
    // the session closed.
    void play()
    {
        try {
            performed.query<IAutoTest>()->ResetResult(0);
            MGlobalVTI::OpenVti(run, performed.query<IAutoTest>());
            const Ptr<CAutoRunScheduler> scheduler = com::make<CAutoRunScheduler>();
            scheduler->Run(performed.query<IAutoTest>(), run.query<com::IUnknown>(), guide.window()->Context());
        } catch (const com::Error& e) {
            runError = e.number();
        }
        MGlobalVTI::CloseVti();
    }

    // Performs the element as the host does, answering the run prompts in order.
    void perform(const Ptr<ITestElement>& element, std::deque<Answer> answers = {})
    {
        performed = element;
        platform::ScopedOperatorHook hook([&](const platform::Prompt& p) -> std::optional<int> {
            if (p.kind == QLatin1String("MsgBox")) {
                messages << p.text;
                return platform::Operator::defaultAnswer(p.style);
            }
            // The analyzer's power-change prompts: continue; its no-resistance prompt as set.
            if (!runPrompts.contains(p.kind)) {
                instrumentPrompts << p.kind;
                if (p.text.contains(QStringLiteral("unable to make a resistance measurement"))) {
                    noResistanceTexts << p.text;
                    return noResistanceAnswer;
                }
                return 1;
            }
            asked << p.kind;
            promptTexts << p.text;
            if (answers.empty() || answers.front().kind != p.kind) {
                ADD_FAILURE() << "unexpected prompt " << p.kind.toStdString();
                return 0;
            }
            const Answer a = answers.front();
            answers.pop_front();
            return a.act(p.window);
        });
        element->Perform(run);
        EXPECT_TRUE(answers.empty()) << answers.size() << " answers left, next " << answers.front().kind.toStdString();
    }

    testsupport::ScopedTimeScale fast {0.02};
    catalogue::ScopedCatalogue file {catalogue::shipped()};
    simport::SimulatedAnalyzer simulated {47};
    orvsim::Simulator& sim = simulated.sim;
    Ptr<CPlugInORV480> plugIn;
    Ptr<CTestSetup> run = com::make<CTestSetup>();
    scripted::ScopedTestGuide guide;
    Ptr<ITestElement> performed;
    QList<Ptr<ITestElement>> made;
    QStringList asked;
    QStringList messages;
    QStringList promptTexts;
    QStringList instrumentPrompts;
    QStringList noResistanceTexts;
    int noResistanceAnswer = orv::AnswerSkip;
    const QStringList runPrompts = {QStringLiteral("FHaltOnFail"), QStringLiteral("FMultiTest"), QStringLiteral("FECGResult"),
        QStringLiteral("FCalibrate"), QStringLiteral("FConnectLeads"), QStringLiteral("FAbortOption")};
    std::optional<int32_t> runError;
    // The test lead counts as zeroed when the window opens; otherwise the first resistance test
    // asks for the zeroing.
    bool leadZeroed = true;
};

// Each reading of the group's tests becomes a measurement with its key, description, unit and
// format, judged under every selected standard; a reading above one standard's limit fails that
// standard only, and the group result rolls up.
TEST_F(ElementRun, ReadingsBecomeMeasurementsJudgedPerStandardAndTheGroupRollsUp)
{
    sim.setReading(etcProtEarth, QStringLiteral("0.25 Ohm")); // above 60601's 0.2, within 62353's 0.3
    sim.setReading(etcIRMains, QStringLiteral("550.0 MOhm"));
    sim.setReading(19, QStringLiteral("45 uA"));
    const Ptr<ITestElement> g = group({400, 1010, 1830}, /*haltOnFailure=*/false);
    perform(g);
    ASSERT_FALSE(runError) << std::hex << *runError << " " << messages.join(" / ").toStdString() << " asked "
                           << asked.join(" ").toStdString();
    EXPECT_TRUE(asked.isEmpty()) << asked.join(QLatin1Char(' ')).toStdString();

    struct Row {
        int32_t testId;
        QString key, description, unit, format;
        double value;
        int32_t status;
        QString failed;
    };
    const std::vector<Row> rows = {
        // The format keeps the digits the analyzer sent ("0.25 Ohm", "550.0 MOhm", "45 uA").
        {400, "::ST1", "Protective earth point 1", "Ω", "0.00", 0.25, 2, k60601},
        {1010, "::ST", "Insulation resistance, mains to PE", "MΩ", "0.0", 550.0, 1, ""},
        {1830, "::ST", "Direct equipment leakage, class II", "µA AC+DC", "0", 45.0, 1, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.testId);
        const Ptr<ITestElement> test = child(g, r.testId);
        ASSERT_EQ(keys(test), QStringList {r.key});
        const Ptr<CMeasurement> m = result(test)->Item(1);
        EXPECT_EQ(m->Description(), r.description);
        EXPECT_EQ(m->Unit(), r.unit);
        EXPECT_EQ(m->ValueFormat(), r.format);
        EXPECT_NEAR(m->Value().toDouble(), r.value, 1e-4);
        EXPECT_EQ(m->Status(), r.status);
        EXPECT_EQ(m->FailedStandard(), r.failed);
        EXPECT_EQ(result(test)->Status(), r.status);
        EXPECT_EQ(result(test)->MTIID(), 1);
    }
    EXPECT_EQ(g->Result()->Status(), RESULT_FAILED) << "one failed test fails the group";
    EXPECT_EQ(guide.window()->calls.filter(QStringLiteral("AddResult")).size(), 4) << guide.window()->calls.join(", ").toStdString();
    EXPECT_TRUE(guide.window()->unloaded) << "the window the group opened is closed";

    // Judged only by IEC 62353, the same protective-earth reading passes, and so does the group.
    run->setStandards(standards({k62353}));
    const Ptr<ITestElement> again = group({400});
    perform(again);
    EXPECT_EQ(result(child(again, 400))->Item(1)->Status(), RESULT_PASSED);
    EXPECT_EQ(again->Result()->Status(), RESULT_PASSED);
}

// Halt on failure: the operator's choice decides what is kept and whether the run goes on.
TEST_F(ElementRun, HaltOnFailureFollowsTheOperator)
{
    struct Case {
        const char* name;
        std::deque<Answer> answers;
        QStringList kept1830; // keys of the failed test afterwards
        bool nextMeasured; // the test after it was measured
        bool stopped;
    };
    // A discarded reading is kept with its verdict, marked, and leaves its test incomplete; the
    // reading the operator stopped at is kept too: neither test reads as passed.
    const std::vector<Case> cases = {
        {"save", {haltOnFail(0)}, {"::ST"}, true, false},
        {"discard", {haltOnFail(1)}, {"::ST"}, true, false},
        {"repeat, then save", {haltOnFail(2), haltOnFail(0)}, {"::ST"}, true, false},
        {"stop", {haltOnFail(3)}, {"::ST"}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim.setReading(19, QStringLiteral("145 uA")); // above the class II limit of 100 uA
        runError.reset();
        asked.clear();
        const Ptr<ITestElement> g = group({1830, 1010});
        perform(g, c.answers);
        EXPECT_EQ(keys(child(g, 1830)), c.kept1830);
        const Ptr<CResultData> kept = result(child(g, 1830));
        if (QLatin1String(c.name) == QLatin1String("discard")) {
            EXPECT_FALSE(kept->Item(1)->noReading());
            EXPECT_NEAR(kept->Item(1)->Value().toDouble(), 145.0, 1e-4) << "the reading is not lost";
            EXPECT_EQ(kept->Item(1)->Status(), RESULT_FAILED) << "with the verdict it was judged";
            EXPECT_TRUE(kept->Item(1)->discarded());
            EXPECT_EQ(kept->Status(), RESULT_NOT_PERFORMED);
            EXPECT_EQ(kept->Outcome(), resoutcome::Discarded);
            EXPECT_NE(g->Result()->Status(), RESULT_PASSED) << "a discarded reading does not pass the group";
        } else if (c.stopped) {
            EXPECT_NEAR(kept->Item(1)->Value().toDouble(), 145.0, 1e-4);
            EXPECT_EQ(kept->Status(), RESULT_FAILED);
            EXPECT_EQ(kept->Outcome(), resoutcome::Stopped);
        }
        // The prompt says the reading against the limit it broke, in words.
        ASSERT_FALSE(promptTexts.isEmpty());
        EXPECT_TRUE(promptTexts.first().contains(QStringLiteral("\n145 µA AC+DC exceeds the limit of 100 µA (IEC 62353:2014)\n")))
            << promptTexts.first().toStdString();
        promptTexts.clear();
        EXPECT_EQ(!keys(child(g, 1010)).isEmpty(), c.nextMeasured);
        EXPECT_EQ(guide.window()->context->stopped, c.stopped);
        if (c.stopped) {
            EXPECT_EQ(runError, plugerr::Abort);
        } else {
            EXPECT_FALSE(runError);
        }
    }
    // Without halt on failure the failed reading is kept without a question.
    asked.clear();
    const Ptr<ITestElement> g = group({1830}, /*haltOnFailure=*/false);
    perform(g);
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(result(child(g, 1830))->Item(1)->Status(), RESULT_FAILED);
}

// An open protective earth: the analyzer cannot measure a resistance and answers "!32". The
// operator is asked (repeat, skip or stop); skipped, the reading is over range: kept with the flag
// "O", judged above the limit, failed. Continue measures again.
TEST_F(ElementRun, AnOpenProtectiveEarthIsAnOverRangeFail)
{
    QString error;
    ASSERT_TRUE(sim.addFault(QStringLiteral("reply=!32\\r\\n@mread#1"), &error)) << error.toStdString();
    const Ptr<ITestElement> g = group({400});
    perform(g, {haltOnFail(0)});
    EXPECT_EQ(noResistanceTexts.size(), 1) << instrumentPrompts.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(messages.isEmpty()) << "no communication error: " << messages.join(" / ").toStdString();
    ASSERT_EQ(keys(child(g, 400)), QStringList {"::ST1"});
    const Ptr<CMeasurement> m = result(child(g, 400))->Item(1);
    EXPECT_EQ(m->Flags(), QStringLiteral("O"));
    EXPECT_EQ(m->Status(), RESULT_FAILED);
    EXPECT_EQ(result(child(g, 400))->Status(), RESULT_FAILED);
    EXPECT_EQ(g->Result()->Status(), RESULT_FAILED);

    // Continue: the analyzer measures again, this time a resistance.
    sim.clearFaults();
    ASSERT_TRUE(sim.addFault(QStringLiteral("reply=!32\\r\\n@mread#1"), &error)) << error.toStdString();
    noResistanceAnswer = orv::AnswerContinue;
    noResistanceTexts.clear();
    sim.clearLog();
    const Ptr<ITestElement> again = group({400});
    perform(again);
    EXPECT_EQ(noResistanceTexts.size(), 1);
    ASSERT_EQ(keys(child(again, 400)), QStringList {"::ST1"});
    EXPECT_NEAR(result(child(again, 400))->Item(1)->Value().toDouble(), 0.105, 1e-4);
    EXPECT_EQ(result(child(again, 400))->Item(1)->Status(), RESULT_PASSED);
}

// A repeat measures again and keeps only the new reading.
TEST_F(ElementRun, ARepeatKeepsOnlyTheNewReading)
{
    sim.setReading(19, QStringLiteral("145 uA"));
    const Ptr<ITestElement> g = group({1830});
    perform(g, {{QStringLiteral("FHaltOnFail"), [this](QWidget* w) {
                     sim.setReading(19, QStringLiteral("60 uA"));
                     w->findChild<QAbstractButton*>(QStringLiteral("optSelection2"))->setChecked(true);
                     return 1;
                 }}});
    const Ptr<CResultData> r = result(child(g, 1830));
    ASSERT_EQ(r->Count(), 1);
    EXPECT_NEAR(r->Item(1)->Value().toDouble(), 60.0, 1e-4);
    EXPECT_EQ(r->Status(), RESULT_PASSED);
    EXPECT_EQ(g->Result()->Status(), RESULT_PASSED);
}

// Protective earth with the group's multiple-points option: each repeat with "save multiple results"
// stores a numbered point, a continue stores the closing point, a repeat without it starts over.
TEST_F(ElementRun, MultipleProtectiveEarthPointsFollowTheOperator)
{
    struct Case {
        const char* name;
        std::deque<Answer> answers;
        QStringList keys;
    };
    const std::vector<Case> cases = {
        {"one point", {multiPE(0, false)}, {"::ST1"}},
        {"three points", {multiPE(2, true), multiPE(2, true), multiPE(0, true)}, {"::ST1", "::ST2", "::ST3"}},
        {"two points, then start over", {multiPE(2, true), multiPE(2, false), multiPE(0, false)}, {"::ST1"}},
        {"stop", {multiPE(2, true), multiPE(3, true)}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runError.reset();
        const Ptr<ITestElement> g = group({400}, true, /*multiplePE=*/true);
        perform(g, c.answers);
        const Ptr<ITestElement> pe = child(g, 400);
        if (QLatin1String(c.name) == QLatin1String("stop")) {
            EXPECT_EQ(runError, plugerr::Abort);
            EXPECT_TRUE(guide.window()->context->stopped);
            // The point stored before the stop stays, and so does the reading the operator
            // stopped at: a stop keeps what was measured.
            EXPECT_EQ(keys(pe), (QStringList {"::ST1", "::ST2"}));
            EXPECT_EQ(result(pe)->Outcome(), resoutcome::Stopped);
            continue;
        }
        EXPECT_EQ(keys(pe), c.keys);
        const Ptr<CResultData> r = result(pe);
        for (int32_t i = 1; i <= r->Count(); ++i) EXPECT_EQ(r->Item(i)->Description(), QStringLiteral("Protective earth point %1").arg(i));
    }
    // Without the group option no question is asked.
    asked.clear();
    const Ptr<ITestElement> g = group({400});
    perform(g);
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(keys(child(g, 400)), QStringList {"::ST1"});
}

// After the lead zeroing the technician moves the lead to the device and presses Enter: that
// continues to the reading and never zeroes again, which would zero the lead through the
// device's earth path. The prompt shows the lead resistance the zeroing measured; zeroing again
// is a button of its own.
TEST_F(ElementRun, EnterAfterTheLeadZeroingContinuesWithoutZeroingAgain)
{
    leadZeroed = false;
    sim.configure([](orvsim::SimEngine& e) { e.zeroReading = QStringLiteral("87 mOhm"); });
    sim.setReading(etcProtEarth, QStringLiteral("0.12 Ohm"));
    QString shown;
    QStringList buttons;
    int zeroesBeforeEnter = -1;
    bool closedByEnter = false;
    const auto pressEnter = [](QWidget* w) {
        QWidget* focus = w->focusWidget();
        QTest::keyClick(focus ? focus : w, Qt::Key_Return);
    };
    const Ptr<ITestElement> g = group({400});
    perform(g, {{QStringLiteral("FCalibrate"), [&](QWidget* w) {
                     auto* form = static_cast<FCalibrate*>(w);
                     w->show();
                     QApplication::setActiveWindow(w);
                     QTest::mouseClick(form->cmdCalibrate, Qt::LeftButton);
                     EXPECT_EQ(form->state(), 2);
                     zeroesBeforeEnter = int(sim.commands().count(QStringLiteral("zero")));
                     shown = form->lblLeadResistance->isVisible() ? form->lblLeadResistance->text() : QString();
                     for (QPushButton* b : w->findChildren<QPushButton*>())
                         if (b->isVisible()) buttons << b->text() + (b->isDefault() ? QStringLiteral(" (default)") : QString());
                     EXPECT_TRUE(testsupport::keepPicture(w, QStringLiteral("run-lead-zeroed")));
                     pressEnter(w);
                     closedByEnter = !w->isVisible();
                     // A second Enter, on a window that has gone, changes nothing either.
                     pressEnter(w);
                     return form->result();
                 }}});
    ASSERT_FALSE(runError) << std::hex << *runError;
    EXPECT_EQ(zeroesBeforeEnter, 1);
    EXPECT_EQ(sim.commands().count(QStringLiteral("zero")), 1) << sim.commands().join(' ').toStdString();
    EXPECT_TRUE(closedByEnter);
    EXPECT_EQ(shown, QStringLiteral("Lead resistance measured by the zeroing: 0.087 Ω"));
    buttons.sort();
    EXPECT_EQ(buttons, (QStringList {"&Zero the lead again", "C&ontinue (default)"}));
    // The reading that followed was taken with the zeroed lead.
    EXPECT_EQ(keys(child(g, 400)), QStringList {"::ST1"});
}

// The lead zeroing holds for as long as the window is open: a nested group with run options of
// its own does not ask for it again within the run, and a zeroing made in a run that was then
// stopped still holds at the next Play in the same window.
TEST_F(ElementRun, TheLeadIsZeroedOnceForTheWindow)
{
    leadZeroed = false;
    sim.setReading(etcProtEarth, QStringLiteral("0.12 Ohm"));
    const Answer zeroTheLead {QStringLiteral("FCalibrate"), [](QWidget* w) {
                                  auto* form = static_cast<FCalibrate*>(w);
                                  w->show();
                                  QApplication::setActiveWindow(w);
                                  QTest::mouseClick(form->cmdCalibrate, Qt::LeftButton);
                                  QTest::keyClick(w->focusWidget() ? w->focusWidget() : w, Qt::Key_Return);
                                  return form->result();
                              }};
    {
        SCOPED_TRACE("nested optimised group");
        const Ptr<ITestElement> outer = group({400});
        const Ptr<ITestElement> inner = group({400});
        inner->Configuration().query<CConfigTestGroup>()->Test()->Optimized = true;
        outer.as<ITestContainer>()->Add(inner, nullptr, 1);
        perform(outer, {zeroTheLead});
        ASSERT_FALSE(runError) << std::hex << *runError;
        EXPECT_EQ(asked, QStringList {"FCalibrate"});
        EXPECT_EQ(sim.commands().count(QStringLiteral("zero")), 1);
        EXPECT_EQ(keys(child(outer, 400)), QStringList {"::ST1"});
        EXPECT_EQ(keys(child(inner, 400)), QStringList {"::ST1"});
    }
    {
        SCOPED_TRACE("stopped run, then Play again");
        asked.clear();
        sim.clearLog();
        sim.setReading(etcProtEarth, QStringLiteral("0.25 Ohm")); // fails 60601's 0.2: halt, and stop there
        std::optional<int32_t> firstRun;
        guide.prepare([&](scripted::TestGuide& w) {
            w.context->calibrated = false;
            w.script.push_back({RUN_SHOW_AGAIN, [&](scripted::TestGuide&) {
                                    play();
                                    firstRun = std::exchange(runError, std::nullopt);
                                    sim.setReading(etcProtEarth, QStringLiteral("0.12 Ohm"));
                                }});
            w.script.push_back({RUN_NEXT, [this](scripted::TestGuide&) { play(); }});
        });
        const Ptr<ITestElement> g = group({400});
        perform(g, {zeroTheLead, haltOnFail(3)});
        EXPECT_EQ(firstRun, plugerr::Abort);
        ASSERT_FALSE(runError) << std::hex << *runError;
        EXPECT_EQ(asked, (QStringList {"FCalibrate", "FHaltOnFail"}));
        EXPECT_EQ(sim.commands().count(QStringLiteral("zero")), 1);
        ASSERT_EQ(keys(child(g, 400)), QStringList {"::ST1"});
        EXPECT_NEAR(result(child(g, 400))->Item(1)->value().toDouble(), 0.12, 1e-6);
    }
}

// A run that cannot go on says why in the results, not as the operator's stop: a combination of
// options the runner refuses leaves the group incomplete with the refusal's words; a test of
// applied parts on a device without any is not applicable, and says so.
TEST_F(ElementRun, ARunThatCannotGoOnSaysWhyInItsResults)
{
    // A device with a CF cable of three leads: the window's working setup.
    const Ptr<CModuleSetup> cable = com::make<CModuleSetup>();
    {
        const Ptr<CModule> m = com::make<CModule>();
        m->setClassID(MModuleUtils::ModuleClassCode(QStringLiteral("CF")));
        m->setLeads(3);
        m->setFirstLead(1);
        cable->Add(m, 0);
    }
    struct Case {
        const char* name;
        int32_t testId;
        bool totalLeakage;
        Ptr<CModuleSetup> device;
        std::optional<int32_t> runError;
        int32_t testStatus;
        int32_t outcome; // of the test's result
        QString cause;
    };
    const Case cases[] = {
        {"patient auxiliary current with total leakage", 1510, true, cable, plugerr::Abort, RESULT_NOT_PERFORMED, resoutcome::Incomplete,
            QStringLiteral("Measure total leakage")},
        {"patient leakage without applied parts", 1310, false, com::make<CModuleSetup>(), std::nullopt, RESULT_NOT_APPLICABLE,
            resoutcome::NotApplicable, QStringLiteral("The device has no applied part that this test measures.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runError.reset();
        messages.clear();
        sim.clearLog();
        guide.prepare([this, &c](scripted::TestGuide& w) {
            w.context->modules = c.device;
            w.context->calibrated = leadZeroed;
            w.script.push_back({RUN_NEXT, [this](scripted::TestGuide&) { play(); }});
        });
        const Ptr<ITestElement> g = group({c.testId});
        g->Configuration().query<CConfigTestGroup>()->Test()->TotalLeakage = c.totalLeakage;
        perform(g);
        EXPECT_EQ(runError, c.runError);
        const Ptr<ITestElement> test = child(g, c.testId);
        ASSERT_TRUE(test->Result());
        EXPECT_EQ(test->Result()->Status(), c.testStatus);
        EXPECT_EQ(keys(test), QStringList {}) << "nothing was measured";
        // The cause stands in the result nearest to where the run ended.
        const Ptr<IResultOutcome> own = test->Result().query<IResultOutcome>();
        const Ptr<IResultOutcome> group = g->Result().query<IResultOutcome>();
        const Ptr<IResultOutcome> told = own->Outcome() != resoutcome::Complete ? own : group;
        EXPECT_EQ(told->Outcome(), c.outcome);
        EXPECT_TRUE(told->OutcomeText().contains(c.cause)) << told->OutcomeText().toStdString();
        EXPECT_FALSE(sim.commands().contains(QStringLiteral("mread"))) << sim.commands().join(' ').toStdString();
    }
}

// The ECG test is judged by the operator: pass and fail set value and status; a repeat asks again.
TEST_F(ElementRun, TheEcgVerdictIsTheOperators)
{
    struct Case {
        const char* name;
        std::deque<Answer> answers;
        int value;
        int32_t status;
    };
    const std::vector<Case> cases = {
        {"pass", {ecg(4)}, 1, 1},
        {"fail", {ecg(5)}, 0, 2},
        {"repeat, then pass", {ecg(2), ecg(4)}, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Ptr<ITestElement> g = group({2100});
        perform(g, c.answers);
        const Ptr<CResultData> r = result(child(g, 2100));
        ASSERT_EQ(r->Count(), 1);
        EXPECT_EQ(r->Item(1)->valueType(), MEASUREMENT_VALUE_VERDICT) << "a verdict";
        EXPECT_EQ(r->Item(1)->value().toInt(), c.value);
        EXPECT_EQ(r->Item(1)->Status(), c.status);
        EXPECT_FALSE(r->Item(1)->Description().isEmpty()) << "the waveform's name";
        EXPECT_EQ(g->Result()->Status(), c.status);
    }
}

// No verdict on the ECG waveform (automatic answers cannot look at it): the reading is kept, not
// judged, and the test is not passed.
TEST_F(ElementRun, AnEcgWithoutAVerdictIsKeptNotJudged)
{
    const Ptr<ITestElement> test = create(2100);
    made << test;
    perform(test, {ecg(0)});
    ASSERT_FALSE(runError) << std::hex << *runError << " " << messages.join(" / ").toStdString();
    const Ptr<CResultData> r = result(test);
    ASSERT_TRUE(r);
    ASSERT_EQ(r->Count(), 1);
    EXPECT_EQ(r->Item(1)->Status(), RESULT_NOT_PERFORMED);
    EXPECT_FALSE(r->Item(1)->Description().isEmpty()) << "the waveform's name";
    EXPECT_NE(r->Status(), RESULT_PASSED);
    EXPECT_EQ(asked, QStringList {QStringLiteral("FECGResult")}) << "asked once";
}

// A single test run without its test-guide window, or without an instrument session, is refused
// with an error instead of a crash; nothing reaches the analyzer.
TEST_F(ElementRun, ASingleTestRunWithoutItsWindowOrSessionIsRefused)
{
    const Ptr<ITestElement> test = create(1010);
    made << test;
    for (const bool window : {false, true}) {
        SCOPED_TRACE(window ? "no session" : "no window");
        if (window) MGlobalTestGuide::OpenTestGuide(test, run);
        ASSERT_EQ(bool(MGlobalTestGuide::GetTestGuide()), window);
        ASSERT_FALSE(MGlobalVTI::GetVti());
        const auto e = testsupport::raised([&] { test.query<IAutoTest>()->RunTest(com::make<CAutoRunSetup>()); });
        ASSERT_TRUE(e);
        EXPECT_EQ(e->number(), com::vberr::ObjectNotSet);
    }
    MGlobalTestGuide::CloseTestGuide();
    EXPECT_TRUE(sim.commands().isEmpty()) << sim.commands().join(' ').toStdString();
}

// An over-range reading is stored, judged and shown as the over-range value with the flag "O".
TEST_F(ElementRun, AnOverRangeReadingIsStoredAsTheOverRangeValue)
{
    sim.setReading(19, QStringLiteral("3 uA|!21")); // the leakage stream overflows
    const Ptr<ITestElement> g = group({1830}, false);
    perform(g);
    ASSERT_FALSE(runError) << std::hex << *runError << " " << messages.join(" / ").toStdString();
    const Ptr<CResultData> r = result(child(g, 1830));
    ASSERT_TRUE(r) << messages.join(" / ").toStdString() << " | " << instrumentPrompts.join(" ").toStdString() << " | "
                   << sim.commands().join(" ").toStdString();
    ASSERT_EQ(r->Count(), 1);
    EXPECT_EQ(r->Item(1)->Flags(), QStringLiteral("O"));
    EXPECT_EQ(r->Item(1)->Value().toDouble(), 99999.0);
    EXPECT_EQ(r->Item(1)->Status(), RESULT_FAILED) << "above the limit of 100 uA";
    EXPECT_EQ(r->Item(1)->FailedStandard(), k62353);
}

// The window the element opened is closed on every way out, and CountTestSteps counts nothing
// for single tests.
TEST_F(ElementRun, TheWindowIsClosedOnEveryWayOut)
{
    // A failing Initialize: the error passes on, no window stays behind.
    guide.prepare([](scripted::TestGuide& w) { w.failInitialize = true; });
    const Ptr<ITestElement> g = group({1010});
    EXPECT_ANY_THROW(g->Perform(run));
    EXPECT_EQ(MGlobalTestGuide::GetTestGuide(), nullptr);

    // A run that raises inside the window's Perform.
    guide.prepare([](scripted::TestGuide& w) {
        w.script.push_back(
            {RUN_NEXT, [](scripted::TestGuide&) { com::raise(com::E_FAIL, QStringLiteral("Play"), QStringLiteral("boom")); }});
    });
    EXPECT_ANY_THROW(g->Perform(run));
    EXPECT_EQ(MGlobalTestGuide::GetTestGuide(), nullptr);
    EXPECT_TRUE(guide.window()->unloaded);

    // A single test performed on its own opens and closes its window too.
    guide.prepare([](scripted::TestGuide& w) { w.script.push_back({RUN_SKIPPED, {}}); });
    const Ptr<ITestElement> single = child(g, 1010);
    single->Perform(run);
    EXPECT_EQ(MGlobalTestGuide::GetTestGuide(), nullptr);
    EXPECT_TRUE(guide.window()->unloaded);
    EXPECT_EQ(run->RunState(), RUN_SKIPPED);
    EXPECT_FALSE(single->Result()) << "skipped: the result is dropped";

    EXPECT_EQ(MModuleUtils::CountTestSteps(single), 0);
}

// Elements with their results saved into a host document load in a host program of their own and
// print the same report; a damaged result ends in its error number and no report.
TEST_F(ElementRun, SavedResultsLoadInAFreshProcessAndPrintTheSameReport)
{
    sim.setReading(etcProtEarth, QStringLiteral("0.25 Ohm")); // fails IEC 60601 only
    sim.setReading(19, QStringLiteral("3 uA|!21")); // the leakage stream overflows
    const Ptr<ITestElement> g = group({400, 1010, 1830}, false);
    perform(g);
    ASSERT_EQ(keys(child(g, 1830)), QStringList {"::ST"});

    testsupport::TempDir dir;
    const QString saved = dir.file(QStringLiteral("saved.xml"));
    QString expected;
    {
        CSequenceDocument doc([this](const QString&) { return plugIn.query<IPlugIn>(); });
        doc.addElement(g);
        made.removeAll(g); // the document ends it
        for (const Ptr<IStandard>& s : run->Standards()->NewEnum()) doc.standards()->Add(s);
        doc.save(saved, true);
        const Ptr<CReport> report = com::make<CReport>();
        SequenceReport::print(doc, *report);
        expected = report->toHtml();
    }
    // The overflowing leakage reads "OL", never the number the plug-in stores for it.
    for (const char* text :
        {"Protective earth resistance", "Protective earth point 1", ">0.25<", ">550.0<", ">OL<", "Direct equipment leakage, class II"})
        EXPECT_TRUE(expected.contains(QString::fromUtf8(text))) << text;
    EXPECT_FALSE(expected.contains(QStringLiteral("99999")));

    // The host program in a process of its own, on a registry that has never seen the plug-in.
    const testsupport::HostProgram program(dir);
    const auto host = [&](const QStringList& args, QString* err) {
        const testsupport::HostRun r = program.run(args);
        *err = r.err;
        return r.code;
    };
    QString err;
    const QString html = dir.file(QStringLiteral("report.html"));
    const QString pdf = dir.file(QStringLiteral("report.pdf"));
    ASSERT_EQ(host({"report", saved, "--html", html, "--pdf", pdf}, &err), 0) << err.toStdString();
    QFile f(html);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), expected);
    EXPECT_GT(QFileInfo(pdf).size(), 1000);

    // Damaged copies of the document.
    QFile in(saved);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(in.readAll());
    struct Damage {
        const char* name;
        std::function<QString(QString)> change;
        QString number;
    };
    const std::vector<Damage> damages = {
        {"status not a number",
            [](QString t) {
                return t.replace(t.indexOf(QStringLiteral("<Status>2</Status>")), 18, QStringLiteral("<Status>bad</Status>"));
            },
            QStringLiteral("(13)")},
        {"one key twice",
            [](QString t) {
                const qsizetype at = t.lastIndexOf(QStringLiteral("<Measurement"), t.indexOf(QStringLiteral("Key=\"::ST\">")));
                const qsizetype end = t.indexOf(QStringLiteral("</Measurement>"), at) + 14;
                return t.insert(end, t.mid(at, end - at));
            },
            QStringLiteral("(457)")},
        {"torn", [](QString t) { return t.left(t.size() / 2); }, QString()},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.name);
        const QString damaged = dir.file(QStringLiteral("damaged.xml"));
        const QString changed = d.change(text);
        ASSERT_NE(changed, text);
        QFile out(damaged);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(changed.toUtf8());
        out.close();
        const QString none = dir.file(QStringLiteral("none.html"));
        EXPECT_EQ(host({"report", damaged, "--html", none}, &err), 1) << err.toStdString();
        if (!d.number.isEmpty()) {
            EXPECT_TRUE(err.contains(d.number)) << err.toStdString();
        }
        EXPECT_FALSE(QFile::exists(none)) << "no report from a document that did not load";
    }
}

// The result list, the ECG grid and the comment pane after a run with passed, failed and
// over-range readings, with the host's own language service; pictures to look at.
TEST_F(ElementRun, ResultViewsAfterARunWithPassedFailedAndOverRangeReadings)
{
    sim.setReading(etcProtEarth, QStringLiteral("0.25 Ohm")); // fails IEC 60601's 0.2
    sim.setReading(19, QStringLiteral("3 uA|!21")); // the leakage stream overflows
    const Ptr<ITestElement> g = group({400, 1010, 1110, 1830, 2100}, false);
    perform(g, {ecg(4)});
    ASSERT_FALSE(runError) << messages.join(" / ").toStdString();

    XResultView view;
    view.Initialize(com::make<CModuleSetup>());
    view.SelectStandard(kPlugIn, k60601);
    view.ShowResults(g, run);
    const ResultListModel* model = view.model();
    const auto row = [&](int32_t testId) { return model->row(model->find(QStringLiteral("::%1").arg(child(g, testId)->ID()))); };
    EXPECT_EQ(row(400).color, 255) << "failed under the shown standard";
    EXPECT_EQ(row(400).cells[ResultListModel::VAL], QStringLiteral("0.25  Ω"));
    EXPECT_EQ(row(1010).color, 0);
    EXPECT_EQ(row(1110).color, 0);
    EXPECT_TRUE(row(1830).cells[ResultListModel::VAL].startsWith(QStringLiteral("OL")))
        << row(1830).cells[ResultListModel::VAL].toStdString();
    view.resize(760, 260);
    view.show();
    EXPECT_TRUE(testsupport::keepPicture(&view, QStringLiteral("run-result-list")));

    XResultECG grid;
    grid.resize(340, 60);
    grid.ShowTestResult(child(g, 2100)->Result());
    EXPECT_TRUE(grid.passTicked());
    EXPECT_FALSE(grid.failTicked());
    grid.show();
    EXPECT_TRUE(testsupport::keepPicture(&grid, QStringLiteral("run-ecg-grid")));

    const Ptr<IResultData> pe = child(g, 400)->Result();
    pe->setComment(QStringLiteral("Second earth point on the rear panel."));
    const Ptr<XDetailedResult> pane = com::make<XDetailedResult>();
    pane->Initialize(com::toVariant(pe.query<com::IUnknown>()));
    EXPECT_EQ(pane->widget()->title()->text(), QStringLiteral("Comment")) << "the title's language id is translated";
    pane->widget()->resize(320, 120);
    pane->widget()->show();
    EXPECT_TRUE(testsupport::keepPicture(pane->widget(), QStringLiteral("run-comment-pane")));

    // The result's own dialog: its module setup view with the comment.
    com::ClassRegistry::registerServer(QStringLiteral(QUORIN_PLUGIN_LIB));
    const Ptr<IDialog> dialog = pe->CreateDialog();
    ASSERT_TRUE(dialog);
    dialog->Widget()->resize(560, 440);
    dialog->Widget()->show();
    EXPECT_TRUE(testsupport::keepPicture(dialog->Widget(), QStringLiteral("run-result-dialog")));
    dialog->Unload();
    com::ClassRegistry::unregisterServer(QStringLiteral(QUORIN_PLUGIN_LIB));
}

} // namespace
