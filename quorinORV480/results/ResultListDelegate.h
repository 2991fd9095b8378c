#pragma once

#include <QStyledItemDelegate>

// Draws the result list's cells as the list does, except that a name cut to fit its column is
// cut in its middle after its indentation: a sub-row stays as far in as its level says
// ("   Nor…mains"), however narrow the column.
class ResultListDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The text as drawn in a width of that many pixels: the leading blanks kept, the rest elided
    // in the middle when it does not fit.
    static QString fitted(const QString& text, const QFontMetrics& metrics, int width);

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};
