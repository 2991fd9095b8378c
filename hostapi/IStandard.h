#pragma once

#include "HostTypes.h"

// One safety standard with its limits; Source "Quorin" marks the host's own standards.
class QUORIN_INTERFACE_VISIBILITY IStandard : public com::IUnknown {
public:
    COM_INTERFACE_ID("{9EF8968B-AB19-11D3-9A8E-0050DA3393D8}")
    // Sets the identity and type code; the limits are kept.
    virtual void Init(const QString& source, const QString& name, int32_t type) = 0;
    virtual QString Source() = 0;
    virtual QString Name() = 0;
    // The type code given to Init.
    virtual int32_t StandardType() = 0;
    virtual Ptr<ILimitList> Limits() = 0;
    virtual Ptr<IStandard> Clone() = 0;
    // Judges a value against the limit with that key: STANDARD_PASSED, STANDARD_FAILED, or
    // STANDARD_NOT_JUDGED (no limit, or figures the value cannot prove; IStandardJudgement says
    // why).
    virtual int32_t Evaluate(const QString& key, const QVariant& value) = 0;
};

// Evaluate's verdicts (the same numbers as the result status they become).
inline constexpr int32_t STANDARD_NOT_JUDGED = 0;
inline constexpr int32_t STANDARD_PASSED = 1;
inline constexpr int32_t STANDARD_FAILED = 2;

inline constexpr com::Guid CLSID_CStandard = com::guid("{9EF8968E-AB19-11D3-9A8E-0050DA3393D8}");
