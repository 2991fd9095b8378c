#pragma once

#include "hostapi/IDialog.h"

#include <QPointer>
#include <QWidget>

// The generic dialog host: a form that is never shown, which creates one custom control by its
// ProgID, carries it into the host's window and passes the host's calls on to it. Call-back and
// lock live in the hosted control. Every forwarded call does nothing when no control is hosted.
class FElementSetup : public com::Object<IDialog> {
public:
    FElementSetup();
    ~FElementSetup() override;

    // Creates the control of that ProgID on the form and returns it; Nothing when it cannot be
    // created or is no custom control. An empty ProgID creates nothing and returns the control
    // already hosted.
    Ptr<ICustomControl> CreateSetupCtrl(const QString& progId);
    // A new dialog host with the control of that ProgID, initialized with data; Nothing, with the
    // form unloaded, when the control cannot be created.
    static Ptr<IDialog> create(const QString& progId, const QVariant& data);

    // IDialog
    Ptr<ICallBack> CallBack() override;
    void setCallBack(const Ptr<ICallBack>& callBack) override;
    bool IsDocked() override { return m_docked; }
    bool Locked() override;
    void setLocked(bool locked) override;
    void Initialize(const QVariant& data) override;
    void Hide() override;
    void Show(const QVariant& argument) override;
    void Dock(QWidget* parent) override;
    void UnDock() override;
    void Unload() override;
    void Move(float left, float top, float width, float height) override;
    void Refresh() override;
    void SetFocus() override;
    QWidget* Widget() override { return m_form; }

    // The hosted control's window (the extender), or none.
    QWidget* extender() const { return m_extender; }

private:
    QPointer<QWidget> m_form;
    QPointer<QWidget> m_extender;
    Ptr<ICustomControl> m_control;
    bool m_docked = false;
};
