/*
 * Runs a group of test elements on top of a host container, m_base, which holds the children,
 * configuration, result and limits. A run enters at performInWindow, which shows the group in the
 * test-guide window and acts on the run state the window returns; stepping in walks the children
 * with PerformChildren, then FinishGroupResults evaluates from the innermost groups outwards. The
 * run state in the shared ITestSetup is the only channel by which a child tells its parent group
 * to go on, back or stop. Reset, clone and evaluation calls recurse through the child list, so one
 * call covers the whole subtree.
 */
#include "CTestGroup.h"

#include "CPlugInORV480.h"
#include "CPlugInSetup.h"
#include "MElementCalls.h"
#include "MGlobalTestGuide.h"
#include "MModuleUtils.h"
#include "RunContext.h"
#include "hostapi/Host.h"
#include "hostapi/HostErrors.h"
#include "hostapi/IElementFilter.h"
#include "hostapi/IElementInfo.h"
#include "hostapi/IHostTestContainer.h"
#include "hostapi/ILimitData.h"
#include "hostapi/ILimitView.h"
#include "hostapi/IResultData.h"
#include "hostapi/IStandards.h"
#include "hostapi/ITestSetup.h"
#include "hostapi/IXmlElement.h"
#include "platform/ClassRegistry.h"
#include "quorinORV480/base/MMiscTools.h"
#include "quorinORV480/base/TestIdRanges.h"
#include "quorinORV480/config/CCfgModuleOptions.h"
#include "quorinORV480/config/CCfgTestOptions.h"
#include "quorinORV480/config/CConfigTestGroup.h"
#include "quorinORV480/config/CLimitData.h"
#include "quorinORV480/config/CModuleSetup.h"
#include "quorinORV480/results/CMeasurement.h"
#include "quorinORV480/results/CResultTestGroup.h"
#include "quorinORV480/results/MResultVerdict.h"
#include "quorinORV480vti/_COrvSafetyTest.h"

const QString& CTestGroup::ClassName()
{
    static const QString n = QStringLiteral("CTestGroup");
    return n;
}

CTestGroup::CTestGroup() : TestElementBase(CLSID_CHostTestContainer) { }

CTestGroup::~CTestGroup() = default;

// --- IAutoTest ---

int32_t CTestGroup::ChildCount()
{
    return com::valueOr("CTestGroup::ChildCount", 0, [&] { return m_base->Count(); });
}

void CTestGroup::Initialize(int32_t testId, int32_t id, const com::Unknown& config)
{
    com::skip("CTestGroup::Initialize/Initialize.id#1", [&] { m_base->Initialize(host::plugInId(), testId, id); });
    com::skip("CTestGroup::Initialize/setConfiguration", [&] { m_base->setConfiguration(config); });
    com::skip("CTestGroup::Initialize/setOwner", [&] {
        if (const Ptr<CConfigTestGroup> cfg = config.query<CConfigTestGroup>()) cfg->setOwner(self());
    });
    // The limit data is made new and bound to this group. Each step of this method has its own
    // skip, so a failure in one does not keep the later ones from running.
    com::skip("CTestGroup::Initialize", [&] {
        const Ptr<CLimitData> limits = com::make<CLimitData>();
        limits->Initialize(self(), true);
        m_base->setLimits(limits);
    });
}

void CTestGroup::ResetLimits()
{
    // Nested groups pass the call on to their own children. Children without IAutoTest, such as
    // elements of other plug-ins, are left alone, and this group's own limits are not touched.
    for (const Ptr<ITestElement>& child : NewEnum())
        com::skip("CTestGroup::ResetLimits", [&] {
            if (const Ptr<IAutoTest> test = child.query<IAutoTest>()) test->ResetLimits();
        });
}

void CTestGroup::CreateResult()
{
    const Ptr<CResultTestGroup> result = com::make<CResultTestGroup>();
    // The summary mode is taken over from the configuration at this moment, so the configuration
    // has to be set before the result is made.
    if (const Ptr<CConfigTestGroup> cfg = m_base->Configuration().query<CConfigTestGroup>()) result->setSummaryMode(cfg->ValueFilter());
    m_base->setResult(result);
}

void CTestGroup::ResetResult(int32_t mode)
{
    // Mode 2 drops the result object altogether. Other modes keep or create one and empty it, and
    // mode 1 then marks it not applicable, which must follow Reset so the status is not cleared
    // again.
    if (mode != 2) {
        com::skip("CTestGroup::ResetResult/Result.CreateResult", [&] {
            if (!m_base->Result()) CreateResult();
        });
        com::skip("CTestGroup::ResetResult/Result.CResultTestGroup", [&] {
            const Ptr<CResultTestGroup> result = m_base->Result().query<CResultTestGroup>();
            result->Reset();
            if (mode == 1) result->setStatus(RESULT_NOT_APPLICABLE);
        });
    } else {
        com::skip("CTestGroup::ResetResult/setResult", [&] { m_base->setResult(nullptr); });
    }
    // The same mode goes down to the children, so mode 2 on a group also discards every result
    // that its own tests hold.
    for (const Ptr<ITestElement>& child : NewEnum())
        com::skip("CTestGroup::ResetResult/ResetResult", [&] {
            if (const Ptr<IAutoTest> test = child.query<IAutoTest>()) test->ResetResult(mode);
        });
}

