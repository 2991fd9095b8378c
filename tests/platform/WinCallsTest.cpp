/*
 * Checks the Windows-style helpers built on Qt: OLE colours against QColor and the palette, twips
 * against pixels, and the topmost state of a window. System colours and resolution are read at run
 * time, so the checks hold on different screens.
 */
#include "platform/WinCalls.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

using platform::WinCalls;

TEST(WinCalls, OleColoursAndSystemColours)
{
    EXPECT_EQ(WinCalls::translateColor(255), QColor(255, 0, 0)); // red is &H0000FF
    EXPECT_EQ(WinCalls::translateColor(0xC0C0C0), QColor(192, 192, 192));
    // OLE colours keep blue in the high byte: 0x00FF8000 is blue FF, green 80, red 00.
    EXPECT_EQ(WinCalls::translateColor(0x00FF8000), QColor(0, 0x80, 0xFF));
    EXPECT_EQ(WinCalls::toOleColor(QColor(0, 0x80, 0xFF)), 0x00FF8000u);
    EXPECT_EQ(WinCalls::translateColor(0x8000000F), QApplication::palette().color(QPalette::Button)); // button face
    EXPECT_EQ(WinCalls::translateColor(0x80000008), QApplication::palette().color(QPalette::Text)); // window text
}

TEST(WinCalls, TwipsFollowTheScreenResolution)
{
    const double tpp = WinCalls::twipsPerPixelX();
    EXPECT_GT(tpp, 0);
    EXPECT_EQ(WinCalls::twipsToPixelsX(1440), qRound(1440 / tpp)); // one inch
    // The trip through whole pixels rounds, so it may miss 3000 by up to one pixel's worth of
    // twips.
    EXPECT_NEAR(WinCalls::pixelsToTwipsY(WinCalls::twipsToPixelsY(3000)), 3000, WinCalls::twipsPerPixelY());
}

TEST(WinCalls, TopMostWithoutActivation)
{
    QWidget w;
    w.show();
    WinCalls::setTopMost(&w);
    EXPECT_TRUE(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(w.testAttribute(Qt::WA_ShowWithoutActivating));
    // Qt hides a widget when its window flags change, so setTopMost has to show it again.
    EXPECT_TRUE(w.isVisible());
    WinCalls::setTopMost(&w, false);
    EXPECT_FALSE(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    WinCalls::setTopMost(nullptr); // no window: nothing happens
}

} // namespace
