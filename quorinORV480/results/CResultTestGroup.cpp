#include "CResultTestGroup.h"

#include "CMeasurement.h"
#include "CResultData.h"
#include "MResultFigures.h"
#include "MResultOutcome.h"
#include "MResultReport.h"
#include "MResultVerdict.h"
#include "MResultXml.h"
#include "ResultErrors.h"
#include "hostapi/Host.h"
#include "hostapi/IElementFilter.h"
#include "hostapi/ILimitData.h"
#include "hostapi/ILoadContext.h"
#include "hostapi/IReport.h"
#include "hostapi/IResultData.h"
#include "hostapi/IStandard.h"
#include "hostapi/IStandards.h"
#include "hostapi/ITestContainer.h"
#include "hostapi/ITestElement.h"
#include "hostapi/IXmlDocument.h"
#include "hostapi/IXmlElement.h"
#include "hostapi/IXmlNodeList.h"
#include "hostapi/IXmlService.h"
#include "platform/Vb.h"
#include "quorinORV480/base/FElementSetup.h"
#include "quorinORV480/base/TestIdRanges.h"
#include "quorinORV480/base/VtiSession.h"
#include "quorinORV480/config/CModuleSetup.h"
#include "quorinORV480vti/_COrvVti.h"

namespace {
const QString kResultGroupSource = QStringLiteral("CResultTestGroup");
const QString kTestGroup = QStringLiteral("20851::Test Group");

QList<Ptr<ITestElement>> childrenOf(const Ptr<ITestElement>& container)
{
    return com::valueOr("CResultTestGroup::childrenOf", QList<Ptr<ITestElement>>(), [&] {
        const Ptr<ITestContainer> c = container.query<ITestContainer>();
        return c ? c->NewEnum() : QList<Ptr<ITestElement>>();
    });
}

// Whether the candidate's value goes before the summary's in that mode.
bool better(const Ptr<CMeasurement>& candidate, const Ptr<CMeasurement>& summary, int32_t mode)
{
    const int c = vb::compareVariants(candidate->value(), summary->value());
    return mode == CResultTestGroup::SummaryMax ? c > 0 : c < 0;
}
} // namespace

CResultTestGroup::CResultTestGroup() = default;
CResultTestGroup::~CResultTestGroup() = default;

void CResultTestGroup::Reset()
{
    m_status = RESULT_NOT_PERFORMED;
    m_summary = nullptr;
    m_outcome = resoutcome::Complete;
    m_outcomeText.clear();
    m_ran = false;
    m_figures = nullptr;
}

Ptr<CMeasurement> CResultTestGroup::newSummary() const
{
    const Ptr<CMeasurement> m = com::make<CMeasurement>();
    QString description;
    com::skip("CResultTestGroup::newSummary", [&] { description = host::tr(kTestGroup); });
    m->Initialize(QStringLiteral("::ST"), description, 0, {}, QString(), false);
    return m;
}

void CResultTestGroup::Evaluate(const Ptr<ITestElement>& element, const Ptr<IStandards>& standards)
{
    if (!element) return;
    if (!m_summary) m_summary = newSummary();
    bool gotValue = false;
    com::skip("CResultTestGroup::Evaluate/CollectChildValues", [&] { gotValue = CollectChildValues(element); });
    com::skip("CResultTestGroup::Evaluate/UpdateStatus", [&] { UpdateStatus(element); });
    // Without a child's value the summary would be a placeholder 0: the group then has none.
    if (m_summaryMode != SummaryNone && gotValue && (m_status == RESULT_PASSED || m_status == RESULT_FAILED)) {
        Ptr<ILimitData> limits;
        com::skip("CResultTestGroup::Evaluate/Limits", [&] { limits = element->Limits(); });
        const bool judged = m_summary->Evaluate(limits, standards);
        com::skip("CResultTestGroup::Evaluate/Figures", [&] { m_figures = MResultFigures::Of(limits, standards); });
        if (m_status == RESULT_PASSED) {
            if (m_summary->status() == RESULT_FAILED) m_status = RESULT_FAILED;
            // A summary whose judging failed does not let the group read as passed; one that the
            // group's limits do not judge (groups seldom carry limits) leaves the children's
            // verdict standing.
            else if (!judged) m_status = RESULT_NOT_PERFORMED;
        }
    } else {
        m_summary = nullptr;
        m_figures = nullptr;
    }
}

