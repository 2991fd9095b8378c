/*
 * Draws a selectable option whose rounded background shows its state, with a radio button and a
 * picture on a small inner panel and the help text beside them. A user click and setValue both end
 * in UpdateSelectionColor, which copies the radio button's state to m_highlighted for paintEvent
 * to read. Only the click goes on to raise onClick, so a container can call setValue from its
 * handler without a loop.
 */
#include "XOptionButtonEx.h"

#include "platform/WinCalls.h"

#include <QLabel>
#include <QPainter>
#include <QRadioButton>

using platform::WinCalls;

namespace {
// These are system colour codes, not RGB values, so they pass through WinCalls::translateColor
// before Qt gets them.
constexpr uint32_t kHighlight = 0x8000000D; // the system highlight colour
constexpr uint32_t kInactiveBorder = 0x8000000B;
constexpr uint32_t kWindow = 0x80000005;

int tx(int twips) { return WinCalls::twipsToPixelsX(twips); }
int ty(int twips) { return WinCalls::twipsToPixelsY(twips); }
} // namespace

XOptionButtonEx::XOptionButtonEx(QWidget* parent) :
    QWidget(parent), m_pboOption(new QWidget(this)), m_optCaption(new QRadioButton(m_pboOption)), m_imgPicture(new QLabel(m_pboOption)),
    m_lblHelpTxt(new QLabel(this))
{
    setObjectName(QStringLiteral("XOptionButtonEx"));
    resize(tx(5895), ty(630));
    m_pboOption->setObjectName(QStringLiteral("pboOption"));
    // The inner panel keeps its own window colour when the option is selected, so the caption and
    // picture never lie on the highlight.
    m_pboOption->setAutoFillBackground(true);
    QPalette window = m_pboOption->palette();
    window.setColor(QPalette::Window, WinCalls::translateColor(kWindow));
    m_pboOption->setPalette(window);
    m_optCaption->setObjectName(QStringLiteral("optCaption"));
    // Alone in its panel the button would never let go of its selection: the container decides.
    m_optCaption->setAutoExclusive(false);
    m_imgPicture->setObjectName(QStringLiteral("imgPicture"));
    m_lblHelpTxt->setObjectName(QStringLiteral("lblHelpTxt"));
    m_lblHelpTxt->setWordWrap(true);
    m_lblHelpTxt->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont small(QStringLiteral("Tahoma"));
    small.setPointSizeF(8.25);
    m_lblHelpTxt->setFont(small);
    connect(m_optCaption, &QRadioButton::clicked, this, [this] {
        // A click on the selected option keeps it selected.
        if (!m_optCaption->isChecked()) m_optCaption->setChecked(true);
        UpdateSelectionColor();
        if (onClick) onClick();
    });
    UpdateSelectionColor();
}

QString XOptionButtonEx::Caption() const { return m_optCaption->text(); }
void XOptionButtonEx::setCaption(const QString& caption) { m_optCaption->setText(caption); }
QString XOptionButtonEx::HelpText() const { return m_lblHelpTxt->text(); }
void XOptionButtonEx::setHelpText(const QString& text) { m_lblHelpTxt->setText(text); }

void XOptionButtonEx::setPicture(const QPixmap& picture)
{
    // The label is in no layout, so it has to be sized to the picture by hand.
    m_picturePixmap = picture;
    m_imgPicture->setPixmap(picture);
    m_imgPicture->resize(picture.size());
}

bool XOptionButtonEx::Value() const { return m_optCaption->isChecked(); }

void XOptionButtonEx::setValue(bool value)
{
    // setChecked does not emit clicked, so the colours must be refreshed here.
    m_optCaption->setChecked(value);
    UpdateSelectionColor();
}

void XOptionButtonEx::UpdateSelectionColor()
{
    m_highlighted = m_optCaption->isChecked();
    // The help text lies on the panel: light on the selection colour, dark otherwise.
    QPalette text = m_lblHelpTxt->palette();
    text.setColor(QPalette::WindowText, m_highlighted ? QColor(Qt::white) : QColor(Qt::black));
    m_lblHelpTxt->setPalette(text);
    update();
}

void XOptionButtonEx::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(WinCalls::translateColor(kInactiveBorder));
    p.setBrush(m_highlighted ? WinCalls::translateColor(kHighlight) : WinCalls::translateColor(kWindow));
    // The half-pixel inset centres the one-pixel border on whole pixels inside the widget: at a
    // width of 100 the outline runs from 0.5 to 99.5.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
}

void XOptionButtonEx::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int w = width();
    const int h = height();
    m_pboOption->setGeometry(tx(60), ty(60), tx(2295), h - ty(120));
    m_optCaption->setGeometry(tx(30), 0, tx(2235), ty(255));
    m_imgPicture->move(tx(240), ty(270));
    // The help text takes what is left of the width: it starts at 2520 twips and stops 120 short
    // of the right edge.
    m_lblHelpTxt->setGeometry(tx(2520), 0, w - tx(2640), h);
}
