#pragma once

// The multi tests run against the simulated analyzer: a plug-in loaded on the shipped catalogue, a
// scripted test-guide window holding the device's applied parts, an instrument session on the
// simulator's pseudo-terminal, and a recording stand-in through which the sequencer reaches the
// test, so that each reading gets a value of its own and every call is noted.

#include "../common/ScriptedTestGuide.h"
#include "../core/CatalogueFixtures.h"

#include "TestSupport.h"
#include "host/data/CMlcService.h"
#include "host/data/CStandard.h"
#include "host/data/CStandards.h"
#include "host/data/CTestSetup.h"
#include "hostapi/IElementFilter.h"
#include "hostapi/IElementInfo.h"
#include "hostapi/IInfoItem.h"
#include "hostapi/IInfoList.h"
#include "hostapi/ILimit.h"
#include "hostapi/ILimitData.h"
#include "hostapi/ILimitList.h"
#include "hostapi/ILoadContext.h"
#include "hostapi/IStandards.h"
#include "hostapi/ITestContainer.h"
#include "hostapi/IXmlElement.h"
#include "orvsim/Simulator.h"
#include "platform/ClassRegistry.h"
#include "platform/Operator.h"
#include "platform/Registry.h"
#include "platform/SerialPortMap.h"
#include "quorinORV480/base/IAutoTest.h"
#include "quorinORV480/base/MMiscTools.h"
#include "quorinORV480/config/CCfgModuleOptions.h"
#include "quorinORV480/config/CCfgTestOptions.h"
#include "quorinORV480/config/CConfigTestGroup.h"
#include "quorinORV480/config/CModule.h"
#include "quorinORV480/config/CModuleGroup.h"
#include "quorinORV480/config/CModuleSetup.h"
#include "quorinORV480/core/CAutoRunSetup.h"
#include "quorinORV480/core/CTestMulti.h"
#include "quorinORV480/core/MGlobalTestGuide.h"
#include "quorinORV480/core/MGlobalVTI.h"
#include "quorinORV480/core/MModuleUtils.h"
#include "quorinORV480/results/CMeasurement.h"
#include "quorinORV480/results/CResultData.h"
#include "quorinORV480/run/FHaltOnFail.h"
#include "quorinORV480/run/MSequencer.h"
#include "quorinORV480vti/_COrvSafetyTest.h"
#include "quorinORV480vti/_COrvTestOptions.h"
#include "quorinORV480vti/_COrvVti.h"

#include <QDebug>
#include <QRadioButton>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <optional>

namespace multifix {

// A device's applied parts written as "B2 BF3 CF2x3": class, leads, and "xN" for a module group of
// N members. Posts are given in order from RA; each module's code is "M" and its ID.
inline Ptr<CModuleSetup> makeSetup(const QString& text, bool aami = false)
{
    hostobjects::load();
    const Ptr<CModuleSetup> setup = com::make<CModuleSetup>();
    setup->setNomenclature(0);
    int16_t post = 1;
    int32_t nextId = 1;
    static const QRegularExpression part(QStringLiteral("^(B|BF|CF)(\\d+)(?:x(\\d+))?$"));
    for (const QString& token : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const auto m = part.match(token);
        if (!m.hasMatch()) ADD_FAILURE() << "bad part " << token.toStdString();
        const int32_t classId = MModuleUtils::ModuleClassCode(m.captured(1));
        const int16_t leads = int16_t(m.captured(2).toInt());
        const auto plain = [&](int32_t id) {
            const Ptr<CModule> module = com::make<CModule>();
            module->setID(id);
            module->setClassID(classId);
            module->setLeads(leads);
            module->setFirstLead(post);
            const Ptr<IInfoList> info = com::createObject<IInfoList>(CLSID_CInfoList);
            info->Add(QStringLiteral("Type"), QStringLiteral("M%1").arg(id), true);
            module->setModuleInfo(info);
            return module;
        };
        if (m.captured(3).isEmpty()) {
            const int32_t id = nextId++;
            setup->Add(plain(id), id);
        } else {
            const Ptr<CModuleGroup> group = com::make<CModuleGroup>();
            group->setID(nextId++);
            group->setFirstLead(post);
            for (int i = 0; i < m.captured(3).toInt(); ++i) {
                const int32_t id = nextId++;
                group->Add(plain(id), id);
            }
            setup->Add(group, group->ID());
        }
        post = int16_t(post + leads);
    }
    if (aami) setup->setNomenclature(1);
    return setup;
}

// The module (or group member) with that ID.
inline Ptr<CModule> moduleById(const Ptr<CModuleSetup>& setup, int32_t id) { return setup->Item(0, id); }

// The parts of a multi test's measurement key: "::" [group "$"] module "::" class suffix
// ["#" [position "@"] instance] [" (E)" | " (F)"].
struct Key {
    QString text;
    QString modulePart; // "5$6", "6", "C", "BF_TOT"
    int32_t moduleId = 0; // the module (member) named, 0 for class and total rows
    int32_t groupId = 0;
    QString cls; // the class text without the suffix: "B", "BF", "CF", "_"
    bool lead = false;
    int32_t position = 0; // member position before "@"
    int32_t instance = 0;
    bool earthed = false;
    bool floating = false;

