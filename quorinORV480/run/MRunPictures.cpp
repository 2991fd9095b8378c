/*
 * Turns a picture name into a pixmap by looking up its Qt resource path in a fixed table and
 * loading the image from there.
 */
#include "MRunPictures.h"

#include <QHash>

namespace MRunPictures {

QPixmap LoadResPicture(const QString& name)
{
    // Built once, on the first call; keys match exactly, including case.
    static const QHash<QString, QString> files = {
        {QStringLiteral("PROG:CHECK"), QStringLiteral(":/quorinORV480/run/ProgCheck.png")},
        {QStringLiteral("PROG:RUNNING"), QStringLiteral(":/quorinORV480/run/ProgRunning.png")},
        {QStringLiteral("PROG:FAILED"), QStringLiteral(":/quorinORV480/run/ProgFailed.png")},
        {QStringLiteral("RUN:JACKPANEL"), QStringLiteral(":/quorinORV480/run/JackPanel.png")},
        {QStringLiteral("RUN:LEADSTRIP"), QStringLiteral(":/quorinORV480/run/LeadStrip.png")},
        {QStringLiteral("RUN:CALIBRATE"), QStringLiteral(":/quorinORV480/run/CalibrateLead.png")},
        {QStringLiteral("TG:MODSETUP"), QStringLiteral(":/quorinORV480/run/ModuleSetup.png")},
    };
    const auto it = files.constFind(name);
    // A listed path that fails to load also gives a null pixmap, so callers cannot tell it from an
    // unknown name.
    return it == files.constEnd() ? QPixmap() : QPixmap(it.value());
}

} // namespace MRunPictures
