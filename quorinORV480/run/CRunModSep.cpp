/*
 * Splits one run into passes over the same tree, so that applied-part tests see one module at a
 * time. Run saves the selection in m_passModules, walks for tests without modules, lets
 * RunPerModule replace the selection module by module, and finishes with the total-leakage groups.
 * RunElement decides in each pass whether a test is due, from requireModules, fFinalPass and, when
 * optimized, lPhase. hasTests and AllDeferred only look ahead, on copies of the modules, to spare
 * passes that would run nothing.
 */
#include "CRunModSep.h"

#include "MSequencer.h"
#include "hostapi/IConfigData.h"
#include "hostapi/IStandards.h"
#include "hostapi/ITestContainer.h"
#include "hostapi/ITestElement.h"
#include "hostapi/ITestSetup.h"
#include "quorinORV480/base/IAutoTest.h"
#include "quorinORV480/base/TestIdRanges.h"
#include "quorinORV480/config/CCfgModuleOptions.h"
#include "quorinORV480/config/CCfgTestOptions.h"
#include "quorinORV480/config/CConfigTestGroup.h"
#include "quorinORV480/config/CModule.h"
#include "quorinORV480/config/CModuleGroup.h"
#include "quorinORV480/config/CModuleSetup.h"
#include "quorinORV480/core/CAutoRunSetup.h"
#include "quorinORV480/core/MGlobalVTI.h"
#include "quorinORV480/core/MModuleUtils.h"
#include "quorinORV480/core/RunContext.h"
#include "quorinORV480/results/CMeasurement.h"
#include "quorinORV480vti/_COrvSafetyTest.h"

// The list is built on the first call and lives until the program ends, so the returned reference
// stays valid.
const QList<int32_t>& CRunModSep::modulePassCodes()
{
    static const QList<int32_t> codes {10, 12, 11, 20, 22, 4, 7, 5};
    return codes;
}

void CRunModSep::Run(const Ptr<IAutoTest>& test, const Ptr<CAutoRunSetup>& setup)
{
    RunSetup = setup;
    // Only the element the run starts at supplies these two options; those of nested groups are
    // not read here. A single test keeps both at false.
    if (test->IsGroup())
        if (const Ptr<CConfigTestGroup> cfg = groupConfig(test)) {
            fExpandGroups = cfg->Modules()->ExpandGroups;
            fStopAtNew = cfg->Modules()->StopAtNew;
        }
    // Saved before the first walk, because walking changes the selection and each child has to
    // start from this state again.
    m_passModules = copyOf(RunSetup->SelectedModules());
    walk(test, false, 0);
    MModuleUtils::ClearOncePerRunFlags(RunSetup);
    if (RunSetup->ModuleCount() > 0) {
        RunSetup->UseSeperateModules = true;
        RunPerModule(test, RunSetup->Modules()->NewEnum());
    }
    // Turns RunElement's choice of children round: until now total-leakage children were passed
    // over, from here on only they are entered.
    fFinalPass = true;
    walk(test, true, 0);
    fFinalPass = false;
}

void CRunModSep::walk(const Ptr<IAutoTest>& test, bool requireModules, int32_t firstPhase)
{
    // Without phases one walk does the whole pass, and neither firstPhase nor lPhase has a say.
    if (!m_optimized) {
        RunElement(test, requireModules, false);
        return;
    }
    for (lPhase = firstPhase; lPhase <= 5; ++lPhase) RunElement(test, requireModules, false);
}

void CRunModSep::RunElement(const Ptr<IAutoTest>& element, bool requireModules, bool inTotalLeakageGroup)
{
    if (RunSetup->IsApplicable(element, RunSetup->SelectedModules())) {
        if (!element->IsGroup()) {
            // A test that needs no module, directly in a total-leakage group, runs in the last
            // pass: it has no other pass to run in.
            bool due = element->RequireModules() == requireModules || (fFinalPass && inTotalLeakageGroup);
            // The phase narrows both grounds above: a phase 3 test that is due still waits for the
            // walk with lPhase 3.
            if (m_optimized) due = due && phaseOf(element) == lPhase;
            if (due) MModuleUtils::RunTestOnModules(RunSetup, element);
        } else {
            const Ptr<CConfigTestGroup> own = groupConfig(element);
            for (const Ptr<ITestElement>& child : children(element)) {
                if (const Ptr<IAutoTest> test = child.query<IAutoTest>()) {
                    // A child with a test-group configuration is judged by its own option, any
                    // other by the enclosing group's. So a single test directly in a total-leakage
                    // group is held back to the last pass.
                    Ptr<CConfigTestGroup> deciding = groupConfig(test);
                    if (!deciding) deciding = own;
                    MGlobalVTI::ApplyTestOptions(element);
                    const bool totalLeakage = deciding && deciding->Test()->TotalLeakage;
                    if (fFinalPass) {
                        if (totalLeakage) {
                            RunSetup->SelectAllModules();
                            RunElement(test, requireModules, true);
                        }
                    } else if (!totalLeakage) {
                        // Undoes whatever an earlier sibling's filter took out of the selection,
                        // but stays within the modules of this pass.
                        RunSetup->UpdateModuleSelection(m_passModules);
                        RunElement(test, requireModules, false);
                    }
                }
                CheckStop();
            }
        }
    }
    CheckStop();
}

