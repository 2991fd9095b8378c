#pragma once

#include "HostTypes.h"

// The host's help-text control (class XHelpText, ProgID "quorinView.XHelpText"): a framed panel
// with an information sign and a wrapped text. Its text may be a language id text, which the
// language service's TranslateControls translates like a label's.
class QUORIN_INTERFACE_VISIBILITY IHelpText : public com::IUnknown {
public:
    COM_INTERFACE_ID("{E1D7C4B9-2A6F-4B3C-8D15-6F9A0B3E5C54}")
    virtual QString Text() = 0;
    virtual void setText(const QString& text) = 0;
    virtual QWidget* Widget() = 0;
};

inline constexpr com::Guid CLSID_XHelpText = com::guid("{F2E8D5CA-3B70-4C4D-9E26-7A0B1C4F6D65}");
inline const char* const PROGID_XHelpText = "quorinView.XHelpText";