bool CResultTestGroup::CollectChildValues(const Ptr<ITestElement>& container)
{
    if (m_summaryMode == SummaryNone || !container) return false;
    bool first = true;
    for (const Ptr<ITestElement>& child : childrenOf(container)) {
        com::skip("CResultTestGroup::CollectChildValues", [&] {
            const Ptr<IResultData> result = child->Result();
            if (!result) return;
            Ptr<CMeasurement> candidate;
            QString key = QStringLiteral("::ST");
            if (const Ptr<CResultData> data = result.query<CResultData>()) {
                candidate = m_summaryMode == SummaryMax ? data->MaxItem() : data->MinItem();
                if (candidate) key = QStringLiteral("::") + QString::number(candidate->TestCode()) + candidate->limitKey();
            } else {
                candidate = result->Measurement(QVariant(1)).query<CMeasurement>();
            }
            if (!candidate || !(first || better(candidate, m_summary, m_summaryMode))) return;
            m_summary->Initialize(key, host::tr(kTestGroup), 0, candidate, QString(), false);
            first = false;
        });
    }
    return !first;
}

void CResultTestGroup::UpdateStatus(const Ptr<ITestElement>& container)
{
    m_status = RESULT_PASSED;
    m_outcome = resoutcome::Complete;
    m_outcomeText.clear();
    bool allNotApplicable = true;
    bool anyNotApplicable = false;
    bool anyPerformed = false;
    bool incomplete = false;
    bool missing = false; // a child that counts did not run
    bool aborted = false;
    // The instrument session's stop flag; without a session the run was not stopped.
    com::skip("CResultTestGroup::UpdateStatus/GetVti", [&] {
        if (const Ptr<_COrvVti> vti = MGlobalVTI::GetVti()) aborted = vti->FlagAbort();
    });
    int32_t groupTestId = 0;
    com::skip("CResultTestGroup::UpdateStatus/TestID", [&] { groupTestId = container->TestID(); });
    for (const Ptr<ITestElement>& child : childrenOf(container)) {
        com::skip("CResultTestGroup::UpdateStatus/Result", [&] {
            const Ptr<IResultData> result = child->Result();
            if (!result) return;
            const int32_t status = result->Status();
            // How the child's run ended: the weightiest of the children's outcomes is the group's.
            com::skip("CResultTestGroup::UpdateStatus", [&] {
                if (const Ptr<IResultOutcome> outcome = result.query<IResultOutcome>())
                    if (MResultOutcome::Outweighs(outcome->Outcome(), m_outcome)) {
                        m_outcome = outcome->Outcome();
                        m_outcomeText = outcome->OutcomeText();
                    }
            });
            if (status == RESULT_NOT_PERFORMED) {
                // Whether the child ran: it holds readings or did not complete. A test that ran
                // and was not passed (a reading not judged or not taken) always holds the group
                // up.
                const bool ran = MResultVerdict::Performed(result);
                bool counts = true;
                if (const Ptr<CResultData> data = result.query<CResultData>()) counts = data->TestVisible() || ran;
                // A single test that was not performed does not hold up the test group 100 (its
                // single tests are run on demand), unless the run was stopped.
                const int32_t testId = child->TestID();
                const bool onDemand = testid::isSingleTest(testId) && !aborted && groupTestId == 100 && !ran;
                if (counts && !onDemand) {
                    incomplete = true;
                    if (!ran) missing = true;
                }
                if (ran) anyPerformed = true;
            }
            if (status != RESULT_NOT_APPLICABLE) {
                allNotApplicable = false;
                bool selected = false;
                com::skip("CResultTestGroup::UpdateStatus/Filter", [&] { selected = child->Filter()->Selected(); });
                if (selected && status == RESULT_FAILED) m_status = RESULT_FAILED;
            } else {
                anyNotApplicable = true;
            }
            if (status == RESULT_PASSED || status == RESULT_FAILED) anyPerformed = true;
            if (aborted) incomplete = true;
        });
    }
    // A failure stands however the run ended; anything else that did not complete is not passed.
    if (incomplete && m_status != RESULT_FAILED) m_status = RESULT_NOT_PERFORMED;
    else if (allNotApplicable && anyNotApplicable) m_status = aborted ? RESULT_NOT_PERFORMED : RESULT_NOT_APPLICABLE;
    // Nothing passed or failed: the group was not performed.
    else if (!anyPerformed) m_status = RESULT_NOT_PERFORMED;
    // A stopped or failing session, or a test that did not run beside tests that did, leaves the
    // group's run incomplete when no child says more.
    if (anyPerformed && (aborted || missing) && m_outcome == resoutcome::Complete) m_outcome = resoutcome::Incomplete;
    m_ran = anyPerformed;
}

