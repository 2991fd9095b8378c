#pragma once

#include "HostTypes.h"

// The status part of the test-guide toolbar: the status line and the result indicator.
class QUORIN_INTERFACE_VISIBILITY ITgStatus : public com::IUnknown {
public:
    COM_INTERFACE_ID("{C2F9A69B-D42B-4207-9543-C0FF419500B9}")
    virtual QString Text() = 0;
    virtual void setText(const QString& text) = 0;
    // The result indicator: 0 not performed (nothing shown), 1 passed, 2 failed, 3 not applicable,
    // 4 not judged (nothing failed, a reading has no limit in the chosen standards), 5 stopped,
    // 6 incomplete (an analyzer error, no reading, a walk that did not end).
    virtual int32_t Result() = 0;
    virtual void setResult(int32_t status) = 0;
};
