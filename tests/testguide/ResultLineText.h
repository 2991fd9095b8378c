#pragma once

// What `run` printed for one test on the terminal: the lines under the test's name, each with
// its blanks run together ("FAIL Protective earth point 1 0.45 Ω ≤ 0.3 Ω IEC 62353:2014").

#include <QString>
#include <QStringList>

namespace tgfix {

inline QStringList resultLines(const QString& out, const QString& test)
{
    QStringList lines;
    bool in = false;
    for (const QString& line : out.split(QLatin1Char('\n'))) {
        if (in && line.startsWith(QLatin1String("  ")) && !line.startsWith(QLatin1String("  -> "))) {
            lines << line.simplified();
            continue;
        }
        in = line == test;
    }
    return lines;
}

// Whether one of the lines starts with the text.
inline bool anyStartsWith(const QStringList& lines, const QString& start)
{
    for (const QString& line : lines)
        if (line.startsWith(start)) return true;
    return false;
}

} // namespace tgfix
