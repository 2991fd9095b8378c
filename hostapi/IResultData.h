#pragma once

#include "HostTypes.h"

// The result of an element (implemented by the plug-in).
class QUORIN_INTERFACE_VISIBILITY IResultData : public com::IUnknown {
public:
    COM_INTERFACE_ID("{9EF8968F-AB19-11D3-9A8E-0050DA3393D8}")
    virtual QString Comment() = 0;
    virtual void setComment(const QString& comment) = 0;
    virtual bool HasDialog() = 0;
    // A result status (below): RESULT_NOT_PERFORMED also for a result performed without a verdict
    // (a reading not judged or not taken, a run that did not complete: IResultOutcome says how it
    // ended).
    virtual int32_t Status() = 0;
    // By position (a number) or key (a text); Nothing when absent.
    virtual Ptr<IMeasurement> Measurement(const QVariant& index) = 0;
    virtual int32_t MeasurementCount() = 0;
    virtual QVariant ServiceRecord() = 0;
    virtual int32_t MTIID() = 0;
    virtual Ptr<IDialog> CreateDialog() = 0;
    virtual void Load(const Ptr<IXmlElement>& element, const HostObject& context) = 0;
    virtual Ptr<IXmlElement> Save(const Ptr<IXmlDocument>& document) = 0;
    virtual void PrintReport(const Ptr<IReport>& report, const HostObject& option) = 0;
};

// Result status, shared by the results of single tests, multi tests and groups and by their
// measurements (IResultData.Status, IMeasurement.Status).
inline constexpr int32_t RESULT_NOT_PERFORMED = 0;
inline constexpr int32_t RESULT_PASSED = 1;
inline constexpr int32_t RESULT_FAILED = 2;
inline constexpr int32_t RESULT_NOT_APPLICABLE = 3;