    explicit Key(const QString& key) : text(key)
    {
        static const QRegularExpression re(
            QStringLiteral("^::([^:]+)::(_|B|BF|CF)(?:_AC|_DC|_TOT|_ACTOT|_DCTOT)?(?:#(?:(\\d+)@)?(\\d+))?( \\(E\\)| \\(F\\))?$"));
        const auto m = re.match(key);
        if (!m.hasMatch()) {
            ADD_FAILURE() << "not a multi-test key: " << key.toStdString();
            return;
        }
        modulePart = m.captured(1);
        cls = m.captured(2);
        lead = m.capturedLength(4) > 0;
        position = m.captured(3).toInt();
        instance = m.captured(4).toInt();
        earthed = m.captured(5) == QLatin1String(" (E)");
        floating = m.captured(5) == QLatin1String(" (F)");
        const QStringList ids = modulePart.split(QLatin1Char('$'));
        bool ok = false;
        moduleId = ids.last().toInt(&ok);
        if (!ok) moduleId = 0;
        if (ids.size() == 2) groupId = ids.first().toInt();
    }
    bool header() const { return cls == QLatin1String("_"); }
};

inline QList<Ptr<CMeasurement>> measurementsOf(const Ptr<CResultData>& rd)
{
    QList<Ptr<CMeasurement>> list;
    if (rd)
        for (int32_t i = 1; i <= rd->Count(); ++i) list << rd->Item(i);
    return list;
}

inline QStringList keysOf(const Ptr<CResultData>& rd)
{
    QStringList keys;
    for (const Ptr<CMeasurement>& m : measurementsOf(rd)) keys << m->key();
    return keys;
}

// One call of RunTest as the sequencer made it.
struct Call {
    QString ap;
    QString nap;
    int32_t leadNo = 0;
    int32_t combine = 0;
    int32_t moduleNumber = 0;
    bool groundPass = false;
    int pass = 1; // 2 for the second reading of a both-ways instance
    double value = 0; // the reading the analyzer gave
    QString analyzerLeads; // the lead configuration the analyzer received
    QStringList added; // keys the call added to the result
    QList<double> values; // their values right after the call
};

// Stands between the sequencer and the multi test: gives each reading its value on the
// simulator, then lets the test measure, and notes the call.
class RecordingTest : public com::Object<ITestElement, IAutoTest> {
public:
    Ptr<CTestMulti> inner;
    orvsim::Simulator* sim = nullptr;
    std::vector<Call> calls;
    // The reply of the analyzer for the call with that number (1-based); by default its number.
    std::function<QString(int)> reply = [](int n) { return QStringLiteral("%1 uA").arg(n); };
    // Runs before the call with that number reaches the test.
    std::function<void(int)> before;

