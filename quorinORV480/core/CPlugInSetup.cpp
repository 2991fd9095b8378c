#include "CPlugInSetup.h"

#include "hostapi/Host.h"
#include "hostapi/IDialog.h"
#include "platform/ClassRegistry.h"
#include "platform/Registry.h"
#include "platform/Vb.h"
#include "quorinORV480/base/FElementSetup.h"
#include "quorinORV480/base/PlugInErrors.h"

#include <QFileInfo>

namespace {
// An address inside this library, to find the library's file.
const char libraryAnchor = 0;

const QString& source()
{
    static const QString s = QStringLiteral("CPlugInSetup");
    return s;
}

constexpr int32_t errKeyNotOpen = plugerr::KeyNotOpen;

// Runs a statement; a value the registry object cannot read or write is skipped.
template <class F> void unlessNoValue(F&& statement)
{
    try {
        statement();
    } catch (const com::Error& e) {
        if (e.number() != REG_E_NOVALUE) throw;
    }
}

// Registry failures of the host's registry object go back through RaiseHostError, everything else
// through RaiseErrObject.
template <class F> void settingsCall(F&& body)
{
    host::hostCall(
        source(), [](int32_t n) { return n == REG_E_NOTOPEN || n == REG_E_FAILED; }, std::forward<F>(body));
}

// An empty value reads as 0; anything else as a 32-bit number.
int32_t registryNumber(const QVariant& v)
{
    if (!v.isValid() || v.toString().isEmpty()) return 0;
    return vb::cLng(v);
}
} // namespace

const QString& CPlugInSetup::PlugInKey()
{
    static const QString k = QStringLiteral("Software\\Kelvra\\quorin\\ORV480");
    return k;
}

const QString& CPlugInSetup::CatalogueFileName()
{
    static const QString n = QStringLiteral("QuorinORV480.mpc");
    return n;
}

QString CPlugInSetup::LibraryFolder()
{
    const QString folder = QFileInfo(com::server::libraryPathOf(&libraryAnchor)).absolutePath();
    return host::utility()->PathWithSeparator(folder);
}

Ptr<IRegistryKey> CPlugInSetup::openKey(int32_t root, const QString& key)
{
    Ptr<IRegistryKey> reg = host::newRegistryKey();
    if (root != 0) reg->OpenKey(root, key);
    else reg->OpenKey(platform::HKEY_LOCAL_MACHINE, PlugInKey());
    if (reg->IsOpen() == 0) host::raiseHostError(errKeyNotOpen, source(), 3);
    return reg;
}

void CPlugInSetup::RegLoad(int32_t root, const QString& key)
{
    settingsCall([&] {
        // The plug-in's own key is made by registration; a plug-in loaded without it (a fresh
        // registry) reads as if every value were missing and keeps its defaults. A key the caller
        // names must exist.
        if (root == 0) {
            const Ptr<IRegistryKey> probe = host::newRegistryKey();
            probe->OpenKey(platform::HKEY_LOCAL_MACHINE, PlugInKey());
            if (probe->IsOpen() == 0) {
                if (m_templatePath.isEmpty()) m_templatePath = LibraryFolder() + CatalogueFileName();
                return;
            }
            com::skip("CPlugInSetup::RegLoad/CloseKey.probe", [&] { probe->CloseKey(); });
        }
        const Ptr<IRegistryKey> reg = openKey(root, key);
        unlessNoValue([&] { m_templatePath = vb::cStr(reg->GetValue(QStringLiteral("Configuration"))); });
        if (m_templatePath.isEmpty()) m_templatePath = LibraryFolder() + CatalogueFileName();
        unlessNoValue([&] { m_nomenclature = registryNumber(reg->GetValue(QStringLiteral("Nomenclature"))); });
        unlessNoValue([&] { m_polarityDelay = registryNumber(reg->GetValue(QStringLiteral("PolarityDelay"))); });
        com::skip("CPlugInSetup::RegLoad/CloseKey.reg", [&] { reg->CloseKey(); });
    });
}

void CPlugInSetup::RegSave(int32_t root, const QString& key)
{
    settingsCall([&] {
        const Ptr<IRegistryKey> reg = openKey(root, key);
        unlessNoValue([&] { reg->SetValue(QStringLiteral("Nomenclature"), m_nomenclature); });
        unlessNoValue([&] { reg->SetValue(QStringLiteral("PolarityDelay"), m_polarityDelay); });
        com::skip("CPlugInSetup::RegSave", [&] { reg->CloseKey(); });
    });
}

Ptr<IDialog> CPlugInSetup::CreateDialog()
{
    // The preferences page in the generic dialog host, editing this object.
    Ptr<IDialog> dialog;
    com::skip("CPlugInSetup::CreateDialog",
        [&] { dialog = FElementSetup::create(QStringLiteral("QuorinORV480.XPlugInPreferences"), com::toVariant(self<ISetup>())); });
    return dialog;
}
