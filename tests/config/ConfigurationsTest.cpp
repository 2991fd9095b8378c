/*
 * Tests how the group, ECG and resistance configurations load from XML, save, clone, open their
 * dialogs, print report rows and report failures. Stored files or short XML texts are loaded into
 * a configuration, and its state is compared field by field or as one summary line. Saved elements
 * are turned into text and parsed again, so a round trip covers the written XML and not just live
 * objects. Failures are checked twice: by the error number that leaves the call and by what the
 * fake host recorded. Those recordings last for a whole test, so they are cleared before a step
 * that counts them.
 */
#include "ConfigFixtures.h"

#include "TestSupport.h"
#include "hostapi/IDialog.h"
#include "hostapi/ITestGuideSettings.h"
#include "hostapi/IXmlFile.h"
#include "quorinORV480/config/CConfigECG.h"
#include "quorinORV480/config/CConfigResistance.h"
#include "quorinORV480/config/CConfigTestGroup.h"
#include "quorinORV480/config/CModule.h"
#include "quorinORV480/config/CModuleFilter.h"
#include "quorinORV480/config/CModuleFilterItem.h"
#include "quorinORV480/config/ConfigErrors.h"

#include <QDir>
#include <QWidget>
#include <gtest/gtest.h>

using namespace cfgfix;

namespace {

// Loading from disk goes through the document's second interface, IXmlFile, while the root is read
// through IXmlDocument. The name is relative to the config folder of the test data.
Ptr<IXmlElement> loadFile(const QString& name)
{
    const Ptr<IXmlDocument> doc = newDocument();
    doc.as<IXmlFile>()->Load(QDir(testsupport::dataDir()).filePath(QStringLiteral("config/") + name));
    return doc->DocumentElement();
}

// What a group configuration holds, in one line.
QString summaryOf(const Ptr<CConfigTestGroup>& g)
{
    const Ptr<CCfgButtonOptions> b = g->Buttons();
    const Ptr<CCfgModuleOptions> m = g->Modules();
    const Ptr<CCfgTestOptions> t = g->Test();
    QStringList filter;
    for (int32_t i = 1; i <= m->Filter->Count(); ++i) filter << m->Filter->Item(i)->Name() + QLatin1Char('=') + m->Filter->Item(i)->Value();
    // Flags print as 0 or 1, so "Run=0111/1/1/2" reads Optimized off, the next three flags on,
    // MeasType 1, TestVoltage 1 and AppliedParts 2. A missing module setup shows as -1, which
    // keeps it apart from an empty one with 0. The filter text is the last argument of its piece,
    // so a percent sign in a filter value cannot be taken for a marker. The last marker of the
    // middle piece carries two flags, StopBeforeNewPC and then StopAfterNewPC.
    return QStringLiteral("VF=%1 Btn=%2%3%4 Mod=%5%6%7%8 filter=[%9] ")
               .arg(g->ValueFilter())
               .arg(b->EnableSkip)
               .arg(b->EnableNa)
               .arg(b->EnableStep)
               .arg(m->TestSeparately)
               .arg(m->ExpandGroups)
               .arg(m->StopAtNew)
               .arg(m->OverridePatientLead())
               .arg(filter.join(QLatin1Char(',')))
        + QStringLiteral("modules=%1 Run=%2%3%4%5/%6/%7/%8 Stop=%9")
              .arg(m->ModuleSeup() ? m->ModuleSeup()->Count() : -1)
              .arg(t->Optimized)
              .arg(t->HaltOnTestFailure)
              .arg(t->MultiplePeTests)
              .arg(t->TotalLeakage)
              .arg(t->MeasType)
              .arg(t->TestVoltage)
              .arg(t->AppliedParts)
              .arg(QString::number(t->StopBeforeNewPC) + QString::number(t->StopAfterNewPC))
        + QStringLiteral(" Delay=%1/%2/%3 Dur=%4 MAP=%5/%6/%7 PL=%8 Off=%9")
              .arg(t->DelayTimePowerOn)
              .arg(t->DelayTimePowerOff)
              .arg(t->PolaritySwitchingDelay)
              .arg(t->Duration)
              .arg(t->MAPVoltage)
              .arg(t->MAPPolarity)
              .arg(t->MAPCurrent)
              .arg(t->PLConfiguration)
              .arg(t->PowerOFFScreen);
}

class Configurations : public ::testing::Test {
protected:
    modfix::ScopedHostFakes fakes;
    ScopedConfigPlugIn plugIn;

