#pragma once

#include "hostapi/IResultData.h"
#include "hostapi/IResultFigures.h"
#include "hostapi/IResultOutcome.h"
#include "quorinORV480/base/ClassInterface.h"

#include <QHash>

class CMeasurement;
class CModuleSetup;

// The result of one single or multi test: its measurements in order and by key, the overall
// status, how its run ended (IResultOutcome), unit, comment, the analyzer that measured it and the
// module setup in force, and the figures its readings were judged by (IResultFigures). Status: 0 not performed, or performed and not passed
// without a failure (a reading no standard judges, a reading not taken, a run that did not complete); 1 every reading judged and passed; 2
// a reading failed; 3 not applicable. Stored as
//   <ResultItem MTI="2" Outcome="1" OutcomeText="..">
//                                            (MTI only when not 0; Outcome and its text only when
//                                            the run did not complete; nothing at all for a
//                                            result that was not performed: status 0 without
//                                            readings or outcome)
//     <Status>2</Status> <Comment>..</Comment> (comment only when not empty)
//     <Measurement Key=..>..</Measurement> ... (in order)
//     <JudgedBy>..</JudgedBy>                 (only when the figures are kept: MResultFigures.h)
//     <PlugInData PlugIn="ORV480"><ModuleSetup>..</ModuleSetup></PlugInData>
//   </ResultItem>
class CResultData : public com::Object<IResultData, IResultOutcome, IResultFigures> {
    QUORIN_CLASS_INTERFACE("{0C7A4F52-8E31-4B7D-A1D6-6F2B9E30C4A8}")
public:
    CResultData();
    ~CResultData() override;

    bool TestVisible() const { return m_testVisible; }
    void setTestVisible(bool visible) { m_testVisible = visible; }
    int32_t Count() const { return int32_t(m_items.size()); }
    // 1-based; Nothing when absent.
    Ptr<CMeasurement> Item(int32_t index) const;
    Ptr<CMeasurement> ItemByKey(const QString& key) const;
    Ptr<CMeasurement> LastItem() const;
    // The measurement with the largest (smallest) value, the later one among equals; Nothing
    // when empty.
    Ptr<CMeasurement> MaxItem() const;
    Ptr<CMeasurement> MinItem() const;
    int32_t MaxIndex() const { return m_maxIndex; }
    int32_t MinIndex() const { return m_minIndex; }
    void setMTIID(int32_t id) { m_mtiId = id; }
    void setStatus(int32_t status) { m_status = status; }
    QString Unit() const { return m_unit; }
    void setUnit(const QString& unit) { m_unit = unit; }
    int32_t SummaryMode() const { return m_summaryMode; }
    void setSummaryMode(int32_t mode) { m_summaryMode = mode; }
    Ptr<CModuleSetup> ModuleSetup() const { return m_moduleSetup; }
    void setModuleSetup(const Ptr<CModuleSetup>& setup) { m_moduleSetup = setup; }

    // Adds a new reading after the measurement with afterKey (at the end when afterKey is empty
    // or names none). A reading whose key is stored already raises the stored value (with its
    // flags and status) when it is higher; a lower one only passes on the stored failure; one
    // that was not taken ("N") leaves the stored value and marks the row as missing a reading.
    // Then the extremes and the status are brought up to date. Never raises.
    void AddMeasurement(const Ptr<CMeasurement>& measurement, const QString& afterKey = {});
    void UpdateExtremes();
    // A new, empty collection; status and analyzer 0; the run complete; no figures.
    void Clear();

    // How the run of the result ended. NoteOutcome keeps the weightier of what was noted and
    // what it is given (stopped, then analyzer error, no reading, incomplete, complete), with the
    // text of the one it keeps; setOutcome sets both.
    void NoteOutcome(int32_t outcome, const QString& text = {});
    void setOutcome(int32_t outcome, const QString& text = {});
    // Whether the test ran: it holds a measurement, or its run did not complete.
    bool Performed() const { return !m_items.isEmpty() || m_outcome != resoutcome::Complete; }
    // The status the measurements give: 2 when one failed, 0 when one is not judged or not taken
    // (or there is none), else 1.
    int32_t StatusOfMeasurements() const;
    void GetReportTableFormat(const Ptr<IReport>& report, QString& format, QString& header) const;
    QString GetReportRows(const Ptr<IReport>& report) const;

    // IResultData
    QString Comment() override { return m_comment; }
    void setComment(const QString& comment) override { m_comment = comment; }
    bool HasDialog() override { return !m_comment.isEmpty() || m_moduleSetup; }
    int32_t Status() override { return m_status; }
    Ptr<IMeasurement> Measurement(const QVariant& index) override;
    int32_t MeasurementCount() override { return Count(); }
    QVariant ServiceRecord() override { return QVariant(int32_t(0)); }
    int32_t MTIID() override { return m_mtiId; }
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
    void insert(const Ptr<CMeasurement>& measurement, qsizetype position);
    void mergeStatus(int32_t status);

    QString m_unit;
    int32_t m_status = RESULT_NOT_PERFORMED;
    int32_t m_summaryMode = 1;
    QList<Ptr<CMeasurement>> m_items;
    QHash<QString, Ptr<CMeasurement>> m_byKey;
    int32_t m_maxIndex = 0;
    int32_t m_minIndex = 0;
    QString m_comment;
    int32_t m_mtiId = 0;
    Ptr<CModuleSetup> m_moduleSetup;
    bool m_testVisible = true;
    // A measurement that could not be judged was added: passing ones no longer make the result
    // passed.
    bool m_holdsUnjudged = false;
    int32_t m_outcome = resoutcome::Complete;
    QString m_outcomeText;
    Ptr<IStandards> m_figures;
};
