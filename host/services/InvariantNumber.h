#pragma once

#include "platform/PlatformExport.h"

#include <QString>
#include <QVariant>
#include <optional>

// Number texts that read back the same on every machine: a point as decimal separator, no
// grouping, no exponent; whole numbers without a point, others with the fewest digits that
// convert back to the same value.
class PLATFORM_EXPORT InvariantNumber {
public:
    static QString text(double value);
    static QString text(float value);
    static QString text(qint64 value) { return QString::number(value); }
    // A number variant, Boolean as -1/0, a text that is a number as that number; Empty gives an
    // empty text. Anything else raises 13 (type mismatch).
    static QString ofVariant(const QVariant& value, const QString& source);
    // Reads a text written by text(); nullopt when it is not a number.
    static std::optional<double> parse(const QString& text);
};
