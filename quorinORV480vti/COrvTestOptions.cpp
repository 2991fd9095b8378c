/*
 * Translates the waveform option into the analyzer's command word through a table indexed by the
 * option's value.
 */
#include "COrvTestOptions.h"

QString COrvTestOptions::WaveformCommand(int32_t waveformType)
{
    // Indexed by EWaveformType.
    static const char* const commands[] = {"CPL30", "CPL60", "CPL120", "CPL180", "CPL240", "PLS30", "PLS60", "SQ125", "SQ2", "SN10", "SN40",
        "SN50", "SN60", "SN100", "TR2", "VFIB"};
    // The limit follows the table: 15 gives "VFIB", 16 gives an empty string.
    if (waveformType < 0 || waveformType >= int32_t(std::size(commands))) return {};
    return QString::fromLatin1(commands[waveformType]);
}

QVariant COrvTestOptions::SetWaveformCmd()
{
    const QString command = WaveformCommand(m_WaveformType);
    return command.isEmpty() ? QVariant() : QVariant(command);
}
