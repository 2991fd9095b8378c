/*
 * Holds one reading of a test result together with its format, unit, flags and status. A reading
 * is set up by Initialize or InitializeNoReading, may then get its figure and flags, and is judged
 * by Evaluate, which looks up limits under the key that limitKey cuts out of the full one.
 * GetLimit and GetReportRow use the same short key, so the printed limits are looked up the same
 * way as the judged ones. Load and Save carry the state to and from XML. Many steps run under
 * com::skip or com::valueOr, so that a failing call costs one detail and not the whole operation.
 */
#include "CMeasurement.h"

#include "MResultXml.h"
#include "ResultErrors.h"
#include "hostapi/Host.h"
#include "hostapi/ILimit.h"
#include "hostapi/ILimitData.h"
#include "hostapi/ILimitList.h"
#include "hostapi/IReport.h"
#include "hostapi/IResultData.h"
#include "hostapi/IStandard.h"
#include "hostapi/IStandardJudgement.h"
#include "hostapi/IStandards.h"
#include "hostapi/ITestElement.h"
#include "hostapi/IXmlDocument.h"
#include "hostapi/IXmlElement.h"
#include "hostapi/IXmlNodeList.h"
#include "hostapi/IXmlService.h"
#include "platform/Vb.h"
#include "quorinORV480/base/MMiscTools.h"
#include "quorinORV480/config/CLimitData.h"
#include "quorinORV480/config/ConfigGlobals.h"

#include <cmath>

namespace {
const QString kMeasurementSource = QStringLiteral("CMeasurement");
const QString kMeasurementPass = QStringLiteral("20351::Pass");
const QString kMeasurementFail = QStringLiteral("20352::Fail");
const QString kMeasurementNoVerdict = QStringLiteral("20346::Not judged");
const QString kOverflow = QStringLiteral("20850::Measurement overflow.");
const QString kNoReadingTip = QStringLiteral("20870::No reading was taken.");
const QString kDiscardedTip = QStringLiteral("20890::Discarded by the operator.");
const QString kNotMeasured = QStringLiteral("20880::not measured");
const QString kNotJudgedTip = QStringLiteral("20890::Not judged: ");
// Descriptions of lead measurements ("#" in the key) stand indented under their module.
const QString kMeasurementLeadIndent = QStringLiteral("     ");

// The leading number of a text as a whole number (0 when it does not start with one).
int32_t roundedLeadingNumber(const QString& text)
{
    return com::valueOr("CMeasurement::leadingNumber", 0, [&] {
        // Halves go to the even neighbour: "2.5" gives 2 and "3.5" gives 4.
        const double v = vb::roundHalfEven(vb::val(text));
        // The bound keeps the cast within int32_t; a larger number, or one that is not a number at
        // all, gives 0.
        return std::fabs(v) < 2147483647.0 ? int32_t(v) : 0;
    });
}

// The number of a report writer's options, 0 when it cannot tell.
int32_t optionsOf(const Ptr<IReport>& report)
{
    return com::valueOr("CMeasurement::optionsOf", 0, [&] { return report->Options(); });
}

// A missing limit prints as an empty cell, so it cannot be mistaken for a limit of 0.
QString limitText(const std::optional<float>& v) { return v ? CMeasurement::LimitFigure(*v) : QString(); }
} // namespace

// Clears the earlier reading and picks the value type and format by test code. The value starts as
// 0, so the reading itself has to be set after this call. The status is not touched here.
void CMeasurement::Initialize(const QString& key, const QString& description, int32_t testCode, const Ptr<CMeasurement>& source,
    const QString& reading, bool overRange)
{
    m_key = key;
    m_description = description;
    m_value = QVariant::fromValue<short>(0);
    m_unit.clear();
    m_failedStandard.clear();
    m_notJudgedReason.clear();
    m_flags.clear();
    switch (testCode) {
    case 0:
        // Test code 0 means a copy: type, format, flags, value and unit come from the source, each
        // under its own guard. Without a source it becomes a plain number with no format.
        if (!source) {
            m_valueType = MEASUREMENT_VALUE_NUMBER;
            m_valueFormat.clear();
        } else {
            com::skip("CMeasurement::Initialize/ValueType", [&] { m_valueType = source->ValueType(); });
            com::skip("CMeasurement::Initialize/ValueFormat", [&] { m_valueFormat = source->ValueFormat(); });
            com::skip("CMeasurement::Initialize/Flags", [&] { m_flags = source->Flags(); });
            // Takes the stored value and not Value(), which would hand over a verdict as
            // translated text.
            com::skip("CMeasurement::Initialize", [&] { m_value = source->value(); });
            com::skip("CMeasurement::Initialize/unit", [&] { m_unit = source->unit(); });
        }
        break;
    case 2: // protective earth
    case 14: // point-to-point resistance
        // These two tests recognise an over-range reading by its text and do not look at
        // overRange; the default branch does the reverse.
        m_valueType = reading == QLatin1String("OL") ? MEASUREMENT_VALUE_RAW : MEASUREMENT_VALUE_NUMBER;
        m_valueFormat = QStringLiteral("0.000");
        break;
    case 24: // ECG waveform, judged by the operator
        m_valueType = MEASUREMENT_VALUE_VERDICT;
        m_valueFormat.clear();
        break;
    default:
        m_valueType = overRange ? MEASUREMENT_VALUE_RAW : MEASUREMENT_VALUE_NUMBER;
        m_valueFormat = QStringLiteral("##0.0");
        break;
    }
}

