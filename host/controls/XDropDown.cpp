/*
 * Forwards the control's properties and handlers to a DropDownWidget created with the object and
 * held through a QPointer, which turns null once the window is destroyed. Property and handler
 * calls go through requireWidget(), which raises ObjectNotSet in that case, while Widget() hands
 * back null. The handlers are stored in the widget, not in this object, so the destructor has to
 * clear them when the window lives on.
 */
#include "XDropDown.h"

#include "DropDownWidget.h"

#include <QLineEdit>
#include <QToolButton>

XDropDown::XDropDown() : m_widget(new DropDownWidget) { }

XDropDown::~XDropDown()
{
    if (!m_widget) return;
    // No parent means no container took the window in.
    if (!m_widget->parentWidget()) {
        delete m_widget.data();
        return;
    }
    // The container keeps the window; its events have nobody to go to any more.
    m_widget->onDropButton = nullptr;
    m_widget->onTextChanged = nullptr;
    m_widget->onKey = nullptr;
}

DropDownWidget* XDropDown::requireWidget()
{
    if (!m_widget)
        com::raise(com::vberr::ObjectNotSet, QStringLiteral("XDropDown"), QStringLiteral("The drop-down's window was destroyed"));
    return m_widget;
}

QString XDropDown::Text() { return requireWidget()->edit()->text(); }

void XDropDown::setText(const QString& text)
{
    // A read-only field still takes text from its container.
    requireWidget()->edit()->setText(text);
}

bool XDropDown::ReadOnly() { return requireWidget()->edit()->isReadOnly(); }

void XDropDown::setReadOnly(bool readOnly) { requireWidget()->edit()->setReadOnly(readOnly); }

bool XDropDown::Enabled() { return requireWidget()->isEnabled(); }

void XDropDown::setEnabled(bool enabled) { requireWidget()->setEnabled(enabled); }

void XDropDown::setOnDropButtonClick(std::function<void()> handler) { requireWidget()->onDropButton = std::move(handler); }

void XDropDown::setOnChange(std::function<void()> handler) { requireWidget()->onTextChanged = std::move(handler); }

void XDropDown::setOnKeyDown(std::function<void(int32_t)> handler) { requireWidget()->onKey = std::move(handler); }

QWidget* XDropDown::Widget() { return m_widget; }
