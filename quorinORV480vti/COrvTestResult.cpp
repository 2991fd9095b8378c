#include "COrvTestResult.h"

#include "hostapi/Host.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

// Replies of the read commands, as the analyzer sends them (without CR LF):
//   "<number>[ ]<unit>"   a reading, e.g. "12.5 uA", "1.5 mA", "230.1 V", "0.123 Ohm", "-0.4 uA", "1.2E3 MOhm";
//                         the unit is one the analyzer uses (uA, mA, A, V, Ohm, MOhm, any letter
//                         case) or none; milliampere are converted to microampere
//   "!21"                 the measurement overflowed: state 3, the value is kept
//   "!32"                 no measurement possible (out of range): "OL"; state 3 after "mread" or "zero"
//   ""                    nothing read: state 0
// Anything else is no reading and leaves state 0: a safety test must never pass on a value it did
// not measure, so a reply without a number, or a number followed by something other than a unit
// ("1,5 mA", "12 uA!22"), is not read as far as it goes.

namespace {

// A reading's digits after the point: none for a whole number, and no more than a Single holds.
int decimalsOf(int digits) { return std::clamp(digits, 0, 9); }

bool isBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n'); }
bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

struct LeadingNumber {
    bool found = false; // at least one digit
    bool tooLarge = false; // more than a Double holds
    double value = 0.0;
    qsizetype end = 0; // the first character after the number
    int fraction = 0; // digits after the point
    int exponent = 0; // the power of ten written after E or D
};

// The decimal number at the start of a text. Blanks do not end the number (the analyzer pads its
// fields), so they are skipped throughout; an exponent letter may be E or D.
LeadingNumber leadingNumber(const QString& text)
{
    LeadingNumber r;
    std::string digits;
    bool negative = false;
    bool negativeExponent = false;
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto skipBlanks = [&] {
        while (i < n && isBlank(text[i])) ++i;
    };
    skipBlanks();
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    for (skipBlanks(); i < n && isDigit(text[i]); skipBlanks()) {
        digits += char(text[i++].unicode());
        r.found = true;
    }
    if (i < n && text[i] == QLatin1Char('.')) {
        digits += '.';
        ++i;
        for (skipBlanks(); i < n && isDigit(text[i]); skipBlanks()) {
            digits += char(text[i++].unicode());
            r.found = true;
            ++r.fraction;
        }
    }
    if (!r.found) return r;
    if (i < n && QStringLiteral("EeDd").contains(text[i])) {
        qsizetype j = i + 1;
        while (j < n && isBlank(text[j])) ++j;
        std::string exponent = "e";
        if (j < n && (text[j] == QLatin1Char('+') || text[j] == QLatin1Char('-'))) {
            negativeExponent = text[j] == QLatin1Char('-');
            exponent += char(text[j++].unicode());
        }
        bool expDigits = false;
        while (j < n && (isDigit(text[j]) || isBlank(text[j]))) {
            if (isDigit(text[j])) {
                exponent += char(text[j].unicode());
                expDigits = true;
            }
            ++j;
        }
        // A bare "E" (as in a unit) is no exponent.
        if (expDigits) {
            digits += exponent;
            i = j;
            // Beyond any digits a reading has; an exponent too large for an int makes no sense of them.
            r.exponent = int(std::clamp(std::strtol(exponent.c_str() + 1, nullptr, 10), -1000L, 1000L));
        }
    }
    r.end = i;
    double value = 0.0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, std::chars_format::general);
    if (ec == std::errc::result_out_of_range) {
        // Too small to hold is 0; too large is a failure.
        if (negativeExponent) return r;
        r.tooLarge = true;
        return r;
    }
    if (ec != std::errc() || end != digits.data() + digits.size() || !std::isfinite(value)) {
        r.tooLarge = true;
        return r;
    }
    r.value = negative ? -value : value;
    return r;
}

bool isAnalyzerUnit(QStringView unit)
{
    static const char* const units[] = {"uA", "mA", "A", "V", "Ohm", "MOhm"};
    if (unit.isEmpty()) return true;
    for (const char* u : units)
        if (unit.compare(QLatin1String(u), Qt::CaseInsensitive) == 0) return true;
    return false;
}

// A unit as a quantity and the power of ten of its prefix: "mA" is (ampere, -3).
struct ReplyUnit {
    enum Quantity { None, Ampere, Volt, Ohm } quantity = None;
    int exponent = 0;
};

