#pragma once

#include "HostTypes.h"

// The host's test-guide settings of one test element (class CTestGuideSettings): how the test
// guide presents the test to the operator. The ECG configuration holds one and stores it in its
// own data as the element "TestGuideSettings".
class QUORIN_INTERFACE_VISIBILITY ITestGuideSettings : public com::IUnknown {
public:
    COM_INTERFACE_ID("{08CC639A-A84D-41F5-A2E5-750EFB82804C}")
    // The test guide shows the operator instruction before the test starts.
    virtual bool ShowInstruction() = 0;
    virtual void setShowInstruction(bool on) = 0;
    // The operator instruction (plain text; a language id text is translated when shown).
    virtual QString Instruction() = 0;
    virtual void setInstruction(const QString& text) = 0;
    // The run goes on to the next test without waiting for the operator.
    virtual bool AutoContinue() = 0;
    virtual void setAutoContinue(bool on) = 0;
    // Seconds the finished test stays on screen before an automatic continue (0 to 600).
    virtual int32_t ContinueDelay() = 0;
    virtual void setContinueDelay(int32_t seconds) = 0;

    // A new, independent object with the same settings.
    virtual Ptr<ITestGuideSettings> Clone() = 0;
    // Reads a "TestGuideSettings" element; another name raises HOST_E_WRONGTAG (0x8004A2C8) and
    // changes nothing. Missing attributes keep their defaults, out-of-range numbers are clamped.
    virtual void Load(const Ptr<IXmlElement>& element, const HostObject& context) = 0;
    // A new "TestGuideSettings" element of the document (the caller appends it).
    virtual Ptr<IXmlElement> Save(const Ptr<IXmlDocument>& document) = 0;
};

inline constexpr com::Guid CLSID_CTestGuideSettings = com::guid("{8C822632-DAF8-4550-B564-82F492EA7B2D}");
