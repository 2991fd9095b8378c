/*
 * Shows a module's name either inside a rounded box or, after LoadControls, as a small plain
 * label. ModuleName cuts the caption to a length and keeps the full name in the tool tip, from
 * which FitWithin can later win back characters for a plain label. The order therefore matters:
 * LoadControls before ModuleName for the plain form, and ModuleName before FitWithin.
 */
#include "XModuleName.h"

#include "platform/Vb.h"
#include "platform/WinCalls.h"
#include "quorinORV480/base/CTwips.h"

#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>

using platform::WinCalls;

namespace {
constexpr uint32_t WindowColour = 0x80000005u;
constexpr qsizetype BoxLimit = 42;
constexpr qsizetype BoxMinimum = 30;
} // namespace

XModuleName::XModuleName(QWidget* parent) : XTwipsControl(parent)
{
    setObjectName(QStringLiteral("XModuleName"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, WinCalls::translateColor(WindowColour));
    setPalette(pal);

    lblModuleName = new QLabel(QStringLiteral("(Module)"), this);
    lblModuleName->setObjectName(QStringLiteral("lblModuleName"));
    lblModuleName->setAttribute(Qt::WA_TranslucentBackground);
    placeLabel(30, 75);
    Move(0, 0, 1335, 405);
    resized();
}

XModuleName::~XModuleName() = default;

double XModuleName::labelWidth() const { return CTwips::fromX(lblModuleName->width()); }

void XModuleName::placeLabel(double left, double top)
{
    m_labelLeft = left;
    m_labelTop = top;
    lblModuleName->adjustSize();
    lblModuleName->move(CTwips::x(left), CTwips::y(top));
}

void XModuleName::ModuleName(const QString& name, int32_t maxLen)
{
    QString caption = name;
    if (m_box) {
        const QStringView head = QStringView(name).left(BoxLimit);
        const qsizetype ws = head.count(QLatin1Char('w'), Qt::CaseInsensitive);
        // Each w among the first 42 characters takes one off the limit, as it is a wide letter,
        // but the limit never drops below 30: 5 of them allow 37 characters, 20 would give 22 and
        // are raised to 30.
        const qsizetype limit = std::max(BoxLimit - ws, BoxMinimum);
        if (name.size() > limit) caption = name.left(limit);
    } else if (maxLen != 0) {
        // A maxLen of 0 means no cut. A negative one is raised to 0 and gives an empty caption,
        // because QString::left returns the whole string for a negative count.
        caption = name.left(std::max<int32_t>(maxLen, 0));
    }
    lblModuleName->setText(caption);
    lblModuleName->setToolTip(name);
    lblModuleName->adjustSize();
    captionChanged();
    // The boxed form already got its width in captionChanged, which adds room for the frame.
    if (!m_box) setWidth(labelWidth());
}

void XModuleName::FitWithin(double widthTwips)
{
    if (m_box) return;
    const QString name = lblModuleName->toolTip();
    const QString caption = lblModuleName->text();
    // Caption and tool tip are equal when nothing was cut, so there is nothing to win back.
    if (caption == name) return;
    const QFontMetrics metrics(lblModuleName->font());
    const QString fitted = metrics.elidedText(name, Qt::ElideRight, CTwips::x(widthTwips));
    // The ellipsis itself counts as a character: a fitted text no longer than the cut one says less.
    if (fitted.size() <= caption.size()) return;
    lblModuleName->setText(fitted);
    lblModuleName->adjustSize();
    setWidth(labelWidth());
}

void XModuleName::captionChanged()
{
    if (!m_box) return;
    const double w = labelWidth();
    // For a label 1000 twips wide the control becomes 1250, the label runs from 230 to 1230 and
    // the frame from 200 to 1230.
    setWidth(w + 250);
    placeLabel(230, m_labelTop);
    // Taken from m_labelLeft, so placeLabel has to run first.
    m_rectLeft = m_labelLeft - 30;
    m_rectWidth = w + 30;
    update();
}

void XModuleName::LoadControls()
{
    // With the flag off, resized() leaves the font alone; otherwise it would bring back the bold
    // 10 point one.
    m_box = false;
    QFont f = lblModuleName->font();
    f.setPointSizeF(7);
    f.setBold(false);
    lblModuleName->setFont(f);
    placeLabel(0, 0);
    Move(Left(), Top(), labelWidth(), CTwips::fromY(lblModuleName->height()));
    update();
}

// A half goes to the even neighbour: 1234.5 gives 1234 and 1235.5 gives 1236.
void XModuleName::ReadUCWidth(int32_t& width) const { width = int32_t(vb::roundHalfEven(Width())); }

void XModuleName::resized()
{
    if (!m_box) return;
    QFont f = lblModuleName->font();
    f.setBold(true);
    f.setPointSizeF(10);
    lblModuleName->setFont(f);
    lblModuleName->adjustSize();
}

void XModuleName::paintEvent(QPaintEvent*)
{
    if (!m_box) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(palette().color(QPalette::WindowText), 1));
    p.setBrush(palette().color(QPalette::Window));
    // The frame uses the left edge and width that captionChanged stored. Half a pixel is taken off
    // each side so that the one-pixel outline falls inside the rectangle and is not clipped.
    p.drawRoundedRect(QRectF(CTwips::rect(m_rectLeft, 0, m_rectWidth, 375)).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
}
