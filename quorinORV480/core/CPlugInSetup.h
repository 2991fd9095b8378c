#pragma once

// The plug-in's settings: the catalogue file, the nomenclature of applied-part classes and the
// polarity switching delay, kept in the registry under the plug-in's key.

#include "hostapi/ISetup.h"
#include "quorinORV480/base/ClassInterface.h"

class IRegistryKey;

class CPlugInSetup : public com::Object<ISetup> {
    QUORIN_CLASS_INTERFACE("{A269288A-3FA9-4487-94D3-19AA4D18A31B}")
public:
    // The plug-in's own key below HKEY_LOCAL_MACHINE.
    static const QString& PlugInKey();
    // The catalogue's file name, looked for in the plug-in library's folder by default.
    static const QString& CatalogueFileName();
    // The plug-in library's folder, with a trailing separator.
    static QString LibraryFolder();

    QString TemplatePath() const { return m_templatePath; }
    void setTemplatePath(const QString& path) { m_templatePath = path; }
    // 0 IEC terms (B, BF, CF), 1 AAMI terms (NI, I).
    int32_t Nomenclature() const { return m_nomenclature; }
    void setNomenclature(int32_t value) { m_nomenclature = value; }
    // Seconds.
    int32_t PolarityDelay() const { return m_polarityDelay; }
    void setPolarityDelay(int32_t value) { m_polarityDelay = value; }

    // Root 0 reads the plug-in's key whatever the key text; another root opens exactly that key.
    // A missing value leaves its setting as it was (the catalogue path then falls back to the
    // library's folder); registry failures reach the host's error service.
    void RegLoad(int32_t root, const QString& key);
    // Writes the nomenclature and the delay; the catalogue path is installation data and never
    // written.
    void RegSave(int32_t root, const QString& key);

    // ISetup
    bool HasDialog() override { return true; }
    QVariant Settings() override { return {}; }
    void setSettings(const QVariant&) override { }
    // The preferences page editing this object; Nothing when the page cannot be made.
    Ptr<IDialog> CreateDialog() override;
    void RegLoad() override { RegLoad(0, {}); }
    void RegSave() override { RegSave(0, {}); }

private:
    Ptr<IRegistryKey> openKey(int32_t root, const QString& key);

    QString m_templatePath;
    int32_t m_nomenclature = 0;
    int32_t m_polarityDelay = 0;
};
