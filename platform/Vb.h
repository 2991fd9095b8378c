#pragma once

// The automation language's conventions that stored files and callers rely on.

#include "ComError.h"
#include "PlatformExport.h"

#include <QString>
#include <QVariant>
#include <cstdint>

namespace vb {

constexpr int16_t True = -1;
constexpr int16_t False = 0;
inline int16_t fromBool(bool b) { return b ? True : False; }

// Booleans in XML: "True"/"False"; read True only for the exact text "True".
inline QString boolText(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }
inline bool isTrueText(const QString& s) { return s == QLatin1String("True"); }

// Val(): the number at the start of a text. Leading blanks, tabs and line feeds are passed over
// (and blanks inside the number are ignored), "&H" and "&O" introduce hexadecimal and octal
// whole numbers; anything not a number gives 0.
PLATFORM_EXPORT double val(const QString& text);

// Rounding of the conversions to whole numbers: halves go to the even neighbour.
PLATFORM_EXPORT double roundHalfEven(double v);

// CLng / CInt / CByte: convert and round halves to even; out of range raises Overflow (6),
// a text that is not a number raises Type mismatch (13).
PLATFORM_EXPORT int32_t cLng(const QVariant& v);
PLATFORM_EXPORT int16_t cInt(const QVariant& v);
PLATFORM_EXPORT double cDbl(const QVariant& v);
PLATFORM_EXPORT float cSng(const QVariant& v);
PLATFORM_EXPORT bool cBool(const QVariant& v);
PLATFORM_EXPORT QString cStr(const QVariant& v);
// The leading number of a text rounded to a whole number, as the XML readers do; empty gives fallback.
PLATFORM_EXPORT int32_t valLng(const QString& text, int32_t fallback = 0);

// IsNumeric(): a text that converts to a number as a whole (with blanks around it).
PLATFORM_EXPORT bool isNumeric(const QVariant& v);

// Str$/CStr of a number: the shortest text with up to 7 (Single) or 15 (Double) significant digits,
// no leading zero before the point for |v| < 1 ("0.5" is written ".5" by Str, "0.5" by CStr).
PLATFORM_EXPORT QString numberText(double v, int significantDigits = 15);

// Format(value, "0.00")-style number formats with the digits "0" and "#", a point, a thousands
// separator "," and literal text; enough for the value formats of the instrument's readings.
PLATFORM_EXPORT QString format(double value, const QString& fmt);

// Variant comparison: numbers numerically, a number is less than a text, texts as texts.
// Returns <0, 0, >0.
PLATFORM_EXPORT int compareVariants(const QVariant& a, const QVariant& b);
PLATFORM_EXPORT bool isNumberVariant(const QVariant& v);

} // namespace vb