void CRunModSep::RunPerModule(const Ptr<IAutoTest>& test, const QList<Ptr<CModule>>& modules)
{
    if (m_optimized) {
        // Starts as true and is cleared by the first test found that cannot wait for the last
        // pass, so it must be set anew before every look ahead.
        fAllDeferred = true;
        AllDeferred(test, copyOf(RunSetup->SelectedModules()));
        if (fAllDeferred) return;
    }
    const Ptr<ITestElement> element = test.as<ITestElement>();
    const int32_t id = element->TestID();
    const Ptr<ITestContainer> container = test.query<ITestContainer>();
    const bool leadTests = container && MModuleUtils::ContainsLeadTests(container);
    const bool leadRule = testid::isPatientAuxFamily(id) || id == 100;
    const bool classRule = testid::isAltAppliedPartFamily(id) || testid::isMainsOnAppliedPartFamily(id)
        || testid::isDirectAppliedPartFamily(id) || id == 1030 || id == 100;

    for (const Ptr<CModule>& module : modules) {
        bool admitted = true;
        // Each assignment overwrites the one before, so the last rule that applies decides. For id
        // 100 both rules hold and the class check has the final word, unless the container has
        // lead tests, which admit every module.
        if (leadRule) admitted = module->Leads() > 1;
        if (classRule) admitted = module->Class() != QLatin1String("NI") && module->Class() != QLatin1String("B");
        if (leadTests) admitted = true;
        if (module->IsGroup() && fExpandGroups) {
            // An expanded group gets no pass of its own: its members go through the same admission
            // one by one. Without the option the group counts as a single module and gets one
            // pass.
            if (const Ptr<CModuleGroup> group = CModuleGroup::from(module)) RunPerModule(test, group->NewEnum());
            continue;
        }
        if (!admitted) continue;
        Ptr<CModuleSetup> alone = com::make<CModuleSetup>();
        alone->Add(module, module->ID());
        // The codes only decide whether the module gets a pass, and with it the lead prompt. Once
        // the pass runs, walk takes every due test that requires modules, whatever its code.
        if (!hasTests(test, alone, modulePassCodes())) continue;
        RunSetup->UpdateModuleSelection(alone);
        m_passModules = copyOf(alone);
        if (fStopAtNew && !RunSetup->Context().stopped) {
            int16_t firstLead = module->FirstLead();
            RunSetup->ShowLeadConnectForm(firstLead);
        }
        // Phase 0 is left out of the module passes; this matters only to the optimized runner.
        walk(test, true, 1);
    }
}

// Whether an applicable single test at or below the element has one of the codes, for these
// modules. Each child is asked with the modules its group admits, not with what an earlier
// sibling's filter left.
bool CRunModSep::hasTests(const Ptr<IAutoTest>& element, const Ptr<CModuleSetup>& modules, const QList<int32_t>& codes)
{
    const Ptr<CModuleSetup> work = copyOf(modules);
    if (!RunSetup->IsApplicable(element, work)) return false;
    if (element->IsGroup()) {
        for (const Ptr<ITestElement>& child : children(element))
            if (const Ptr<IAutoTest> test = child.query<IAutoTest>())
                if (hasTests(test, work, codes)) return true;
        return false;
    }
    return codes.contains(int32_t(element->SafetyTest()->TestCode()));
}

void CRunModSep::AllDeferred(const Ptr<IAutoTest>& element, const Ptr<CModuleSetup>& modules)
{
    // The filter works on this copy, which is then handed down, so children see what their group
    // admits while the caller's setup stays whole.
    const Ptr<CModuleSetup> work = copyOf(modules);
    if (!RunSetup->IsApplicable(element, work)) return;
    if (element->IsGroup()) {
        for (const Ptr<ITestElement>& child : children(element)) {
            if (!fAllDeferred) return;
            if (const Ptr<IAutoTest> test = child.query<IAutoTest>()) AllDeferred(test, work);
        }
        return;
    }
    const Ptr<ITestElement> e = element.as<ITestElement>();
    const Ptr<IAutoTest> parent = e->Parent() ? e->Parent().query<IAutoTest>() : Ptr<IAutoTest>();
    const Ptr<CConfigTestGroup> cfg = parent ? groupConfig(parent) : Ptr<CConfigTestGroup>();
    // One applicable test outside a total-leakage group is enough to make the module passes
    // necessary. A test whose parent has no test-group configuration leaves the flag as it is.
    if (cfg && !cfg->Test()->TotalLeakage) fAllDeferred = false;
}
