/*
 * Converts identifiers to and from their braced text. Parsing first brings the text to the
 * 38-character form and then reads each field at a fixed offset; a wrong length, separator or
 * digit gives nullopt and no partial result.
 */
#include "Guid.h"

namespace com {

QString Guid::toString() const
{
    QString s = QStringLiteral("{%1-%2-%3-")
                    .arg(data1, 8, 16, QLatin1Char('0'))
                    .arg(data2, 4, 16, QLatin1Char('0'))
                    .arg(data3, 4, 16, QLatin1Char('0'));
    for (int i = 0; i < 8; ++i) {
        // Splits the eight bytes into four digits, a dash and twelve digits.
        if (i == 2) s += QLatin1Char('-');
        s += QStringLiteral("%1").arg(data4[size_t(i)], 2, 16, QLatin1Char('0'));
    }
    s += QLatin1Char('}');
    return s.toUpper();
}

std::optional<Guid> Guid::fromString(const QString& text)
{
    QString t = text.trimmed();
    // Bare text of 36 characters grows to 38. Text with only a closing brace becomes 39 and fails
    // the size check, which also keeps the fixed indices below in range.
    if (!t.startsWith(QLatin1Char('{'))) t = QLatin1Char('{') + t + QLatin1Char('}');
    if (t.size() != 38) return std::nullopt;
    const QByteArray b = t.toLatin1();
    std::string_view s(b.constData(), size_t(b.size()));
    if (s[9] != '-' || s[14] != '-' || s[19] != '-' || s[24] != '-' || s[37] != '}') return std::nullopt;
    auto field = [&](size_t pos, size_t len, uint64_t& out) {
        out = 0;
        for (size_t i = 0; i < len; ++i) {
            const int d = detail::hexDigit(s[pos + i]);
            if (d < 0) return false;
            out = out * 16 + uint64_t(d);
        }
        return true;
    };
    Guid g;
    uint64_t v = 0;
    if (!field(1, 8, v)) return std::nullopt;
    g.data1 = uint32_t(v);
    if (!field(10, 4, v)) return std::nullopt;
    g.data2 = uint16_t(v);
    if (!field(15, 4, v)) return std::nullopt;
    g.data3 = uint16_t(v);
    if (!field(20, 2, v)) return std::nullopt;
    g.data4[0] = uint8_t(v);
    if (!field(22, 2, v)) return std::nullopt;
    g.data4[1] = uint8_t(v);
    for (size_t i = 0; i < 6; ++i) {
        // i = 0 reads offset 25 into data4[2], and i = 5 reads offset 35 into data4[7].
        if (!field(25 + 2 * i, 2, v)) return std::nullopt;
        g.data4[2 + i] = uint8_t(v);
    }
    return g;
}

} // namespace com
