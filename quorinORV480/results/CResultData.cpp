#include "CResultData.h"

#include "hostapi/IResultData.h"
#include "quorinORV480/base/FElementSetup.h"

#include "CMeasurement.h"
#include "MResultFigures.h"
#include "MResultOutcome.h"
#include "MResultReport.h"
#include "MResultXml.h"
#include "ResultErrors.h"
#include "hostapi/Host.h"
#include "hostapi/ILoadContext.h"
#include "hostapi/IReport.h"
#include "hostapi/IStandard.h"
#include "hostapi/IStandards.h"
#include "hostapi/IXmlDocument.h"
#include "hostapi/IXmlElement.h"
#include "hostapi/IXmlNodeList.h"
#include "hostapi/IXmlService.h"
#include "platform/Vb.h"
#include "quorinORV480/config/CModuleSetup.h"

#include <algorithm>

namespace {
const QString kResultDataSource = QStringLiteral("CResultData");
// "This key is already associated with an element of this collection."
constexpr com::HRESULT kKeyInUse = plugerr::KeyTaken;

// A value as a number for the extremes; nullopt when it does not read as one.
std::optional<double> numberOf(const Ptr<CMeasurement>& m)
{
    // Readings kept as text (over range, not measured) are no numbers: they take no part in the extremes.
    return com::valueOr(std::optional<double>(), [&]() -> std::optional<double> { return vb::cDbl(m->value()); });
}

// A row that holds no value (a reading that was not taken) has no place among the extremes.
bool holdsValue(const Ptr<CMeasurement>& m)
{
    const QVariant v = m->value();
    return v.isValid() && !v.isNull();
}
} // namespace

CResultData::CResultData() = default;
CResultData::~CResultData() = default;

Ptr<CMeasurement> CResultData::Item(int32_t index) const
{
    if (index < 1 || index > Count()) return {};
    return m_items[index - 1];
}

Ptr<CMeasurement> CResultData::ItemByKey(const QString& key) const { return m_byKey.value(key); }

Ptr<CMeasurement> CResultData::LastItem() const { return m_items.isEmpty() ? Ptr<CMeasurement>() : m_items.last(); }

Ptr<CMeasurement> CResultData::MaxItem() const { return Item(m_maxIndex); }
Ptr<CMeasurement> CResultData::MinItem() const { return Item(m_minIndex); }

void CResultData::insert(const Ptr<CMeasurement>& measurement, qsizetype position)
{
    m_items.insert(position, measurement);
    m_byKey.insert(measurement->key(), measurement);
}

void CResultData::AddMeasurement(const Ptr<CMeasurement>& measurement, const QString& afterKey)
{
    if (!measurement) return;
    com::skip("CResultData::AddMeasurement", [&] {
        const Ptr<CMeasurement> stored = m_byKey.value(measurement->key());
        if (!stored) {
            qsizetype position = m_items.size();
            if (!afterKey.isEmpty()) {
                // A key that names no stored measurement keeps the reading at the end.
                if (const Ptr<CMeasurement> after = m_byKey.value(afterKey)) position = m_items.indexOf(after) + 1;
            }
            insert(measurement, position);
        } else if (measurement->noReading()) {
            // Another reading of the row was not taken: the row keeps what it holds and is no
            // longer passed.
            stored->markReadingMissing();
            mergeStatus(stored->countedStatus());
            return;
        } else if (!holdsValue(stored) || vb::compareVariants(stored->value(), measurement->value()) < 0) {
            const bool missing = stored->noReading();
            // A row that held no reading takes the reading's unit (with its AC/DC suffix).
            if (!holdsValue(stored)) stored->setUnit(measurement->unit());
            stored->setValue(measurement->value());
            // The value is printed with the digits it came with.
            stored->setValueFormat(measurement->valueFormat());
            // The flags go with the value: an over-range reading's 99999 without its "O" would
            // read as a number. So does the description, which may name the lead that gave it.
            stored->setFlags(measurement->flags());
            stored->setDescription(measurement->description());
            stored->setStatus(measurement->status());
            // A reading of the row that was not taken still is not.
            if (missing) stored->markReadingMissing();
            measurement->setStatus(stored->status());
        } else {
            if (stored->status() == RESULT_FAILED) {
                measurement->setStatus(RESULT_FAILED);
                mergeStatus(stored->countedStatus());
            }
            return;
        }
        UpdateExtremes();
        mergeStatus(measurement->countedStatus());
    });
}

