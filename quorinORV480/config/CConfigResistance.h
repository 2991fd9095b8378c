#pragma once

#include "CCfgButtonOptions.h"
#include "CCfgResistOptions.h"
#include "hostapi/IConfigData.h"

// The configuration of the resistance tests 400, 700 and 800.
//
// Stored form: <PlugInData PlugIn="ORV480"> holding EnableBtn and ResOptions.
class CConfigResistance : public com::Object<IConfigData> {
    QUORIN_CLASS_INTERFACE("{B1A80166-9069-4AAD-A14F-3A4B5F34BF90}")
public:
    CConfigResistance();

    Ptr<CCfgButtonOptions> Buttons() { return m_buttons; }
    Ptr<ITestElement> Owner() { return m_owner; }
    void setOwner(const Ptr<ITestElement>& ite) { m_owner = ite; }
    Ptr<CCfgResistOptions> Test() { return m_test; }
    // Replaces both option sets by clones of the source's; the owner stays.
    void CopyFrom(const Ptr<CConfigResistance>& source);

    // IConfigData
    bool HasDialog() override { return true; }
    Ptr<IConfigData> Clone() override;
    // The resistance settings dialog bound to this configuration; Nothing when it cannot be made.
    Ptr<IDialog> CreateDialog() override;
    void Load(const Ptr<IXmlElement>& element, const HostObject& iprLog) override;
    Ptr<IXmlElement> Save(const Ptr<IXmlDocument>& document) override;
    // For test 400 one row with the test current; nothing for 700 and 800.
    void PrintReport(const Ptr<IReport>& report, const HostObject& option) override;

private:
    Ptr<CCfgButtonOptions> m_buttons;
    Ptr<ITestElement> m_owner;
    Ptr<CCfgResistOptions> m_test;
};
