#pragma once

#include "hostapi/ICallBack.h"
#include "hostapi/IDialog.h"

#include <QPointer>
#include <QWidget>

// What the configuration dialogs share: a form that is never shown and the panel pboDocker that
// docking moves into the host's window, the call-back, the locked and docked flags, and the
// "Change" sent once per dialog. Every member skips a failing step.
class FDockedForm : public com::Object<IDialog> {
public:
    ~FDockedForm() override;

    // IDialog
    Ptr<ICallBack> CallBack() override { return m_callBack; }
    void setCallBack(const Ptr<ICallBack>& callBack) override { m_callBack = callBack; }
    bool IsDocked() override { return m_docked; }
    bool Locked() override { return m_locked; }
    void setLocked(bool locked) override;
    void Hide() override;
    void Show(const QVariant& argument) override;
    void Dock(QWidget* parent) override;
    void UnDock() override;
    void Unload() override;
    void Move(float left, float top, float width, float height) override;
    void Refresh() override;
    void SetFocus() override { }
    QWidget* Widget() override { return m_form; }

    // The content panel (for the host's window and the tests).
    QWidget* docker() const { return m_docker; }
    bool changeSent() const { return m_changeSent; }

protected:
    // name: the object name of the form, e.g. "FConfigECG".
    explicit FDockedForm(const QString& name);

    // Called by setLocked with the new value; the base has stored it already.
    virtual void applyLocked(bool locked) { (void)locked; }
    // "Change" the first time in this dialog and only when a call-back is set.
    void notifyChangeOnce();
    // "Change" every time a call-back is set.
    void notifyChange();

    bool m_locked = false;

private:
    QPointer<QWidget> m_form;
    QPointer<QWidget> m_docker;
    Ptr<ICallBack> m_callBack;
    bool m_docked = false;
    bool m_changeSent = false;
};
