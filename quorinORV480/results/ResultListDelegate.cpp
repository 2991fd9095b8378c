#include "ResultListDelegate.h"

#include <QApplication>
#include <QStyle>
#include <QWidget>

QString ResultListDelegate::fitted(const QString& text, const QFontMetrics& metrics, int width)
{
    qsizetype blanks = 0;
    while (blanks < text.size() && text.at(blanks) == QLatin1Char(' ')) ++blanks;
    const QString indent = text.left(blanks);
    const int room = width - metrics.horizontalAdvance(indent);
    return indent + metrics.elidedText(text.mid(blanks), Qt::ElideMiddle, std::max(room, 0));
}

void ResultListDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (!option->text.startsWith(QLatin1Char(' '))) return;
    const QStyle* style = option->widget ? option->widget->style() : QApplication::style();
    // The style's own margin on either side of a cell's text.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, option->widget) + 1;
    const int width = style->subElementRect(QStyle::SE_ItemViewItemText, option, option->widget).width() - 2 * margin;
    option->text = fitted(option->text, option->fontMetrics, width);
}
