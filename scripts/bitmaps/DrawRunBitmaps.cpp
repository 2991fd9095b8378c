// Draws the bitmaps of the run prompts and applied-part pictures into a folder:
//   JackPanel.png (106 x 77)  the analyzer's front with its ten applied-part jacks along the top
//   LeadStrip.png (386 x 34)  the ten lead posts in a row, each with its two electrode names below
//   ProgCheck.png, ProgRunning.png, ProgFailed.png (16 x 16)  the step icons of the calibration
//   CalibrateLead.png (64 x 48)  a test lead plugged into the nulling post
//   ModuleSetup.png (32 x 34, 24-bit)  the test guide's "Module Setup" pane: three applied parts
//                                      in their colours over a row of lead posts, with a cable
// Build and run (the PNGs are committed; run again only to change them):
//   g++ -std=c++20 -fPIC DrawRunBitmaps.cpp $(pkg-config --cflags --libs Qt6Gui) -o /tmp/draw
//   QT_QPA_PLATFORM=offscreen /tmp/draw quorinORV480/resources/run

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>
#include <cmath>

namespace {

QImage canvas(int w, int h, const QColor& fill)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(fill);
    return img;
}

void jack(QPainter& p, QPointF c, double r, const QColor& ring)
{
    p.setPen(QPen(QColor(40, 40, 40), 1));
    p.setBrush(ring);
    p.drawEllipse(c, r, r);
    p.setBrush(QColor(20, 20, 20));
    p.setPen(Qt::NoPen);
    p.drawEllipse(c, r * 0.45, r * 0.45);
}

// Post i (1..10) of the jack panel lies at 272 + (i - 1) * 115 twips from the picture's left: 15
// twips a pixel.
QImage jackPanel()
{
    QImage img = canvas(106, 77, QColor(0xD6, 0xDF, 0xF7));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The analyzer's body.
    p.setPen(QPen(QColor(70, 80, 95), 1));
    p.setBrush(QColor(226, 230, 236));
    p.drawRoundedRect(QRectF(1.5, 2.5, 103, 73), 5, 5);
    // The jack rail along the top.
    p.setBrush(QColor(190, 196, 205));
    p.drawRoundedRect(QRectF(10.5, 4.5, 86, 13), 3, 3);
    for (int i = 1; i <= 10; ++i) jack(p, QPointF((272 + (i - 1) * 115) / 15.0, 11), 3.0, QColor(235, 200, 40));
    // Display and keys.
    p.setBrush(QColor(40, 60, 70));
    p.drawRect(QRectF(10.5, 24.5, 50, 30));
    p.setPen(QPen(QColor(140, 220, 160), 1));
    for (int y = 30; y < 52; y += 6) p.drawLine(QPointF(14, y), QPointF(14 + 20 + (y % 4) * 6, y));
    p.setPen(QPen(QColor(70, 80, 95), 1));
    p.setBrush(QColor(200, 205, 212));
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) p.drawRoundedRect(QRectF(67.5 + c * 11, 25.5 + r * 10, 8, 7), 1.5, 1.5);
    // Mains socket and power key at the bottom.
    p.setBrush(QColor(60, 60, 60));
    p.drawRoundedRect(QRectF(12.5, 60.5, 22, 11), 2, 2);
    p.setBrush(QColor(200, 40, 40));
    p.drawEllipse(QPointF(90, 66), 4, 4);
    return img;
}