    Ptr<CResultData> result() { return inner->Result().query<CResultData>(); }

    void RunTest(const Ptr<CAutoRunSetup>& setup) override
    {
        Call c;
        c.ap = setup->Instance.leads;
        c.nap = setup->Instance.otherLeads;
        c.leadNo = setup->Instance.leadNo;
        c.combine = setup->Instance.wholeClass;
        c.moduleNumber = setup->ModuleNumber();
        c.groundPass = setup->Instance.earthedRow();
        // The sequencer writes the floating pass without a state and then the earthed pass with
        // the same lead; a pass that follows a floating pass of the same lead is the earthed one.
        if (!calls.empty()) {
            const Call& last = calls.back();
            const QString head = c.ap.section(QLatin1Char('/'), 0, 1);
            if (last.pass == 1 && last.leadNo == c.leadNo && last.ap.section(QLatin1Char('/'), 0, 1) == head
                && last.ap.endsWith(QLatin1Char('/')) && floatingThenEarthed)
                c.pass = 2;
        }
        const int n = int(calls.size()) + 1;
        const QString text = reply(n);
        c.value = text.section(QLatin1Char(' '), 0, 0).toDouble();
        sim->setReading(int(inner->SafetyTest()->TestCode()), text);
        if (before) before(n);
        const QStringList keysBefore = keysOf(result());
        inner->RunTest(setup);
        for (const Ptr<CMeasurement>& m : measurementsOf(result()))
            if (!keysBefore.contains(m->key())) {
                c.added << m->key();
                c.values << m->value().toDouble();
            }
        c.analyzerLeads = sim->inspect<QString>([](const orvsim::SimEngine& e) { return e.leadConfig; });
        if (qEnvironmentVariableIsSet("MULTI_TRACE"))
            qInfo().noquote() << "call" << n << c.ap << c.leadNo << c.combine << c.groundPass << c.added << c.values;
        calls.push_back(c);
    }
    bool floatingThenEarthed = false;

    // IAutoTest
    bool IsGroup() override { return false; }
    int32_t ChildCount() override { return 0; }
    Ptr<_COrvSafetyTest> SafetyTest() override { return inner->SafetyTest(); }
    bool RequireModules() override { return inner->RequireModules(); }
    void setRequireModules(bool v) override { inner->setRequireModules(v); }
    bool HasDCLimits() override { return inner->HasDCLimits(); }
    void setHasDCLimits(bool v) override { inner->setHasDCLimits(v); }
    bool HasTotalLimits() override { return inner->HasTotalLimits(); }
    void setHasTotalLimits(bool v) override { inner->setHasTotalLimits(v); }
    QString Unit() override { return inner->Unit(); }
    void setUnit(const QString& u) override { inner->setUnit(u); }
    void ResetResult(int32_t mode) override { inner->ResetResult(mode); }
    void Initialize(int32_t testId, int32_t id, const com::Unknown& config) override { inner->Initialize(testId, id, config); }
    void ResetLimits() override { inner->ResetLimits(); }

