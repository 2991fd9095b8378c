#pragma once

#include "hostapi/IMeasurement.h"
#include "hostapi/IMeasurementJudgement.h"
#include "quorinORV480/base/ClassInterface.h"

// One measured value of a result: the reading of one test for one applied part, lead or
// protective-earth point, or the summary of a test group. Its key identifies it within its result
// and ends with the limit key of the standards' limit items:
//   ::ST  ::ST_AC  ::ST3 (earth point 3)  ::ST_AC2 (point 2 of an AC test)
//   ::4::CF_AC#RA2 (F)   (module 4, class CF, AC, lead RA instance 2, applied parts floating)
//   ::2$4::B (E)         (member 4 of group 2, class B, applied parts earthed)
// Flags: "O" the analyzer reported the reading over its range (the value is 99999, judged as
// above every upper limit); "N" a reading of the row was not taken (the analyzer failed, gave no
// reading, or the run was stopped): a row that holds nothing else has an empty value, and a row
// with "N" is never judged passed; "D" the operator discarded the reading: it keeps its value and
// the verdict it was judged, and leaves its result incomplete.
// Status: 0 not judged (no selected standard has a limit with a value for the key, a standard
// that has one cannot judge the reading, judging failed, or nothing was read), 1 passed, 2 failed.
// A reading a standard has figures for but cannot judge keeps the standard's reason (a composite
// reading between the d.c. and the a.c. figure: the d.c. part was not measured).
// Stored as
//   <Measurement Key="::4::CF_AC" Flags="O" Format="##0.0">
//     <Description>..</Description> <Value ..>..</Value> <Unit>uA</Unit> <Status>1</Status>
//     <NotJudgedReason>..</NotJudgedReason>
//   </Measurement>
// ("Flags", "Format", "Unit" and "NotJudgedReason" only when not empty; value and status nodes in
// the XML service's form; an element without "Format" keeps the format the measurement had). A
// reading's format keeps the digits after the point the analyzer sent ("0.00" for "50.04 uA");
// readings saved by the previous version hold their test code's format ("##0.0", "0.000") and
// print as they did.
class CMeasurement : public com::Object<IMeasurement, IMeasurementJudgement> {
    QUORIN_CLASS_INTERFACE("{5F3E1B0A-2D6C-4E0B-9B57-3C1A4E8D2F61}")
public:
    // The value of a reading flagged over range.
    static constexpr int32_t OverRangeValue = 99999;
    static constexpr QLatin1Char FlagOverRange {'O'};
    static constexpr QLatin1Char FlagNoReading {'N'};
    static constexpr QLatin1Char FlagDiscarded {'D'};

    CMeasurement() = default;

    // Sets the whole measurement for a new reading of that analyzer test code (0: a copy of the
    // source's value, type, format, flags and unit, or a plain number without source). The status
    // is kept. Errors are skipped.
    void Initialize(const QString& key, const QString& description, int32_t testCode, const Ptr<CMeasurement>& source,
        const QString& reading, bool overRange);
    // Judges the value against the limit data for the selected standards: 2 failed with the first
    // failed standard's name; 0 not judged, with the reason, when a selected standard holds
    // figures for the key but cannot judge the reading (whatever the others say); 1 passed when
    // at least one selected standard has a limit with a value for the key; otherwise 0, not
    // judged: a reading no standard can judge is never passed. A judging that fails, a row
    // without a reading ("N") and a measurement without limit data are not judged either. False
    // when the judging failed.
    bool Evaluate(const Ptr<ILimitData>& limits, const Ptr<IStandards>& standards);
    // A row for a reading that was not taken: Initialize, then an empty value, the unit, the flag
    // "N" and status 0.
    void InitializeNoReading(const QString& key, const QString& description, int32_t testCode, const QString& unit);
    // Whether a reading of the row was not taken (flag "N").
    bool noReading() const { return m_flags.contains(FlagNoReading); }
    // Marks a row that another reading of it was not taken: "N" joins its flags (the value it
    // holds stays), and a row that has not failed is no longer judged.
    void markReadingMissing();
    // Whether the operator discarded the reading (flag "D").
    bool discarded() const { return m_flags.contains(FlagDiscarded); }
    // Marks the reading discarded by the operator ("D"); value and status stay.
    void markDiscarded()
    {
        if (!discarded()) m_flags += FlagDiscarded;
    }
    // What the row adds to its result's status: its own, but a discarded reading counts as not
    // judged.
    int32_t countedStatus() const;

