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
    int32_t Decimals() override { return m_decimals; }

    // For the session's executor: parses the reply to the read command ("read", "mread" or
    // "zero") with the session's measurement type. Never raises: a reply that is no reading (no
    // number, text after the number that is not a unit, a number too large for a Single) or a
    // failed translation leaves State at 0.
    // With the test's unit ("uA", "A", "V", "Ohm", "MOhm"), a reading in another unit of the same
    // quantity is scaled to it (A, mA, uA; V, mV, kV; Ohm, mOhm, kOhm, MOhm, GOhm); a unit of
    // another quantity, or a negative resistance, is no reading. Without it, milliampere become
    // microampere and other units are taken as they come.
    void SetResult(const QString& reply, int32_t measType, const QString& command, const QString& testUnit = {});
    void SetState(int32_t state) { m_state = EOrvTestState(state); }

    // The value of a reading reply: a decimal number (blanks inside it are passed over, E or D
    // starts an exponent) followed by nothing but a unit the analyzer sends (uA, mA, A, V, Ohm,
    // MOhm, any letter case) and blanks; nullopt for anything else, and for a number too large for
    // a Double.
    static std::optional<double> ReadingValue(const QString& reply);
    // The value of a reading reply in the test's unit (see SetResult); nullopt for a reply that is
    // no reading in that unit.
    static std::optional<double> ReadingIn(const QString& reply, const QString& testUnit);

    // A reading's value with the digits after the point that its reply gave, in the value's unit.
    struct Reading {
        double value = 0.0;
        int32_t decimals = 0;
    };
    static std::optional<Reading> ReadReply(const QString& reply);
    static std::optional<Reading> ReadReplyIn(const QString& reply, const QString& testUnit);

private:
    float m_value = 0.0f;
    QString m_valueUnknown;
    EOrvTestState m_state = etsNotPerformed;
    QString m_unitSuffix;
    int32_t m_decimals = -1;
};
