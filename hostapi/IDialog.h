#pragma once

#include "HostTypes.h"

// A docked dialog that the host drives (implemented by the plug-in's forms).
class QUORIN_INTERFACE_VISIBILITY IDialog : public com::IUnknown {
public:
    COM_INTERFACE_ID("{9EF896B2-AB19-11D3-9A8E-0050DA3393D8}")
    virtual Ptr<ICallBack> CallBack() = 0;
    virtual void setCallBack(const Ptr<ICallBack>& callBack) = 0;
    virtual bool IsDocked() = 0;
    virtual bool Locked() = 0;
    virtual void setLocked(bool locked) = 0;
    virtual void Initialize(const QVariant& data) = 0;
    virtual void Hide() = 0;
    virtual void Show(const QVariant& argument) = 0;
    // Docks into the host's window (the parent widget stands for its window handle).
    virtual void Dock(QWidget* parent) = 0;
    virtual void UnDock() = 0;
    virtual void Unload() = 0;
    // Left, top, width and height in twips.
    virtual void Move(float left, float top, float width, float height) = 0;
    virtual void Refresh() = 0;
    virtual void SetFocus() = 0;
    // The form's widget (its window handle).
    virtual QWidget* Widget() = 0;
};