// Post i (1..10) of the strip lies at (i - 1) * 570 + 330 twips from its left edge.
QImage leadStrip()
{
    QImage img = canvas(386, 34, Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(QPen(QColor(120, 120, 120), 1));
    p.setBrush(QColor(236, 238, 242));
    p.drawRoundedRect(QRectF(0.5, 0.5, 385, 33), 4, 4);
    const char* names[10][2] = {{"RA", "R"}, {"LL", "F"}, {"LA", "L"}, {"RL", "N"}, {"V1", "C1"}, {"V2", "C2"}, {"V3", "C3"}, {"V4", "C4"},
        {"V5", "C5"}, {"V6", "C6"}};
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(9);
    p.setFont(f);
    for (int i = 1; i <= 10; ++i) {
        const double x = ((i - 1) * 570 + 330) / 15.0;
        jack(p, QPointF(x, 11), 6.5, QColor(235, 200, 40));
        p.setPen(QColor(30, 30, 30));
        p.drawText(QRectF(x - 19, 20, 38, 12), Qt::AlignCenter,
            QStringLiteral("%1  %2").arg(QLatin1String(names[i - 1][0]), QLatin1String(names[i - 1][1])));
    }
    return img;
}

QImage icon16()
{
    QImage img(16, 16, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    return img;
}

QImage progCheck()
{
    QImage img = icon16();
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(20, 150, 40), 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath tick;
    tick.moveTo(2.5, 8.5);
    tick.lineTo(6.5, 12.5);
    tick.lineTo(13.5, 3.5);
    p.drawPath(tick);
    return img;
}

QImage progRunning()
{
    QImage img = icon16();
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor blue(30, 90, 210);
    p.setPen(QPen(blue, 2.2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Three quarters of a circle, then the arrow head at its open end.
    p.drawArc(QRectF(2.5, 2.5, 11, 11), 90 * 16, -270 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(blue);
    QPainterPath head;
    head.moveTo(8, 0.5);
    head.lineTo(12.5, 3);
    head.lineTo(8, 5.5);
    head.closeSubpath();
    p.drawPath(head);
    return img;
}

QImage progFailed()
{
    QImage img = icon16();
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(210, 30, 30), 2.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
    p.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
    return img;
}

QImage calibrateLead()
{
    QImage img(64, 48, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The nulling post on a panel.
    p.setPen(QPen(QColor(70, 80, 95), 1));
    p.setBrush(QColor(210, 214, 222));
    p.drawRoundedRect(QRectF(2.5, 26.5, 34, 19), 3, 3);
    jack(p, QPointF(19.5, 36), 6, QColor(200, 200, 205));
    // The red lead with its plug going into the post.
    p.setPen(QPen(QColor(190, 20, 20), 3.5, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    QPainterPath cable;
    cable.moveTo(61, 4);
    cable.cubicTo(48, 2, 30, 6, 26, 18);
    p.drawPath(cable);
    p.setPen(QPen(QColor(120, 10, 10), 1));
    p.setBrush(QColor(220, 30, 30));
    p.save();
    p.translate(22.5, 24);
    p.rotate(25);
    p.drawRoundedRect(QRectF(-3.5, -9, 7, 12), 2, 2);
    p.setBrush(QColor(180, 180, 185));
    p.drawRect(QRectF(-1.2, 3, 2.4, 5));
    p.restore();
    return img;
}

// Three modules over the lead posts, in the colours the applied-part pictures give them, on the
// button face the pane's tab shows it on.
QImage moduleSetup()
{
    QImage img = canvas(32, 34, QColor(240, 240, 240));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The cable of the first module, coming down from the top.
    p.setPen(QPen(QColor(60, 60, 60), 2, Qt::SolidLine, Qt::RoundCap));
    QPainterPath cable;
    cable.moveTo(5, 1);
    cable.cubicTo(4, 8, 9, 10, 9, 16);
    p.drawPath(cable);
    // The post rail with five posts.
    p.setPen(QPen(QColor(120, 120, 120), 1));
    p.setBrush(QColor(236, 238, 242));
    p.drawRoundedRect(QRectF(0.5, 19.5, 31, 13), 3, 3);
    const QColor colours[3] = {QColor(255, 224, 192), QColor(204, 204, 204), QColor(192, 255, 192)};
    const QRectF blocks[3] = {QRectF(1.5, 16.5, 13, 17), QRectF(15.5, 16.5, 7, 17), QRectF(23.5, 16.5, 7, 17)};
    for (int i = 0; i < 3; ++i) {
        p.setPen(QPen(QColor(40, 40, 40), 1));
        p.setBrush(colours[i]);
        p.drawRoundedRect(blocks[i], 2.5, 2.5);
    }
    for (const double x : {5.0, 11.0, 19.0, 27.0}) jack(p, QPointF(x, 26), 2.6, QColor(235, 200, 40));
    return img;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(dir);
    const bool ok = jackPanel().save(dir + QStringLiteral("/JackPanel.png")) && leadStrip().save(dir + QStringLiteral("/LeadStrip.png"))
        && progCheck().save(dir + QStringLiteral("/ProgCheck.png")) && progRunning().save(dir + QStringLiteral("/ProgRunning.png"))
        && progFailed().save(dir + QStringLiteral("/ProgFailed.png")) && calibrateLead().save(dir + QStringLiteral("/CalibrateLead.png"))
        && moduleSetup().save(dir + QStringLiteral("/ModuleSetup.png"));
    return ok ? 0 : 1;
}