void CResultData::mergeStatus(int32_t status)
{
    if (status == RESULT_FAILED) {
        m_status = RESULT_FAILED;
    } else if (status == RESULT_NOT_PERFORMED) {
        // A reading that could not be judged: the result is not passed because of the others.
        m_holdsUnjudged = true;
        if (m_status != RESULT_FAILED) m_status = RESULT_NOT_PERFORMED;
    } else if (m_holdsUnjudged) {
        return;
    } else if (m_status == RESULT_NOT_PERFORMED) {
        m_status = status;
    } else if (m_status == RESULT_NOT_APPLICABLE && status == RESULT_PASSED) {
        m_status = RESULT_PASSED;
    }
}

void CResultData::UpdateExtremes()
{
    const int32_t n = Count();
    QList<int32_t> valued;
    for (int32_t i = 1; i <= n; ++i)
        if (holdsValue(m_items[i - 1])) valued << i;
    if (valued.size() <= 1) {
        m_maxIndex = m_minIndex = valued.isEmpty() ? 0 : valued.first();
        return;
    }
    if (!valued.contains(m_maxIndex)) m_maxIndex = valued.first();
    if (!valued.contains(m_minIndex)) m_minIndex = valued.first();
    // An unreadable value counts as the number read before it (0 before any).
    double last = 0;
    auto read = [&](const Ptr<CMeasurement>& m) {
        if (const std::optional<double> v = numberOf(m)) last = *v;
        return last;
    };
    double max = read(m_items[m_maxIndex - 1]);
    double min = read(m_items[m_minIndex - 1]);
    for (const int32_t i : std::as_const(valued)) {
        const double v = read(m_items[i - 1]);
        if (v >= max) {
            m_maxIndex = i;
            max = v;
        }
        if (v <= min) {
            m_minIndex = i;
            min = v;
        }
    }
}

void CResultData::Clear()
{
    m_items.clear();
    m_byKey.clear();
    m_status = RESULT_NOT_PERFORMED;
    m_mtiId = 0;
    m_holdsUnjudged = false;
    m_outcome = resoutcome::Complete;
    m_outcomeText.clear();
    m_figures = nullptr;
}

void CResultData::NoteOutcome(int32_t outcome, const QString& text)
{
    if (!MResultOutcome::Outweighs(outcome, m_outcome)) return;
    m_outcome = outcome;
    m_outcomeText = text;
}

void CResultData::setOutcome(int32_t outcome, const QString& text)
{
    m_outcome = outcome;
    m_outcomeText = text;
}

int32_t CResultData::StatusOfMeasurements() const
{
    if (m_items.isEmpty()) return RESULT_NOT_PERFORMED;
    bool unjudged = false;
    for (const Ptr<CMeasurement>& m : m_items) {
        const int32_t status = m->countedStatus();
        if (status == RESULT_FAILED) return RESULT_FAILED;
        if (status == RESULT_NOT_PERFORMED || m->noReading()) unjudged = true;
    }
    return unjudged ? RESULT_NOT_PERFORMED : RESULT_PASSED;
}

Ptr<IMeasurement> CResultData::Measurement(const QVariant& index)
{
    return com::valueOr("CResultData::Measurement", Ptr<IMeasurement>(), [&]() -> Ptr<IMeasurement> {
        if (index.metaType().id() == QMetaType::QString) return ItemByKey(index.toString());
        return Item(vb::cLng(index));
    });
}

Ptr<IDialog> CResultData::CreateDialog()
{
    // The result's module setup view in the generic dialog host, showing this result.
    Ptr<IDialog> dialog;
    com::skip("CResultData::CreateDialog",
        [&] { dialog = FElementSetup::create(QStringLiteral("QuorinORV480.XResultModuleSetup"), com::toVariant(self<IResultData>())); });
    return dialog;
}

void CResultData::GetReportTableFormat(const Ptr<IReport>& report, QString& format, QString& header) const
{
    format = MResultReport::TableFormat(report);
    header = MResultReport::TableHeader(report, !m_unit.isEmpty());
}

