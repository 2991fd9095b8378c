#pragma once

// The bitmaps of the run prompts and applied-part pictures, stored in the library's resources
// under the names the code asks for: "PROG:CHECK", "PROG:RUNNING", "PROG:FAILED" (16 x 16 step
// icons), "RUN:JACKPANEL" (106 x 77), "RUN:LEADSTRIP" (386 x 34), "RUN:CALIBRATE" (64 x 48),
// "TG:MODSETUP" (32 x 34, the test guide's module setup pane).

#include <QPixmap>
#include <QString>

namespace MRunPictures {

// The bitmap stored under the name; a null pixmap for a name the library does not hold.
QPixmap LoadResPicture(const QString& name);

} // namespace MRunPictures
