/*
 * Builds the applied-part selector from one table of five options and lays it out in twips on two
 * panels that share the same place. The table's class ID is stored on the button as its "tag"
 * property, and ClassID and setClassID work from that tag rather than from the position in the
 * table. A click on a button, its icon or its label ends in the button's toggled signal, which is
 * passed on as Change when the button goes on. setClassID takes the same path, so code that fills
 * in the selector has to ignore the Change it causes.
 */
#include "XModuleClass.h"

#include "TwipsGeometry.h"
#include "hostapi/Host.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QRadioButton>
#include <algorithm>

namespace {
// The position of a row in kOptions is the index of its button, icon and label in the three member
// arrays. setEnabled counts on row 3 being the non-isolated class, so a new row must not shift it.
struct OptionDesign {
    int panel;
    int classId;
    const char* caption;
    int optionLeft;
    int iconLeft;
    int labelLeft;
    int labelWidth;
    const char* symbol;
};

// Positions in twips from the panel's left edge.
constexpr std::array<OptionDesign, XModuleClass::OptionCount> kOptions {{
    {0, 1, "20540::B", 0, 225, 420, 660, "B"},
    {0, 2, "20541::BF", 720, 945, 1140, 750, "BF"},
    {0, 3, "20542::CF", 1560, 1785, 1980, 765, "CF"},
    {1, 4, "20543::Non-isolated", 0, 225, 420, 900, "NI"},
    {1, 5, "20544::Isolated", 1560, 1785, 1980, 585, "I"},
}};

void drawBody(QPainter& p, const QRectF& box, const QColor& colour)
{
    // A person: head, arms spread, legs apart.
    p.setPen(QPen(colour, 1.0));
    p.setBrush(colour);
    const double cx = box.center().x();
    const double top = box.top();
    const double h = box.height();
    p.drawEllipse(QPointF(cx, top + h * 0.14), h * 0.11, h * 0.11);
    p.drawLine(QPointF(cx, top + h * 0.26), QPointF(cx, top + h * 0.62));
    p.drawLine(QPointF(box.left() + 0.5, top + h * 0.36), QPointF(box.right() - 0.5, top + h * 0.36));
    p.drawLine(QPointF(cx, top + h * 0.62), QPointF(box.left() + 1.0, box.bottom() - 0.5));
    p.drawLine(QPointF(cx, top + h * 0.62), QPointF(box.right() - 1.0, box.bottom() - 0.5));
}

void drawHeart(QPainter& p, const QRectF& box)
{
    QPainterPath heart;
    const double l = box.left(), t = box.top(), w = box.width(), h = box.height();
    heart.moveTo(l + w / 2, t + h * 0.95);
    heart.cubicTo(l - w * 0.05, t + h * 0.55, l + w * 0.05, t - h * 0.05, l + w / 2, t + h * 0.28);
    heart.cubicTo(l + w * 0.95, t - h * 0.05, l + w * 1.05, t + h * 0.55, l + w / 2, t + h * 0.95);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(210, 0, 0));
    p.drawPath(heart);
}
} // namespace

QFont XModuleClass::captionFont()
{
    QFont f;
    f.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans Condensed")});
    f.setPointSizeF(8.25);
    return f;
}

XModuleClass::XModuleClass(QWidget* parent) : QWidget(parent)
{
    for (int i = 0; i < 2; ++i) {
        m_panels[size_t(i)] = new QWidget(this);
        m_panels[size_t(i)]->setObjectName(QStringLiteral("pboClass%1").arg(i));
        twips::place(m_panels[size_t(i)], 0, 0, 2895, 195);
    }
    const QFont font = captionFont();
    for (size_t i = 0; i < kOptions.size(); ++i) {
        const OptionDesign& d = kOptions[i];
        QWidget* panel = m_panels[size_t(d.panel)];
        auto* option = new QRadioButton(panel);
        option->setObjectName(QStringLiteral("optClass%1").arg(i));
        option->setProperty("tag", QString::number(d.classId));
        option->setAccessibleName(QString::fromLatin1(d.caption));
        twips::place(option, d.optionLeft, 0, 195, 195);
        auto* icon = new QLabel(panel);
        icon->setObjectName(QStringLiteral("imgClass%1").arg(i));
        icon->setPixmap(symbol(QString::fromLatin1(d.symbol)));
        twips::place(icon, d.iconLeft, 15, 150, 180);
        auto* label = new QLabel(QString::fromLatin1(d.caption), panel);
        label->setObjectName(QStringLiteral("lblClass%1").arg(i));
        label->setFont(font);
        // A caption may use the room up to the next option of its panel, so that a font a little
        // wider than the design's does not cut it off.
        int room = 2895 - d.labelLeft;
        for (const OptionDesign& next : kOptions)
            if (next.panel == d.panel && next.optionLeft > d.labelLeft) room = std::min(room, next.optionLeft - d.labelLeft);
        // For "Non-isolated" the label starts at 420 and the next option of panel 1 at 1560, so
        // the room is 1140 and replaces the design width of 900.
        twips::place(label, d.labelLeft, 0, std::max(d.labelWidth, room), 195);
        icon->installEventFilter(this);
        label->installEventFilter(this);
        m_options[i] = option;
        m_icons[i] = icon;
        m_captions[i] = label;
        // When the selection moves, one button goes off and another goes on. Reporting just the
        // button that goes on gives one Change for the move.
        connect(option, &QRadioButton::toggled, this, [this](bool on) {
            if (on) emit Change();
        });
    }
    m_panels[1]->setVisible(false);
    twips::place(this, 0, 0, 3135, 210);
    com::skip("XModuleClass::XModuleClass", [&] { host::languageService()->TranslateControls(host::plugInId(), this); });
}

