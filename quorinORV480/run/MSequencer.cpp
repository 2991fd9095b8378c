#include "MSequencer.h"

#include "hostapi/IConfigData.h"
#include "hostapi/IElementInfo.h"
#include "hostapi/IStandards.h"
#include "hostapi/ITestElement.h"
#include "hostapi/ITestSetup.h"
#include "quorinORV480/base/IAutoTest.h"
#include "quorinORV480/base/MMiscTools.h"
#include "quorinORV480/base/PlugInErrors.h"
#include "quorinORV480/base/TestIdRanges.h"
#include "quorinORV480/config/CCfgModuleOptions.h"
#include "quorinORV480/config/CCfgTestOptions.h"
#include "quorinORV480/config/CConfigTestGroup.h"
#include "quorinORV480/config/CModule.h"
#include "quorinORV480/config/CModuleSetup.h"
#include "quorinORV480/core/CAutoRunSetup.h"
#include "quorinORV480/core/MError.h"
#include "quorinORV480/core/MGlobalTestGuide.h"
#include "quorinORV480/core/MGlobalVTI.h"
#include "quorinORV480/core/MModuleUtils.h"
#include "quorinORV480/results/CMeasurement.h"
#include "quorinORV480vti/_COrvSafetyTest.h"
#include "quorinORV480vti/_COrvTestOptions.h"
#include "quorinORV480vti/_COrvVti.h"

#include <algorithm>

