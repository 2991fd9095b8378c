// Draws the plug-in's icons into a folder (the names with ":" written as "_"):
//   ORV480(16X16).png, ORV480(32X32).png   the analyzer: a case with its display and jacks
//   TE_GROUP_16X16.png, TE_GROUP_32X16.png a stack of test cards (a test group)
//   TE_ITEM_16X16.png, TE_ITEM_32X16.png   one test card with a bolt (a single or multi test)
//   TE_ECG_16X16.png, TE_ECG_32X16.png     a card with a heart trace, 8-bit with a palette
// Build and run (the PNGs are committed; run again only to change them):
//   g++ -std=c++20 -fPIC DrawIcons.cpp $(pkg-config --cflags --libs Qt6Gui) -o /tmp/drawicons
//   QT_QPA_PLATFORM=offscreen /tmp/drawicons quorinORV480/resources/icons

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>

namespace {

const QColor kBack(255, 255, 255);
const QColor kCard(250, 246, 224);
const QColor kEdge(70, 80, 95);
const QColor kBolt(230, 160, 20);
const QColor kTrace(200, 30, 40);

QImage canvas(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB888);
    img.fill(kBack);
    return img;
}

void card(QPainter& p, const QRectF& r)
{
    p.setPen(QPen(kEdge, 1));
    p.setBrush(kCard);
    p.drawRect(r);
}

void bolt(QPainter& p, const QRectF& r)
{
    QPainterPath path;
    path.moveTo(r.left() + r.width() * 0.60, r.top());
    path.lineTo(r.left() + r.width() * 0.15, r.top() + r.height() * 0.58);
    path.lineTo(r.left() + r.width() * 0.48, r.top() + r.height() * 0.58);
    path.lineTo(r.left() + r.width() * 0.35, r.bottom());
    path.lineTo(r.left() + r.width() * 0.85, r.top() + r.height() * 0.40);
    path.lineTo(r.left() + r.width() * 0.52, r.top() + r.height() * 0.40);
    path.closeSubpath();
    p.setPen(QPen(QColor(120, 80, 0), 0.8));
    p.setBrush(kBolt);
    p.drawPath(path);
}

// The analyzer: a grey case, a dark display with a green trace and a row of yellow jacks.
QImage analyzer(int size)
{
    QImage img = canvas(size, size);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = size / 16.0;
    p.setPen(QPen(kEdge, 1));
    p.setBrush(QColor(215, 220, 228));
    p.drawRoundedRect(QRectF(0.5, 1.5, size - 1.0, size - 3.0), 2 * s, 2 * s);
    p.setBrush(QColor(35, 55, 65));
    p.drawRect(QRectF(2.5 * s, 3.5 * s, 7 * s, 6 * s));
    p.setPen(QPen(QColor(120, 230, 150), s));
    p.drawPolyline(QPolygonF(
        {QPointF(3 * s, 7.5 * s), QPointF(5 * s, 7.5 * s), QPointF(6 * s, 5 * s), QPointF(7 * s, 8.5 * s), QPointF(9 * s, 6.5 * s)}));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(235, 200, 40));
    for (int i = 0; i < 3; ++i) p.drawEllipse(QPointF((4 + i * 3.5) * s, 12.5 * s), 1.2 * s, 1.2 * s);
    p.setBrush(QColor(200, 40, 40));
    p.drawEllipse(QPointF(12.5 * s, 5 * s), 1.3 * s, 1.3 * s);
    return img;
}

// A 16-pixel-high emblem: group (stacked cards), item (a card with a bolt), ECG (a card with a
// heart trace). Wide icons add a label bar beside the emblem.
QImage emblem(int width, const QString& kind)
{
    QImage img = canvas(width, 16);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    if (kind == QLatin1String("GROUP")) {
        card(p, QRectF(4.5, 0.5, 10, 11));
        card(p, QRectF(2.5, 2.5, 10, 11));
        card(p, QRectF(0.5, 4.5, 10, 11));
        bolt(p, QRectF(2.5, 6, 6, 9));
    } else if (kind == QLatin1String("ITEM")) {
        card(p, QRectF(1.5, 0.5, 12, 15));
        bolt(p, QRectF(3.5, 2, 8, 12));
    } else {
        card(p, QRectF(1.5, 0.5, 12, 15));
        p.setPen(QPen(kTrace, 1.2));
        p.drawPolyline(QPolygonF({QPointF(2, 9), QPointF(5, 9), QPointF(6.5, 4), QPointF(8, 13), QPointF(9.5, 8), QPointF(13, 8)}));
    }
    if (width > 16) {
        // The label bar: lines of text beside the emblem.
        p.setPen(QPen(QColor(110, 120, 135), 1));
        for (int y : {4, 8, 12}) p.drawLine(QPointF(18, y + 0.5), QPointF(y == 8 ? 27 : 30, y + 0.5));
    }
    return img;
}

bool save(const QImage& img, const QString& dir, const QString& name, bool palette)
{
    const QImage out = palette ? img.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither) : img;
    return out.save(QDir(dir).filePath(name), "PNG");
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(dir);
    bool ok = save(analyzer(16), dir, QStringLiteral("ORV480(16X16).png"), false);
    ok = save(analyzer(32), dir, QStringLiteral("ORV480(32X32).png"), false) && ok;
    for (const char* kind : {"GROUP", "ITEM", "ECG"}) {
        const QString k = QString::fromLatin1(kind);
        const bool palette = k == QLatin1String("ECG");
        ok = save(emblem(16, k), dir, QStringLiteral("TE_%1_16X16.png").arg(k), palette) && ok;
        ok = save(emblem(32, k), dir, QStringLiteral("TE_%1_32X16.png").arg(k), palette) && ok;
    }
    return ok ? 0 : 1;
}
