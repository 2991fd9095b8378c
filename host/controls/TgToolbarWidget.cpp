/*
 * Passes a resize on to its hook only when the height differs, so a change of width alone stays
 * silent.
 */
#include "TgToolbarWidget.h"

#include <QResizeEvent>

TgToolbarWidget::TgToolbarWidget(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("xtbToolbar"));
    setAutoFillBackground(true);
}

void TgToolbarWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (event->oldSize().height() != event->size().height() && onHeightChanged) onHeightChanged();
}
