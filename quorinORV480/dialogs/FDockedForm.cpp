/*
 * Moves a panel between its own form and a host's window without losing track of who deletes it.
 * Dock reparents the panel, UnDock or Unload takes it back, and Show has an effect only while it
 * is docked. Both widgets are held by QPointer, so after Unload, or once the host's window has
 * destroyed the panel, the members that use them find null and leave them alone.
 */
#include "FDockedForm.h"

#include "hostapi/ICallBack.h"
#include "platform/WinCalls.h"

#include <QWidget>

using platform::WinCalls;

FDockedForm::FDockedForm(const QString& name) : m_form(new QWidget), m_docker(new QWidget(m_form))
{
    m_form->setObjectName(name);
    m_docker->setObjectName(QStringLiteral("pboDocker"));
    m_docker->setAutoFillBackground(true);
}

FDockedForm::~FDockedForm()
{
    // A docked panel belongs to the host's window until the form takes it back.
    if (m_docker && m_form && m_docker->parentWidget() != m_form) delete m_docker.data();
    delete m_form.data();
}

void FDockedForm::setLocked(bool locked)
{
    if (locked == m_locked) return;
    m_locked = locked;
    com::skip("FDockedForm::setLocked", [&] { applyLocked(locked); });
}

void FDockedForm::Hide()
{
    if (m_docker) m_docker->hide();
}

void FDockedForm::Show(const QVariant&)
{
    if (m_docked && m_docker) m_docker->show();
}

void FDockedForm::Dock(QWidget* parent)
{
    if (!parent || !m_docker) return;
    // Read before setParent, which hides a widget as it moves; afterwards the old state would be
    // lost.
    const bool visible = m_docker->isVisibleTo(m_docker->parentWidget());
    m_docker->setParent(parent);
    // A window keeps its own visibility when it changes parents.
    m_docker->setVisible(visible && parent->isVisible());
    m_docked = true;
}

void FDockedForm::UnDock()
{
    if (!m_docked) return;
    if (m_docker && m_form) m_docker->setParent(m_form);
    m_docked = false;
}

void FDockedForm::Unload()
{
    if (m_docked) UnDock();
    m_callBack = nullptr;
    delete m_docker.data();
    delete m_form.data();
}

void FDockedForm::Move(float left, float top, float width, float height)
{
    if (!m_docker) return;
    m_docker->setGeometry(
        WinCalls::twipsToPixelsX(left), WinCalls::twipsToPixelsY(top), WinCalls::twipsToPixelsX(width), WinCalls::twipsToPixelsY(height));
}

void FDockedForm::Refresh()
{
    if (m_docker) m_docker->update();
}

void FDockedForm::notifyChangeOnce()
{
    if (m_changeSent || !m_callBack) return;
    // Set before the call, so an edit made while Notify runs sends no second message. Without a
    // call-back the flag stays unset and a later edit can still send.
    m_changeSent = true;
    notifyChange();
}

void FDockedForm::notifyChange()
{
    if (!m_callBack) return;
    // The local pointer keeps the call-back alive if Notify leads to Unload, which clears
    // m_callBack.
    const Ptr<ICallBack> callBack = m_callBack;
    com::skip("FDockedForm::notifyChange", [&] { callBack->Notify(QStringLiteral("Change"), {}); });
}
