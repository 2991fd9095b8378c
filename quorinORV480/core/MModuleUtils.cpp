/*
 * Decides which modules and tests fit together and how many steps a test will take. The answers
 * come from the element's place in the tree, the test group configurations at or above it and a
 * module setup. CountTestSteps takes that setup from the run context of the open test guide,
 * whereas the fitting checks get it from their caller. The code also holds the slot of the plug-in
 * object and passes lead reset requests from the run context to the tests.
 */
#include "MModuleUtils.h"

#include "CPlugInORV480.h"
#include "CPlugInSetup.h"
#include "CTestMulti.h"
#include "MGlobalTestGuide.h"
#include "RunContext.h"
#include "hostapi/Host.h"
#include "hostapi/IElementInfo.h"
#include "hostapi/ILimitData.h"
#include "hostapi/ILimitView.h"
#include "hostapi/IStandards.h"
#include "hostapi/ITestContainer.h"
#include "hostapi/ITestElement.h"
#include "hostapi/IXmlElement.h"
#include "quorinORV480/base/ClassInterface.h"
#include "quorinORV480/base/IAutoTest.h"
#include "quorinORV480/base/MMiscTools.h"
#include "quorinORV480/base/TestIdRanges.h"
#include "quorinORV480/config/CCfgModuleOptions.h"
#include "quorinORV480/config/CCfgTestOptions.h"
#include "quorinORV480/config/CConfigTestGroup.h"
#include "quorinORV480/config/CLimitData.h"
#include "quorinORV480/config/CModule.h"
#include "quorinORV480/config/CModuleFilter.h"
#include "quorinORV480/config/CModuleGroup.h"
#include "quorinORV480/config/CModuleSetup.h"
#include "quorinORV480/results/CMeasurement.h"
#include "quorinORV480vti/_COrvSafetyTest.h"

#include <array>

