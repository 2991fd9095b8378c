/*
 * Writes numbers as text that does not depend on the locale and reads such text back. ofVariant
 * picks a branch by the variant's type and passes floating values to the text overloads, which
 * share shortestFixed. parse is the reverse and also knows the three words shortestFixed writes
 * for NaN and the infinities.
 */
#include "InvariantNumber.h"

#include "platform/ComError.h"
#include "platform/Vb.h"

#include <charconv>
#include <cmath>

namespace {

// Keeps T as it came: 0.1f gives "0.1", but widened to double first it would give
// "0.10000000149011612".
template <class T> QString shortestFixed(T value)
{
    if (std::isnan(value)) return QStringLiteral("NaN");
    if (std::isinf(value)) return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    // Negative zero also compares equal to 0, so it loses its sign here.
    if (value == 0) return QStringLiteral("0");
    char buffer[512];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (r.ec != std::errc()) return QString::number(double(value), 'g', 17);
    return QString::fromLatin1(buffer, r.ptr - buffer);
}

} // namespace

QString InvariantNumber::text(double value) { return shortestFixed(value); }

QString InvariantNumber::text(float value) { return shortestFixed(value); }

QString InvariantNumber::ofVariant(const QVariant& value, const QString& source)
{
    if (!value.isValid() || value.isNull()) return {};
    switch (value.metaType().id()) {
    case QMetaType::Bool: return value.toBool() ? QStringLiteral("-1") : QStringLiteral("0");
    case QMetaType::Float: return text(value.toFloat());
    case QMetaType::Double: return text(value.toDouble());
    // Needs its own case: above the qint64 maximum, the toLongLong of the default branch could not
    // hold it.
    case QMetaType::ULongLong: return QString::number(value.toULongLong());
    case QMetaType::QString: {
        // The reading with a point as decimal separator comes first; vb::isNumeric only gets what
        // parse refused.
        if (auto d = parse(value.toString().trimmed())) return text(*d);
        if (vb::isNumeric(value)) return text(vb::cDbl(value));
        break;
    }
    default:
        if (vb::isNumberVariant(value)) return text(value.toLongLong());
        break;
    }
    com::raise(com::vberr::TypeMismatch, source, QStringLiteral("Type mismatch: '%1' is not a number").arg(value.toString()));
}

std::optional<double> InvariantNumber::parse(const QString& text)
{
    if (text == QLatin1String("NaN")) return std::nan("");
    if (text == QLatin1String("INF")) return HUGE_VAL;
    if (text == QLatin1String("-INF")) return -HUGE_VAL;
    bool ok = false;
    const double d = text.toDouble(&ok);
    if (!ok) return std::nullopt;
    return d;
}