void CTestGroup::CopyFrom(const Ptr<CTestGroup>& source)
{
    if (!source) return;
    copyBaseFrom(*source);
    for (const Ptr<ITestElement>& child : source->NewEnum()) {
        const Ptr<ITestElement> copy = child->Clone();
        // The clone is added first and then given this group as its parent, in the order of the
        // source's children.
        m_base->Add(copy, nullptr, HOST_ADD_AFTER);
        copy->setParent(self());
    }
    // This runs after copyBaseFrom because it changes the copied configuration. Nested groups come
    // here through their own Clone, so each one updates its own settings while the plug-in's flag
    // is set.
    if (const Ptr<CConfigTestGroup> cfg = m_base->Configuration().query<CConfigTestGroup>()) {
        const Ptr<CPlugInORV480> plugIn = MModuleUtils::GetPlugIn();
        if (plugIn && plugIn->UpdateNomenClature()) {
            // A group that the plug-in creates takes the registry's current settings.
            if (const Ptr<CModuleSetup> setup = cfg->Modules()->ModuleSeup()) setup->setNomenclature(MMiscTools::ReadNomenclature());
            cfg->Test()->PolaritySwitchingDelay = CCfgTestOptions::StoredPolarityDelay(MMiscTools::ReadPolarityDelay());
        }
        cfg->setOwner(self());
    }
    // Binds the limit data to the copy, as Initialize does for a new group.
    if (const Ptr<CLimitData> limits = m_base->Limits().query<CLimitData>()) limits->Initialize(self(), true);
}

void CTestGroup::MarkSkipped(const Ptr<ITestSetup>& testSetup)
{
    com::skip("CTestGroup::MarkSkipped/ResetResult", [&] { ResetResult(1); });
    com::skip("CTestGroup::MarkSkipped/UpdateElement", [&] { testSetup->UpdateElement(self()); });
}

void CTestGroup::PerformChildren(const Ptr<ITestSetup>& testSetup)
{
    const auto window = MGlobalTestGuide::GetTestGuide();
    int32_t i = 1;
    for (;;) {
        // Positions start at 1 and a null item marks the end. The base is asked directly because
        // the class's own Item turns an error into null, which would look like the end of the
        // list.
        const Ptr<ITestElement> child = m_base->Item(i);
        if (!child) break;
        // A child that does not fit the modules is passed over and leaves the run state as it was,
        // so the walk keeps its direction: going back from child 3 over an unfit child 2 lands on
        // child 1.
        if (MModuleUtils::ModulesFitTest(child, window ? window->Context()->modules : Ptr<CModuleSetup>())) child->Perform(testSetup);
        const int32_t state = testSetup->RunState();
        // Back from child 2 makes i 1 and performs child 1 again. Back from child 1 makes i 0, and
        // the show-again state sends performInWindow round its loop to show the group itself.
        if (state == RUN_PREVIOUS) {
            if (--i == 0) {
                testSetup->setRunState(RUN_SHOW_AGAIN);
                break;
            }
        } else if (state == RUN_ABORTED) {
            break;
        } else {
            ++i;
            // Clears the child's last command so that the next child does not start with it.
            testSetup->setRunState(RUN_NEXT);
        }
    }
}

void CTestGroup::FinishGroupResults(const Ptr<ITestSetup>& testSetup)
{
    for (const Ptr<ITestElement>& child : NewEnum())
        com::skip("CTestGroup::FinishGroupResults/FinishGroupResults", [&] {
            if (const Ptr<CTestGroup> group = child.query<CTestGroup>()) group->FinishGroupResults(testSetup);
        });
    // Children are finished first because this group's verdict builds on theirs. The check for
    // measurements below matters because ResetResult(2) would wipe the children's results as well.
    com::skip("CTestGroup::FinishGroupResults/Result", [&] {
        const Ptr<CResultTestGroup> result = m_base->Result().query<CResultTestGroup>();
        if (!result) return;
        result->Evaluate(self(), testSetup->Standards());
        // A group without a verdict keeps whatever ran below it; only one with nothing measured
        // is dropped.
        if (result->Status() == RESULT_NOT_PERFORMED && !MResultVerdict::PerformedAtOrBelow(self())) ResetResult(2);
    });
}

// --- ITestContainer ---

Ptr<ITestElement> CTestGroup::Item(int32_t index)
{
    return com::valueOr("CTestGroup::Item", Ptr<ITestElement>(), [&] { return m_base->Item(index); });
}

