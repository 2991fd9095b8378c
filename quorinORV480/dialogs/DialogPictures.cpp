/*
 * Paints the dialogs' small pictures with QPainter on transparent pixmaps, so no image files are
 * loaded. The keyed lookup picks one of three drawing helpers and keeps the result in a static
 * cache, so a picture is painted once and later requests get a copy. The filter icon, the toolbar
 * icons and the class symbols bypass that cache and are painted anew on each call. All of it works
 * on QPixmap, which needs a running QGuiApplication and the GUI thread.
 */
#include "DialogPictures.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>

namespace {

// A new QPixmap starts with undefined contents, so it is cleared before anything is painted on it.
QPixmap blank(int w, int h)
{
    QPixmap p(w, h);
    p.fill(Qt::transparent);
    return p;
}

// The grayed picture is one pixel narrower, but its frame keeps its place. The half-pixel offsets
// put the one-pixel pen on whole pixels: a square from 1.5 to 12.5 colours columns 1 and 12.
QPixmap drawCheck(bool on, bool gray)
{
    const int w = gray ? 14 : 15;
    QPixmap p = blank(w, 13);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    const QColor frame = gray ? QColor(0xa0, 0xa0, 0xa0) : QColor(0x1c, 0x51, 0x80);
    g.setPen(frame);
    g.setBrush(gray ? QColor(0xf0, 0xf0, 0xf0) : Qt::white);
    g.drawRect(QRectF(1.5, 0.5, 11, 11));
    if (on) {
        QPen pen(gray ? QColor(0x90, 0x90, 0x90) : QColor(0x21, 0x8a, 0x21), 2);
        g.setPen(pen);
        g.drawPolyline(QPolygonF({QPointF(3.5, 6), QPointF(6, 9), QPointF(11, 3)}));
    }
    return p;
}

// The dot shares the circle's centre, as 0.5 + 11 / 2 and 3.5 + 5 / 2 both give 6. It is filled
// without a pen, which would make it wider than 5 pixels.
QPixmap drawOption(bool on, bool gray)
{
    QPixmap p = blank(gray ? 13 : 15, 13);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(gray ? QColor(0xa0, 0xa0, 0xa0) : QColor(0x1c, 0x51, 0x80));
    g.setBrush(gray ? QColor(0xf0, 0xf0, 0xf0) : Qt::white);
    g.drawEllipse(QRectF(0.5, 0.5, 11, 11));
    if (on) {
        g.setPen(Qt::NoPen);
        g.setBrush(gray ? QColor(0x90, 0x90, 0x90) : QColor(0x1c, 0x51, 0x80));
        g.drawEllipse(QRectF(3.5, 3.5, 5, 5));
    }
    return p;
}

// The outline is a darker shade of the fill. A mark is written in white on the body below the tab;
// an empty one leaves the folder plain.
QPixmap drawFolder(const QColor& colour, const QString& mark)
{
    QPixmap p = blank(16, 16);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(colour.darker(150));
    g.setBrush(colour);
    QPainterPath path;
    path.moveTo(1.5, 3.5);
    path.lineTo(6.5, 3.5);
    path.lineTo(8, 5);
    path.lineTo(14.5, 5);
    path.lineTo(14.5, 13.5);
    path.lineTo(1.5, 13.5);
    path.closeSubpath();
    g.drawPath(path);
    if (!mark.isEmpty()) {
        QFont f = g.font();
        f.setPixelSize(8);
        f.setBold(true);
        g.setFont(f);
        g.setPen(Qt::white);
        g.drawText(QRect(2, 5, 12, 9), Qt::AlignCenter, mark);
    }
    return p;
}

} // namespace

QPixmap DialogPictures::picture(const QString& key)
{
    static QHash<QString, QPixmap> cache;
    if (const auto it = cache.constFind(key); it != cache.constEnd()) return *it;
    QPixmap p;
    // The suffix is cut before the check and option keys are compared: "chk:on:gray" loses 5
    // characters and becomes "chk:on". Folder keys are compared whole, so one with the suffix
    // matches nothing.
    const bool gray = key.endsWith(QLatin1String(":gray"));
    const QString base = gray ? key.chopped(5) : key;
    if (base == QLatin1String("chk:on")) p = drawCheck(true, gray);
    else if (base == QLatin1String("chk:off")) p = drawCheck(false, gray);
    else if (base == QLatin1String("opt:on")) p = drawOption(true, gray);
    else if (base == QLatin1String("opt:off")) p = drawOption(false, gray);
    else if (key == QLatin1String("fld:opt")) p = drawFolder(QColor(0xe8, 0xb8, 0x3c), QString());
    else if (key == QLatin1String("fld:pwr")) p = drawFolder(QColor(0xd9, 0x6b, 0x2b), QStringLiteral("s"));
    else if (key == QLatin1String("fld:tg")) p = drawFolder(QColor(0x4c, 0x9a, 0x4c), QString());
    else if (key == QLatin1String("fld:blue")) p = drawFolder(QColor(0x3a, 0x6e, 0xc0), QString());
    // An unknown key is cached too, as a null pixmap.
    cache.insert(key, p);
    return p;
}

QPixmap DialogPictures::filterIcon()
{
    QPixmap p = blank(14, 11);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QColor(0x30, 0x50, 0x80));
    g.setBrush(QColor(0x8c, 0xb4, 0xe8));
    g.drawPolygon(QPolygonF({QPointF(1, 1), QPointF(13, 1), QPointF(8.5, 5.5), QPointF(8.5, 10), QPointF(5.5, 8.5), QPointF(5.5, 5.5)}));
    return p;
}

QIcon DialogPictures::toolbarIcon(const QString& key)
{
    QPixmap p = blank(16, 16);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    if (key == QLatin1String("add")) {
        g.setPen(QPen(QColor(0x21, 0x8a, 0x21), 3));
        g.drawLine(QPointF(8, 3), QPointF(8, 13));
        g.drawLine(QPointF(3, 8), QPointF(13, 8));
    } else if (key == QLatin1String("del")) {
        g.setPen(QPen(QColor(0xc0, 0x28, 0x28), 3));
        g.drawLine(QPointF(4, 4), QPointF(12, 12));
        g.drawLine(QPointF(12, 4), QPointF(4, 12));
    }
    // Painting has to end before the icon takes the pixmap. An unknown key gives a transparent
    // icon, not a null one.
    g.end();
    return QIcon(p);
}

QPixmap DialogPictures::nomenclatureSymbols(int nomenclature)
{
    // IEC: B (a figure), BF (a figure in a square), CF (a heart in a square); AAMI: the two words.
    const bool aami = nomenclature == 1;
    QPixmap p = blank(aami ? 120 : 108, aami ? 11 : 10);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    QFont f = g.font();
    f.setPixelSize(aami ? 10 : 9);
    f.setBold(true);
    g.setFont(f);
    g.setPen(Qt::black);
    if (aami) {
        g.drawText(QRect(0, 0, 70, 11), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Non-isol."));
        g.drawText(QRect(72, 0, 48, 11), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Isol."));
    } else {
        const char* names[] = {"B", "BF", "CF"};
        for (int i = 0; i < 3; ++i) {
            // The boxes start 36 pixels apart, at 0.5, 36.5 and 72.5. The first letter gets no
            // square.
            const QRectF box(i * 36 + 0.5, 0.5, 20, 9);
            if (i > 0) g.drawRect(box);
            g.drawText(box, Qt::AlignCenter, QString::fromLatin1(names[i]));
        }
    }
    return p;
}