QString CMeasurement::LimitFigure(float value) { return vb::cStr(QVariant(value)); }

// Two decimals give the format "0.00" and none gives "0". A negative count keeps the format chosen
// by Initialize, so this must be called after it.
void CMeasurement::setReading(float value, int32_t decimals)
{
    m_value = QVariant(value);
    if (decimals == 0) m_valueFormat = QStringLiteral("0");
    else if (decimals > 0) m_valueFormat = QStringLiteral("0.") + QString(decimals, QLatin1Char('0'));
}

// Replaces all flags at once. An over-range flag also overwrites the value, so a figure set with
// setReading has to come before this call.
void CMeasurement::setFlags(const QString& flags)
{
    m_flags = flags;
    if (flags.contains(FlagOverRange)) m_value = QVariant(int32_t(OverRangeValue));
}

void CMeasurement::InitializeNoReading(const QString& key, const QString& description, int32_t testCode, const QString& unit)
{
    Initialize(key, description, testCode, nullptr, QString(), false);
    // The invalid value is what makes GetReportRow print "not measured"; the 0 left by Initialize
    // would print as a real reading.
    m_value = QVariant();
    m_unit = unit;
    m_flags = QString(FlagNoReading);
    m_status = RESULT_NOT_PERFORMED;
}

// Unlike InitializeNoReading this keeps a value that is already there. The flag is added only
// once, and a failed status stays failed, so a missing reading cannot hide a failure.
void CMeasurement::markReadingMissing()
{
    if (!noReading()) m_flags += FlagNoReading;
    if (m_status != RESULT_FAILED) m_status = RESULT_NOT_PERFORMED;
}

// A discarded reading counts as not performed while m_status keeps the verdict it had.
int32_t CMeasurement::countedStatus() const { return discarded() ? RESULT_NOT_PERFORMED : m_status; }

// Looks for failures first and for a pass second, starting from "not performed", so each early
// return leaves the reading unjudged. The return value tells whether judging ran through, not
// whether the reading passed: it is false only after an exception, which also resets the status.
bool CMeasurement::Evaluate(const Ptr<ILimitData>& limits, const Ptr<IStandards>& standards)
{
    m_failedStandard.clear();
    m_notJudgedReason.clear();
    m_status = RESULT_NOT_PERFORMED;
    // Nothing read, or nothing to judge it by: not judged.
    if (noReading() || !limits) return true;
    try {
        const Ptr<IMeasurement> me = self<IMeasurement>();
        const Ptr<IStandards> failed = limits->FindFailedStandards(me, standards);
        // One failed standard is enough, and only the first one is named.
        if (failed && failed->Count() >= 1) {
            m_status = RESULT_FAILED;
            com::skip("CMeasurement::Evaluate/Item.Name#1", [&] { m_failedStandard = failed->Item(1, QString(), QString())->Name(); });
            return true;
        }
        // Passed only where a selected standard holds a limit with a value for the key.
        const Ptr<IStandards> own = limits->Standards();
        if (!own || !standards) return true;
        const QString key = limitKey();
        const QVariant value = CLimitData::JudgedValue(me);
        bool judged = false;
        // Takes each selected standard's counterpart from the limit data, found by source and
        // name. If one standard judges the reading and another returns a reason why it cannot,
        // that reason is kept and the status stays "not performed". The guard inside the loop lets
        // the remaining standards be tried after one fails.
        for (const Ptr<IStandard>& s : standards->NewEnum()) {
            com::skip("CMeasurement::Evaluate/Item.Name#2", [&] {
                const Ptr<IStandard> standard = own->Item(0, s->Source(), s->Name());
                if (!standard) return;
                QString reason;
                if (judgeByStandard(standard, key, value, reason) != STANDARD_NOT_JUDGED) judged = true;
                else if (m_notJudgedReason.isEmpty()) m_notJudgedReason = reason;
            });
        }
        // A standard that holds figures for the reading but cannot judge it keeps it from passing.
        if (judged && m_notJudgedReason.isEmpty()) m_status = RESULT_PASSED;
        return true;
    } catch (...) {
        com::recordCurrentException();
        m_status = RESULT_NOT_PERFORMED;
        return false;
    }
}