// The analyzer writes its units in any letter case ("MA" is milliampere); "M" before "Ohm" is mega
// ("MOhm"), as a milliohm is written "mOhm".
std::optional<ReplyUnit> replyUnit(QStringView text)
{
    struct Base {
        const char* name;
        ReplyUnit::Quantity quantity;
    };
    static const Base bases[] = {{"ohm", ReplyUnit::Ohm}, {"a", ReplyUnit::Ampere}, {"v", ReplyUnit::Volt}};
    QString t = text.toString();
    t.replace(QChar(0x2126), QStringLiteral("Ohm")); // Ω (ohm sign)
    t.replace(QChar(0x03A9), QStringLiteral("Ohm")); // Ω (omega)
    for (const Base& base : bases) {
        const QString name = QString::fromLatin1(base.name);
        if (!t.endsWith(name, Qt::CaseInsensitive)) continue;
        const QString prefix = t.left(t.size() - name.size());
        ReplyUnit u;
        u.quantity = base.quantity;
        if (prefix.isEmpty()) u.exponent = 0;
        else if (prefix == QLatin1String("u") || prefix == QLatin1String("U") || prefix == QStringLiteral("\u00B5")
            || prefix == QStringLiteral("\u03BC"))
            u.exponent = -6;
        else if (prefix == QLatin1String("m")) u.exponent = -3;
        else if (prefix == QLatin1String("M")) u.exponent = base.quantity == ReplyUnit::Ohm ? 6 : -3;
        else if (prefix.compare(QLatin1String("k"), Qt::CaseInsensitive) == 0) u.exponent = 3;
        else if (prefix.compare(QLatin1String("G"), Qt::CaseInsensitive) == 0) u.exponent = 9;
        else return std::nullopt;
        return u;
    }
    return std::nullopt;
}

} // namespace

std::optional<COrvTestResult::Reading> COrvTestResult::ReadReplyIn(const QString& reply, const QString& testUnit)
{
    const LeadingNumber number = leadingNumber(reply);
    if (!number.found || number.tooLarge) return std::nullopt;
    const std::optional<ReplyUnit> test = replyUnit(testUnit.trimmed());
    if (!test) return std::nullopt;
    const QStringView written = QStringView(reply).mid(number.end).trimmed();
    double value = number.value;
    int scale = 0;
    if (!written.isEmpty()) {
        // A unit of another quantity is no reading: 12 V on a leakage test is not 12 uA.
        const std::optional<ReplyUnit> unit = replyUnit(written);
        if (!unit || unit->quantity != test->quantity) return std::nullopt;
        scale = unit->exponent - test->exponent;
        value *= std::pow(10.0, scale);
    }
    // A resistance below nothing is no measurement.
    if (test->quantity == ReplyUnit::Ohm && value < 0) return std::nullopt;
    if (!std::isfinite(value)) return std::nullopt;
    return Reading {value, decimalsOf(number.fraction - number.exponent - scale)};
}

std::optional<COrvTestResult::Reading> COrvTestResult::ReadReply(const QString& reply)
{
    const LeadingNumber number = leadingNumber(reply);
    if (!number.found || number.tooLarge) return std::nullopt;
    if (!isAnalyzerUnit(QStringView(reply).mid(number.end).trimmed())) return std::nullopt;
    return Reading {number.value, decimalsOf(number.fraction - number.exponent)};
}

std::optional<double> COrvTestResult::ReadingIn(const QString& reply, const QString& testUnit)
{
    const std::optional<Reading> r = ReadReplyIn(reply, testUnit);
    return r ? std::optional<double>(r->value) : std::nullopt;
}

std::optional<double> COrvTestResult::ReadingValue(const QString& reply)
{
    const std::optional<Reading> r = ReadReply(reply);
    return r ? std::optional<double>(r->value) : std::nullopt;
}

void COrvTestResult::SetResult(const QString& reply, int32_t measType, const QString& command, const QString& testUnit)
{
    m_state = etsNotPerformed;
    m_unitSuffix.clear();
    m_decimals = -1;
    if (reply.isEmpty()) return;
    if (reply == QLatin1String("!21")) {
        m_state = etsOverflow;
        return;
    }
    try {
        // Without the test's unit milliampere become microampere; with it, every unit of its
        // quantity is scaled to it.
        const bool scaled = !testUnit.isEmpty();
        const bool milliampere = !scaled && reply.contains(QLatin1String("mA"), Qt::CaseInsensitive);
        const bool outOfRange = reply == QLatin1String("!32");
        int decimals = -1;
        if (!outOfRange) {
            const std::optional<Reading> number = scaled ? ReadReplyIn(reply, testUnit) : ReadReply(reply);
            if (!number || std::fabs(number->value) > double(std::numeric_limits<float>::max())) return;
            m_value = float(number->value);
            decimals = number->decimals;
        } else {
            m_valueUnknown = QStringLiteral("OL");
        }
        if (milliampere) {
            const float scaled = m_value * 1000.0f;
            if (!std::isfinite(scaled)) return;
            m_value = scaled;
            if (decimals >= 0) decimals = decimalsOf(decimals - 3);
        }
        QString suffix;
        switch (measType) {
        case emt_ACDC:
            if (!reply.contains(QLatin1Char('V'), Qt::CaseInsensitive)) suffix = host::tr(QStringLiteral("21102::AC+DC"));
            break;
        case emt_AC: suffix = host::tr(QStringLiteral("21100::AC")); break;
        case emt_DC: suffix = host::tr(QStringLiteral("21101::DC")); break;
        default: break;
        }
        m_unitSuffix = suffix;
        m_decimals = decimals;
        m_state = (outOfRange && (command == QLatin1String("mread") || command == QLatin1String("zero"))) ? etsOverflow : etsCompleted;
    } catch (...) {
        m_state = etsNotPerformed;
    }
}
