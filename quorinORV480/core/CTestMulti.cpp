#include "CTestMulti.h"

#include "MElementCalls.h"
#include "MGlobalTestGuide.h"
#include "MMiscTools.h"
#include "hostapi/Host.h"
#include "hostapi/IElementInfo.h"
#include "hostapi/ILimitView.h"
#include "hostapi/IXmlElement.h"
#include "quorinORV480vti/_COrvSafetyTest.h"
#include "CPlugInSetup.h"
#include "quorinORV480/results/CMeasurement.h"
#include "hostapi/IElementFilter.h"
#include "hostapi/IHostTestElement.h"
#include "hostapi/ILimitData.h"
#include "hostapi/IResultData.h"
#include "hostapi/IStandards.h"
#include "hostapi/ITestSetup.h"
#include "platform/ClassRegistry.h"
#include "quorinORV480/config/CLimitData.h"
#include "quorinORV480/config/CModuleSetup.h"
#include "quorinORV480/results/CResultData.h"
#include "quorinORV480vti/COrvSafetyTest.h"

const QString& CTestMulti::ClassName()
{
    static const QString n = QStringLiteral("CTestMulti");
    return n;
}

CTestMulti::CTestMulti()
{
    m_base = com::createObject<IHostTestElement>(CLSID_CHostTestElement);
    m_base->setOwner(this);
    m_safetyTest = com::make<COrvSafetyTest>();
    m_doneModules = com::make<CModuleSetup>();
}

CTestMulti::~CTestMulti()
{
    if (m_base) com::skip([&] { m_base->Terminate(); });
}

void CTestMulti::SetHostElem(const Ptr<IHostTestElement>& base)
{
    if (!base) return;
    com::skip([&] {
        if (m_base) m_base->Terminate();
    });
    m_base = base;
    m_base->setOwner(this);
}

void CTestMulti::CopyFrom(const Ptr<CTestMulti>& source)
{
    if (!source) return;
    m_summaryMode = source->SummaryMode();
    m_requireModules = source->m_requireModules;
    m_hasDCLimits = source->m_hasDCLimits;
    m_hasTotalLimits = source->m_hasTotalLimits;
    m_unit = source->m_unit;
    com::skip([&] { m_safetyTest->Initialize(source->m_safetyTest->TestCode(), source->m_safetyTest->PowerConfig()); });
    com::skip([&] {
        if (const Ptr<CLimitData> limits = m_base->Limits().query<CLimitData>()) limits->Initialize(self(), true);
    });
}

void CTestMulti::CreateResult()
{
    const Ptr<CResultData> result = com::make<CResultData>();
    result->setUnit(m_unit);
    result->setSummaryMode(m_summaryMode);
    m_base->setResult(result);
}

// --- IAutoTest ---

void CTestMulti::RunTest(const Ptr<CAutoRunSetup>&)
{
    com::raise(com::E_NOTIMPL, ClassName(), QStringLiteral("The automatic run of multi tests is not available yet"));
}

void CTestMulti::ResetResult(int32_t mode)
{
    if (mode == 2) {
        com::skip([&] { m_base->setResult(nullptr); });
        return;
    }
    com::skip([&] {
        if (!m_base->Result()) CreateResult();
    });
    com::skip([&] { m_base->Result().as<CResultData>()->Clear(); });
    if (mode == 1) com::skip([&] { m_base->Result().as<CResultData>()->setStatus(3); });
}

void CTestMulti::Initialize(int32_t testId, int32_t id, const com::Unknown& config)
{
    com::skip([&] { m_base->Initialize(host::plugInId(), testId, id); });
    com::skip([&] { m_base->setConfiguration(config); });
    com::skip([&] {
        const Ptr<CLimitData> limits = com::make<CLimitData>();
        limits->Initialize(self(), true);
        m_base->setLimits(limits);
    });
}

void CTestMulti::ResetLimits()
{
    if (const Ptr<IStandards> standards = m_base->Limits()->Standards()) standards->Clear();
}

// --- ITestElement ---

