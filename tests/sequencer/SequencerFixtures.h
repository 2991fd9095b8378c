#pragma once

// Helpers of the sequencer's tests: module setups from (class, leads, members) rows, a sequence
// top group 100 > family group > test made by the plug-in from the shipped catalogue, the group
// options a run reads, and a test element that records every RunTest with the lead configuration
// it was given (and, when asked, measures it on the open instrument session).

#include "../common/ScriptedTestGuide.h"
#include "TestSupport.h"
#include "host/data/CTestSetup.h"
#include "host/services/HostLibrary.h"
#include "hostapi/IInfoItem.h"
#include "hostapi/IInfoList.h"
#include "hostapi/ITestContainer.h"
#include "platform/ClassRegistry.h"
#include "platform/Registry.h"
#include "quorinORV480/config/CCfgModuleOptions.h"
#include "quorinORV480/config/CCfgTestOptions.h"
#include "quorinORV480/config/CConfigTestGroup.h"
#include "quorinORV480/config/CModule.h"
#include "quorinORV480/config/CModuleGroup.h"
#include "quorinORV480/config/CModuleSetup.h"
#include "quorinORV480/core/CAutoRunSetup.h"
#include "quorinORV480/core/CPlugInORV480.h"
#include "quorinORV480/core/CPlugInSetup.h"
#include "quorinORV480/core/CTestMulti.h"
#include "quorinORV480/core/MGlobalTestGuide.h"
#include "quorinORV480/core/MGlobalVTI.h"
#include "quorinORV480/core/MModuleUtils.h"
#include "quorinORV480/run/MSequencer.h"
#include "quorinORV480vti/_COrvSafetyTest.h"
#include "quorinORV480vti/_COrvTestOptions.h"
#include "quorinORV480vti/_COrvVti.h"

#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <vector>

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QStringList& list, std::ostream* os)
{
    *os << "\n";
    for (const QString& s : list) *os << "    " << s.toStdString() << "\n";
}

namespace seqfix {

// One entry of a module setup: class name ("B", "BF", "CF", "NI", "I"), leads, and for a module
// group the number of its members (0: a plain module).
struct Mod {
    const char* cls;
    int16_t leads;
    int members = 0;
};

inline Ptr<IInfoList> info(const QString& name)
{
    Ptr<IInfoList> list = com::createObject<IInfoList>(CLSID_CInfoList);
    list->Add(QStringLiteral("Name"), name, true);
    return list;
}

// Modules named M1, M2 ... (members G<group>.<n>), posts numbered on from 1 in setup order;
// nomenclature 1 names the classes NI and I.
inline Ptr<CModuleSetup> modules(const std::vector<Mod>& rows, int32_t nomenclature = 0)
{
    Ptr<CModuleSetup> s = com::make<CModuleSetup>();
    s->setNomenclature(nomenclature);
    int16_t first = 1;
    int n = 0;
    for (const Mod& row : rows) {
        ++n;
        const int32_t classId = MModuleUtils::ModuleClassCode(QString::fromLatin1(row.cls));
        if (row.members == 0) {
            Ptr<CModule> m = com::make<CModule>();
            m->setClassID(classId);
            m->setLeads(row.leads);
            m->setFirstLead(first);
            m->setModuleInfo(info(QStringLiteral("M%1").arg(n)));
            s->Add(m, 0);
        } else {
            Ptr<CModuleGroup> g = com::make<CModuleGroup>();
            g->setID(s->NewModuleID());
            for (int k = 1; k <= row.members; ++k) {
                Ptr<CModule> m = com::make<CModule>();
                m->setClassID(classId);
                m->setLeads(row.leads);
                m->setFirstLead(first);
                m->setModuleInfo(info(QStringLiteral("G%1.%2").arg(n).arg(k)));
                g->Add(m, s->NewModuleID());
            }
            g->setFirstLead(first);
            s->Add(g, g->ID());
        }
        first = int16_t(first + row.leads);
    }
    return s;
}

// A multi test whose run only records what the sequencer hands it: one line per RunTest,
// "TestID leads nap=other leads lead=lead post comb=whole class" and " gnd" when the reading goes to
// an earthed row.
// With measure set it also takes the reading on the open session, as the multi test does.
class RecordingTest : public CTestMulti {
public:
    QStringList* log = nullptr;
    bool measure = false;
    // Raises the plug-in's abort error instead of the call with this number (1-based; 0 never).
    int failAt = 0;

