/*
 * Small helpers for the plug-in's registry settings, report markup, colours, window order and the
 * walk up the element tree. ReadNomenclature and ReadPolarityDelay both go through readSetting;
 * the other functions stand alone, and none keeps state between calls. How errors are treated
 * differs by function: some pass them to the caller, others skip them or turn them into a default.
 */
#include "MMiscTools.h"

#include "hostapi/Host.h"
#include "hostapi/IReport.h"
#include "hostapi/ITestElement.h"
#include "platform/WinCalls.h"

#include "platform/Registry.h"
#include "platform/Vb.h"
#include <QWidget>

namespace MMiscTools {

namespace {
// The value as the host's registry object gives it; an absent value, or the plug-in's key not
// there at all (a plug-in loaded without registration), reads as empty.
QVariant readSetting(const QString& name)
{
    Ptr<IRegistryKey> key = host::newRegistryKey();
    key->OpenKey(platform::HKEY_LOCAL_MACHINE, QStringLiteral("Software\\Kelvra\\quorin\\ORV480"));
    if (key->IsOpen() == 0) return {};
    QVariant v;
    try {
        v = key->GetValue(name);
    } catch (const com::Error& e) {
        // Only the "no value" error is absorbed, leaving v invalid so that the readers answer 0;
        // anything else is a real failure and goes on to the caller.
        if (e.number() != REG_E_NOVALUE) throw;
    }
    // An error while closing must not cost the value already read.
    com::skip("MMiscTools::readSetting", [&] { key->CloseKey(); });
    return v;
}
} // namespace

int32_t ReadNomenclature()
{
    const QVariant v = readSetting(QStringLiteral("Nomenclature"));
    // Missing and empty are answered here, so the conversion below only sees a value with text;
    // text that is no number still raises there.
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
    // A value with no text form trims to empty, which is what the callers test for.
    return com::valueOr(QString(), [&] { return vb::cStr(value).trimmed(); });
}

QString ReportCellText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        // The backslash is escaped too, or one in a name would join with the mark after it. For
        // example, a|b; becomes a\|b\; here.
        if (c == QLatin1Char('\\') || c == QLatin1Char('{') || c == QLatin1Char('}') || c == QLatin1Char('|') || c == QLatin1Char(';'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

void ConfigReportHeader(const Ptr<IReport>& report, QString& format, QString& header)
{
    // Two separate skips: when the translation fails, header keeps what the caller passed in and
    // format is still set.
    com::skip("MMiscTools::ConfigReportHeader/Translate", [&] {
        header = QStringLiteral("|{\\i\\b ") + report->Translate(host::plugInId(), QStringLiteral("310::Configuration"), {})
            + QStringLiteral("};");
    });
    com::skip("MMiscTools::ConfigReportHeader/PageWidth", [&] {
        // The 1120 is the two outer columns of 560 together, so a body width of 10000 leaves 8880
        // for the middle one.
        format = QStringLiteral("<+560|<") + QString::number(report->PageWidth(REPORT_WIDTH_BODY) - 1120) + QStringLiteral("!|<+560;");
    });
}

int32_t TranslateColor(int32_t color, int32_t)
{
    const QColor c = platform::WinCalls::translateColor(uint32_t(color));
    if (!c.isValid()) return -1;
    return int32_t(platform::WinCalls::toOleColor(c));
}

void SetTopMost(QWidget* form)
{
    com::skip("MMiscTools::SetTopMost", [&] {
        if (form) platform::WinCalls::setTopMost(form, true);
    });
}

bool IsTopMostMode()
{
    return com::valueOr("MMiscTools::IsTopMostMode/newRegistryKey", false, [] {
        Ptr<IRegistryKey> key = host::newRegistryKey();
        key->OpenKey(platform::HKEY_LOCAL_MACHINE, QStringLiteral("Software\\Kelvra\\quorin\\Vendrel\\System"));
        if (key->IsOpen() <= 0) return false;
        const int32_t v = vb::cLng(key->GetValue(QStringLiteral("Test guide settings")));
        com::skip("MMiscTools::IsTopMostMode/CloseKey", [&] { key->CloseKey(); });
        // 5 to 8 give false, as does anything below 4.
        return v == 4 || v >= 9;
    });
}

Ptr<ITestElement> GetTestOwner(const Ptr<ITestElement>& element)
{
    // The element must not be Nothing, since its parent is asked for at once. below trails cur by
    // one step, so at the root it holds the root's child on the path, or Nothing when the walk
    // began at the root.
    Ptr<ITestElement> cur = element;
    Ptr<ITestElement> below;
    for (;;) {
        const Ptr<ITestElement> parent = cur->Parent();
        if (!parent) {
            const int32_t testId = cur->TestID();
            if (testId == 0) return below;
            if (!below) return cur;
            // A root with test ID 1300 is itself the owner; one with 1301 hands ownership to the
            // child below it.
            if (testId % 100 != 0) return below;
            return cur;
        }
        const QString plugIn = parent->PlugInID();
        // A parent with an empty plug-in ID is climbed like one of our own; only a different,
        // non-empty ID ends the walk.
        if (plugIn != host::plugInId() && !plugIn.isEmpty()) return cur;
        below = cur;
        cur = parent;
    }
}

} // namespace MMiscTools