Ptr<IMeasurement> CResultTestGroup::Measurement(const QVariant&) { return m_summary; }

Ptr<IDialog> CResultTestGroup::CreateDialog()
{
    // The module setup kept with the result, read-only in the generic dialog host.
    Ptr<IDialog> dialog;
    com::skip("CResultTestGroup::CreateDialog",
        [&] { dialog = FElementSetup::create(QStringLiteral("QuorinORV480.XResultModuleSetup"), com::toVariant(self<IResultData>())); });
    return dialog;
}

Ptr<IStandards> CResultTestGroup::JudgedBy() { return m_figures; }

void CResultTestGroup::setJudgedBy(const Ptr<IStandards>& standards) { m_figures = standards; }

Ptr<IXmlElement> CResultTestGroup::Save(const Ptr<IXmlDocument>& document)
{
    return host::hostCall(kResultGroupSource, {reserr::ResultSave}, [&]() -> Ptr<IXmlElement> {
        const Ptr<IXmlElement> element = MResultXml::NewResultItem(kResultGroupSource, document, m_status, m_comment);
        MResultOutcome::Save(element, m_outcome, m_outcomeText);
        if (m_summary)
            if (const Ptr<IXmlElement> m = m_summary->Save(document)) element->AppendChild(m);
        MResultFigures::Append(element, document, m_figures);
        MResultXml::AppendSetup(element, document, m_moduleSetup);
        return element;
    });
}

void CResultTestGroup::Load(const Ptr<IXmlElement>& element, const HostObject& context)
{
    Ptr<CMeasurement> summary;
    Ptr<IStandards> figures;
    auto child = [&](const Ptr<IXmlElement>& c) {
        if (MResultFigures::IsFigures(c)) {
            figures = MResultFigures::Load(c);
            return;
        }
        if (c->TagName() != QLatin1String("Measurement"))
            MResultXml::RefuseUnknown(kResultGroupSource, QStringLiteral("The group result"), c->TagName(), MResultXml::ResultParts());
        summary = newSummary();
        summary->Load(c, context);
    };
    int32_t outcome = resoutcome::Complete;
    QString outcomeText;
    com::skip("CResultTestGroup::Load", [&] { MResultOutcome::Load(element, outcome, outcomeText); });
    auto commit = [&](const MResultXml::Common& read) {
        m_comment = read.comment;
        m_status = read.status;
        m_summary = summary;
        m_moduleSetup = read.setup;
        m_outcome = outcome;
        m_outcomeText = outcomeText;
        m_figures = figures;
    };
    MResultXml::Load(kResultGroupSource, element, context, {m_comment, 0, {}}, child, commit);
}

void CResultTestGroup::PrintReport(const Ptr<IReport>& report, const HostObject&)
{
    com::skip("CResultTestGroup::PrintReport/DetailLevel", [&] {
        if (!report || report->DetailLevel() != REPORT_DETAIL_RESULTS) return;
        const QString format = MResultReport::TableFormat(report);
        const QString header = MResultReport::TableHeader(report, true);
        QString rows;
        if (m_moduleSetup) com::skip("CResultTestGroup::PrintReport/PrintReport", [&] { m_moduleSetup->PrintReport(report, nullptr); });
        if (m_summary) rows = m_figures ? m_summary->GetReportRow(report, m_figures->NewEnum()) : m_summary->GetReportRow(report);
        MResultReport::PrintTable(report, format, header, rows);
    });
    MResultReport::EndOfTest();
}