// Reduces a full key to the part under which limits are filed. It takes the text from the last
// "::" on and cuts it at the first mark found: "::EL (E)#2" has " (E)" at 4 and "#" at 8, so it is
// cut at 4 and leaves "::EL". A key without "::" gives an empty text.
QString CMeasurement::limitKey() const
{
    return com::valueOr("CMeasurement::limitKey", QString(), [&] {
        const qsizetype last = m_key.lastIndexOf(QStringLiteral("::"));
        QString text = last < 0 ? QString() : m_key.mid(last);
        qsizetype cut = -1;
        for (const QString& mark : {QStringLiteral("#"), QStringLiteral(" (E)"), QStringLiteral(" (F)")}) {
            // Searches for every mark and keeps the smallest position, as the marks may stand in
            // any order.
            const qsizetype at = text.indexOf(mark, 0, Qt::CaseInsensitive);
            if (at >= 0 && (cut < 0 || at < cut)) cut = at;
        }
        if (cut >= 0) text.truncate(cut);
        if (m_key.contains(QStringLiteral("::ST"), Qt::CaseInsensitive)) {
            // A protective-earth point number right after "::ST" ...
            if (roundedLeadingNumber(m_key.mid(4)) > 0) return QStringLiteral("::ST");
            // ... or behind the suffix of the measurement type ("::ST_AC2").
            if (text.startsWith(QStringLiteral("::ST"), Qt::CaseInsensitive)) {
                // Drops digits from the end only, so "::ST_AC2" becomes "::ST_AC". Stopping at 4
                // keeps the "::ST" itself.
                qsizetype end = text.size();
                while (end > 4 && text[end - 1].isDigit()) --end;
                text.truncate(end);
            }
        }
        return text;
    });
}

// Reads the code from position 2, with one or two digits: "::2:" has a colon at position 3 and
// gives 2, "::24" gives 24. A key shorter than three characters, or one with letters there, gives
// 0.
int32_t CMeasurement::TestCode() const
{
    if (m_key.size() < 3) return 0;
    if (m_key.size() >= 4 && m_key[3] != QLatin1Char(':')) return roundedLeadingNumber(m_key.mid(2, 2));
    return roundedLeadingNumber(m_key.mid(2, 1));
}

// A missing verdict has its own text, so it is not reported as a fail although verdictPassed
// returns false for it.
const QString& CMeasurement::verdictText(const QVariant& value)
{
    if (!value.isValid() || value.isNull()) return kMeasurementNoVerdict;
    return verdictPassed(value) ? kMeasurementPass : kMeasurementFail;
}

bool CMeasurement::verdictPassed(const QVariant& value)
{
    if (!value.isValid() || value.isNull()) return false;
    // A verdict that does not read as a flag is no pass.
    return com::valueOr(false, [&] { return vb::cBool(value); });
}

QVariant CMeasurement::Value()
{
    // A verdict goes out as text in the host's language, while m_value keeps the underlying flag
    // for Save and for later judging.
    if (m_valueType == MEASUREMENT_VALUE_VERDICT) return host::tr(verdictText(m_value));
    return m_value;
}

QString CMeasurement::ToolTipText()
{
    QString text;
    // Builds one sentence per known flag, in the order the flags are stored, and passes over
    // unknown letters. The space after each one separates it from the next, and the final trim
    // removes the last.
    for (const QChar c : m_flags) {
        if (c == FlagOverRange) text += host::tr(kOverflow) + QLatin1Char(' ');
        else if (c == FlagNoReading) text += host::tr(kNoReadingTip) + QLatin1Char(' ');
        else if (c == FlagDiscarded) text += host::tr(kDiscardedTip) + QLatin1Char(' ');
    }
    if (!m_notJudgedReason.isEmpty()) text += host::tr(kNotJudgedTip) + m_notJudgedReason;
    return text.trimmed();
}

