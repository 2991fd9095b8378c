#include "WinCalls.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace platform {

void WinCalls::setTopMost(QWidget* window, bool topMost)
{
    if (!window) return;
    const bool visible = window->isVisible();
    window->setWindowFlag(Qt::WindowStaysOnTopHint, topMost);
    window->setAttribute(Qt::WA_ShowWithoutActivating, topMost);
    // Changing window flags hides a visible window; show it again without activating it.
    if (visible) window->show();
}

QColor WinCalls::translateColor(uint32_t oleColor)
{
    if ((oleColor & 0xFF000000u) == 0x80000000u) {
        const QPalette pal = QGuiApplication::instance() ? QGuiApplication::palette() : QPalette();
        switch (oleColor & 0xFFu) {
        case 0: return pal.color(QPalette::Window); // scroll bars
        case 1: return pal.color(QPalette::Dark); // desktop
        case 2: return pal.color(QPalette::Highlight); // active caption
        case 3: return pal.color(QPalette::Mid); // inactive caption
        case 4: return pal.color(QPalette::Window); // menu
        case 5: return pal.color(QPalette::Base); // window background
        case 6: return pal.color(QPalette::Shadow); // window frame
        case 7: return pal.color(QPalette::WindowText); // menu text
        case 8: return pal.color(QPalette::Text); // window text
        case 9: return pal.color(QPalette::HighlightedText); // caption text
        case 13: return pal.color(QPalette::Highlight);
        case 14: return pal.color(QPalette::HighlightedText);
        case 15: return pal.color(QPalette::Button); // button face
        case 16: return pal.color(QPalette::Dark); // button shadow
        case 17: return pal.color(QPalette::Disabled, QPalette::Text); // grey text
        case 18: return pal.color(QPalette::ButtonText);
        case 20: return pal.color(QPalette::Light); // button highlight
        case 21: return pal.color(QPalette::Shadow); // 3D dark shadow
        case 22: return pal.color(QPalette::Midlight); // 3D light
        case 23: return pal.color(QPalette::ToolTipText);
        case 24: return pal.color(QPalette::ToolTipBase);
        default: return pal.color(QPalette::Window);
        }
    }
    return QColor(int(oleColor & 0xFF), int((oleColor >> 8) & 0xFF), int((oleColor >> 16) & 0xFF));
}

uint32_t WinCalls::toOleColor(const QColor& c) { return uint32_t(c.red()) | (uint32_t(c.green()) << 8) | (uint32_t(c.blue()) << 16); }

namespace {
double dpiX()
{
    if (auto* s = QGuiApplication::instance() ? QGuiApplication::primaryScreen() : nullptr) return s->logicalDotsPerInchX();
    return 96.0;
}
double dpiY()
{
    if (auto* s = QGuiApplication::instance() ? QGuiApplication::primaryScreen() : nullptr) return s->logicalDotsPerInchY();
    return 96.0;
}
} // namespace

double WinCalls::twipsPerPixelX() { return TwipsPerInch / dpiX(); }
double WinCalls::twipsPerPixelY() { return TwipsPerInch / dpiY(); }
int WinCalls::twipsToPixelsX(double twips) { return int(std::lround(twips / twipsPerPixelX())); }
int WinCalls::twipsToPixelsY(double twips) { return int(std::lround(twips / twipsPerPixelY())); }
double WinCalls::pixelsToTwipsX(int pixels) { return pixels * twipsPerPixelX(); }
double WinCalls::pixelsToTwipsY(int pixels) { return pixels * twipsPerPixelY(); }

} // namespace platform
