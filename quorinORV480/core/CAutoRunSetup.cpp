/*
 * Keeps the state of one run while its callers ask which tests apply, with which modules, and
 * whether to go on. Initialize must come first: it stores the run object and the window's context
 * and copies the context's modules into m_selected. IsApplicable and HasTests then narrow that
 * selection, or a collection passed in, and SelectAllModules restores it. The prompt methods ask
 * the operator through IRunPrompts and keep the outcome in the context, State or m_useOnAll.
 */
#include "CAutoRunSetup.h"

#include "IRunPrompts.h"
#include "MElementCalls.h"
#include "MError.h"
#include "MGlobalVTI.h"
#include "MModuleUtils.h"
#include "RunContext.h"
#include "hostapi/ITestContainer.h"
#include "hostapi/ITestElement.h"
#include "hostapi/ITestSetup.h"
#include "quorinORV480/base/IAutoTest.h"
#include "quorinORV480/base/PlugInErrors.h"
#include "quorinORV480/config/CCfgModuleOptions.h"
#include "quorinORV480/config/CCfgTestOptions.h"
#include "quorinORV480/config/CConfigTestGroup.h"
#include "quorinORV480/config/CModule.h"
#include "quorinORV480/config/CModuleFilter.h"
#include "quorinORV480/config/CModuleSetup.h"
#include "quorinORV480vti/_COrvSafetyTest.h"
#include "quorinORV480vti/_COrvVti.h"

CAutoRunSetup::CAutoRunSetup() : m_context(std::make_shared<RunContext>()) { }
CAutoRunSetup::~CAutoRunSetup() = default;

void CAutoRunSetup::Initialize(const Ptr<ITestSetup>& testSetup, const std::shared_ptr<RunContext>& context)
{
    m_testSetup = testSetup;
    // Context() dereferences m_context unchecked, so a null context is refused before it can
    // replace the one made by the constructor.
    if (!context) com::raise(com::vberr::ObjectNotSet, QStringLiteral("CAutoRunSetup"), QStringLiteral("The run has no test guide"));
    m_context = context;
    m_selected = com::make<CModuleSetup>();
    SelectAllModules();
}

Ptr<CModuleSetup> CAutoRunSetup::Modules() const { return m_context->modules; }

int32_t CAutoRunSetup::ModuleCount() const
{
    const Ptr<CModuleSetup> modules = Modules();
    return modules ? modules->Count() : 0;
}

void CAutoRunSetup::SelectAllModules() { UpdateModuleSelection(Modules()); }

void CAutoRunSetup::UpdateModuleSelection(const Ptr<CModuleSetup>& modules)
{
    // A separate collection is built because filterModules removes entries in place; sharing the
    // working setup would take the modules out of the run itself.
    Ptr<CModuleSetup> selection = com::make<CModuleSetup>();
    for (const Ptr<CModule>& module : modules->NewEnum()) selection->Add(module, module->ID());
    m_selected = selection;
}

bool CAutoRunSetup::filterModules(const Ptr<IAutoTest>& test, const Ptr<CModuleSetup>& modules)
{
    const Ptr<ITestElement> element = test.as<ITestElement>();
    bool any = false;
    // The collection is walked over a copy of its entries, as removing shifts the positions.
    for (const Ptr<CModule>& module : modules->NewEnum()) {
        if (MModuleUtils::ModuleAllowedByGroups(element, module)) any = true;
        else modules->Remove(module);
    }
    return any;
}

bool CAutoRunSetup::IsApplicable(const Ptr<IAutoTest>& test, const Ptr<CModuleSetup>& modules)
{
    if (!test) return false;
    if (!m_testSetup->IsSelected(test.as<ITestElement>())) return false;
    const Ptr<CModuleSetup> work = modules ? modules : m_selected;
    if (test->RequireModules()) return filterModules(test, work);
    if (test->IsGroup()) {
        if (test->ChildCount() <= 0) return false;
        const Ptr<CConfigTestGroup> cfg = test.as<ITestElement>()->Configuration().query<CConfigTestGroup>();
        // A group needs a module check only when its own filter has entries; without them it
        // applies whatever modules are selected.
        if (cfg && cfg->Modules()->Filter && cfg->Modules()->Filter->Count() > 0) return filterModules(test, work);
        return true;
    }
    return true;
}

bool CAutoRunSetup::HasTests(const Ptr<IAutoTest>& test, const Ptr<CModuleSetup>& modules, const std::optional<QList<int32_t>>& codes)
{
    if (!IsApplicable(test, modules)) return false;
    if (test->IsGroup()) {
        for (const Ptr<ITestElement>& child : test.as<ITestContainer>()->NewEnum()) {
            // A child without IAutoTest is passed over, and nothing below it is searched.
            const Ptr<IAutoTest> childTest = child.query<IAutoTest>();
            if (childTest && HasTests(childTest, modules, codes)) return true;
        }
        return false;
    }
    // No list and an empty list differ: without a list every applicable single test counts, with
    // an empty one none does.
    if (!codes) return true;
    const int32_t code = test->SafetyTest()->TestCode();
    return codes->contains(code);
}

int32_t CAutoRunSetup::HaltOnFailure(const Ptr<ITestElement>& test, const Ptr<CMeasurement>& measurement)
{
    if (m_useOnAll) return HaltSave;
    return com::valueOr("CAutoRunSetup::HaltOnFailure", int32_t(HaltSave), [&]() -> int32_t {
        // The search starts at the parent, so the test's own configuration plays no part.
        const Ptr<ITestElement> group = MElementCalls::FindAncestor(
            test->Parent(), [](const Ptr<ITestElement>& e) { return core::isTestGroup(e.query<com::IUnknown>()); });
        if (!group) return HaltSave;
        const Ptr<CConfigTestGroup> cfg = core::asClass<CConfigTestGroup>(group->Configuration());
        if (!cfg->Test()->HaltOnTestFailure) return HaltSave;
        // m_useOnAll goes along with the question; once it is true, later failures return HaltSave
        // at the top without asking.
        return IRunPrompts::get().HaltOnFail(test, measurement, cfg->Buttons(), m_useOnAll);
    });
}

void CAutoRunSetup::ShowLeadConnectForm(int16_t firstLead)
{
    const Ptr<_COrvVti> vti = MGlobalVTI::GetVti();
    if (vti->InHighVoltageMode()) return;
    const bool cancelled = IRunPrompts::get().ConnectLeads(m_selected, firstLead);
    if (!cancelled) return;
    // All three stop marks are set before the abort error is raised, because the raise leaves this
    // method.
    State = 1;
    if (vti) vti->setStopFlagForAPScreen(true);
    m_context->stopped = true;
    MError::RaiseError(plugerr::Abort, QString());
}

void CAutoRunSetup::ShowCalibrationForm()
{
    if (m_context->calibrated) return;
    // When the prompt fails, the flag stays false, so the next call asks again.
    com::skip("CAutoRunSetup::ShowCalibrationForm", [&] { m_context->calibrated = IRunPrompts::get().Calibrate(); });
}