    QString description() const { return m_description; }
    void setDescription(const QString& text) { m_description = text; }
    QString flags() const { return m_flags; }
    // A flag text with "O" (over range) makes the value 99999.
    void setFlags(const QString& flags);
    bool overRange() const { return m_flags.contains(FlagOverRange); }
    QString key() const { return m_key; }
    QString limitKey() const;
    // The module id or test code right after the key's leading "::" (one or two digits); 0 for
    // "::ST" keys.
    int32_t TestCode() const;
    int32_t status() const { return m_status; }
    void setStatus(int32_t status) { m_status = status; }
    QString unit() const { return m_unit; }
    void setUnit(const QString& unit) { m_unit = unit; }
    QVariant value() const { return m_value; }
    void setValue(const QVariant& value) { m_value = value; }
    // A reading as the analyzer sent it: the value, printed with the digits after the point it
    // came with (decimals below 0, not known: the test code's format stays).
    void setReading(float value, int32_t decimals);
    int32_t valueType() const { return m_valueType; }
    QString valueFormat() const { return m_valueFormat; }
    void setValueFormat(const QString& format) { m_valueFormat = format; }
    QString FailedStandard() const { return m_failedStandard; }
    QString notJudgedReason() const { return m_notJudgedReason; }

    // The measurement's rows of a result table (empty, name, value, unit, high, low, standard),
    // with the limits of the standards to print; empty when the report prints failed
    // measurements only and this one did not fail. Never raises.
    QString GetReportRow(const Ptr<IReport>& report) const;
    // The same with the limits of these standards (the figures a result was judged by).
    QString GetReportRow(const Ptr<IReport>& report, const QList<Ptr<IStandard>>& standards) const;
    // The high (which 0: the lowest) or low (which 1: the highest) limit of that standard for
    // this measurement's limit key; nullopt when the standard has none.
    std::optional<float> GetLimit(int32_t which, const Ptr<IStandard>& standard) const;
    // A limit's figure as the standard gives it ("0.3", "500"): never in the format of a reading,
    // whose digits are the analyzer's.
    static QString LimitFigure(float value);

    // IMeasurement
    QString Description() override { return m_description; }
    QString Key() override { return m_key; }
    QString LimitKey() override { return limitKey(); }
    int32_t Status() override { return m_status; }
    QString Unit() override { return m_unit; }
    // A verdict reads as the translated "Pass" or "Fail".
    QVariant Value() override;
    QVariant PresetValue() override { return {}; }
    int32_t ValueType() override { return m_valueType; }
    QString ValueFormat() override { return m_valueFormat; }
    QString Flags() override { return m_flags; }
    // The overflow text once per "O" flag; the no-reading text for "N"; why it is not judged.
    QString ToolTipText() override;
    // A "Measurement" element with a key; anything else raises 0x8004A3FF and changes nothing.
    void Load(const Ptr<IXmlElement>& element, const HostObject& context) override;
    Ptr<IXmlElement> Save(const Ptr<IXmlDocument>& document) override;

    // IMeasurementJudgement
    QString NotJudgedReason() override { return m_notJudgedReason; }

    // Whether a value counts as a passed verdict (non-zero).
    // The text id of an operator's verdict: pass, fail, or none given (an ECG waveform nobody
    // judged has an empty value, which reads as not judged, not as "Fail").
    static const QString& verdictText(const QVariant& value);
    static bool verdictPassed(const QVariant& value);

private:
    QString m_key;
    QString m_description;
    QVariant m_value;
    int32_t m_valueType = 0;
    int32_t m_status = RESULT_NOT_PERFORMED;
    QString m_unit;
    QString m_flags;
    QString m_failedStandard;
    QString m_notJudgedReason;
    QString m_valueFormat;
};