void CTestGroup::Add(const Ptr<ITestElement>& element, const Ptr<ITestElement>& reference, int32_t mode)
{
    host::hostCall(ClassName(), {HOST_E_ADD, HOST_E_NOTCHILD, HOST_E_BADPARENT}, [&] {
        m_base->Add(element, reference, mode);
        // The parent is set only once the base has accepted the element, so a refused one keeps
        // the parent it had.
        element->setParent(self());
    });
}

Ptr<ITestElement> CTestGroup::FindElement(int32_t id)
{
    return com::valueOr("CTestGroup::FindElement", Ptr<ITestElement>(), [&] { return m_base->FindElement(id); });
}

void CTestGroup::Remove(const Ptr<ITestElement>& element)
{
    host::hostCall(ClassName(), {HOST_E_NOTCHILD}, [&] {
        if (element) m_base->Remove(element);
    });
}

QList<Ptr<ITestElement>> CTestGroup::NewEnum()
{
    // A failed enumeration gives an empty list, so loops over the children simply do nothing.
    return com::valueOr("CTestGroup::NewEnum", QList<Ptr<ITestElement>>(), [&] { return m_base->NewEnum(); });
}

// --- ITestElement ---

QString CTestGroup::PlugInID() { return host::plugInId(); }

void CTestGroup::Initialize(const QString&, int32_t testId, int32_t id)
{
    com::skip("CTestGroup::Initialize/Initialize.id#2", [&] { m_base->Initialize(host::plugInId(), testId, id); });
}

void CTestGroup::performInWindow(const Ptr<ITestSetup>& testSetup)
{
    const bool selected = testSetup->IsSelected(self());
    const int32_t count = m_base->Count();
    // Leaves before a result is made or a window opened, and without touching the run state, so a
    // parent group's walk continues as it was going.
    if (!selected || count < 1) return;
    if (!m_base->Result()) CreateResult();
    // When this returns false the window belongs to an outer call, such as a parent group's, and
    // stays open after this group ends.
    const bool opened = MGlobalTestGuide::OpenTestGuide(self(), testSetup);
    // The window this call opened goes with the call, however it ends.
    struct Closer {
        bool opened;
        ~Closer()
        {
            if (opened) MGlobalTestGuide::CloseTestGuide();
        }
    } closer {opened};
    const auto window = MGlobalTestGuide::GetTestGuide();
    // The request moves from the group into the window's context, where the tests of this run can
    // see it.
    if (m_resetTheVariables && window) {
        window->Context()->resetLead = true;
        m_resetTheVariables = false;
    }
    do {
        testSetup->setRunState(window->Perform(self()));
        // This copy selects the branch, while the loop condition reads the run state anew, because
        // PerformChildren may have changed it to show again or aborted.
        const int32_t state = testSetup->RunState();
        if (state == RUN_STEP_INTO) {
            PerformChildren(testSetup);
            FinishGroupResults(testSetup);
            window->AddResult(self());
            testSetup->UpdateElement(self());
        } else if (state == RUN_NOT_APPLICABLE) {
            MarkSkipped(testSetup);
            window->AddResult(self());
        } else if (state == RUN_ABORTED) {
            // Aborted: what was measured stays with its verdicts (the window marked it); a group
            // with nothing measured has no result.
            FinishGroupResults(testSetup);
            window->ShowResults(self());
            testSetup->UpdateElement(self());
        } else if (state == RUN_SKIPPED) {
            ResetResult(2);
            window->ShowResults(self());
        }
    } while (testSetup->RunState() == RUN_SHOW_AGAIN);

    const Ptr<ITestElement> top = MMiscTools::GetTestOwner(self());
    if (top) {
        const int32_t topId = top->TestID();
        // The modules used in the run are kept once, on the topmost element's result, even when a
        // nested group is the one running. If that result is missing or of another type, nothing
        // is stored.
        if (testid::keepsRunModuleSetup(topId))
            if (const Ptr<CResultTestGroup> result = top->Result().query<CResultTestGroup>())
                result->setModuleSetup(window->Context()->resultModules);
    }
    // A request still set in the context was not used up in this run, so it is put back on the
    // group for the next one before the window can close.
    if (window->Context()->resetLead) m_resetTheVariables = true;
}

void CTestGroup::Load(const Ptr<IXmlElement>& element, const HostObject& context)
{
    MElementCalls::Load(
        ClassName(), m_base, element, context, [&] { CreateResult(); },
        [&] {
            // Enumerates the base directly, so an error here reaches MElementCalls::Load instead
            // of passing for a group without children.
            for (const Ptr<ITestElement>& child : m_base->NewEnum()) child->setParent(self());
        });
}

Ptr<IXmlElement> CTestGroup::Save(const Ptr<IXmlDocument>& document, int32_t option)
{
    const Ptr<IXmlElement> saved = MElementCalls::Save(ClassName(), m_base, document, option);
    return saved && saved->HasChildNodes() ? saved : Ptr<IXmlElement>();
}

void CTestGroup::UpdateReferences()
{
    TestElementBase::UpdateReferences();
    com::skip("CTestGroup::UpdateReferences", [&] { m_base->UpdateReferences(); });
}
