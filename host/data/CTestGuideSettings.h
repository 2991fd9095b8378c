/*
 * Keeps four values behind inline accessors, of which only the delay is checked when set. Clone,
 * Load and Save have to cover every one of these members, so a new setting needs a line in each of
 * them.
 */
#pragma once

#include "hostapi/ITestGuideSettings.h"
#include "platform/PlatformExport.h"

// The host's test-guide settings of one test element.
//
// XML form:
//   <TestGuideSettings ShowInstruction="True" AutoContinue="False" ContinueDelay="0">
//     <Instruction>text</Instruction>
//   </TestGuideSettings>
class PLATFORM_EXPORT CTestGuideSettings : public com::Object<ITestGuideSettings> {
public:
    // Upper bound for both the setter and Load.
    static constexpr int32_t MaxContinueDelay = 600;

    bool ShowInstruction() override { return m_showInstruction; }
    void setShowInstruction(bool on) override { m_showInstruction = on; }
    QString Instruction() override { return m_instruction; }
    void setInstruction(const QString& text) override { m_instruction = text; }
    bool AutoContinue() override { return m_autoContinue; }
    void setAutoContinue(bool on) override { m_autoContinue = on; }
    int32_t ContinueDelay() override { return m_continueDelay; }
    void setContinueDelay(int32_t seconds) override;

    Ptr<ITestGuideSettings> Clone() override;
    void Load(const Ptr<IXmlElement>& element, const HostObject& context) override;
    Ptr<IXmlElement> Save(const Ptr<IXmlDocument>& document) override;

private:
    // These defaults are also where Load starts, so changing this one changes how an element
    // without ShowInstruction reads.
    bool m_showInstruction = true;
    QString m_instruction;
    bool m_autoContinue = false;
    int32_t m_continueDelay = 0;
};
