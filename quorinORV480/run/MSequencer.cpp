#include "MSequencer.h"

#include "quorinORV480/config/CCfgModuleOptions.h"
#include "quorinORV480/config/CCfgTestOptions.h"
#include "quorinORV480/config/CConfigTestGroup.h"
#include "quorinORV480/config/CModule.h"
#include "quorinORV480/config/CModuleSetup.h"
#include "quorinORV480/config/ConfigGlobals.h"
#include "quorinORV480/core/CAutoRunSetup.h"
#include "quorinORV480/results/CMeasurement.h"
#include "hostapi/IStandards.h"
#include "hostapi/ITestSetup.h"
#include "quorinORV480/core/IAutoTest.h"
#include "quorinORV480/core/MMiscTools.h"
#include "quorinORV480/core/MGlobalVTI.h"
#include "hostapi/IConfigData.h"
#include "hostapi/ITestElement.h"
#include "quorinORV480vti/_COrvSafetyTest.h"
#include "quorinORV480vti/_COrvTestOptions.h"
#include "quorinORV480vti/_COrvVti.h"

#include <algorithm>

namespace MModuleUtils {

bool gDoneIRAppl = false;
bool gDoneIRAppl2N = false;
bool gDoneIRMap = false;
bool gGroundPass = false;

namespace {

const QString kSource = QStringLiteral("MModuleUtils");

Ptr<CConfigTestGroup> groupConfig(const Ptr<ITestElement>& element)
{
    if (!element) return {};
    Ptr<IConfigData> config = element->Configuration();
    return config ? config.query<CConfigTestGroup>() : Ptr<CConfigTestGroup>();
}

Ptr<_COrvTestOptions> sessionOptions()
{
    Ptr<_COrvVti> vti = MGlobalVTI::GetVti();
    if (!vti) com::raise(com::vberr::ObjectNotSet, kSource, QStringLiteral("No instrument session is open"));
    return vti->testOptions();
}

bool anyOfClass(const Ptr<CModuleSetup>& modules, std::initializer_list<const char*> classes)
{
    for (const Ptr<CModule>& m : modules->NewEnum()) {
        const QString c = m->Class();
        for (const char* name : classes)
            if (c == QLatin1String(name)) return true;
    }
    return false;
}

int32_t totalLeads(const Ptr<CModuleSetup>& modules)
{
    int32_t total = 0;
    if (!modules) return 0;
    for (const Ptr<CModule>& m : modules->NewEnum()) total += m->Leads();
    return total;
}

QList<int16_t> allPosts(const Ptr<CModuleSetup>& modules)
{
    return modules->PostPositions(0, -1);
}

// The class walks of the patient and applied-part leakage tests come with the multi tests' run.
[[noreturn]] void classWalksNotAvailable(int32_t code)
{
    com::raise(com::vberr::InvalidProcedureCall, kSource,
               QStringLiteral("Test code %1 is measured class by class; the class walks are not available yet").arg(code));
}

void runPatientAux(const Ptr<CAutoRunSetup>& setup, const Ptr<IAutoTest>& test)
{
    const Ptr<ITestElement> element = test.as<ITestElement>();
    bool separate = false;
    if (Ptr<CConfigTestGroup> cfg = groupConfig(MMiscTools::GetTestOwner(element))) separate = cfg->Modules()->TestSeparately;
    const Ptr<CModuleSetup> all = setup->Modules();
    const int32_t total = totalLeads(all);
    bool multiLead = false;
    if (all)
        for (const Ptr<CModule>& m : all->NewEnum()) multiLead = multiLead || m->Leads() > 1;
    const Ptr<CModuleSetup> selected = setup->SelectedModules();
    if (separate) {
        if (selected->UsedLeads() > 1 && multiLead) {
            const Ptr<CModule> first = selected->Item(1);
            RunEachLead(setup, test, selected->UsedLeads(), first ? first->ID() : 0, total);
        }
        return;
    }
    // By class: B first, then BF, then CF, each in selection order.
    QList<Ptr<CModule>> ordered;
    for (const char* cls : {"B", "BF", "CF"})
        for (const Ptr<CModule>& m : selected->NewEnum())
            if (m->Class() == QLatin1String(cls)) ordered.append(m);
    for (int i = 0; i < ordered.size(); ++i) {
        setup->setModuleNumber(i + 1);
        if (ordered[i]->Leads() > 1) RunEachLead(setup, test, ordered[i]->Leads(), ordered[i]->ID(), total);
    }
}

} // namespace

void ClearOncePerRunFlags()
{
    gDoneIRAppl = false;
    gDoneIRAppl2N = false;
    gDoneIRMap = false;
}

bool IsStateListTest(int32_t testId)
{
    static const int32_t ids[] = {910, 1310, 1320, 1330, 1340, 1350, 1360, 1410, 1420, 1510, 1520, 1530, 1540, 1550, 1560, 1910, 1920};
    return std::find(std::begin(ids), std::end(ids), testId) != std::end(ids);
}

void RunTestOnModules(const Ptr<CAutoRunSetup>& setup, const Ptr<IAutoTest>& test)
{
    const int32_t code = int32_t(test->SafetyTest()->TestCode());
    const Ptr<CModuleSetup> selected = setup->SelectedModules();
    const bool hasModule = selected && selected->Count() > 0;
    switch (code) {
    case 2:
    case 14:
    case 15:
    case 24:
        MGlobalVTI::ApplyTestOptions(test);
        RunTestInstance(setup, test);
        return;
    case 4:
    case 7: {
        bool& done = code == 4 ? gDoneIRAppl : gDoneIRAppl2N;
        if (done || !hasModule) return;
        if (anyOfClass(selected, {"BF", "CF"}) || (gTestVoltage != 0 && anyOfClass(selected, {"B"}))) {
            RunTestInstance(setup, test);
            done = true;
        }
        return;
    }
    case 5:
        if (gDoneIRMap || !hasModule || !anyOfClass(selected, {"BF", "CF"})) return;
        RunTestInstance(setup, test);
        gDoneIRMap = true;
        return;
    case 10:
    case 12:
    case 20:
    case 22:
        if (hasModule) classWalksNotAvailable(code);
        return;
    case 11:
        runPatientAux(setup, test);
        return;
    case 17:
    case 19: {
        const Ptr<CModuleSetup> all = setup->Modules();
        const QList<int16_t> posts = selected ? allPosts(selected) : QList<int16_t>();
        const bool everything = all && selected && selected->Count() == all->Count() && posts.size() == selected->UsedLeads();
        RunTestInstance(setup, test, everything ? QStringLiteral("all") : MGlobalVTI::JoinLeadNames(posts, 0));
        return;
    }
    case 18:
        RunTestInstance(setup, test, {}, {}, 1);
        return;
    default:
        RunTestInstance(setup, test);
        return;
    }
}

void RunEachLead(const Ptr<CAutoRunSetup>& setup, const Ptr<IAutoTest>& test, int32_t leadCount, int32_t moduleId, int32_t totalLeads)
{
    const Ptr<CModuleSetup> selected = setup->SelectedModules();
    const QList<int16_t> posts = selected->PostPositions(0, moduleId);
    for (int16_t post : posts) {
        setup->LeadNo = post;
        const QString state = MGlobalVTI::UnusedLeadNames(posts, totalLeads);
        RunTestInstance(setup, test, MGlobalVTI::LeadName(post), MGlobalVTI::JoinLeadNames(posts, post), 0, state);
        // A module of two leads is measured once, first lead against second.
        if (setup->ModuleCount() == 1 ? selected->UsedLeads() == 2 : leadCount == 2) break;
    }
}

void RunTestInstance(const Ptr<CAutoRunSetup>& setup, const Ptr<IAutoTest>& test, const QString& appliedParts, const QString& otherParts,
                     int32_t mode, const QString& stateList, int32_t classCode)
{
    const Ptr<ITestElement> element = test.as<ITestElement>();
    const int32_t testId = element->TestID();
    const Ptr<ITestElement> owner = MMiscTools::GetTestOwner(element);
    gGroundPass = false;

    const int32_t appliedOption = int32_t(sessionOptions()->AppliedParts());
    QString label;
    if (appliedOption == 1 || mode == 1) {
        label = QStringLiteral("GND");
    } else if (appliedOption == 2) {
        // Floating first, then earthed.
        setup->AP = appliedParts + QLatin1Char('/') + otherParts + QLatin1Char('/');
        gGroundPass = false;
        test->RunTest(setup);
        label = QStringLiteral("GND");
        const Ptr<CConfigTestGroup> cfg = groupConfig(owner);
        if (testId > 1300 && testId < 1600 && testId != 1500 && cfg) {
            gGroundPass = true;
            if (cfg->Test()->PLConfiguration == 1 && ((testId > 1500 && testId < 1600) || classCode == 3 || classCode == 5))
                gGroundPass = false;
        }
    } else {
        label = QStringLiteral("OPEN");
    }

    const QString head = appliedParts + QLatin1Char('/') + otherParts + QLatin1Char('/');
    if (!IsStateListTest(testId)) setup->AP = head + label;
    else setup->AP = label == QLatin1String("GND") ? head + stateList : head;
    test->RunTest(setup);
}

} // namespace MModuleUtils
