#pragma once

#include "HostTypes.h"

// A control hosted in the generic dialog host, created by ProgID.
class QUORIN_INTERFACE_VISIBILITY ICustomControl : public com::IUnknown {
public:
    COM_INTERFACE_ID("{9EF896B1-AB19-11D3-9A8E-0050DA3393D8}")
    virtual Ptr<ICallBack> CallBack() = 0;
    virtual void setCallBack(const Ptr<ICallBack>& callBack) = 0;
    // The control's widget (its window handle).
    virtual QWidget* hWnd() = 0;
    virtual bool Visible() = 0;
    virtual void setVisible(bool visible) = 0;
    virtual bool Locked() = 0;
    virtual void setLocked(bool locked) = 0;
    virtual void Initialize(const QVariant& data) = 0;
    virtual void Refresh() = 0;
    virtual void SetFocus() = 0;
};
