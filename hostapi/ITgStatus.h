#pragma once

#include "HostTypes.h"

// The status part of the test-guide toolbar: the status line and the result indicator.
class QUORIN_INTERFACE_VISIBILITY ITgStatus : public com::IUnknown {
public:
    COM_INTERFACE_ID("{C2F9A69B-D42B-4207-9543-C0FF419500B9}")
    virtual QString Text() = 0;
    virtual void setText(const QString& text) = 0;
    // The result indicator (TGRESULT_* below).
    virtual int32_t Result() = 0;
    virtual void setResult(int32_t status) = 0;
};

// What the result indicator shows. The first four are the result status's numbers.
// Not performed: nothing shown.
inline constexpr int32_t TGRESULT_NONE = 0;
inline constexpr int32_t TGRESULT_PASSED = 1;
inline constexpr int32_t TGRESULT_FAILED = 2;
inline constexpr int32_t TGRESULT_NOT_APPLICABLE = 3;
// Nothing failed, but a reading has no limit in the chosen standards.
inline constexpr int32_t TGRESULT_NOT_JUDGED = 4;
inline constexpr int32_t TGRESULT_STOPPED = 5;
// An analyzer error, no reading, a walk that did not end.
inline constexpr int32_t TGRESULT_INCOMPLETE = 6;
