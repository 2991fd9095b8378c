#include "FElementSetup.h"

#include "hostapi/ICallBack.h"
#include "hostapi/ICustomControl.h"
#include "platform/ClassRegistry.h"
#include "platform/WinCalls.h"

#include <QVBoxLayout>
#include <QWidget>

using platform::WinCalls;

FElementSetup::FElementSetup() : m_form(new QWidget)
{
    m_form->setObjectName(QStringLiteral("FElementSetup"));
    m_form->setWindowTitle(QStringLiteral("dialog wrapper"));
    m_form->setLayout(new QVBoxLayout);
    m_form->layout()->setContentsMargins(0, 0, 0, 0);
}

FElementSetup::~FElementSetup()
{
    if (m_extender && m_form && m_extender->parentWidget() != m_form) m_extender->setParent(m_form);
    m_control = nullptr;
    delete m_form.data();
}

Ptr<ICustomControl> FElementSetup::CreateSetupCtrl(const QString& progId)
{
    if (progId.isEmpty()) return m_control;
    Ptr<ICustomControl> control;
    if (!com::skip("FElementSetup::CreateSetupCtrl", [&] { control = com::createObject<ICustomControl>(progId); }) || !control) return {};
    QWidget* window = nullptr;
    com::skip("FElementSetup::CreateSetupCtrl/hWnd", [&] { window = control->hWnd(); });
    if (!window || !m_form) return {};
    window->setObjectName(QStringLiteral("isc"));
    m_form->layout()->addWidget(window);
    m_extender = window;
    m_control = control;
    // The form passes the focus it receives on to the control.
    m_form->setFocusProxy(window);
    return m_control;
}

Ptr<IDialog> FElementSetup::create(const QString& progId, const QVariant& data)
{
    const Ptr<FElementSetup> form = com::make<FElementSetup>();
    if (!form->CreateSetupCtrl(progId)) {
        form->Unload();
        return {};
    }
    form->Initialize(data);
    return form;
}

Ptr<ICallBack> FElementSetup::CallBack()
{
    return com::valueOr("FElementSetup::CallBack", Ptr<ICallBack>(), [&] { return m_control->CallBack(); });
}

void FElementSetup::setCallBack(const Ptr<ICallBack>& callBack)
{
    com::skip("FElementSetup::setCallBack", [&] { m_control->setCallBack(callBack); });
}

bool FElementSetup::Locked()
{
    return com::valueOr("FElementSetup::Locked", false, [&] { return m_control->Locked(); });
}

void FElementSetup::setLocked(bool locked)
{
    com::skip("FElementSetup::setLocked", [&] { m_control->setLocked(locked); });
}

void FElementSetup::Initialize(const QVariant& data)
{
    com::skip("FElementSetup::Initialize", [&] { m_control->Initialize(data); });
}

void FElementSetup::Hide()
{
    if (m_docked) {
        if (m_extender) m_extender->setVisible(false);
    } else if (m_form) {
        m_form->hide();
    }
}

void FElementSetup::Show(const QVariant&)
{
    if (m_docked && m_extender) m_extender->setVisible(true);
}

void FElementSetup::Dock(QWidget* parent)
{
    if (!parent) return;
    if (m_extender) {
        m_extender->setParent(parent);
        m_extender->setVisible(parent->isVisible());
    }
    m_docked = true;
}

void FElementSetup::UnDock()
{
    if (m_extender && m_form) m_form->layout()->addWidget(m_extender);
    m_docked = false;
}

void FElementSetup::Unload()
{
    if (m_docked) UnDock();
    m_control = nullptr;
    delete m_form.data();
}

void FElementSetup::Move(float left, float top, float width, float height)
{
    QWidget* target = m_docked ? m_extender.data() : m_form.data();
    if (!target) return;
    target->setGeometry(
        WinCalls::twipsToPixelsX(left), WinCalls::twipsToPixelsY(top), WinCalls::twipsToPixelsX(width), WinCalls::twipsToPixelsY(height));
}

void FElementSetup::Refresh()
{
    com::skip("FElementSetup::Refresh", [&] { m_control->Refresh(); });
}

void FElementSetup::SetFocus()
{
    com::skip("FElementSetup::SetFocus", [&] { m_control->SetFocus(); });
}
