#pragma once

#include "hostapi/IResultData.h"
#include "hostapi/IResultFigures.h"
#include "hostapi/IResultOutcome.h"
#include "quorinORV480/base/ClassInterface.h"

class CMeasurement;
class CModuleSetup;

// The result of a test group: after a run, one summary measurement (the largest or smallest value
// that the group's tests measured, judged against the group's own limits), the status rolled up
// from the children, how the run of its tests ended (the weightiest outcome of the children:
// IResultOutcome), the figures the summary was judged by (IResultFigures), and optionally the
// module setup of the run. Stored as a "ResultItem" like the tests' results, whatever its status,
// without "MTI", with the summary as its only "Measurement".
class CResultTestGroup : public com::Object<IResultData, IResultOutcome, IResultFigures> {
    QUORIN_CLASS_INTERFACE("{B8E2D4A6-3C51-4F7E-9A0B-7D6C5E4F3A21}")
public:
    static constexpr int32_t SummaryNone = 0;
    static constexpr int32_t SummaryMax = 1;
    static constexpr int32_t SummaryMin = 2;

    CResultTestGroup();
    ~CResultTestGroup() override;

    int32_t status() const { return m_status; }
    void setStatus(int32_t status) { m_status = status; }
    int32_t SummaryMode() const { return m_summaryMode; }
    void setSummaryMode(int32_t mode) { m_summaryMode = mode; }
    Ptr<CMeasurement> Summary() const { return m_summary; }
    Ptr<CModuleSetup> ModuleSetup() const { return m_moduleSetup; }
    void setModuleSetup(const Ptr<CModuleSetup>& setup) { m_moduleSetup = setup; }

    // Rolls the group's children up (the element is also the container of its children): the
    // summary from their values, the status from theirs, then the summary judged with the
    // group's limits for the selected standards, which the result keeps as its figures. Errors are
    // skipped.
    void Evaluate(const Ptr<ITestElement>& element, const Ptr<IStandards>& standards);
    // Status 0, no summary, the run complete, no figures.
    void Reset();
    void setOutcome(int32_t outcome, const QString& text = {})
    {
        m_outcome = outcome;
        m_outcomeText = text;
    }
    // Whether a test below the group ran: the group passed, failed or did not complete, holds a
    // summary, or its last evaluation found a test that ran.
    bool Performed() const
    {
        return m_status == RESULT_PASSED || m_status == RESULT_FAILED || m_outcome != resoutcome::Complete || bool(m_summary) || m_ran;
    }

    // IResultData
    QString Comment() override { return m_comment; }
    void setComment(const QString& comment) override { m_comment = comment; }
    bool HasDialog() override { return !m_comment.isEmpty() || m_moduleSetup; }
    int32_t Status() override { return m_status; }
    // The summary, whatever the index; Nothing without one.
    Ptr<IMeasurement> Measurement(const QVariant& index) override;
    int32_t MeasurementCount() override { return 1; }
    QVariant ServiceRecord() override { return QVariant(int32_t(0)); }
    int32_t MTIID() override { return 0; }
    // The dialog host of the result's module setup view comes with the configuration dialogs;
    // until then there is no dialog.
    Ptr<IDialog> CreateDialog() override;
    // A "ResultItem" element; another tag raises 0x8004A3EB. A document that fails part-way
    // leaves the result as it was.
    void Load(const Ptr<IXmlElement>& element, const HostObject& context) override;
    Ptr<IXmlElement> Save(const Ptr<IXmlDocument>& document) override;
    void PrintReport(const Ptr<IReport>& report, const HostObject& option) override;

    // IResultOutcome
    int32_t Outcome() override { return m_outcome; }
    QString OutcomeText() override { return m_outcomeText; }

    // IResultFigures
    Ptr<IStandards> JudgedBy() override;
    void setJudgedBy(const Ptr<IStandards>& standards) override;

private:
    Ptr<CMeasurement> newSummary() const;
    // Whether a child gave a value for the summary.
    bool CollectChildValues(const Ptr<ITestElement>& container);
    void UpdateStatus(const Ptr<ITestElement>& container);

    Ptr<CMeasurement> m_summary;
    QString m_comment;
    int32_t m_status = RESULT_NOT_PERFORMED;
    int32_t m_summaryMode = SummaryMax;
    Ptr<CModuleSetup> m_moduleSetup;
    int32_t m_outcome = resoutcome::Complete;
    QString m_outcomeText;
    bool m_ran = false;
    Ptr<IStandards> m_figures;
};