    void RunTest(const Ptr<CAutoRunSetup>& s) override
    {
        const MeasuredInstance& i = s->Instance;
        QString line
            = QStringLiteral("%1 %2 nap=%3 lead=%4 comb=%5").arg(TestID()).arg(i.leads, i.otherLeads).arg(i.leadNo).arg(i.wholeClass);
        if (i.earthedRow()) line += QStringLiteral(" gnd");
        log->append(line);
        if (failAt > 0 && log->size() == failAt) com::raise(com::HRESULT(0x80047349), QStringLiteral("RecordingTest"), QString());
        if (!measure) return;
        const Ptr<_COrvSafetyTest> st = SafetyTest();
        st->setLeadNo(int16_t(i.leadNo));
        st->setAP(i.leads);
        st->setNAP(i.otherLeads);
        const auto window = MGlobalTestGuide::GetTestGuide();
        MGlobalVTI::GetVti()->RunSafetyTest(st, window ? window->Window() : nullptr);
    }
};

// The run's options: the owner's patient-lead configuration (0 worst case, 1 all leads), the
// family group's applied parts (0 open, 1 earthed, 2 both) and total leakage, the analyzer
// standard, and whether a module-separate pass is running.
struct Options {
    int32_t leads = 0;
    int32_t applied = 0;
    bool total = false;
    EOrvTestStd standard = ets601;
    bool separate = false;
};

inline Ptr<CConfigTestGroup> groupConfig(const Ptr<ITestElement>& group) { return group->Configuration().query<CConfigTestGroup>(); }

// The plug-in on the shipped catalogue, the test guide's working module setup and an instrument
// session: what a sequence's elements and a run need.
class SequencerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        hostobjects::load();
        platform::Registry::createKey(platform::HKEY_LOCAL_MACHINE, CPlugInSetup::PlugInKey());
        platform::Registry::setValue(
            platform::HKEY_LOCAL_MACHINE, CPlugInSetup::PlugInKey(), QStringLiteral("Configuration"), QStringLiteral(QUORIN_CATALOGUE));
        plugIn = com::make<CPlugInORV480>();
        plugIn->Initialize();
        testSetup = com::make<CTestSetup>();
        MGlobalTestGuide::OpenTestGuide(nullptr, testSetup);
        window = guide.window();
    }
    void TearDown() override
    {
        // An element tree is a web of references: terminating frees it.
        for (const Ptr<ITestElement>& e : made) e->Terminate();
        made.clear();
        MGlobalVTI::SetVti(nullptr);
        platform::Registry::deleteValue(platform::HKEY_LOCAL_MACHINE, CPlugInSetup::PlugInKey(), QStringLiteral("Configuration"));
    }

    // A new group 100 holding the family group of the test ID's hundred, which holds the test.
    Ptr<ITestElement> sequence(const Ptr<ITestElement>& test)
    {
        const Ptr<ITestElement> top = plugIn->CreateTest(100);
        made.push_back(top);
        addFamily(top, test);
        return top;
    }
    // Adds the family group of the test ID's hundred, holding only the test, to the top group.
    Ptr<ITestElement> addFamily(const Ptr<ITestElement>& top, const Ptr<ITestElement>& test)
    {
        const Ptr<ITestElement> family = plugIn->CreateTest(test->TestID() / 100 * 100);
        const Ptr<ITestContainer> container = family.as<ITestContainer>();
        for (const Ptr<ITestElement>& child : container->NewEnum()) {
            container->Remove(child);
            child->Terminate();
        }
        top.as<ITestContainer>()->Add(family, {}, 0);
        family.as<ITestContainer>()->Add(test, {}, 0);
        return family;
    }
    // The family group of the hundred (the catalogue's own clone) holding a recording test.
    Ptr<RecordingTest> recorder(int32_t testId, int32_t code, int32_t power = 3)
    {
        Ptr<RecordingTest> t = com::make<RecordingTest>();
        t->log = &log;
        t->Initialize(testId, testId, com::Unknown());
        t->SafetyTest()->Initialize(EOrvTestCode(code), EOrvPowerConfiguration(power));
        t->setRequireModules(true);
        made.push_back(t);
        return t;
    }
    // Puts the options on the groups above the test and into the session, as a runner does.
    void apply(const Ptr<ITestElement>& test, const Options& o)
    {
        const Ptr<ITestElement> family = test->Parent();
        const Ptr<ITestElement> top = family->Parent();
        groupConfig(top)->Test()->PLConfiguration = EOrvPLConfiguration(o.leads);
        for (const Ptr<ITestElement>& g : {top, family}) {
            groupConfig(g)->Test()->AppliedParts = EAppliedParts(o.applied);
            groupConfig(g)->Test()->TotalLeakage = o.total;
        }
        MGlobalVTI::ApplyTestOptions(family.query<IAutoTest>());
        MGlobalVTI::GetVti()->testOptions()->setTestStandard(o.standard);
    }
    // A run state over the window's module setup with every module selected.
    Ptr<CAutoRunSetup> runState(bool separate = false)
    {
        Ptr<CAutoRunSetup> s = com::make<CAutoRunSetup>();
        s->Initialize(testSetup, window->context);
        s->UseSeperateModules = separate;
        return s;
    }

    scripted::ScopedTestGuide guide;
    std::shared_ptr<scripted::TestGuide> window;
    Ptr<CPlugInORV480> plugIn;
    Ptr<CTestSetup> testSetup;
    QStringList log;
    // Every element tree made, terminated after the test.
    std::vector<Ptr<ITestElement>> made;
};

} // namespace seqfix
