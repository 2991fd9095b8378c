#pragma once

#include "PlatformExport.h"

#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace com {

// A class or interface identifier, written as "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
struct Guid {
    uint32_t data1 = 0;
    uint16_t data2 = 0;
    uint16_t data3 = 0;
    std::array<uint8_t, 8> data4 {};

    constexpr bool operator==(const Guid&) const = default;
    constexpr bool isNull() const { return *this == Guid {}; }

    // Upper-case text with braces, as the registry keeps it.
    PLATFORM_EXPORT QString toString() const;
    // Accepts the text with or without braces, in any letter case.
    PLATFORM_EXPORT static std::optional<Guid> fromString(const QString& text);
};

namespace detail {
constexpr int hexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
constexpr uint64_t hexField(std::string_view s, size_t pos, size_t len)
{
    uint64_t v = 0;
    for (size_t i = 0; i < len; ++i) {
        const int d = hexDigit(s[pos + i]);
        if (d < 0) throw "invalid hex digit in GUID"; // compile-time error when used in constexpr
        v = v * 16 + uint64_t(d);
    }
    return v;
}
} // namespace detail

// Compile-time parse of "{8-4-4-4-12}".
consteval Guid guid(std::string_view s)
{
    if (s.size() != 38 || s[0] != '{' || s[37] != '}' || s[9] != '-' || s[14] != '-' || s[19] != '-' || s[24] != '-')
        throw "GUID must be written {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}";
    Guid g;
    g.data1 = uint32_t(detail::hexField(s, 1, 8));
    g.data2 = uint16_t(detail::hexField(s, 10, 4));
    g.data3 = uint16_t(detail::hexField(s, 15, 4));
    g.data4[0] = uint8_t(detail::hexField(s, 20, 2));
    g.data4[1] = uint8_t(detail::hexField(s, 22, 2));
    for (size_t i = 0; i < 6; ++i) g.data4[2 + i] = uint8_t(detail::hexField(s, 25 + 2 * i, 2));
    return g;
}

} // namespace com
