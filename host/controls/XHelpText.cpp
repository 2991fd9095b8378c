/*
 * Builds a framed panel with an icon label and a word-wrapped text label, and passes the text to
 * and from the latter. Frame and text label are held through QPointers, so the object can outlive
 * its window: reading then gives an empty text, while writing raises ObjectNotSet.
 */
#include "XHelpText.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>

XHelpText::XHelpText() : m_frame(new QFrame)
{
    m_frame->setObjectName(QStringLiteral("XHelpText"));
    m_frame->setFrameShape(QFrame::StyledPanel);
    // A container may rename the window: the look does not depend on its name.
    QPalette look = m_frame->palette();
    look.setColor(QPalette::Window, QColor(0xff, 0xfb, 0xe6));
    m_frame->setPalette(look);
    // Without this a child widget does not fill itself with the Window colour set above.
    m_frame->setAutoFillBackground(true);
    auto* sign = new QLabel(m_frame);
    sign->setObjectName(QStringLiteral("sign"));
    sign->setPixmap(QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(24, 24));
    sign->setAlignment(Qt::AlignTop);
    m_text = new QLabel(m_frame);
    m_text->setObjectName(QStringLiteral("text"));
    m_text->setWordWrap(true);
    m_text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* layout = new QHBoxLayout(m_frame);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->addWidget(sign);
    // Stretch 1 gives the text the spare width.
    layout->addWidget(m_text, 1);
}

XHelpText::~XHelpText()
{
    // A frame with a parent is left to that parent to delete.
    if (m_frame && !m_frame->parentWidget()) delete m_frame.data();
}

QString XHelpText::Text() { return m_text ? m_text->text() : QString(); }

void XHelpText::setText(const QString& text)
{
    if (!m_text) com::raise(com::vberr::ObjectNotSet, QStringLiteral("XHelpText"), QStringLiteral("The help text's window was destroyed"));
    m_text->setText(text);
}

QWidget* XHelpText::Widget() { return m_frame; }