QString CResultData::GetReportRows(const Ptr<IReport>& report) const
{
    if (m_moduleSetup) com::skip("CResultData::GetReportRows/PrintReport", [&] { m_moduleSetup->PrintReport(report, nullptr); });
    QString rows;
    // The figures the readings were judged by; a result that holds none prints the element's.
    if (m_figures) {
        const QList<Ptr<IStandard>> figures = m_figures->NewEnum();
        for (const Ptr<CMeasurement>& m : m_items) rows += m->GetReportRow(report, figures);
    } else {
        for (const Ptr<CMeasurement>& m : m_items) rows += m->GetReportRow(report);
    }
    // How a run that did not complete ended is the host's note under the table (IResultOutcome):
    // a row of it here would be a row with no reading and break the table's verdict column.
    return rows;
}

void CResultData::PrintReport(const Ptr<IReport>& report, const HostObject&)
{
    com::skip("CResultData::PrintReport", [&] {
        if (!report || report->DetailLevel() != REPORT_DETAIL_RESULTS) return;
        QString format, header;
        GetReportTableFormat(report, format, header);
        const QString rows = GetReportRows(report);
        MResultReport::PrintTable(report, format, header, rows);
    });
    MResultReport::EndOfTest();
}

Ptr<IStandards> CResultData::JudgedBy() { return m_figures; }

void CResultData::setJudgedBy(const Ptr<IStandards>& standards) { m_figures = standards; }

Ptr<IXmlElement> CResultData::Save(const Ptr<IXmlDocument>& document)
{
    return host::hostCall(kResultDataSource, {reserr::ResultSave}, [&]() -> Ptr<IXmlElement> {
        // A test that was not performed leaves nothing; one that ran keeps every reading it
        // took and how its run ended, passed or not.
        if (m_status == RESULT_NOT_PERFORMED && !Performed()) return {};
        const Ptr<IXmlElement> element = MResultXml::NewResultItem(kResultDataSource, document, m_status, m_comment);
        if (m_mtiId != 0) element->SetAttribute(QStringLiteral("MTI"), QString::number(m_mtiId));
        MResultOutcome::Save(element, m_outcome, m_outcomeText);
        for (const Ptr<CMeasurement>& m : m_items)
            if (const Ptr<IXmlElement> child = m->Save(document)) element->AppendChild(child);
        MResultFigures::Append(element, document, m_figures);
        MResultXml::AppendSetup(element, document, m_moduleSetup);
        return element;
    });
}

void CResultData::Load(const Ptr<IXmlElement>& element, const HostObject& context)
{
    QList<Ptr<CMeasurement>> items;
    QHash<QString, Ptr<CMeasurement>> byKey;
    int32_t mti = 0;
    Ptr<IStandards> figures;
    auto child = [&](const Ptr<IXmlElement>& c) {
        if (MResultFigures::IsFigures(c)) {
            figures = MResultFigures::Load(c);
            return;
        }
        if (c->TagName() != QLatin1String("Measurement"))
            MResultXml::RefuseUnknown(kResultDataSource, QStringLiteral("The result"), c->TagName(), MResultXml::ResultParts());
        const Ptr<CMeasurement> m = com::make<CMeasurement>();
        try {
            m->Load(c, context);
        } catch (const com::Error& e) {
            if (e.number() == reserr::MeasurementLoad) return; // left out
            throw;
        }
        if (byKey.contains(m->key()))
            com::raise(kKeyInUse, kResultDataSource, QStringLiteral("Two measurements of one result have the key '%1'").arg(m->key()));
        byKey.insert(m->key(), m);
        items << m;
    };
    int32_t outcome = resoutcome::Complete;
    QString outcomeText;
    auto commit = [&](const MResultXml::Common& read) {
        m_items = items;
        m_byKey = byKey;
        m_comment = read.comment;
        m_status = read.status;
        m_mtiId = mti;
        m_moduleSetup = read.setup;
        m_holdsUnjudged = std::any_of(
            items.cbegin(), items.cend(), [](const Ptr<CMeasurement>& m) { return m->status() == RESULT_NOT_PERFORMED || m->noReading(); });
        m_outcome = outcome;
        m_outcomeText = outcomeText;
        m_figures = figures;
    };
    const QString mtiText = element ? element->GetAttribute(QStringLiteral("MTI")) : QString();
    com::skip("CResultData::Load/valLng", [&] {
        if (!mtiText.isEmpty()) mti = vb::valLng(mtiText, 0);
    });
    com::skip("CResultData::Load/Load", [&] { MResultOutcome::Load(element, outcome, outcomeText); });
    MResultXml::Load(kResultDataSource, element, context, {m_comment, 0, {}}, child, commit);
}