namespace MModuleUtils {

namespace {

const QString kSequencerSource = QStringLiteral("MModuleUtils");

Ptr<CConfigTestGroup> groupConfig(const Ptr<ITestElement>& element)
{
    if (!element) return {};
    Ptr<IConfigData> config = element->Configuration();
    return config ? config.query<CConfigTestGroup>() : Ptr<CConfigTestGroup>();
}

Ptr<_COrvTestOptions> sessionOptions()
{
    Ptr<_COrvVti> vti = MGlobalVTI::GetVti();
    if (!vti) com::raise(com::vberr::ObjectNotSet, kSequencerSource, QStringLiteral("No instrument session is open"));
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

QList<int16_t> allPosts(const Ptr<CModuleSetup>& modules) { return modules->PostPositions(0, -1); }

// What every class walk works out before it produces its instances.
struct ClassWalk {
    Ptr<ITestElement> element;
    int32_t testId = 0;
    int32_t mode = 0; // the owner's patient-lead configuration, after the forcing rules
    bool parentTotalLeakage = false;
    int32_t classCode = 0;
    QList<int16_t> posts; // lead posts of the selected modules of the class, in module order
    int32_t totalLeads = 0; // over the run's whole module setup
    QString unusedLeads; // leads 1..totalLeads that are not posts of the class
    QString classNames; // the names of all posts of the class
};

bool isInsulationSubTest(int32_t testId) { return testid::isModuleInsulationTest(testId); }
bool isLeadRangeTest(int32_t testId) { return testid::isPatientLeakageTest(testId) || testid::isMainsOnAppliedPartTest(testId); }

enum class Walk { LeadsPerModule, LeadGroups, LeadCombinations };

ClassWalk prepareWalk(const Ptr<CAutoRunSetup>& setup, const Ptr<IAutoTest>& test, Walk walk, int32_t classCode)
{
    ClassWalk w;
    w.element = test.as<ITestElement>();
    w.testId = w.element->TestID();
    if (const Ptr<CConfigTestGroup> owner = groupConfig(MMiscTools::GetTestOwner(w.element))) w.mode = owner->Test()->PLConfiguration;
    const Ptr<ITestElement> parent = w.element->Parent();
    if (!parent) com::raise(com::vberr::ObjectNotSet, kSequencerSource, QStringLiteral("The test has no group"));
    const Ptr<CConfigTestGroup> parentCfg = groupConfig(parent);
    if (!parentCfg)
        com::raise(com::vberr::TypeMismatch, kSequencerSource, QStringLiteral("The test's group carries no test-group configuration"));
    w.parentTotalLeakage = parentCfg->Test()->TotalLeakage;

    bool forced = isInsulationSubTest(w.testId);
    if (walk != Walk::LeadCombinations) forced = forced || isLeadRangeTest(w.testId);
    // Total leakage measures a class's leads together and files one total per class: it takes
    // the place of the all-leads mode in every walk, as it does in the multi test.
    forced = forced || w.parentTotalLeakage;
    if (forced) w.mode = 0;

    w.classCode = classCode;
    w.posts = setup->SelectedModules()->PostPositions(classCode, -1);
    if (walk != Walk::LeadCombinations) setup->Instance.otherLeads.clear();
    w.totalLeads = totalLeads(setup->Modules());
    w.unusedLeads = MGlobalVTI::UnusedLeadNames(w.posts, w.totalLeads);
    w.classNames = MGlobalVTI::JoinLeadNames(w.posts, -1);
    return w;
}

// The selected modules of the class, in selection order.
QList<Ptr<CModule>> classModules(const Ptr<CAutoRunSetup>& setup, int32_t classCode)
{
    QList<Ptr<CModule>> out;
    for (const Ptr<CModule>& m : setup->SelectedModules()->NewEnum())
        if (m->ClassID() == classCode && m->Leads() > 0) out.append(m); // a module without leads owns no post
    return out;
}

// The names of a module's posts: the slice of the class-name list from post position offset.
QString moduleSlice(const ClassWalk& w, int32_t offset, int32_t leads) { return MGlobalVTI::JoinLeadNames(w.posts.mid(offset, leads), -1); }

// The entries of a comma list with the slice taken out, empty entries dropped.
QString withoutSlice(const QString& list, const QString& slice)
{
    QString rest = list;
    if (!slice.isEmpty()) rest.replace(slice, QString());
    return rest.split(QLatin1Char(','), Qt::SkipEmptyParts).join(QLatin1Char(','));
}

void runPerLead(const Ptr<CAutoRunSetup>& setup, const Ptr<IAutoTest>& test, const ClassWalk& w, const QString& state)
{
    for (int16_t post : w.posts) {
        const int16_t lead = post == 0 ? int16_t(1) : post;
        setup->Instance.leadNo = lead;
        RunTestInstance(setup, test, MGlobalVTI::LeadName(lead), {}, 0, state, w.classCode);
    }
}

// One instance per module of the class; combine: each instance stands for the whole class, so
// the readings of the class are filed together.
void runPerModule(const Ptr<CAutoRunSetup>& setup, const Ptr<IAutoTest>& test, const ClassWalk& w, bool combine)
{
    const QString usedNames = MGlobalVTI::AllLeadNames(setup->SelectedModules()->UsedLeads());
    int32_t offset = 0;
    for (const Ptr<CModule>& m : classModules(setup, w.classCode)) {
        if (offset >= w.posts.size()) break;
        setup->Instance.leadNo = w.posts.at(offset);
        const QString slice = moduleSlice(w, offset, m->Leads());
        offset += m->Leads();
        if (combine) setup->Instance.wholeClass = setup->UseSeperateModules ? 0 : w.classCode;
        RunTestInstance(setup, test, slice, {}, 0, withoutSlice(usedNames, slice), w.classCode);
        if (combine) setup->Instance.wholeClass = 0;
    }
}

void runAllPosts(const Ptr<CAutoRunSetup>& setup, const Ptr<IAutoTest>& test, const ClassWalk& w, const QString& state)
{
    setup->Instance.leadNo = w.posts.first();
    setup->Instance.wholeClass = setup->UseSeperateModules ? 0 : w.classCode;
    RunTestInstance(setup, test, w.classNames, {}, 0, state, w.classCode);
    setup->Instance.wholeClass = 0;
}

// Each lead against the class's other leads: the state names the unused leads and the leads of
// the class's other modules; NAP names every other post of the class.
void runEachAgainstOthers(const Ptr<CAutoRunSetup>& setup, const Ptr<IAutoTest>& test, const ClassWalk& w, bool postZeroIsLeadOne)
{
    const QList<Ptr<CModule>> modules = classModules(setup, w.classCode);
    qsizetype nextModule = 0;
    int32_t counter = 0;
    int32_t limit = 0;
    int32_t offset = 0;
    QString state = w.unusedLeads;
    QString lastAppended;
    for (int16_t post : w.posts) {
        if (counter == 0 || counter == limit) {
            counter = 0;
            if (nextModule >= modules.size()) break;
            const Ptr<CModule> module = modules.at(nextModule++);
            limit = module->Leads();
            const QString slice = moduleSlice(w, offset, limit);
            const QString otherClass = withoutSlice(w.classNames, slice);
            if (!lastAppended.isEmpty()) state.replace(lastAppended, QString());
            if (state.isEmpty()) {
                state = otherClass;
                lastAppended = otherClass;
            } else {
                state += QLatin1Char(',') + otherClass;
                lastAppended = QLatin1Char(',') + otherClass;
            }
            if (state.startsWith(QLatin1Char(','))) state.remove(0, 1);
            if (state.endsWith(QLatin1Char(','))) state.chop(1);
            offset += limit;
        }
        ++counter;
        const int16_t lead = (postZeroIsLeadOne && post == 0) ? int16_t(1) : post;
        setup->Instance.leadNo = lead;
        setup->Instance.otherLeads = MGlobalVTI::JoinLeadNames(w.posts, post);
        RunTestInstance(setup, test, MGlobalVTI::LeadName(lead), {}, 0, state, w.classCode);
    }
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

// The option combinations that no walk can file reading by reading, refused before the test
// measures anything: the result would hold readings in rows that are not theirs.
void refuseUnfileableOptions(const Ptr<IAutoTest>& test)
{
    const Ptr<ITestElement> element = test.query<ITestElement>();
    if (!element) return;
    // Without a session nothing is measured.
    const Ptr<_COrvVti> vti = MGlobalVTI::GetVti();
    if (!vti) return;
    const int32_t testId = element->TestID();
    const Ptr<_COrvTestOptions> options = vti->testOptions();
    const bool totalLeakage = options->TotalLeakage();
    bool allLeads = false;
    if (const Ptr<CConfigTestGroup> owner = groupConfig(MMiscTools::GetTestOwner(element))) allLeads = owner->Test()->PLConfiguration == 1;
    const auto refuse = [&](int32_t number) {
        QString name;
        com::skip("MSequencer::refuseUnfileableOptions", [&] { name = element->Info()->Name(); });
        MError::RaiseError(number, kSequencerSource, PlugInErrors::text(number).arg(name.isEmpty() ? QString::number(testId) : name));
    };
    // The direct and alternative applied-part leakage tests file each lead's reading once: a
    // floating and an earthed reading of the same lead would share its row.
    const bool applicationTest = testid::isApplicationTest(testId);
    if (applicationTest && options->AppliedParts() == eap_both && allLeads && !totalLeakage) refuse(plugerr::BothWaysWithAllLeads);
    // The patient auxiliary current flows between leads: it has no class total to file.
    if (testid::isPatientAuxTest(testId) && totalLeakage) refuse(plugerr::AuxiliaryTotalLeakage);
}

// A test of the applied parts' insulation that the modules' classes leave nothing to measure in
// this run (only class B parts at 500 V, or none isolated): its result says so rather than
// keeping nothing, or an earlier device's readings.
void markNotApplicable(const Ptr<CAutoRunSetup>& setup, const Ptr<IAutoTest>& test)
{
    test->ResetResult(1);
    const Ptr<ITestElement> element = test.query<ITestElement>();
    if (!element) return;
    if (const auto window = MGlobalTestGuide::GetTestGuide()) window->AddResult(element);
    if (const Ptr<ITestSetup> runObject = setup->TestSetup()) runObject->UpdateElement(element);
}

// Patient leakage (10), mains on applied part (12), direct applied-part leakage (20) and
// alternative applied-part leakage (22), class by class. The AAMI nomenclature has no BF class.
void runClassWalks(const Ptr<CAutoRunSetup>& setup, const Ptr<IAutoTest>& test, int32_t code)
{
    const int32_t nomenclature = setup->Modules() ? setup->Modules()->Nomenclature() : 0;
    const bool iec = nomenclature == 0;
    if (sessionOptions()->TotalLeakage() && (code == 10 || code == 12)) {
        if (code == 10) RunLeadsPerModule(setup, test, nomenclature, 1);
        RunLeadsPerModule(setup, test, nomenclature, 2);
        RunLeadsPerModule(setup, test, nomenclature, 3);
        return;
    }
    if (code == 10) RunLeadsPerModule(setup, test, nomenclature, 1);
    if (iec) RunLeadGroups(setup, test, 2);
    RunLeadCombinations(setup, test, nomenclature);
}

} // namespace

void ClearOncePerRunFlags(const Ptr<CAutoRunSetup>& setup)
{
    setup->DoneIRAppl = false;
    setup->DoneIRAppl2N = false;
    setup->DoneIRMap = false;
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
        bool& done = code == 4 ? setup->DoneIRAppl : setup->DoneIRAppl2N;
        if (done || !hasModule) return;
        // Class B parts are tested at 250 V, the voltage the session measures with.
        const bool at250V = sessionOptions()->TestVoltage() != etv_500;
        if (anyOfClass(selected, {"BF", "CF"}) || (at250V && anyOfClass(selected, {"B"}))) {
            RunTestInstance(setup, test);
            done = true;
        } else {
            markNotApplicable(setup, test);
        }
        return;
    }
    case 5:
        if (setup->DoneIRMap || !hasModule) return;
        if (!anyOfClass(selected, {"BF", "CF"})) {
            markNotApplicable(setup, test);
            return;
        }
        RunTestInstance(setup, test);
        setup->DoneIRMap = true;
        return;
    case 10:
    case 12:
    case 20:
    case 22:
        if (!hasModule) return;
        refuseUnfileableOptions(test);
        runClassWalks(setup, test, code);
        return;
    case 11:
        refuseUnfileableOptions(test);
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
    case 18: RunTestInstance(setup, test, {}, {}, 1); return;
    default: RunTestInstance(setup, test); return;
    }
}

void RunLeadsPerModule(const Ptr<CAutoRunSetup>& setup, const Ptr<IAutoTest>& test, int32_t nomenclature, int32_t classNumber)
{
    int32_t classCode = classNumber == 0 ? 1 : classNumber;
    if (nomenclature == 1) {
        if (classCode == 2) return;
        classCode = ToAamiClassCode(classCode);
        if (classCode == 0) return;
    }
    const ClassWalk w = prepareWalk(setup, test, Walk::LeadsPerModule, classCode);
    if (w.posts.isEmpty()) return;
    if (w.mode == 1) runPerLead(setup, test, w, w.unusedLeads);
    else runPerModule(setup, test, w, true);
}

void RunLeadGroups(const Ptr<CAutoRunSetup>& setup, const Ptr<IAutoTest>& test, int32_t classCode)
{
    const ClassWalk w = prepareWalk(setup, test, Walk::LeadGroups, classCode);
    if (w.posts.isEmpty()) return;
    if (w.mode == 1) runPerLead(setup, test, w, {});
    else if (w.parentTotalLeakage) runAllPosts(setup, test, w, {});
    else runPerModule(setup, test, w, false);
}

void RunLeadCombinations(const Ptr<CAutoRunSetup>& setup, const Ptr<IAutoTest>& test, int32_t nomenclature)
{
    const ClassWalk w = prepareWalk(setup, test, Walk::LeadCombinations, nomenclature == 1 ? 5 : 3);
    if (w.posts.isEmpty()) return;
    if (w.mode == 1) {
        runEachAgainstOthers(setup, test, w, true);
    } else if (w.parentTotalLeakage) {
        runAllPosts(setup, test, w, w.unusedLeads);
    } else {
        // IEC 62353 measures the direct and alternative applied-part leakage of each module whole.
        const bool perModule = sessionOptions()->TestStandard() == ets353 && (w.testId == 910 || w.testId == 1910 || w.testId == 1920);
        if (perModule) runPerModule(setup, test, w, false);
        else runEachAgainstOthers(setup, test, w, false);
    }
}

void RunEachLead(const Ptr<CAutoRunSetup>& setup, const Ptr<IAutoTest>& test, int32_t leadCount, int32_t moduleId, int32_t totalLeads)
{
    const Ptr<CModuleSetup> selected = setup->SelectedModules();
    const QList<int16_t> posts = selected->PostPositions(0, moduleId);
    for (int16_t post : posts) {
        setup->Instance.leadNo = post;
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
    MeasuredInstance& instance = setup->Instance;
    instance.pass = MeasuredInstance::Pass::Once;
    instance.passNamesRow = false;

    const int32_t appliedOption = int32_t(sessionOptions()->AppliedParts());
    QString label;
    if (appliedOption == 1 || mode == 1) {
        label = QStringLiteral("GND");
    } else if (appliedOption == 2) {
        // Floating first, then earthed.
        instance.leads = appliedParts + QLatin1Char('/') + otherParts + QLatin1Char('/');
        instance.pass = MeasuredInstance::Pass::Floating;
        test->RunTest(setup);
        label = QStringLiteral("GND");
        instance.pass = MeasuredInstance::Pass::Earthed;
        const Ptr<CConfigTestGroup> cfg = groupConfig(owner);
        // A class total is marked floating or earthed by the pass alone, whatever the test.
        const bool classTotal = classCode != 0 && sessionOptions()->TotalLeakage();
        if (((testid::isPatientLeakageTest(testId) || testid::isMainsOnAppliedPartFamily(testId) || testid::isPatientAuxTest(testId))
                || classTotal)
            && cfg) {
            instance.passNamesRow = true;
            // In all leads the earthed readings of the auxiliary current and of CF (I) leads are
            // leads of their own.
            if (!classTotal && cfg->Test()->PLConfiguration == 1 && (testid::isPatientAuxTest(testId) || classCode == 3 || classCode == 5))
                instance.passNamesRow = false;
        }
    } else {
        label = QStringLiteral("OPEN");
    }

    const QString head = appliedParts + QLatin1Char('/') + otherParts + QLatin1Char('/');
    if (!IsStateListTest(testId)) instance.leads = head + label;
    else instance.leads = label == QLatin1String("GND") ? head + stateList : head;
    test->RunTest(setup);
    // The earthed pass ends with its reading.
    instance.pass = MeasuredInstance::Pass::Once;
    instance.passNamesRow = false;
}

} // namespace MModuleUtils
