#pragma once

#include "HostTypes.h"

// The busy indicator of the test-guide toolbar: shown (Visible) and moving (Active).
class QUORIN_INTERFACE_VISIBILITY ITgBusy : public com::IUnknown {
public:
    COM_INTERFACE_ID("{3B177200-7E59-4B6A-B26A-4B09EDB52165}")
    virtual bool Visible() = 0;
    virtual void setVisible(bool visible) = 0;
    virtual bool Active() = 0;
    virtual void setActive(bool active) = 0;
};
