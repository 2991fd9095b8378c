#pragma once

#include "HostTypes.h"

// One button of the test-guide toolbar (ITgToolbar.Button).
class QUORIN_INTERFACE_VISIBILITY ITgButton : public com::IUnknown {
public:
    COM_INTERFACE_ID("{0B3F10BE-DDF1-4768-8168-31589A5412C4}")
    virtual int32_t ID() = 0;
    virtual QString Caption() = 0;
    virtual void setCaption(const QString& caption) = 0;
    virtual bool Enabled() = 0;
    virtual void setEnabled(bool enabled) = 0;
    // The button is shown pressed (the play button during a run).
    virtual bool Value() = 0;
    virtual void setValue(bool pressed) = 0;
    // Shown on the toolbar (its group is shown, see ITgToolbar.SetButtonGroups).
    virtual bool Visible() = 0;
};