QPixmap XModuleClass::symbol(const QString& key)
{
    QPixmap pixmap(10, 12);
    // A new pixmap has undefined content, so it is cleared before an empty key returns it or a
    // symbol is drawn on it.
    pixmap.fill(Qt::transparent);
    if (key.isEmpty()) return pixmap;
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QRectF whole(0, 0, 10, 12);
    const QRectF inner(2, 2, 6, 8);
    if (key == QLatin1String("B") || key == QLatin1String("NI")) {
        drawBody(p, whole.adjusted(0.5, 0.5, -0.5, -0.5), Qt::black);
    } else if (key == QLatin1String("BF")) {
        p.setPen(QPen(Qt::black, 1.0));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(0.5, 0.5, 9, 11));
        drawBody(p, inner, Qt::black);
    } else if (key == QLatin1String("CF") || key == QLatin1String("I")) {
        p.setPen(QPen(Qt::black, 1.0));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(0.5, 0.5, 9, 11));
        drawHeart(p, QRectF(1.5, 2.5, 7, 7));
    } else {
        // The painter has to let go of the pixmap first: a pixmap cannot be filled while a painter
        // is active on it.
        p.end();
        pixmap.fill(Qt::transparent);
    }
    return pixmap;
}

int32_t XModuleClass::ClassID() const
{
    int32_t id = 0;
    for (QRadioButton* option : m_options)
        if (option->isChecked()) id = option->property("tag").toString().toInt();
    return id;
}

// A class ID without an option, such as 0, leaves no button checked. Buttons whose state really
// changes to on emit Change from here.
void XModuleClass::setClassID(int32_t classId)
{
    for (QRadioButton* option : m_options) {
        bool ok = false;
        const int tag = option->property("tag").toString().toInt(&ok);
        if (!ok) continue;
        // Auto-exclusive buttons refuse to be cleared; the selection is set button by button.
        option->setAutoExclusive(false);
        option->setChecked(tag == classId);
        option->setAutoExclusive(true);
    }
}

bool XModuleClass::Enabled() const { return m_options[0]->isEnabled(); }

// This hides the function of the same name in QWidget, which is not virtual, so it has to be
// called through an XModuleClass pointer. The selector widget itself keeps its own enabled state.
void XModuleClass::setEnabled(bool enabled)
{
    const bool nonIsolated = m_options[3]->isChecked();
    for (size_t i = 0; i < m_options.size(); ++i) {
        m_options[i]->setEnabled(enabled);
        m_icons[i]->setEnabled(enabled);
        m_captions[i]->setEnabled(enabled);
    }
    if (nonIsolated) m_options[3]->setChecked(true);
}

void XModuleClass::setNomenclature(int32_t nomenclature)
{
    for (int i = 0; i < 2; ++i) m_panels[size_t(i)]->setVisible(i == nomenclature);
}

// Makes an icon and a label act as part of their button. The release is consumed when the option
// is enabled; for a disabled option it goes on to the base class and selects nothing.
bool XModuleClass::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        for (size_t i = 0; i < m_options.size(); ++i) {
            if ((watched == m_icons[i] || watched == m_captions[i]) && m_options[i]->isEnabled()) {
                m_options[i]->setChecked(true);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}
