#pragma once

// The outcome of the last safety test or lead zeroing of a session: the reading, the over-range
// mark, the state and the translated AC/DC suffix. The session makes a new one for every test and
// its executor parses the analyzer's last reading into it.

#include "OrvTypeLib.h"
#include "_COrvTestResult.h"

#include <optional>

class QUORIN_VTI_EXPORT COrvTestResult : public com::Object<_COrvTestResult> {
public:
    COrvTestResult() = default;

    float Value() override { return m_value; }
    QString ValueUnknown() override { return m_valueUnknown; }
    EOrvTestState State() override { return m_state; }
    QString UnitSuffix() override { return m_unitSuffix; }

    // For the session's executor: parses the reply to the read command ("read", "mread" or
    // "zero") with the session's measurement type. Never raises: a reply that cannot be taken
    // (a number too large for a Single, a failed translation) leaves State at 0.
    void SetResult(const QString& reply, int32_t measType, const QString& command);
    void SetState(int32_t state) { m_state = EOrvTestState(state); }

    // The decimal number at the start of a text: blanks are passed over, reading stops at the
    // first character that cannot continue the number, no number gives 0; nullopt when the
    // number is too large for a Double.
    static std::optional<double> LeadingNumber(const QString& text);

private:
    float m_value = 0.0f;
    QString m_valueUnknown;
    EOrvTestState m_state = etsNotPerformed;
    QString m_unitSuffix;
};