QString CTestMulti::PlugInID() { return m_base->PlugInID(); }
int32_t CTestMulti::TestID() { return com::valueOr(0, [&] { return m_base->TestID(); }); }
int32_t CTestMulti::ID() { return m_base->ID(); }
void CTestMulti::setID(int32_t id) { m_base->setID(id); }
Ptr<ITestElement> CTestMulti::Parent() { return com::valueOr(Ptr<ITestElement>(), [&] { return m_base->Parent(); }); }
void CTestMulti::setParent(const Ptr<ITestElement>& parent) { com::skip([&] { m_base->setParent(parent); }); }
Ptr<IElementInfo> CTestMulti::Info() { return m_base->Info(); }
Ptr<IElementFilter> CTestMulti::Filter() { return com::valueOr(Ptr<IElementFilter>(), [&] { return m_base->Filter(); }); }
Ptr<IResultData> CTestMulti::Result() { return m_base->Result(); }
Ptr<ILimitData> CTestMulti::Limits() { return com::valueOr(Ptr<ILimitData>(), [&] { return m_base->Limits(); }); }
Ptr<IConfigData> CTestMulti::Configuration() { return m_base->Configuration().query<IConfigData>(); }
void CTestMulti::Initialize(const QString& plugInId, int32_t testId, int32_t id) { m_base->Initialize(plugInId, testId, id); }

Ptr<ITestElement> CTestMulti::Clone()
{
    return host::hostCall(ClassName(), std::function<bool(int32_t)>(), [&] {
        const Ptr<IHostTestElement> base = m_base->Clone();
        const Ptr<CTestMulti> copy = com::make<CTestMulti>();
        copy->SetHostElem(base);
        copy->CopyFrom(Ptr<CTestMulti>(this));
        return copy.query<ITestElement>();
    });
}

void CTestMulti::Perform(const Ptr<ITestSetup>& testSetup)
{
    host::hostCall(ClassName(), std::function<bool(int32_t)>(), [&] { performInWindow(testSetup); });
}

void CTestMulti::performInWindow(const Ptr<ITestSetup>& testSetup)
{
    if (!testSetup->IsSelected(self())) return;
    if (!m_base->Result()) CreateResult();
    MElementCalls::PerformInTestGuide(self(), testSetup, [&](int32_t mode) { ResetResult(mode); },
                                      [&](const MGlobalTestGuide::TestGuidePtr& window) {
        if (const Ptr<ITestElement> owner = MMiscTools::GetTestOwner(self())) {
            const int32_t t = owner->TestID();
            const bool keepsModules = ((t >= 1301 && t <= 1599) || (t >= 1901 && t <= 2099) || t == 1020 || t == 1030 || t == 1050) &&
                                      t % 100 != 0;
            if (keepsModules)
                if (const Ptr<CResultData> result = owner->Result().query<CResultData>())
                    result->setModuleSetup(window->ResultModuleSetupData());
        }
        if (window->ResetTheLeadValue()) m_resetTheVariables = true;
    });
}

void CTestMulti::Load(const Ptr<IXmlElement>& element, const HostObject& context)
{
    MElementCalls::Load(ClassName(), m_base, element, context, [&] { CreateResult(); });
}

Ptr<IXmlElement> CTestMulti::Save(const Ptr<IXmlDocument>& document, int32_t option)
{
    return MElementCalls::Save(ClassName(), m_base, document, option);
}

void CTestMulti::PrintReport(const Ptr<IReport>& report, const HostObject& option)
{
    if (!report) return;
    bool selected = true;
    com::skip([&] { selected = m_base->Filter()->Selected(); });
    if (!selected) return;
    // A failing status read (no result) counts as printable.
    bool performed = true;
    com::skip([&] { performed = m_base->Result()->Status() != 0; });
    if (performed) com::skip([&] { m_base->PrintReport(report, option); });
}

bool CTestMulti::QuerySetParent(const Ptr<ITestElement>& parent)
{
    bool accept = true;
    com::skip([&] {
        if (parent->PlugInID() == host::plugInId() && parent->ID() != 100) accept = parent->TestID() / 100 == m_base->TestID() / 100;
    });
    return accept;
}

void CTestMulti::Terminate()
{
    com::skip([&] {
        if (m_base) m_base->Terminate();
    });
    m_base = nullptr;
}

void CTestMulti::UpdateReferences()
{
    com::skip([&] {
        if (const Ptr<ILimitData> limits = m_base->Limits()) limits->Standards()->UpdateReferences(self());
    });
}

QVariant CTestMulti::GetMeasurementList() { return com::toVariant(com::Unknown()); }
