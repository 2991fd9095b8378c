#pragma once

#include "CCfgECGOptions.h"
#include "hostapi/IConfigData.h"

#include "hostapi/ITestGuideSettings.h"

// The configuration of the ECG test (2100): its ECG options and the host's test-guide settings.
//
// Stored form: <PlugInData PlugIn="ORV480"> holding ECGOptions, then the settings object's own
// element TestGuideSettings.
class CConfigECG : public com::Object<IConfigData> {
    QUORIN_CLASS_INTERFACE("{D8313376-571B-4131-9EAB-3ACB6A7916B4}")
public:
    // Creates the host's test-guide settings object; a failure to create it passes to the caller.
    CConfigECG();
    ~CConfigECG() override;

    Ptr<ITestElement> Owner() { return m_owner; }
    void setOwner(const Ptr<ITestElement>& ite) { m_owner = ite; }
    Ptr<ITestGuideSettings> TestGuideConfig() { return m_testGuide; }
    Ptr<CCfgECGOptions> Options() { return m_options; }
    // Replaces the options and the settings object by clones of the source's; the owner stays.
    void CopyFrom(const Ptr<CConfigECG>& source);

    // IConfigData
    bool HasDialog() override { return true; }
    Ptr<IConfigData> Clone() override;
    // The ECG settings dialog bound to this configuration; on a failure the error goes to the
    // host's error service and there is no dialog.
    Ptr<IDialog> CreateDialog() override;
    void Load(const Ptr<IXmlElement>& element, const HostObject& iprLog) override;
    Ptr<IXmlElement> Save(const Ptr<IXmlDocument>& document) override;
    // Prints nothing.
    void PrintReport(const Ptr<IReport>& report, const HostObject& option) override;

private:
    Ptr<ITestElement> m_owner;
    Ptr<ITestGuideSettings> m_testGuide;
    Ptr<CCfgECGOptions> m_options;
};