namespace MModuleUtils {

namespace {
com::Ptr<CPlugInORV480>& plugInSlot()
{
    static com::Ptr<CPlugInORV480> p;
    return p;
}

// The group configuration that decides for 1000 and its sub-tests: the element's own for 1000,
// its parent's for 1001 to 1099.
Ptr<CConfigTestGroup> insulationConfig(const Ptr<ITestElement>& element, int32_t testId)
{
    // A sub-test must have a parent, as its own configuration is not consulted. A configuration
    // that is not a test group's gives null.
    const Ptr<IConfigData> config = testId == 1000 ? element->Configuration() : element->Parent()->Configuration();
    return config.query<CConfigTestGroup>();
}

// The 500 V class rule of 1020 and 1050.
bool classRuleAt500V(const Ptr<ITestElement>& element, int32_t testId)
{
    if (!testid::isVoltageRuledInsulationTest(testId)) return false;
    const Ptr<CConfigTestGroup> cfg = insulationConfig(element, testId);
    // A TestVoltage of 0 brings the class rule into force; without a group configuration the rule
    // does not hold.
    return cfg && cfg->Test()->TestVoltage == 0;
}

// True when an entry of the setup has a class other than "NI" and "B".
bool hasClassBeyondB(const com::Ptr<CModuleSetup>& setup)
{
    if (!setup) return false;
    for (const com::Ptr<CModule>& module : setup->NewEnum()) {
        const QString cls = module->Class();
        if (cls != QLatin1String("NI") && cls != QLatin1String("B")) return true;
    }
    return false;
}

bool isBClass(const QString& cls) { return cls == QLatin1String("NI") || cls == QLatin1String("B"); }
// Class "I" is handled like "CF", as "NI" is like "B" above; CountTestSteps relies on both pairs
// when it counts leads.
bool isCFClass(const QString& cls) { return cls == QLatin1String("CF") || cls == QLatin1String("I"); }

// The number of member modules of a module group entry.
int32_t memberCount(const com::Ptr<CModule>& entry)
{
    const com::Ptr<CModuleGroup> group = CModuleGroup::from(entry);
    return group ? group->ModuleCollectionGroup()->count() : 0;
}
} // namespace

com::Ptr<CPlugInORV480> GetPlugIn() { return plugInSlot(); }

void SetPlugIn(const com::Ptr<CPlugInORV480>& plugIn)
{
    // Both places are set together, so the plug-in object and the current settings stay in step;
    // null clears the slot.
    plugInSlot() = plugIn;
    IPlugInSettings::setCurrent(plugIn);
}

QString LeadDisplayName(int32_t lead)
{
    static const std::array<const char*, 10> texts = {
        "20311::RA", "20312::LL", "20313::LA", "20314::RL", "20315::V1", "20316::V2", "20317::V3", "20318::V4", "20319::V5", "20320::V6"};
    // The table has no entry for lead 0, unlike MGlobalVTI::LeadName, so lead 1 is at index 0 and
    // 0 gives an empty text.
    if (lead < 1 || lead > 10) return {};
    return com::valueOr("MModuleUtils::LeadDisplayName", QString(), [&] { return host::tr(QString::fromLatin1(texts[size_t(lead - 1)])); });
}

com::Ptr<CModule> GetModule(const com::Ptr<CModuleSetup>& setup, int32_t groupIndex, int32_t memberIndex)
{
    const com::Ptr<CModule> entry = setup->Item(groupIndex, 0);
    const com::Ptr<CModuleGroup> group = CModuleGroup::from(entry);
    if (entry && !group)
        com::raise(
            com::vberr::TypeMismatch, QStringLiteral("MModuleUtils"), QStringLiteral("Type mismatch: the entry is not a module group"));
    return group->ModuleCollectionGroup()->item(memberIndex);
}

bool ModuleAllowedByGroups(const Ptr<ITestElement>& element, const com::Ptr<CModule>& module)
{
    // Starts at the element itself and goes up to the root. Each test group on the way must accept
    // the module, so one refusal settles it, and a chain without test groups allows every module.
    for (Ptr<ITestElement> cur = element; cur; cur = cur->Parent()) {
        if (!core::isTestGroup(cur.query<com::IUnknown>())) continue;
        const Ptr<CConfigTestGroup> cfg = core::asClass<CConfigTestGroup>(cur->Configuration(), QStringLiteral("MModuleUtils"));
        if (!cfg) com::raise(com::vberr::ObjectNotSet, QStringLiteral("MModuleUtils"), QStringLiteral("Object variable not set"));
        if (!module->ApplyFilter(cfg->Modules()->Filter)) return false;
    }
    return true;
}

bool ModulesFitTest(const Ptr<ITestElement>& element, const com::Ptr<CModuleSetup>& moduleSetup)
{
    const Ptr<IAutoTest> test = element.query<IAutoTest>();
    // Tests that need no modules fit even when there is no setup, so this comes before the null
    // check further down.
    if (!test || !test->RequireModules()) return true;
    const int32_t testId = element->TestID();
    const Ptr<IConfigData> config = testid::isModuleInsulationTest(testId) ? element->Parent()->Configuration() : element->Configuration();
    com::Ptr<CModuleFilter> filter;
    if (const Ptr<CConfigTestGroup> cfg = config.query<CConfigTestGroup>()) filter = cfg->Modules()->Filter;
    if (!moduleSetup) return false;
    // One accepted module is enough. Only the filter of the configuration chosen above counts
    // here, whereas ModuleAllowedByGroups asks all groups up the tree.
    for (const com::Ptr<CModule>& module : moduleSetup->NewEnum())
        if (module->ApplyFilter(filter)) return true;
    return false;
}

bool HasMultiLeadModule(const com::Ptr<CModuleSetup>& moduleSetup)
{
    for (const com::Ptr<CModule>& module : moduleSetup->NewEnum())
        if (module->Leads() >= 2) return true;
    return false;
}

bool IsTestApplicable(const Ptr<ITestElement>& element, const com::Ptr<CModuleSetup>& moduleSetup)
{
    const int32_t t = element->TestID();
    const bool v500 = classRuleAt500V(element, t);
    // These tests apply only when the setup holds a class other than "NI" and "B". With nothing
    // but B modules they are not applicable; one CF module among them is enough to change that.
    const bool classWalk = testid::isAltAppliedPartFamily(t) || testid::isMainsOnAppliedPartFamily(t)
        || testid::isDirectAppliedPartFamily(t) || t == 1030 || v500;
    // Outside the class rule, only the patient auxiliary family has a condition: it needs a module
    // with at least two leads. That check expects a setup, so moduleSetup must not be null for it.
    if (!classWalk) return testid::isPatientAuxFamily(t) ? HasMultiLeadModule(moduleSetup) : true;
    return hasClassBeyondB(moduleSetup);
}

int32_t CountTestSteps(const Ptr<ITestElement>& test)
{
    if (!test) return 0;
    const int32_t t = test->TestID();
    const bool v500 = classRuleAt500V(test, t);
    enum class Mode { Class, Lead, MultiLead } mode;
    // v500 has to be asked before the Lead branch, which would otherwise take the same insulation
    // tests: 1020 with TestVoltage 0 counts by class, with another voltage by lead.
    if (testid::isAltAppliedPartTest(t) || testid::isMainsOnAppliedPartTest(t) || testid::isDirectAppliedPartTest(t) || t == 1030 || v500)
        mode = Mode::Class;
    else if (testid::isPatientLeakageTest(t) || testid::isVoltageRuledInsulationTest(t)) mode = Mode::Lead;
    else if (testid::isPatientAuxTest(t)) mode = Mode::MultiLead;
    else return 0;

    const Ptr<ITestElement> owner = MMiscTools::GetTestOwner(test);
    if (!owner) return 0;
    const bool single = testid::isModuleInsulationTest(t);
    bool both = false;
    // When set, steps for the leads are added to those for the modules. This comes from the test's
    // owner, whereas the filter, total leakage and applied parts come from the direct parent,
    // which may be another group.
    if (const Ptr<CConfigTestGroup> ownerCfg = owner->Configuration().query<CConfigTestGroup>())
        both = ownerCfg->Test()->PLConfiguration == 1 && !single;

    const Ptr<CConfigTestGroup> cfg = core::asClass<CConfigTestGroup>(test->Parent()->Configuration(), QStringLiteral("MModuleUtils"));
    if (!cfg) com::raise(com::vberr::ObjectNotSet, QStringLiteral("MModuleUtils"), QStringLiteral("Object variable not set"));
    const com::Ptr<CModuleFilter> filter = cfg->Modules()->Filter;
    // A filter without entries is treated as no filter, so every module is counted.
    const bool useFilter = filter && filter->Count() > 0;
    const bool totals = cfg->Test()->TotalLeakage;
    const bool ap2 = cfg->Test()->AppliedParts == 2;

    const auto window = MGlobalTestGuide::GetTestGuide();
    // The count depends on the setup of the current run: without an open window or a setup in its
    // context it is 0.
    const com::Ptr<CModuleSetup> setup = window ? window->Context()->modules : com::Ptr<CModuleSetup>();
    if (!setup) return 0;

    const bool leadRange = testid::isPatientLeakageTest(t) || testid::isMainsOnAppliedPartTest(t);
    int32_t n = 0;
    bool firstB = true;
    QList<int32_t> classes;
    for (const com::Ptr<CModule>& entry : setup->NewEnum()) {
        if (useFilter && !entry->ApplyFilter(filter)) continue;
        // The walk stops at the first module the filter lets through, so further modules and their
        // leads do not matter.
        if (single) {
            n = 1;
            break;
        }
        const QString cls = entry->Class();
        int32_t leads = entry->Leads();
        bool dbl = false;
        if (ap2) {
            if (testid::isPatientAuxTest(t)) dbl = true;
            if (leadRange) {
                dbl = true;
                // Doubled here rather than through k below: a CF module with 3 leads goes on with
                // 6.
                if (both && isCFClass(cls)) leads *= 2;
            }
        }
        // For total leakage only the classes present matter, so each class ID is noted once and
        // the steps are worked out after the loop.
        if (totals) {
            if (!classes.contains(entry->ClassID())) classes << entry->ClassID();
            continue;
        }
        if (mode == Mode::Class && isBClass(cls)) continue;
        if (mode == Mode::Lead && isBClass(cls)) {
            // All "NI" and "B" modules together share one patient leakage step, or two with
            // AppliedParts 2, so three B modules add no more than one. In the insulation tests
            // counted by lead they add nothing.
            if (testid::isPatientLeakageTest(t) && firstB) {
                n += ap2 ? 2 : 1;
                firstB = false;
            }
            continue;
        }
        if (mode == Mode::Class || mode == Mode::Lead) {
            if (leadRange && !(both && isCFClass(cls))) leads = 1;
            const int32_t k = (ap2 && leadRange && !(both && isCFClass(cls))) ? 2 : 1;
            if (entry->IsGroup()) {
                const int32_t m = memberCount(entry) * k;
                n += m;
                // A group counts its members, not itself: 4 CF members with 3 leads, both set and
                // AppliedParts other than 2, give 4 + 3 * 4 = 16.
                if (both && leads >= 2) n += (dbl && leads == 2) ? m : leads * m;
            } else {
                n += k;
                // A lead count that became 2 by doubling adds one step, not two: a CF module with
                // a single lead ends at 1 + 1 = 2.
                if (both && leads >= 2) n += (dbl && leads == 2) ? 1 : leads;
            }
        } else {
            if (leads <= 1) continue;
            // Two leads add one step, more leads add one each, and dbl doubles either. With both
            // set and AppliedParts 2, a module with 2 leads counts 1 + 2 = 3 and one with 3 leads
            // 1 + 6 = 7.
            const int32_t f = leads == 2 ? (dbl ? 2 : 1) : (dbl ? 2 * leads : leads);
            if (entry->IsGroup()) {
                const int32_t m = memberCount(entry) * ((ap2 && !both) ? 2 : 1);
                n += m;
                if (both) n += f * m;
            } else {
                // AppliedParts 2 doubles the module step only when both is not set; otherwise the
                // doubling is already in f.
                n += (ap2 && !both) ? 2 : 1;
                if (both) n += f;
            }
        }
    }
    if (totals) {
        n = 0;
        // Class IDs 1 and 4 do not count in Class mode, and IDs outside 1 to 5 count in no mode.
        // With 1, 2 and 3 present, Class mode gives 2 and Lead mode 3; AppliedParts 2 makes that 4
        // and 6.
        for (int32_t id : classes)
            if (!(mode == Mode::Class && (id == 1 || id == 4)) && id >= 1 && id <= 5) ++n;
        if (ap2) n *= 2;
    }
    return n;
}

void ResetLeadIfRequested(const Ptr<ITestElement>& element)
{
    const int32_t t = element->TestID();
    if (!testid::isModuleTest(t)) return;
    // The groups 1400 and 1500 carry module-test IDs but hold no lead values: their multi
    // children are reset as the list reaches them.
    const com::Ptr<CTestMulti> multi = element.query<CTestMulti>();
    if (!multi) return;
    const auto window = MGlobalTestGuide::GetTestGuide();
    // This only marks the test for a reset. The request is read but not cleared here, so tests
    // that follow can see it too.
    if (window && window->Context()->resetLead) multi->setResetTheVariables(true);
}

bool ContainsLeadTests(const Ptr<ITestContainer>& container)
{
    for (const Ptr<ITestElement>& child : container->NewEnum()) {
        // A container is judged by its children alone, not by its own test ID; the search goes
        // depth first and ends at the first hit. An empty container gives false.
        if (const Ptr<ITestContainer> inner = child.query<ITestContainer>()) {
            if (ContainsLeadTests(inner)) return true;
            continue;
        }
        const int32_t t = child->TestID();
        if (testid::isPatientLeakageFamily(t) || testid::isPatientAuxFamily(t) || testid::isVoltageRuledInsulationTest(t)) return true;
    }
    return false;
}

void RefreshTestLimits(const Ptr<ITestElement>& element)
{
    const com::Ptr<CLimitData> limits = core::asClass<CLimitData>(element->Limits(), QStringLiteral("MModuleUtils"));
    bool force = false;
    // An element that is no IAutoTest hands over a null test here.
    limits->RefreshLimitView(element.query<IAutoTest>(), element, force);
}

bool IsMultiLeadTestID(int32_t testId)
{
    // These are the tests for which CountTestSteps sets dbl when AppliedParts is 2; the other
    // applied part tests that it counts by class are not among them.
    return testid::isPatientLeakageTest(testId) || testid::isMainsOnAppliedPartTest(testId) || testid::isPatientAuxTest(testId);
}

} // namespace MModuleUtils
