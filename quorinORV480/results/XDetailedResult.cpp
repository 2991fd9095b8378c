#include "XDetailedResult.h"

#include "DetailedResultWidget.h"
#include "hostapi/Host.h"
#include "hostapi/IResultData.h"

#include <QPlainTextEdit>

XDetailedResult::XDetailedResult() : m_widget(new DetailedResultWidget)
{
    com::skip("XDetailedResult::XDetailedResult", [&] { host::languageService()->TranslateControls(host::plugInId(), m_widget); });
}

XDetailedResult::~XDetailedResult()
{
    // A widget that no window took in is ours to delete.
    if (m_widget && !m_widget->parentWidget()) delete m_widget.data();
}

QWidget* XDetailedResult::hWnd() { return m_widget; }

DetailedResultWidget* XDetailedResult::widget() const { return m_widget; }

// The pane reports nothing: a call-back handed in is not kept.
Ptr<ICallBack> XDetailedResult::CallBack() { return {}; }
void XDetailedResult::setCallBack(const Ptr<ICallBack>&) { }

bool XDetailedResult::Visible() { return m_widget && m_widget->isVisible(); }

void XDetailedResult::setVisible(bool visible)
{
    if (m_widget) m_widget->setVisible(visible);
}

void XDetailedResult::Initialize(const QVariant& data)
{
    if (!m_widget) return;
    QPlainTextEdit* text = m_widget->comment();
    com::skip("XDetailedResult::Initialize", [&] {
        const Ptr<IResultData> result = com::objectOf(data).query<IResultData>();
        if (result) text->setPlainText(result->Comment());
    });
    text->setReadOnly(true);
    // The button face: the comment reads as a display field.
    QPalette p = text->palette();
    p.setColor(QPalette::Base, m_widget->palette().color(QPalette::Button));
    text->setPalette(p);
}

void XDetailedResult::Refresh()
{
    if (m_widget) m_widget->update();
}

void XDetailedResult::SetFocus()
{
    if (m_widget) m_widget->comment()->setFocus();
}
