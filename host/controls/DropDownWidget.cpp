/*
 * Joins a frameless text field and a drop button into one control and passes their events to three
 * optional handlers. A handler that is not set is skipped, so they can be assigned after
 * construction.
 */
#include "DropDownWidget.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

DropDownWidget::DropDownWidget(QWidget* parent) : QWidget(parent), m_edit(new QLineEdit(this)), m_button(new QToolButton(this))
{
    setObjectName(QStringLiteral("XDropDown"));
    m_edit->setObjectName(QStringLiteral("text"));
    m_edit->setFrame(false);
    m_button->setObjectName(QStringLiteral("dropButton"));
    m_button->setArrowType(Qt::DownArrow);
    m_button->setAutoRaise(true);
    // A click on the button leaves the keyboard focus in the text field.
    m_button->setFocusPolicy(Qt::NoFocus);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_edit, 1);
    layout->addWidget(m_button);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    m_edit->installEventFilter(this);
    connect(m_button, &QToolButton::clicked, this, [this] {
        if (onDropButton) onDropButton();
    });
    connect(m_edit, &QLineEdit::textChanged, this, [this] {
        if (onTextChanged) onTextChanged();
    });
}

bool DropDownWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_edit && event->type() == QEvent::KeyPress && onKey) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Character codes as the container expects them: Backspace 8, Delete 127.
        int code = 0;
        if (key->key() == Qt::Key_Backspace) code = 8;
        else if (key->key() == Qt::Key_Delete) code = 127;
        else if (!key->text().isEmpty()) code = key->text().at(0).unicode();
        // Keys without text, such as the arrows or Shift, leave the code at 0 and are not
        // reported; "A" reports 65.
        if (code) onKey(code);
    }
    // The base class does not consume the event, so the field still handles the key, after onKey
    // has run.
    return QWidget::eventFilter(watched, event);
}