void CMeasurement::Load(const Ptr<IXmlElement>& element, const HostObject&)
{
    host::hostCall(kMeasurementSource, {reserr::MeasurementLoad}, [&] {
        const QString key = element->GetAttribute(QStringLiteral("Key"));
        // An element with another tag or without a key is refused before any of it is used.
        if (element->TagName() != QLatin1String("Measurement") || key.isEmpty())
            host::raiseHostError(reserr::MeasurementLoad, kMeasurementSource, 4);
        // Read everything first: a damaged child leaves the measurement as it was.
        QString flags = element->GetAttribute(QStringLiteral("Flags"));
        const QString valueFormat
            = element->HasAttribute(QStringLiteral("Format")) ? element->GetAttribute(QStringLiteral("Format")) : m_valueFormat;
        // These start from the present members, so a child that is absent from the XML keeps the
        // current value. The reason for not judging starts empty instead, since Save leaves it out
        // when there is none.
        QString description = m_description;
        QVariant value = m_value;
        int32_t valueType = m_valueType;
        QString unit = m_unit;
        int32_t status = m_status;
        QString notJudgedReason;
        const Ptr<IXmlNodeList> children = element->ChildNodes();
        const int32_t n = children ? children->Count() : 0;
        for (int32_t i = 0; i < n; ++i) {
            const Ptr<IXmlElement> child = children->Item(i);
            const QString tag = child->TagName();
            if (tag == QLatin1String("Description")) {
                description = child->Text();
                // Indents only a description that is not indented yet, so repeated saving and
                // loading does not push it further to the right.
                if (key.contains(QLatin1Char('#')) && !description.startsWith(kMeasurementLeadIndent))
                    description.prepend(kMeasurementLeadIndent);
            } else if (tag == QLatin1String("Value")) {
                // Fills the value and its type together, as the type decides how the value is
                // shown later.
                host::xmlService()->ReadValue(child, value, valueType, QString());
            } else if (tag == QLatin1String("Unit")) {
                unit = child->Text();
            } else if (tag == QLatin1String("Status")) {
                host::xmlService()->ReadStatus(child, status, QString());
            } else if (tag == QLatin1String("NotJudgedReason")) {
                notJudgedReason = child->Text();
            } else {
                static const QStringList parts = {QStringLiteral("Description"), QStringLiteral("Value"), QStringLiteral("Unit"),
                    QStringLiteral("Status"), QStringLiteral("NotJudgedReason")};
                MResultXml::RefuseUnknown(kMeasurementSource, QStringLiteral("The measurement \"%1\"").arg(key), tag, parts);
            }
        }
        // Reached only when every child was read, so a failure above leaves the object unchanged.
        m_key = key;
        m_flags = flags;
        m_valueFormat = valueFormat;
        m_description = description;
        m_value = value;
        m_valueType = valueType;
        m_unit = unit;
        m_status = status;
        m_notJudgedReason = notJudgedReason;
    });
}

// Writes the optional parts only when they are set, which matches the defaults in Load. The value
// is written as stored, not as the text that Value() shows.
Ptr<IXmlElement> CMeasurement::Save(const Ptr<IXmlDocument>& document)
{
    try {
        return com::guardEntry(kMeasurementSource, [&]() -> Ptr<IXmlElement> {
            const Ptr<IXmlElement> element = document->CreateElement(QStringLiteral("Measurement"));
            if (!element) host::raiseHostError(reserr::MeasurementSave, kMeasurementSource, 4);
            element->SetAttribute(QStringLiteral("Key"), m_key);
            if (!m_flags.isEmpty()) element->SetAttribute(QStringLiteral("Flags"), m_flags);
            // The number format, so that a loaded result prints its values as they were printed.
            if (!m_valueFormat.isEmpty()) element->SetAttribute(QStringLiteral("Format"), m_valueFormat);
            element->AppendTextElement(QStringLiteral("Description"), m_description);
            if (const Ptr<IXmlElement> v = host::xmlService()->WriteValue(document, m_value, m_valueType, QString()))
                element->AppendChild(v);
            if (!m_unit.isEmpty()) element->AppendTextElement(QStringLiteral("Unit"), m_unit);
            if (const Ptr<IXmlElement> s = host::xmlService()->WriteStatus(document, m_status, QString())) element->AppendChild(s);
            if (!m_notJudgedReason.isEmpty()) element->AppendTextElement(QStringLiteral("NotJudgedReason"), m_notJudgedReason);
            return element->HasChildNodes() ? element : Ptr<IXmlElement>();
        });
    } catch (const com::Error& e) {
        // A failure to save the measurement is reported as a failure to save the result. Other
        // errors go to the error service with this class as source, and the throw covers the case
        // that this call returns.
        if (e.number() == reserr::MeasurementSave || e.number() == reserr::ResultSave)
            host::raiseHostError(reserr::ResultSave, kMeasurementSource, 4);
        host::errorService()->RaiseErrObject(e, kMeasurementSource);
        throw;
    }
}

