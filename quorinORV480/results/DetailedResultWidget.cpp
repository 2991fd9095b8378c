#include "DetailedResultWidget.h"

#include <QLabel>
#include <QPlainTextEdit>

namespace {
// The left margin: 120 twips at the screen's 15 twips per pixel.
constexpr int kLeft = 8;
} // namespace

DetailedResultWidget::DetailedResultWidget(QWidget* parent) :
    QWidget(parent), m_title(new QLabel(QStringLiteral("T1708::Comment"), this)), m_comment(new QPlainTextEdit(this))
{
    QFont bold(QStringLiteral("Arial"));
    bold.setBold(true);
    m_title->setFont(bold);
    m_title->adjustSize();
    m_comment->setReadOnly(true);
    resize(320, 160);
}

void DetailedResultWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int w = width() - kLeft;
    // Too narrow for the margin: the parts keep their places.
    if (w < 0) return;
    m_title->setGeometry(kLeft, 0, w, m_title->height());
    const int h = height() - m_title->height();
    if (h < 0) return;
    m_comment->setGeometry(kLeft, m_title->height(), w, h);
}