    // ITestElement
    QString PlugInID() override { return inner->PlugInID(); }
    int32_t TestID() override { return inner->TestID(); }
    int32_t ID() override { return inner->ID(); }
    void setID(int32_t id) override { inner->setID(id); }
    Ptr<ITestElement> Parent() override { return inner->Parent(); }
    void setParent(const Ptr<ITestElement>& p) override { inner->setParent(p); }
    Ptr<IElementInfo> Info() override { return inner->Info(); }
    Ptr<IElementFilter> Filter() override { return inner->Filter(); }
    Ptr<IResultData> Result() override { return inner->Result(); }
    Ptr<ILimitData> Limits() override { return inner->Limits(); }
    Ptr<IConfigData> Configuration() override { return inner->Configuration(); }
    void Initialize(const QString& p, int32_t t, int32_t i) override { inner->Initialize(p, t, i); }
    Ptr<ITestElement> Clone() override { return inner->Clone(); }
    void Perform(const Ptr<ITestSetup>& s) override { inner->Perform(s); }
    void Load(const Ptr<IXmlElement>& e, const HostObject& c) override { inner->Load(e, c); }
    Ptr<IXmlElement> Save(const Ptr<IXmlDocument>& d, int32_t o) override { return inner->Save(d, o); }
    void PrintReport(const Ptr<IReport>& r, const HostObject& o) override { inner->PrintReport(r, o); }
    bool QuerySetParent(const Ptr<ITestElement>& p) override { return inner->QuerySetParent(p); }
    void Terminate() override { }
    void UpdateReferences() override { inner->UpdateReferences(); }
    QVariant GetMeasurementList() override { return inner->GetMeasurementList(); }
};

// The options of a run of one multi test.
struct Options {
    bool allLeads = true; // the owner group's patient-lead configuration: all leads
    int32_t appliedParts = 0; // 0 floating, 1 earthed, 2 both in turn
    bool totalLeakage = false;
    bool standard353 = false; // the analyzer runs IEC 62353
    bool haltOnFailure = false;
    bool aami = false; // the device's classes in the AAMI nomenclature
};

// An operator who answers the halt-on-failure prompt with the option of that number (0 save,
// 1 discard, 2 repeat; 3 stops the test) and every other prompt with its default.
class HaltAnswers {
public:
    explicit HaltAnswers(std::function<int(int)> answer) :
        m_answer(std::move(answer)), m_hook([this](const platform::Prompt& p) -> std::optional<int> {
            auto* form = qobject_cast<FHaltOnFail*>(p.window);
            if (!form) return std::nullopt;
            ++asked;
            const int answer = m_answer(asked);
            if (answer == FHaltOnFail::AnswerStopTest) return int(FHaltOnFail::ResultStopTest);
            form->optSelection[size_t(answer)]->setChecked(true);
            return int(FHaltOnFail::ResultContinue);
        })
    {
    }
    int asked = 0;

private:
    std::function<int(int)> m_answer;
    platform::ScopedOperatorHook m_hook;
};

class MultiRun : public ::testing::Test {
protected:
    static constexpr int kPort = 47;

    void SetUp() override
    {
        hostobjects::load();
        // A registry of its own: the analyzer's port and the catalogue are this process's alone.
        platform::Registry::setFilePath(logDir.file(QStringLiteral("registry.json")));
        shippedCatalogue.emplace(catalogue::shipped());
        QString error;
        ASSERT_TRUE(sim.start(&error)) << error.toStdString();
        qputenv(platform::SerialPortMap::environmentName(kPort).toLatin1().constData(), sim.slavePath().toLocal8Bit());
        qunsetenv("QUORIN_WIFI");
        qputenv("QUORIN_LOG_DIR", logDir.path().toLocal8Bit());
        locator = com::make<CMlcService>();
        locator->SetPort(QStringLiteral("ORV480"), QString(), kPort);
        plugIn = catalogue::initialised();
        testSetup = com::make<CTestSetup>();
    }
    void TearDown() override
    {
        finish();
        locator->SetPort(QStringLiteral("ORV480"), QString(), 0);
        sim.stop();
        qunsetenv(platform::SerialPortMap::environmentName(kPort).toLatin1().constData());
        qunsetenv("QUORIN_LOG_DIR");
        shippedCatalogue.reset();
        platform::Registry::setFilePath(QString());
    }

    // Ends the run of the current test: session and window closed, elements let go.
    void finish()
    {
        MGlobalVTI::CloseVti();
        MGlobalTestGuide::CloseTestGuide();
        if (group) group->Terminate();
        group = nullptr;
        test = nullptr;
        recorder = nullptr;
        run = nullptr;
    }

