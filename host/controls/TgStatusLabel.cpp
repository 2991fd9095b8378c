/*
 * Both size hints give a fixed width of 40 and take only the height from QLabel, while painting
 * shortens the text to the contents width at hand.
 */
#include "TgStatusLabel.h"

#include <QPainter>
#include <QStyle>

QSize TgStatusLabel::minimumSizeHint() const { return {40, QLabel::minimumSizeHint().height()}; }

QSize TgStatusLabel::sizeHint() const { return {40, QLabel::sizeHint().height()}; }

void TgStatusLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect area = contentsRect();
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, area.width());
    style()->drawItemText(&painter, area, int(alignment()), palette(), isEnabled(), shown, foregroundRole());
}
