#include "COrvTestResult.h"

#include "hostapi/Host.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

// Replies of the read commands, as the analyzer sends them (without CR LF):
//   "<number>[ ]<unit>"   a reading, e.g. "12.5 uA", "1.5 mA", "230.1 V", "0.123 Ohm", "-0.4 uA", "1.2E3 MOhm";
//                         a unit containing "mA" (any case) is converted to microampere
//   "!21"                 the measurement overflowed: state 3, the value is kept
//   "!32"                 no measurement possible (out of range): "OL"; state 3 after "mread" or "zero"
//   ""                    nothing read: state 0
// Anything else is read for its leading number like a reading (no number gives 0).

namespace {

bool isBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n'); }
bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

} // namespace

std::optional<double> COrvTestResult::LeadingNumber(const QString& text)
{
    // Blanks do not end the number (the analyzer pads its fields), so they are skipped throughout.
    std::string digits;
    bool negative = false;
    bool any = false;
    bool negativeExponent = false;
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto skipBlanks = [&] { while (i < n && isBlank(text[i])) ++i; };
    skipBlanks();
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    for (skipBlanks(); i < n && isDigit(text[i]); skipBlanks()) {
        digits += char(text[i++].unicode());
        any = true;
    }
    if (i < n && text[i] == QLatin1Char('.')) {
        digits += '.';
        ++i;
        for (skipBlanks(); i < n && isDigit(text[i]); skipBlanks()) {
            digits += char(text[i++].unicode());
            any = true;
        }
    }
    if (!any) return 0.0;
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
        if (expDigits) digits += exponent;
    }
    double value = 0.0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, std::chars_format::general);
    if (ec == std::errc::result_out_of_range) {
        // Too small to hold is 0; too large is a failure.
        if (negativeExponent) return 0.0;
        return std::nullopt;
    }
    if (ec != std::errc() || end != digits.data() + digits.size() || !std::isfinite(value)) return std::nullopt;
    return negative ? -value : value;
}

void COrvTestResult::SetResult(const QString& reply, int32_t measType, const QString& command)
{
    m_state = etsNotPerformed;
    m_unitSuffix.clear();
    if (reply.isEmpty()) return;
    if (reply == QLatin1String("!21")) {
        m_state = etsOverflow;
        return;
    }
    try {
        const bool milliampere = reply.contains(QLatin1String("mA"), Qt::CaseInsensitive);
        const bool outOfRange = reply == QLatin1String("!32");
        if (!outOfRange) {
            const std::optional<double> number = LeadingNumber(reply);
            if (!number || std::fabs(*number) > double(std::numeric_limits<float>::max())) return;
            m_value = float(*number);
        } else {
            m_valueUnknown = QStringLiteral("OL");
        }
        if (milliampere) {
            const float scaled = m_value * 1000.0f;
            if (!std::isfinite(scaled)) return;
            m_value = scaled;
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
        m_state = (outOfRange && (command == QLatin1String("mread") || command == QLatin1String("zero"))) ? etsOverflow : etsCompleted;
    } catch (...) {
        m_state = etsNotPerformed;
    }
}
