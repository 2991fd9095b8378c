#pragma once

#include "HostTypes.h"
#include "IResultData.h"

class QUORIN_INTERFACE_VISIBILITY IMeasurement : public com::IUnknown {
public:
    COM_INTERFACE_ID("{9EF89691-AB19-11D3-9A8E-0050DA3393D8}")
    virtual QString Description() = 0;
    virtual QString Key() = 0;
    virtual QString LimitKey() = 0;
    // RESULT_PASSED, RESULT_FAILED, or RESULT_NOT_PERFORMED when not judged (no limit with a value
    // in the chosen standards, or nothing read).
    virtual int32_t Status() = 0;
    virtual QString Unit() = 0;
    virtual QVariant Value() = 0;
    virtual QVariant PresetValue() = 0;
    // MEASUREMENT_VALUE_* below.
    virtual int32_t ValueType() = 0;
    virtual QString ValueFormat() = 0;
    // Letters: "O" the reading is over the analyzer's range; "N" a reading of the row was not
    // taken (the value is empty when the row holds none).
    virtual QString Flags() = 0;
    virtual QString ToolTipText() = 0;
    virtual void Load(const Ptr<IXmlElement>& element, const HostObject& context) = 0;
    virtual Ptr<IXmlElement> Save(const Ptr<IXmlDocument>& document) = 0;
};

// What a measurement's value is (IMeasurement.ValueType): a number; a pass or fail that a person
// gave; a raw text such as "OL".
inline constexpr int32_t MEASUREMENT_VALUE_NUMBER = 1;
inline constexpr int32_t MEASUREMENT_VALUE_VERDICT = 3;
inline constexpr int32_t MEASUREMENT_VALUE_RAW = 5;
