#pragma once

#include "PlatformExport.h"

#include <QColor>
#include <cstdint>

class QWidget;

namespace platform {

// The few Windows calls the libraries make, on top of Qt.
class PLATFORM_EXPORT WinCalls {
public:
    // SetWindowPos(HWND_TOPMOST, SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE): keeps the window above
    // others without giving it the focus.
    static void setTopMost(QWidget* window, bool topMost = true);
    // OleTranslateColor: an OLE colour (0x00BBGGRR, or 0x800000NN for system colour NN).
    static QColor translateColor(uint32_t oleColor);
    static uint32_t toOleColor(const QColor& c);

    static constexpr int TwipsPerInch = 1440;
    // Twips per pixel of the primary screen (15 at 96 dots per inch).
    static double twipsPerPixelX();
    static double twipsPerPixelY();
    static int twipsToPixelsX(double twips);
    static int twipsToPixelsY(double twips);
    static double pixelsToTwipsX(int pixels);
    static double pixelsToTwipsY(int pixels);
};

} // namespace platform
