#include "TgBusyBar.h"

#include <QEvent>
#include <QPainter>
#include <QStyleOptionProgressBar>
#include <QWindow>

TgBusyBar::TgBusyBar(QWidget* parent) : QProgressBar(parent) { }

bool TgBusyBar::event(QEvent* event)
{
    const bool done = QProgressBar::event(event);
    // The picture covers the whole bar, its background included: nothing below it need be
    // painted. Set after the style's polish, which clears it.
    if (event->type() == QEvent::Polish) setAttribute(Qt::WA_OpaquePaintEvent);
    return done;
}

bool TgBusyBar::onScreen() const
{
    if (!isVisible()) return false;
    const QWidget* top = window();
    if (top->isMinimized()) return false;
    const QWindow* handle = top->windowHandle();
    return handle && handle->isExposed();
}

void TgBusyBar::forgetPictures()
{
    for (auto& state : m_pictures)
        for (QPixmap& picture : state) picture = QPixmap();
}

void TgBusyBar::changeEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::PaletteChange:
    case QEvent::StyleChange:
    case QEvent::FontChange:
    case QEvent::LayoutDirectionChange: forgetPictures(); break;
    default: break;
    }
    QProgressBar::changeEvent(event);
}

void TgBusyBar::resizeEvent(QResizeEvent* event)
{
    forgetPictures();
    QProgressBar::resizeEvent(event);
}

void TgBusyBar::paintEvent(QPaintEvent*)
{
    const int index = value() - minimum();
    // The states the style draws apart.
    auto& pictures = m_pictures[!isEnabled() ? 2 : isActiveWindow() ? 0 : 1];
    QPixmap* picture
        = index >= 0 && index < int(pictures.size()) && maximum() - minimum() < int(pictures.size()) ? &pictures[size_t(index)] : nullptr;
    QPixmap scratch;
    if (!picture) picture = &scratch;
    if (picture->isNull()) {
        const qreal ratio = devicePixelRatioF();
        *picture = QPixmap(size() * ratio);
        picture->setDevicePixelRatio(ratio);
        // What the parent paints below the bar, then the bar as the style draws it.
        const QWidget* below = parentWidget() ? parentWidget() : this;
        picture->fill(Qt::transparent);
        QPainter painter(picture);
        painter.fillRect(rect(), below->palette().brush(below->backgroundRole()));
        QStyleOptionProgressBar option;
        initStyleOption(&option);
        style()->drawControl(QStyle::CE_ProgressBar, &option, &painter, this);
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, *picture);
}