// Returns the strictest limit the standard holds for this key. Kind 0 is the upper limit, where
// the smallest wins: of 0.3 and 0.2 it gives 0.2. For any other kind the largest wins. With no
// match the result stays empty.
std::optional<float> CMeasurement::GetLimit(int32_t which, const Ptr<IStandard>& standard) const
{
    std::optional<float> found;
    const QString key = limitKey();
    QList<Ptr<ILimit>> items;
    com::skip("CMeasurement::GetLimit/Limits", [&] { items = standard->Limits()->NewEnum(); });
    for (const Ptr<ILimit>& item : items) {
        com::skip("CMeasurement::GetLimit/Key", [&] {
            if (item->Key() != key || !item->HasValue(which)) return;
            // Through its text form, as the limit editor shows it.
            const float v = QString::number(double(item->Value(which)), 'g', 7).toFloat();
            if (!found || (which == 0 ? v < *found : v > *found)) found = v;
        });
    }
    return found;
}

QString CMeasurement::GetReportRow(const Ptr<IReport>& report) const
{
    // The list ends in one empty slot; the standards to print stand before it.
    return GetReportRow(report, gStandards.mid(0, std::max<qsizetype>(0, gStandards.size() - 1)));
}

// Builds the table rows for one reading. Cells are separated by "|" and a row ends with ";".
// Without the limits option, or without standards, it is a single short row of name, value and
// unit.
QString CMeasurement::GetReportRow(const Ptr<IReport>& report, const QList<Ptr<IStandard>>& standards) const
{
    return com::valueOr("CMeasurement::GetReportRow/optionsOf", QString(), [&] {
        const int32_t options = optionsOf(report);
        // With the failed-only option a reading that is not failed adds no row at all, and this
        // includes one that was not judged.
        if ((options & REPORT_OPTION_FAILED_ONLY) && m_status != RESULT_FAILED) return QString();
        // Text cells are escaped: a module named with "|" or ";" must not shift its reading into
        // the next cell or a row of its own.
        const QString name = QStringLiteral("      ") + MMiscTools::ReportCellText(m_description);
        const QString unit = MMiscTools::ReportCellText(m_unit);
        QString value;
        com::skip("CMeasurement::GetReportRow/noReading", [&] {
            // Both conditions are needed: a reading flagged as missing that still has a value
            // prints that value.
            if (noReading() && !m_value.isValid()) value = report->Translate(host::plugInId(), kNotMeasured);
            else if (m_valueType == MEASUREMENT_VALUE_VERDICT) value = report->Translate(host::plugInId(), verdictText(m_value));
            else if (vb::isNumberVariant(m_value) || vb::isNumeric(m_value)) value = vb::format(vb::cDbl(m_value), m_valueFormat);
            else value = vb::cStr(m_value);
            value = MMiscTools::ReportCellText(value);
        });
        const QString shortRow = QLatin1Char('|') + name + QLatin1Char('|') + value + QLatin1Char('|') + unit + QLatin1Char(';');
        if (!(options & REPORT_OPTION_LIMITS) || standards.isEmpty()) return shortRow;

        const QString key = limitKey();
        QString rows;
        // The first standard's row carries the name, value and unit even if that standard has no
        // limit for the key, so the reading is printed in any case. Later standards add a row only
        // when they hold one, with the first cells empty: "|name|0.123|Ohm|0.3||A;" is followed by
        // "||||0.2||B;".
        for (qsizetype i = 0; i < standards.size(); ++i) {
            const Ptr<IStandard>& standard = standards[i];
            bool holds = false;
            QString high, low, standardName;
            com::skip("CMeasurement::GetReportRow", [&] {
                if (!standard) return;
                const Ptr<ILimitList> limits = standard->Limits();
                if (!limits) return;
                for (const Ptr<ILimit>& item : limits->NewEnum()) {
                    if (item && item->Key() == key) {
                        holds = true;
                        break;
                    }
                }
                if (!holds) return;
                // Limit 0 goes into the upper cell and limit 1 into the lower; a standard with
                // only one of them leaves the other cell empty.
                high = limitText(GetLimit(0, standard));
                low = limitText(GetLimit(1, standard));
                standardName = MMiscTools::ReportCellText(standard->Name());
            });
            const QString limitCells = high + QLatin1Char('|') + low + QLatin1Char('|') + standardName + QLatin1Char(';');
            if (i == 0)
                rows += QLatin1Char('|') + name + QLatin1Char('|') + value + QLatin1Char('|') + unit + QLatin1Char('|') + limitCells;
            else if (holds) rows += QStringLiteral("||||") + limitCells;
        }
        return rows;
    });
}
