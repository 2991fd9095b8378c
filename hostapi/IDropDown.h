#pragma once

#include "HostTypes.h"

#include <functional>

// The host's drop-down control (class XDropDown, ProgID "quorinView.XDropDown"): a text field with
// a drop button beside it. The list that opens belongs to the container: the control reports the
// drop button and leaves the rest to it.
class QUORIN_INTERFACE_VISIBILITY IDropDown : public com::IUnknown {
public:
    COM_INTERFACE_ID("{3D1C6E52-8F0B-4C1E-9A77-2B8E5D4C6F10}")
    virtual QString Text() = 0;
    // Setting another text raises the change event.
    virtual void setText(const QString& text) = 0;
    virtual bool ReadOnly() = 0;
    virtual void setReadOnly(bool readOnly) = 0;
    virtual bool Enabled() = 0;
    virtual void setEnabled(bool enabled) = 0;
    // Events: the drop button was pressed; the text changed; a key was typed (its character code,
    // 8 for Backspace, 127 for Delete).
    virtual void setOnDropButtonClick(std::function<void()> handler) = 0;
    virtual void setOnChange(std::function<void()> handler) = 0;
    virtual void setOnKeyDown(std::function<void(int32_t keyCode)> handler) = 0;
    // The control's window; its container places it.
    virtual QWidget* Widget() = 0;
};

inline constexpr com::Guid CLSID_XDropDown = com::guid("{6A0F5B8E-1D44-4E7B-8C3B-9F2A1E6D0C21}");
inline const char* const PROGID_XDropDown = "quorinView.XDropDown";
