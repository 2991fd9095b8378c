#pragma once

#include "HostTypes.h"

#include <functional>

class ITestGuideSettings;

// The host's test-guide settings control (class XTestGuideSettings, ProgID
// "quorinView.XTestGuideSettings"): edits a test-guide settings object (ITestGuideSettings) in
// place: whether the instruction is shown, the instruction text, automatic continue and its delay.
class QUORIN_INTERFACE_VISIBILITY ITestGuideSettingsView : public com::IUnknown {
public:
    COM_INTERFACE_ID("{B4E2A7C1-5F3D-4A8E-9C61-7D0E2F4B8A32}")
    // Shows and from then on edits that object; Nothing clears the control.
    virtual void Bind(const Ptr<ITestGuideSettings>& settings) = 0;
    virtual Ptr<ITestGuideSettings> Settings() = 0;
    virtual bool ReadOnly() = 0;
    virtual void setReadOnly(bool readOnly) = 0;
    // Raised after every edit that the control wrote into the settings object.
    virtual void setOnChange(std::function<void()> handler) = 0;
    virtual QWidget* Widget() = 0;
};

inline constexpr com::Guid CLSID_XTestGuideSettings = com::guid("{C83F1D26-7A5B-4E09-B1D4-3E6A9C2F7B43}");
inline const char* const PROGID_XTestGuideSettings = "quorinView.XTestGuideSettings";
