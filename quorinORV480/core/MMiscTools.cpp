/*
 * Small helpers that answer missing or unusable input with a plain default: 0 for absent registry
 * settings, an empty text for values that cannot be converted, and untouched arguments for report
 * strings that cannot be built.
 */
#include "MMiscTools.h"

#include "hostapi/Host.h"
#include "hostapi/IReport.h"
#include "platform/Registry.h"
#include "platform/Vb.h"

namespace MMiscTools {

namespace {
// The value as the host's registry object gives it; an absent value reads as empty.
QVariant readSetting(const QString& name)
{
    Ptr<IRegistryKey> key = host::newRegistryKey();
    key->OpenKey(platform::HKEY_LOCAL_MACHINE, QStringLiteral("Software\\Kelvra\\quorin\\ORV480"));
    QVariant v;
    try {
        v = key->GetValue(name);
    } catch (const com::Error& e) {
        // Only the missing value is absorbed; v then stays invalid, which both readers turn into
        // 0.
        if (e.number() != REG_E_NOVALUE) throw;
    }
    com::skip([&] { key->CloseKey(); });
    return v;
}
} // namespace

int32_t ReadNomenclature()
{
    const QVariant v = readSetting(QStringLiteral("Nomenclature"));
    // Checked before the conversion, since an empty text is no number under VB rules.
    if (!v.isValid() || v.toString().isEmpty()) return 0;
    return vb::cLng(v);
}

int16_t ReadPolarityDelay()
{
    const QVariant v = readSetting(QStringLiteral("PolarityDelay"));
    if (!v.isValid() || v.toString().isEmpty()) return 0;
    return vb::cInt(v);
}

QString TrimStr(const QVariant& value)
{
    return com::valueOr(QString(), [&] { return vb::cStr(value).trimmed(); });
}

void ConfigReportHeader(const Ptr<IReport>& report, QString& format, QString& header)
{
    com::skip([&] {
        header = QStringLiteral("|{\\i\\b ") + report->Translate(host::plugInId(), QStringLiteral("310::Configuration"), {})
                 + QStringLiteral("};");
    });
    com::skip([&] {
        // The outer columns take 560 each, so a page width of 10000 leaves 8880 for the middle
        // one.
        format = QStringLiteral("<+560|<") + QString::number(report->PageWidth(10) - 1120) + QStringLiteral("!|<+560;");
    });
}

} // namespace MMiscTools
