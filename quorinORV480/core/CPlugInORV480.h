#pragma once

// The plug-in object the host creates: identity, icons, settings, the catalogue of template test
// elements, creation of test elements by test ID, and the device data kept with the device.

#include "CPlugInSetup.h"
#include "hostapi/IPlugIn.h"
#include "hostapi/IPlugInElements.h"
#include "quorinORV480/base/ClassInterface.h"
#include "quorinORV480/config/CModuleSetup.h"
#include "quorinORV480/config/IPlugInSettings.h"

class IXmlElement;

// The plug-in's default interface: one property, read by groups while they are cloned.
class QUORIN_INTERFACE_VISIBILITY _CPlugInORV480 : public com::IUnknown {
public:
    COM_INTERFACE_ID("{B3A34A3B-0966-4014-B669-910E38162F47}")
    // True only while CreateTest clones a template.
    virtual bool UpdateNomenClature() = 0;
    virtual void setUpdateNomenClature(bool value) = 0;

protected:
    ~_CPlugInORV480() = default;
};

inline constexpr com::Guid CLSID_CPlugInORV480 = com::guid("{80D5B87A-00EB-49B6-B591-F3EBBE3E7D03}");

class CPlugInORV480 : public com::Object<_CPlugInORV480, IPlugIn, IPlugInSettings, IPlugInElements> {
    QUORIN_CLASS_INTERFACE("{0B5E3D7A-6C21-4F8E-9D4B-2A7C1E5F3B90}")
public:
    static const QString& ProgID();
    // The source text of the plug-in object's errors.
    static const QString& ErrorSource();

    CPlugInORV480();
    ~CPlugInORV480() override;

    bool UpdateNomenClature() override { return m_updateNomenClature; }
    void setUpdateNomenClature(bool value) override { m_updateNomenClature = value; }

    // The settings object (Nothing before Initialize).
    Ptr<CPlugInSetup> PlugInSetup() const { return m_setup; }
    // A copy of the template element's standard with that source and name (without its "::BF"
    // limits under AAMI terms), or Nothing.
    Ptr<IStandard> GetTemplateStandard(int32_t testId, const QString& source, const QString& name) override;

    // The device data made by the last CreateDUTData.
    Ptr<CModuleSetup> DUTModuleSetup() override { return m_dut; }
    void setDUTModuleSetup(const Ptr<CModuleSetup>& setup) { m_dut = setup; }

    // The bitmap of the icon rule: size 0 16x16, 1 32x16, 2 32x32; a null icon when there is none.
    static QIcon IconFor(int32_t testId, int32_t size);
    // "major.minor.revision".
    static QString VersionText(int major, int minor, int revision);

    // IPlugIn
    QString ID() override;
    QIcon Icon(int32_t testId, int32_t size) override { return IconFor(testId, size); }
    QString Name() override;
    int32_t Flags() override { return 1; }
    Ptr<ISetup> Setup() override;
    HostObject ControlPanel() override { return {}; }
    Ptr<ITestContainer> Tests() override;
    QString Version() override;
    HostObject PlugInMenu() override { return {}; }
    // Loads the settings and the catalogue; on success the object becomes the library's plug-in
    // object. A catalogue that is missing (0x8004A22A), unreadable (0x8004A28F) or not valid
    // (0x8004A22C) reaches the host's error service and leaves nothing half-loaded.
    void Initialize() override;
    Ptr<ITestElement> CreateTest(int32_t testId) override;
    HostObject CreateDUTData() override;

    // IPlugInElements
    ElementKind KindOf(const Ptr<ITestElement>& element) override;
    QString UnitOf(const Ptr<ITestElement>& element) override;
    std::optional<ElementInstrumentTest> InstrumentTestOf(const Ptr<ITestElement>& element) override;
    Ptr<IConfigData> OwnModuleSetupOf(const Ptr<ITestElement>& element) override;
    void CheckModules(const HostObject& data) override;
    Ptr<ITestElement> TestWithoutAppliedParts(const Ptr<ITestElement>& element) override;

    // The settings' nomenclature (0 IEC terms, 1 AAMI terms) and polarity switching delay
    // (seconds); 0 before Initialize.
    int32_t Nomenclature() override;
    int32_t PolarityDelay() override;

private:
    Ptr<ITestContainer> LoadTemplate(const Ptr<CPlugInSetup>& setup);
    Ptr<ITestElement> CreateTestElement(const Ptr<IXmlElement>& element);
    void ApplyElementData(const Ptr<ITestElement>& target, const Ptr<IXmlElement>& element);
    QString GetElementText(const Ptr<IXmlElement>& element);
    bool NeedsDUTModules(const Ptr<ITestContainer>& container);
    // Whether the element is one of ours that keeps an empty module setup in its group options.
    static bool wantsDUTModules(const Ptr<ITestElement>& element);

    Ptr<ITestContainer> m_tests;
    Ptr<CPlugInSetup> m_setup;
    bool m_initialized = false;
    bool m_updateNomenClature = false;
    Ptr<CModuleSetup> m_dut;
};