    void SetUp() override { plugIn->polarityDelay = 2; }
};

// Stored group configurations, complete, damaged and odd, and what each loads as.
struct GroupFileCase {
    // Name within the config folder, also used as the trace text of a failing case.
    const char* file;
    int32_t error; // the number that reaches the host, 0 for none
    int32_t hostKind; // the kind of the last RaiseHostError (0: it goes to RaiseErrObject)
    // The expected summaryOf result after the load, also when the load ended with an error.
    const char* summary;
};

// A load is not undone when it fails: what was read before the break stays, and the rest keeps its
// initial values. The summary is therefore compared in every case, whether or not an error is
// expected.
TEST_F(Configurations, GroupFilesLoadAsStoredOrStopWhereTheyBreak)
{
    const QString fresh = summaryOf(com::make<CConfigTestGroup>());
    const GroupFileCase cases[] = {
        {"group-stored.xml", 0, 0,
            "VF=1 Btn=101 Mod=1010 filter=[Type=ECG] modules=1 Run=0111/1/1/2 Stop=10 Delay=4/1/6 Dur=30 MAP=1/0/2 PL=1 Off=1"},
        {"group-out-of-range.xml", 0, 0,
            "VF=0 Btn=000 Mod=0001 filter=[] modules=0 Run=0000/17/2/4 Stop=00 Delay=4464/0/1 Dur=60 MAP=0/0/-4 PL=0 Off=0"},
        // EnableBtn and ValueFilter were read before the broken TestOptions; ModuleOptions after it never is.
        {"group-missing-run.xml", com::vberr::ObjectNotSet, 0,
            "VF=2 Btn=000 Mod=0001 filter=[] modules=0 Run=1100/0/0/0 Stop=00 Delay=2/0/2 Dur=2 MAP=0/0/0 PL=0 Off=0"},
        {"group-other-wrapper.xml", 0, 0,
            "VF=2 Btn=110 Mod=0001 filter=[] modules=0 Run=1100/0/0/0 Stop=00 Delay=2/0/2 Dur=2 MAP=0/0/0 PL=0 Off=0"},
        {"group-bad-module-setup.xml", cfgerr::WrongElement, 1,
            "VF=0 Btn=000 Mod=1001 filter=[] modules=0 Run=1100/0/0/0 Stop=00 Delay=2/0/2 Dur=2 MAP=0/0/0 PL=0 Off=0"},
    };
    for (const GroupFileCase& c : cases) {
        SCOPED_TRACE(c.file);
        // Both recorders are shared by all cases of the loop, so the calls of the previous case
        // would spoil the checks for emptiness and for exactly one call.
        fakes.errors().hostErrors.clear();
        fakes.errors().errObjects.clear();
        auto g = com::make<CConfigTestGroup>();
        // A value of 1 before the load makes a change visible: the cases that expect VF=0 or VF=2
        // fail if the load leaves the filter as it was.
        g->setValueFilter(1);
        const Ptr<IXmlElement> element = loadFile(QString::fromLatin1(c.file));
        // The error is caught and turned into its number, with 0 for success, so the partly loaded
        // group can still be examined afterwards.
        EXPECT_EQ(errorOf([&] { g->Load(element, {}); }), c.error);
        EXPECT_EQ(summaryOf(g), QString::fromLatin1(c.summary));
        if (c.error == 0) {
            EXPECT_TRUE(fakes.errors().hostErrors.empty());
            EXPECT_TRUE(fakes.errors().errObjects.empty());
        } else if (c.hostKind) {
            // An error with a known source may be raised at several levels on its way up, so only
            // the last call is checked. By then it carries the plug-in ID, while number and source
            // are still those of the object that found the fault.
            ASSERT_FALSE(fakes.errors().hostErrors.empty());
            const modfix::HostErrorCall& last = fakes.errors().hostErrors.back();
            EXPECT_EQ(last.plugInId, QStringLiteral("ORV480"));
            EXPECT_EQ(last.number, c.error);
            EXPECT_EQ(last.source, QStringLiteral("CModuleSetup")) << "the source of the error is kept";
            EXPECT_EQ(last.kind, c.hostKind);
            EXPECT_TRUE(fakes.errors().errObjects.empty());
        } else {
            // Here the group itself is the source, and the error object is handed over exactly
            // once, without a RaiseHostError call deciding the outcome.
            ASSERT_EQ(fakes.errors().errObjects.size(), 1u);
            EXPECT_EQ(fakes.errors().errObjects.front().source, QStringLiteral("CConfigTestGroup"));
            EXPECT_EQ(fakes.errors().errObjects.front().error.number(), c.error);
        }
    }
    EXPECT_NE(fresh, QString());
}

// The round trip goes through text: the saved element is serialized, parsed into a new document
// and loaded into a second group. Comparing summaries then covers buttons, module options, filter
// and test options at once.
TEST_F(Configurations, GroupSavesItsWrapperAndLoadsItBack)
{
    auto g = com::make<CConfigTestGroup>();
    g->Load(loadFile(QStringLiteral("group-stored.xml")), {});
    const QString stored = summaryOf(g);

    const Ptr<IXmlElement> saved = g->Save(newDocument());
    EXPECT_EQ(saved->TagName(), QStringLiteral("PlugInData"));
    EXPECT_EQ(saved->GetAttribute(QStringLiteral("PlugIn")), QStringLiteral("ORV480"));
    // The order of the children is part of the check, because childNames lists them as they stand
    // in the element.
    EXPECT_EQ(childNames(saved), QStringLiteral("ValueFilter,EnableBtn,ModuleOptions,TestOptions"));
    EXPECT_EQ(saved->SelectElement(QStringLiteral("ValueFilter"))->Text(), QStringLiteral("Max"));

    auto back = com::make<CConfigTestGroup>();
    back->Load(parse(xmlOf(saved)), {});
    EXPECT_EQ(summaryOf(back), stored);

    // A filter of 1 was written as "Max" above. The remaining values show that 2 becomes "Min" and
    // that numbers outside the known ones, here 5 and -1, are written as "None" instead of failing
    // the save.
    for (const auto& [value, text] : std::vector<std::pair<int32_t, QString>> {{0, "None"}, {2, "Min"}, {5, "None"}, {-1, "None"}}) {
        g->setValueFilter(value);
        EXPECT_EQ(g->Save(newDocument())->SelectElement(QStringLiteral("ValueFilter"))->Text(), text) << value;
    }
}

// Setting an owner changes the test options at once: test ID 100 leaves Optimized on, 1000 turns
// it off. The rule runs in setOwner only, so a later load can store the opposite value.
TEST_F(Configurations, GroupOwnerDecidesOptimizationOnlyWhenSet)
{
    auto g100 = com::make<CConfigTestGroup>();
    g100->setOwner(TestElement::make(100));
    EXPECT_TRUE(g100->Test()->Optimized);
    auto g1000 = com::make<CConfigTestGroup>();
    const Ptr<TestElement> owner = TestElement::make(1000);
    g1000->setOwner(owner);
    EXPECT_FALSE(g1000->Test()->Optimized);
    EXPECT_EQ(g1000->Owner().get(), static_cast<ITestElement*>(owner.get()));
    // The stored True contradicts what owner 1000 had set, so the two possible results differ and
    // the check can tell which one won.
    g1000->Load(parse(QStringLiteral("<PlugInData><TestOptions><Run Opt=\"True\"/><StopOnPC/><Delay/></TestOptions></PlugInData>")), {});
    EXPECT_TRUE(g1000->Test()->Optimized) << "the owner rule is not applied again on load";
    EXPECT_EQ(g1000->Owner().get(), static_cast<ITestElement*>(owner.get())) << "the owner stays";
    g1000->setOwner(nullptr);
}

// The clone is compared with its source first and changed afterwards, because the summaries are
// only equal before the edits. The owner is the one thing that is not carried over.
TEST_F(Configurations, GroupCloneSharesNothingAndHasNoOwner)
{
    auto g = com::make<CConfigTestGroup>();
    g->Load(loadFile(QStringLiteral("group-stored.xml")), {});
    g->setOwner(TestElement::make(1300));
    const Ptr<IConfigData> c = g->Clone();
    // Clone returns the general interface, and the query for the concrete class gives null if the
    // copy is of another kind. The assertion stops the test before such a null is used.
    const Ptr<CConfigTestGroup> clone = c.query<CConfigTestGroup>();
    ASSERT_TRUE(clone);
    EXPECT_FALSE(clone->Owner());
    EXPECT_EQ(summaryOf(clone), summaryOf(g));
    EXPECT_NE(clone->Test().get(), g->Test().get());
    EXPECT_NE(clone->Modules()->ModuleSeup().get(), g->Modules()->ModuleSeup().get());
    // One plain flag and one list are changed in the clone. The stored group had EnableSkip on and
    // one filter entry, and both must still be so in the source, which a shared sub-object would
    // break.
    clone->Buttons()->EnableSkip = false;
    clone->Modules()->Filter->Add(QStringLiteral("X"), QStringLiteral("1"));
    EXPECT_TRUE(g->Buttons()->EnableSkip);
    EXPECT_EQ(g->Modules()->Filter->Count(), 1);
    EXPECT_TRUE(g->HasDialog());
    g->setOwner(nullptr);
}

// A document that returns no element for one name makes exactly one step of the save fail. The
// object that asked for the element raises the error first, and the group then passes it on to the
// host.
TEST_F(Configurations, SaveFailuresReachTheHostAsElementNotCreated)
{
    struct Case {
        const char* refused;
        // The object whose own element could not be created. It stays the source in both recorded
        // calls.
        const char* firstSource;
        // In these cases 3 is recorded when the group's own wrapper fails and 2 when one of its
        // option objects fails.
        int32_t firstKind;
    };
    const Case cases[]
        = {{"PlugInData", "CConfigTestGroup", 3}, {"EnableBtn", "CCfgButtonOptions", 2}, {"ModuleOptions", "CCfgModuleOptions", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refused);
        fakes.errors().hostErrors.clear();
        auto g = com::make<CConfigTestGroup>();
        EXPECT_EQ(errorOf([&] { g->Save(com::make<RefusingDocument>(QStringList {QString::fromLatin1(c.refused)})); }),
            cfgerr::ElementNotCreated);
        // The first call comes from the place of the failure, the second from the top of the save
        // with kind 1 and the plug-in ID. For a refused "EnableBtn" that gives CCfgButtonOptions
        // with kind 2, then CCfgButtonOptions with kind 1.
        ASSERT_EQ(fakes.errors().hostErrors.size(), 2u);
        EXPECT_EQ(fakes.errors().hostErrors[0].source, QString::fromLatin1(c.firstSource));
        EXPECT_EQ(fakes.errors().hostErrors[0].kind, c.firstKind);
        EXPECT_EQ(fakes.errors().hostErrors[1].plugInId, QStringLiteral("ORV480"));
        EXPECT_EQ(fakes.errors().hostErrors[1].source, QString::fromLatin1(c.firstSource));
        EXPECT_EQ(fakes.errors().hostErrors[1].kind, 1);
    }
    // The test options make no test of their own: the failure passes on as another error.
    fakes.errors().errObjects.clear();
    // Refusing "Run" hits an element inside the test options, so the error number is ObjectNotSet
    // instead of ElementNotCreated, and it arrives as an error object with the group as source.
    auto g = com::make<CConfigTestGroup>();
    EXPECT_EQ(errorOf([&] { g->Save(com::make<RefusingDocument>(QStringList {QStringLiteral("Run")})); }), com::vberr::ObjectNotSet);
    ASSERT_EQ(fakes.errors().errObjects.size(), 1u);
    EXPECT_EQ(fakes.errors().errObjects[0].source, QStringLiteral("CConfigTestGroup"));
}

TEST_F(Configurations, EachConfigurationGivesItsOwnDialog)
{
    // The name is copied before Unload, while the widget can still be asked. A missing dialog or
    // widget gives an empty name, so the comparison fails instead of the test crashing.
    const auto dialogOf = [](const Ptr<IConfigData>& config) {
        const Ptr<IDialog> dialog = config->CreateDialog();
        const QString name = dialog && dialog->Widget() ? dialog->Widget()->objectName() : QString();
        if (dialog) dialog->Unload();
        return name;
    };
    EXPECT_EQ(dialogOf(com::make<CConfigTestGroup>()), QStringLiteral("FConfigTestGroup"));
    EXPECT_EQ(dialogOf(com::make<CConfigECG>()), QStringLiteral("FConfigECG"));
    EXPECT_EQ(dialogOf(com::make<CConfigResistance>()), QStringLiteral("FConfigResistance"));
}

// Walks one ECG configuration through its initial values, a stored file, a round trip and two
// partial loads. The partial loads reuse an object that already holds other values, which is what
// shows that a load starts from the initial state.
TEST_F(Configurations, EcgSavesOptionsThenTheTestGuideSettings)
{
    auto ecg = com::make<CConfigECG>();
    ASSERT_TRUE(ecg->TestGuideConfig());
    const Ptr<IXmlElement> saved = ecg->Save(newDocument());
    EXPECT_EQ(childNames(saved), QStringLiteral("ECGOptions,TestGuideSettings"));
    EXPECT_EQ(saved->GetAttribute(QStringLiteral("PlugIn")), QStringLiteral("ORV480"));
    EXPECT_EQ(attributesOf(saved->SelectElement(QStringLiteral("ECGOptions")), {"WaveType", "Duration", "Indefinite"}),
        QStringLiteral("WaveType=\"0\" Duration=\"10\" Indefinite=\"False\""));

    // The stored values differ from the initial ones saved above, for example a duration of 45
    // against 10, so a load that did nothing would be noticed.
    ecg->Load(loadFile(QStringLiteral("ecg-stored.xml")), {});
    EXPECT_EQ(ecg->Options()->WaveformType, 9);
    EXPECT_EQ(ecg->Options()->Duration, 45);
    EXPECT_TRUE(ecg->Options()->Indefinite);
    EXPECT_FALSE(ecg->TestGuideConfig()->ShowInstruction());
    EXPECT_TRUE(ecg->TestGuideConfig()->AutoContinue());
    EXPECT_EQ(ecg->TestGuideConfig()->ContinueDelay(), 12);
    EXPECT_EQ(ecg->TestGuideConfig()->Instruction(), QStringLiteral("Connect the ECG leads to the simulator inputs."));

    auto back = com::make<CConfigECG>();
    back->Load(parse(xmlOf(ecg->Save(newDocument()))), {});
    EXPECT_EQ(back->Options()->Duration, 45);
    EXPECT_EQ(back->TestGuideConfig()->Instruction(), ecg->TestGuideConfig()->Instruction());
    EXPECT_EQ(back->TestGuideConfig()->ContinueDelay(), 12);

    // Only ECGOptions: fresh test-guide settings; only TestGuideSettings: initial ECG options.
    back->Load(parse(QStringLiteral("<PlugInData><ECGOptions WaveType=\"3\" Duration=\"20\"/></PlugInData>")), {});
    EXPECT_EQ(back->Options()->WaveformType, 3);
    // The object still held the stored instruction from the round trip. An empty text shows that a
    // load without TestGuideSettings replaces the old settings instead of keeping them.
    EXPECT_TRUE(back->TestGuideConfig()->Instruction().isEmpty());
    EXPECT_TRUE(back->TestGuideConfig()->ShowInstruction());
    back->Load(parse(QStringLiteral("<PlugInData><TestGuideSettings AutoContinue=\"True\"/></PlugInData>")), {});
    // The previous load had left duration 20 and wave type 3. Without ECGOptions both return to
    // their initial 10 and 0.
    EXPECT_EQ(back->Options()->Duration, 10);
    EXPECT_EQ(back->Options()->WaveformType, 0);
    EXPECT_TRUE(back->TestGuideConfig()->AutoContinue());
}

// Both parts are changed in the clone, the test-guide settings through a setter and the options
// directly, and neither change may reach the source. As with the group, the clone starts without
// an owner.
TEST_F(Configurations, EcgCloneHasItsOwnTestGuideSettings)
{
    auto ecg = com::make<CConfigECG>();
    ecg->Load(loadFile(QStringLiteral("ecg-stored.xml")), {});
    ecg->setOwner(TestElement::make(2100));
    const Ptr<CConfigECG> clone = ecg->Clone().query<CConfigECG>();
    ASSERT_TRUE(clone);
    EXPECT_FALSE(clone->Owner());
    EXPECT_NE(clone->TestGuideConfig().get(), ecg->TestGuideConfig().get());
    EXPECT_EQ(clone->TestGuideConfig()->ContinueDelay(), 12);
    clone->TestGuideConfig()->setInstruction(QStringLiteral("changed"));
    clone->Options()->Duration = 5;
    EXPECT_NE(ecg->TestGuideConfig()->Instruction(), QStringLiteral("changed"));
    EXPECT_EQ(ecg->Options()->Duration, 45);
    ecg->setOwner(nullptr);
}

TEST_F(Configurations, EcgLoadErrorsReachTheHostWithWhatWasReadKept)
{
    auto ecg = com::make<CConfigECG>();
    // The settings object clamps what it reads; a number too large for the options ends the load.
    ecg->Load(
        parse(QStringLiteral("<PlugInData><ECGOptions Duration=\"7\"/><TestGuideSettings ContinueDelay=\"9999\"/></PlugInData>")), {});
    // The two parts treat large numbers differently: a delay of 9999 is cut to 600 and the load
    // succeeds, whereas a wave type of 1e12 further down stops it.
    EXPECT_EQ(ecg->TestGuideConfig()->ContinueDelay(), 600);
    EXPECT_EQ(ecg->Options()->Duration, 7);

    fakes.errors().errObjects.clear();
    // The settings come before the options, so they have been read by the time the wave type
    // fails. The number 1e12 is far beyond a 32-bit integer, whose limit is about 2.1e9, hence the
    // overflow.
    const Ptr<IXmlElement> broken
        = parse(QStringLiteral("<PlugInData><TestGuideSettings AutoContinue=\"True\"/><ECGOptions WaveType=\"1e12\"/></PlugInData>"));
    EXPECT_EQ(errorOf([&] { ecg->Load(broken, {}); }), com::vberr::Overflow);
    ASSERT_EQ(fakes.errors().errObjects.size(), 1u);
    EXPECT_EQ(fakes.errors().errObjects[0].source, QStringLiteral("CConfigECG"));
    EXPECT_TRUE(ecg->TestGuideConfig()->AutoContinue()) << "what was read before stays";
    // The earlier load had set 7. Finding 10 shows that the options return to their initial values
    // before they are read, so a failed load does not bring the old duration back.
    EXPECT_EQ(ecg->Options()->Duration, 10) << "the options were reset";
}

// Covers load, round trip, clone, a partial load and a refused element in one sequence. The second
// object is reused on purpose: it carries switched-off buttons into the partial load.
TEST_F(Configurations, ResistanceLoadsSavesAndClones)
{
    auto r = com::make<CConfigResistance>();
    r->Load(loadFile(QStringLiteral("resistance-stored.xml")), {});
    EXPECT_FALSE(r->Buttons()->EnableSkip);
    EXPECT_TRUE(r->Buttons()->EnableNa);
    EXPECT_EQ(r->Test()->MeasType, 2);
    EXPECT_EQ(r->Test()->ResWires, 1);
    EXPECT_EQ(r->Test()->PECurrent, 1);
    EXPECT_TRUE(r->Test()->mfSkipCal);

    const Ptr<IXmlElement> saved = r->Save(newDocument());
    EXPECT_EQ(childNames(saved), QStringLiteral("EnableBtn,ResOptions"));
    auto back = com::make<CConfigResistance>();
    back->Load(parse(xmlOf(saved)), {});
    EXPECT_EQ(back->Test()->MeasType, 2);
    EXPECT_TRUE(back->Test()->mfSkipCal);
    EXPECT_FALSE(back->Buttons()->EnableStep);

    const Ptr<CConfigResistance> clone = r->Clone().query<CConfigResistance>();
    ASSERT_TRUE(clone);
    // The source loaded a current of 1, so setting 0 in the clone would show up there if both
    // shared their test options.
    clone->Test()->PECurrent = EPECurrent(0);
    EXPECT_EQ(r->Test()->PECurrent, 1);

    // Without EnableBtn the buttons keep their initial values.
    back->Load(parse(QStringLiteral("<PlugInData><ResOptions MeasType=\"1\"/></PlugInData>")), {});
    // EnableStep was off in this object just before, so all three being on proves that the buttons
    // were reset and not merely left alone.
    EXPECT_TRUE(back->Buttons()->EnableSkip && back->Buttons()->EnableNa && back->Buttons()->EnableStep);
    EXPECT_EQ(back->Test()->MeasType, 1);

    fakes.errors().hostErrors.clear();
    EXPECT_EQ(
        errorOf([&] { r->Save(com::make<RefusingDocument>(QStringList {QStringLiteral("ResOptions")})); }), cfgerr::ElementNotCreated);
    // Same pattern as in the group: first the options object that missed its element, then the
    // call with kind 1 at the top of the save.
    ASSERT_EQ(fakes.errors().hostErrors.size(), 2u);
    EXPECT_EQ(fakes.errors().hostErrors[0].source, QStringLiteral("CCfgResistOptions"));
    EXPECT_EQ(fakes.errors().hostErrors[1].kind, 1);
}

// Report rows of the configurations, by owner.
struct ReportCase {
    const char* name;
    // The test ID of the owner element, which decides the rows that may appear.
    int32_t owner;
    // Runs after the owner is set, so its values replace whatever the owner changed in the test
    // options.
    std::function<void(const Ptr<CConfigTestGroup>&)> setUp;
    const char* rows; // the rows handed to PrintTable, "" for no table
};

TEST_F(Configurations, GroupPrintsTheRowsOfItsOwner)
{
    // The returned function copies the three values. It runs later, from the case table, when the
    // parameters of this call no longer exist.
    const auto set = [](bool total, int32_t parts, int32_t voltage) {
        return [=](const Ptr<CConfigTestGroup>& g) {
            g->Test()->TotalLeakage = total;
            g->Test()->AppliedParts = EAppliedParts(parts);
            g->Test()->TestVoltage = ETestVoltage(voltage);
        };
    };
    // The owner chooses the rows and can change the wording of a value. Applied parts of 2 print
    // as "Floating & Earthed" for 1300 but as "open" for 1100. Total leakage is set for 1500 too,
    // yet only 1300, 1400 and 400 show it. For 1000 a voltage of 1 prints 250V and 0 prints 500V.
    const ReportCase cases[] = {
        {"1300 total, both", 1300, set(true, 2, 0), "|      Total Leakage:  Yes;|      Applied Parts:  Floating & Earthed;"},
        {"1400 no total, earthed", 1400, set(false, 1, 0), "|      Total Leakage:  No;|      Applied Parts:  To ground;"},
        {"1500 open", 1500, set(true, 0, 0), "|      Applied Parts:  open;"},
        {"1100 both is open", 1100, set(false, 2, 0), "|      Applied Parts:  open;"},
        {"1200 earthed", 1200, set(false, 1, 0), "|      Applied Parts:  To ground;"},
        {"1000 250 V", 1000, set(false, 0, 1), "|      Test Voltage:  250V;"},
        {"1000 500 V", 1000, set(false, 0, 0), "|      Test Voltage:  500V;"},
        {"400 total", 400, set(true, 0, 0), "|      Total Leakage:  Yes;"},
        {"100 prints nothing", 100, set(true, 2, 1), ""},
        {"900 prints nothing", 900, set(true, 2, 1), ""},
    };
    for (const ReportCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto g = com::make<CConfigTestGroup>();
        g->setOwner(TestElement::make(c.owner));
        c.setUp(g);
        auto report = com::make<modfix::RecordingReport>();
        // The middle column takes what the two margins of 560 leave: 9000 - 2 * 560 = 7880, the
        // width expected in the table format below.
        report->pageWidth = 9000;
        g->PrintReport(report, {});
        // For an owner without rows the whole log must be empty, so not even a style or indent
        // call may be made.
        if (QString::fromUtf8(c.rows).isEmpty()) {
            EXPECT_TRUE(report->log.isEmpty()) << report->log.join(QLatin1Char('\n')).toStdString();
        } else {
            // The log is compared as a whole, which fixes the order too: style, indent and
            // keep-together are set before the table is printed.
            EXPECT_EQ(report->log,
                QStringList({"SetStyle 10", "SetIndent 0", "SetKeepTogether 1",
                    QStringLiteral("PrintTable <+560|<7880!|<+560; / |{\\i\\b Configuration}; / %1 / 0").arg(QString::fromUtf8(c.rows))}));
        }
        g->setOwner(nullptr);
    }
    // Without a report writer or owner nothing happens and nothing fails.
    auto g = com::make<CConfigTestGroup>();
    // Two separate guards: first no writer at all, then a writer but a group without an owner.
    g->PrintReport(nullptr, {});
    auto report = com::make<modfix::RecordingReport>();
    g->PrintReport(report, {});
    EXPECT_TRUE(report->log.isEmpty());
}

TEST_F(Configurations, GroupReportSkipsWhatFails)
{
    auto g = com::make<CConfigTestGroup>();
    g->setOwner(TestElement::make(1300));
    auto report = com::make<modfix::RecordingReport>();
    // The recorder is told to fail on the page width and on the style, two steps that come before
    // the table.
    report->failing = QStringList {QStringLiteral("PageWidth"), QStringLiteral("SetStyle")};
    g->PrintReport(report, {});
    // The table is still printed, only with an empty column format, because the width for it could
    // not be had. "No" is the initial value of total leakage, as nothing was set here.
    ASSERT_EQ(report->tables().size(), 1);
    EXPECT_TRUE(report->tables().front().startsWith(QStringLiteral("PrintTable  / |{\\i\\b Configuration}; / |      Total Leakage:  No;")));
    g->setOwner(nullptr);
}

TEST_F(Configurations, ResistancePrintsTheTestCurrentOnlyForTest400)
{
    // For 400 a current of 1 prints 25 A and 0 prints 200 mA. The owners 700 and 800 get one value
    // each and must leave the log empty.
    for (const auto& [owner, current, row] : std::vector<std::tuple<int32_t, int32_t, QString>> {
             {400, 1, "|      Test Current:  25 A;"}, {400, 0, "|      Test Current:  200 mA;"}, {700, 1, ""}, {800, 0, ""}}) {
        auto r = com::make<CConfigResistance>();
        r->setOwner(TestElement::make(owner));
        r->Test()->PECurrent = EPECurrent(current);
        auto report = com::make<modfix::RecordingReport>();
        r->PrintReport(report, {});
        if (row.isEmpty()) {
            EXPECT_TRUE(report->log.isEmpty()) << owner;
        } else {
            // The page width is left as the recorder has it. A middle column of 8880 corresponds
            // to a width of 10000 by the same sum, 10000 - 2 * 560.
            EXPECT_EQ(report->log,
                QStringList({"SetStyle 10", "SetIndent 0", "SetKeepTogether 1",
                    QStringLiteral("PrintTable <+560|<8880!|<+560; / |{\\i\\b Configuration}; / %1 / 0").arg(row)}));
        }
        r->setOwner(nullptr);
    }
}

} // namespace
