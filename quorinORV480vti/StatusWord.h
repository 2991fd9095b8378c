#pragma once

// The analyzer's status words: the bits the library and the simulator give names to, and the one
// parser of a status reply. Header only, so the simulator shares it without linking the library.
//
// A status reply is four hexadecimal digits ("0004"), as "stat", "stat1", "stat2" and "stat3"
// answer. Anything else (an empty line, silence, noise) is no status: it must never read as "no
// bit set", which would pass a high-voltage check.

#include <QString>
#include <cstdint>
#include <optional>

class StatusWord {
public:
    // "stat"
    static constexpr uint16_t RemoteEnabled = 0x0004; // remote control is enabled
    // "stat1"
    static constexpr uint16_t MainMenu = 0x0001; // at the main menu, no test selected
    // "stat2"
    static constexpr uint16_t OutletPowered = 0x0008; // the equipment outlet is on ("pol=n"/"pol=r")
    static constexpr uint16_t ReversedPolarity = 0x0200;
    static constexpr uint16_t HighVoltage = 0x1000; // high voltage present
    static constexpr uint16_t HighVoltageMode = 0x3040; // any of these: the analyzer is in high-voltage mode
    // "stat3"
    static constexpr uint16_t GroundFault = 0x4000; // ground fault interrupt tripped (reset by "gfir")
    static constexpr uint16_t OverVoltage = 0x8000; // over voltage detected (reset by "ovr")

    // The bits of a reply (its line ending and surrounding blanks aside); nullopt when it is not a
    // hexadecimal number.
    static std::optional<uint32_t> parse(const QString& reply)
    {
        const QString t = reply.trimmed();
        if (t.isEmpty()) return std::nullopt;
        for (const QChar c : t)
            if (!isHexDigit(c)) return std::nullopt;
        bool ok = false;
        const uint32_t v = t.toUInt(&ok, 16);
        if (!ok) return std::nullopt;
        return v;
    }

    // The reply the analyzer sends for a status: four upper-case hexadecimal digits.
    static QString text(uint16_t bits) { return QString::number(bits, 16).toUpper().rightJustified(4, QLatin1Char('0')); }

private:
    static bool isHexDigit(QChar c)
    {
        return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
            || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
    }
};
