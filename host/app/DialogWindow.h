#pragma once

#include "hostapi/HostTypes.h"

#include <QSize>
#include <QString>
#include <QTextStream>

class IDialog;

// A host window around a docked dialog of a plug-in: the dialog's content above OK and Cancel.
// Reports every "Change" the dialog sends. With autoAnswer the window opens, shows the dialog,
// and closes as confirmed; otherwise the person decides. The dialog is unloaded at the end.
class DialogWindow {
public:
    // sizeTwips: the room the dialog gets. Returns whether the person confirmed. With
    // QUORIN_GRAB_DIR set, a picture of the window as it opened is saved there as grabName.png.
    static bool run(const Ptr<IDialog>& dialog, const QString& title, QSize sizeTwips, bool autoAnswer, QTextStream& out,
        const QString& grabName = QStringLiteral("dialog"));
    // True when a window a person must answer can be shown: not on a platform without a display
    // (offscreen, minimal), where it would wait for ever.
    static bool canAsk();
};
