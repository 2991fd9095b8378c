#include "Vb.h"

#include <cmath>
#include <limits>

namespace vb {

namespace {
const QString kVbSource = QStringLiteral("Conversion");

bool isBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'); }
} // namespace

double val(const QString& text)
{
    // Val ignores blanks everywhere in the number, so strip them first.
    QString s;
    s.reserve(text.size());
    for (QChar c : text)
        if (!isBlank(c)) s += c;
    int i = 0;
    const int n = int(s.size());
    if (n >= 2 && s[0] == QLatin1Char('&')) {
        const QChar k = s[1].toUpper();
        int base = 0;
        int start = 2;
        if (k == QLatin1Char('H')) base = 16;
        else if (k == QLatin1Char('O')) base = 8;
        else if (s[1].isDigit()) {
            base = 8;
            start = 1;
        }
        if (base) {
            int64_t v = 0;
            int j = start;
            for (; j < n; ++j) {
                const int d = s[j].isDigit() ? s[j].digitValue()
                                             : (base == 16 && s[j].toUpper() >= QLatin1Char('A') && s[j].toUpper() <= QLatin1Char('F')
                                                     ? s[j].toUpper().unicode() - 'A' + 10
                                                     : -1);
                if (d < 0 || d >= base) break;
                v = v * base + d;
                if (v > 0xFFFFFFFFLL) break;
            }
            // Up to 16 bits read as Integer, up to 32 as Long (two's complement), as the language does.
            if (base == 16 && j - start <= 4 && v > 0x7FFF) return double(int16_t(uint16_t(v)));
            if (v > 0x7FFFFFFF) return double(int32_t(uint32_t(v)));
            return double(v);
        }
    }
    QString num;
    if (i < n && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-'))) num += s[i++];
    bool digits = false;
    while (i < n && s[i].isDigit()) {
        num += s[i++];
        digits = true;
    }
    if (i < n && s[i] == QLatin1Char('.')) {
        num += s[i++];
        while (i < n && s[i].isDigit()) {
            num += s[i++];
            digits = true;
        }
    }
    if (!digits) return 0.0;
    if (i < n && (s[i] == QLatin1Char('E') || s[i] == QLatin1Char('e') || s[i] == QLatin1Char('D') || s[i] == QLatin1Char('d'))) {
        int j = i + 1;
        QString exp = QStringLiteral("e");
        if (j < n && (s[j] == QLatin1Char('+') || s[j] == QLatin1Char('-'))) exp += s[j++];
        bool expDigits = false;
        while (j < n && s[j].isDigit()) {
            exp += s[j++];
            expDigits = true;
        }
        if (expDigits) num += exp;
    }
    bool ok = false;
    const double v = num.toDouble(&ok);
    return ok ? v : 0.0;
}

double roundHalfEven(double v)
{
    return std::nearbyint(v); // the default rounding mode is to nearest, ties to even
}

bool isNumberVariant(const QVariant& v)
{
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Bool:
    case QMetaType::UChar:
    case QMetaType::Char:
    case QMetaType::SChar: return true;
    default: return false;
    }
}

namespace {
std::optional<double> textNumber(const QString& t)
{
    const QString s = t.trimmed();
    if (s.isEmpty()) return std::nullopt;
    if (s.startsWith(QLatin1Char('&'))) {
        const double v = val(s);
        return v;
    }
    bool ok = false;
    double d = s.toDouble(&ok);
    if (ok) return d;
    // The language accepts a decimal comma nowhere here; "True"/"False" convert too.
    if (s.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return -1.0;
    if (s.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return 0.0;
    return std::nullopt;
}

double toNumber(const QVariant& v)
{
    if (!v.isValid() || v.isNull()) return 0.0;
    if (v.metaType().id() == QMetaType::Bool) return v.toBool() ? -1.0 : 0.0;
    if (isNumberVariant(v)) return v.toDouble();
    if (v.metaType().id() == QMetaType::QString) {
        if (auto d = textNumber(v.toString())) return *d;
    }
    com::raise(com::vberr::TypeMismatch, kVbSource);
}
} // namespace

int32_t cLng(const QVariant& v)
{
    const double r = roundHalfEven(toNumber(v));
    if (std::isnan(r) || r < double(std::numeric_limits<int32_t>::min()) || r > double(std::numeric_limits<int32_t>::max()))
        com::raise(com::vberr::Overflow, kVbSource);
    return int32_t(r);
}

int16_t cInt(const QVariant& v)
{
    const double r = roundHalfEven(toNumber(v));
    if (std::isnan(r) || r < -32768.0 || r > 32767.0) com::raise(com::vberr::Overflow, kVbSource);
    return int16_t(r);
}

double cDbl(const QVariant& v) { return toNumber(v); }

float cSng(const QVariant& v)
{
    const double d = toNumber(v);
    if (std::isfinite(d) && std::fabs(d) > double(std::numeric_limits<float>::max())) com::raise(com::vberr::Overflow, kVbSource);
    return float(d);
}

bool cBool(const QVariant& v) { return toNumber(v) != 0.0; }

QString cStr(const QVariant& v)
{
    if (!v.isValid() || v.isNull()) return {};
    switch (v.metaType().id()) {
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double: return numberText(v.toDouble(), 15);
    case QMetaType::Float: return numberText(double(v.toFloat()), 7);
    default: return v.toString();
    }
}

int32_t valLng(const QString& text, int32_t fallback)
{
    if (text.trimmed().isEmpty()) return fallback;
    const double r = roundHalfEven(val(text));
    if (r < double(std::numeric_limits<int32_t>::min()) || r > double(std::numeric_limits<int32_t>::max()))
        com::raise(com::vberr::Overflow, kVbSource);
    return int32_t(r);
}

bool isNumeric(const QVariant& v)
{
    if (isNumberVariant(v)) return true;
    if (v.metaType().id() != QMetaType::QString) return false;
    const QString s = v.toString().trimmed();
    if (s.isEmpty()) return false;
    bool ok = false;
    s.toDouble(&ok);
    return ok;
}

QString numberText(double v, int significantDigits)
{
    if (v == 0.0) return QStringLiteral("0");
    QString s = QString::number(v, 'g', significantDigits);
    if (s.contains(QLatin1Char('e'))) {
        // The language writes exponents as E+NN.
        s.replace(QLatin1Char('e'), QLatin1Char('E'));
        const int e = int(s.indexOf(QLatin1Char('E')));
        QString mant = s.left(e);
        QString exp = s.mid(e + 1);
        QChar sign = QLatin1Char('+');
        if (exp.startsWith(QLatin1Char('-')) || exp.startsWith(QLatin1Char('+'))) {
            sign = exp[0];
            exp = exp.mid(1);
        }
        while (exp.size() < 2) exp.prepend(QLatin1Char('0'));
        s = mant + QLatin1Char('E') + sign + exp;
    }
    return s;
}

QString format(double value, const QString& fmt)
{
    if (fmt.isEmpty()) return numberText(value);
    // Split into the number pattern and literal text around it.
    int first = -1, last = -1;
    for (int i = 0; i < fmt.size(); ++i) {
        const QChar c = fmt[i];
        if (c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char('.') || c == QLatin1Char(',')) {
            if (first < 0) first = i;
            last = i;
        }
    }
    if (first < 0) return fmt;
    const QString prefix = fmt.left(first);
    const QString pattern = fmt.mid(first, last - first + 1);
    const QString suffix = fmt.mid(last + 1);
    const int point = int(pattern.indexOf(QLatin1Char('.')));
    const QString intPart = point < 0 ? pattern : pattern.left(point);
    const QString fracPart = point < 0 ? QString() : pattern.mid(point + 1);
    const bool thousands = intPart.contains(QLatin1Char(','));
    const int minInt = int(intPart.count(QLatin1Char('0')));
    const int maxFrac = int(fracPart.count(QLatin1Char('0')) + fracPart.count(QLatin1Char('#')));
    const int minFrac = int(fracPart.count(QLatin1Char('0')));

    const bool negative = value < 0;
    // Format rounds halves away from zero.
    const double scale = std::pow(10.0, maxFrac);
    double a = std::fabs(value);
    a = std::floor(a * scale + 0.5 + 1e-9 * std::max(1.0, a * scale)) / scale;
    QString digits = QString::number(a, 'f', maxFrac);
    QString ip = digits.section(QLatin1Char('.'), 0, 0);
    QString fp = maxFrac > 0 ? digits.section(QLatin1Char('.'), 1, 1) : QString();
    while (fp.size() > minFrac && fp.endsWith(QLatin1Char('0'))) fp.chop(1);
    if (ip == QLatin1String("0") && minInt == 0) ip.clear();
    while (ip.size() < minInt) ip.prepend(QLatin1Char('0'));
    if (thousands && ip.size() > 3) {
        for (int pos = int(ip.size()) - 3; pos > 0; pos -= 3) ip.insert(pos, QLatin1Char(','));
    }
    QString out = ip;
    if (point >= 0 && (!fp.isEmpty() || minFrac > 0)) out += QLatin1Char('.') + fp;
    else if (point >= 0 && fp.isEmpty() && ip.isEmpty()) out = QStringLiteral("0");
    if (out.isEmpty()) out = QStringLiteral("0");
    const bool allZero = QString(out).remove(QLatin1Char('0')).remove(QLatin1Char('.')).remove(QLatin1Char(',')).isEmpty();
    if (negative && !allZero) out.prepend(QLatin1Char('-'));
    return prefix + out + suffix;
}

int compareVariants(const QVariant& a, const QVariant& b)
{
    const bool an = isNumberVariant(a) || !a.isValid();
    const bool bn = isNumberVariant(b) || !b.isValid();
    if (an && bn) {
        const double x = a.isValid() ? a.toDouble() : 0.0;
        const double y = b.isValid() ? b.toDouble() : 0.0;
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (an) return -1;
    if (bn) return 1;
    return QString::compare(a.toString(), b.toString());
}

} // namespace vb