    // The group from the catalogue with only the test below it, configured by the options, in
    // an open window over the modules, with the session open and the group's options applied.
    void prepare(int32_t groupId, int32_t testId, const Ptr<CModuleSetup>& modules, const Options& o)
    {
        finish();
        group = plugIn->CreateTest(groupId);
        ASSERT_TRUE(group);
        for (const Ptr<ITestElement>& child : group.as<ITestContainer>()->NewEnum())
            if (child->TestID() == testId) test = child.query<CTestMulti>();
        ASSERT_TRUE(test) << "no test " << testId;
        const Ptr<CConfigTestGroup> cfg = group->Configuration().query<CConfigTestGroup>();
        cfg->Test()->PLConfiguration = EOrvPLConfiguration(o.allLeads ? 1 : 0);
        cfg->Test()->AppliedParts = EAppliedParts(o.appliedParts);
        cfg->Test()->TotalLeakage = o.totalLeakage;
        cfg->Test()->HaltOnTestFailure = o.haltOnFailure;
        cfg->Test()->MeasType = EMeasType(0);
        for (const QString& name : std::as_const(standardNames)) test->Limits()->CreateStandard(QStringLiteral("ORV480"), name);

        MGlobalTestGuide::OpenTestGuide(group, testSetup);
        window = guide.window();
        ASSERT_TRUE(window);
        window->context->modules = modules;
        ASSERT_TRUE(MGlobalVTI::OpenVti(testSetup, nullptr));
        MGlobalVTI::ApplyTestOptions(group.query<IAutoTest>());
        MGlobalVTI::GetVti()->testOptions()->setTestStandard(o.standard353 ? ets353 : ets601);
        run = com::make<CAutoRunSetup>();
        run->Initialize(testSetup, window->context);
        recorder = com::make<RecordingTest>();
        recorder->inner = test;
        recorder->sim = &sim;
        recorder->floatingThenEarthed = o.appliedParts == 2;
    }

    // The sequencer's instances of the test over the run's modules, as a runner asks for them.
    void sequence() { MModuleUtils::RunTestOnModules(run, recorder.query<IAutoTest>()); }

    // Judges every reading of the prepared test: a standard of its own whose every limit item
    // has an upper limit no reading reaches, so that a complete walk passes.
    void judgeEveryReading()
    {
        const QString name = QStringLiteral("Every reading");
        const Ptr<CStandard> s = com::make<CStandard>();
        s->Init(QStringLiteral("ORV480"), name, 1);
        testSetup->Standards()->Add(s);
        const Ptr<IStandard> own = test->Limits()->CreateStandard(QStringLiteral("ORV480"), name);
        for (const Ptr<ILimit>& limit : own->Limits()->NewEnum()) limit->SetValue(LIMIT_UPPER, 1.0e6f);
    }

    // Judges readings by a standard with limits (the test's limit data gets it too).
    void selectStandard(const QString& name)
    {
        standardNames = {name};
        const Ptr<CStandard> s = com::make<CStandard>();
        s->Init(QStringLiteral("ORV480"), name, 1);
        testSetup->Standards()->Add(s);
    }

    // The walk's pauses in a fraction of a second; the reply time-outs keep the floor the test main
    // gives them, so a loaded machine does not lose a reply.
    testsupport::ScopedTimeScale fast {0.002};
    testsupport::TempDir logDir;
    orvsim::Simulator sim;
    Ptr<CMlcService> locator;
    std::optional<catalogue::ScopedCatalogue> shippedCatalogue;
    scripted::ScopedTestGuide guide;
    Ptr<CPlugInORV480> plugIn;
    Ptr<CTestSetup> testSetup;
    QStringList standardNames;
    Ptr<ITestElement> group;
    Ptr<CTestMulti> test;
    std::shared_ptr<scripted::TestGuide> window;
    Ptr<CAutoRunSetup> run;
    Ptr<RecordingTest> recorder;
};

} // namespace multifix
