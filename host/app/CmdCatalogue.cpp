// catalogue: the plug-in's test catalogue as the host loads it.
#include "HostCommand.h"
#include "HostPlugIns.h"

#include "hostapi/IElementInfo.h"
#include "hostapi/ILimit.h"
#include "hostapi/ILimitData.h"
#include "hostapi/ILimitList.h"
#include "hostapi/IStandard.h"
#include "hostapi/IStandards.h"
#include "hostapi/ITestContainer.h"
#include "hostapi/ITestElement.h"
#include "quorinORV480/core/IAutoTest.h"
#include "quorinORV480vti/_COrvSafetyTest.h"

#include <QDir>
#include <QIcon>
#include <QLocale>
#include <QPixmap>
#include <QSet>

namespace {

QString kindOf(const Ptr<ITestElement>& element)
{
    if (element.query<ITestContainer>()) return QStringLiteral("group");
    if (core::isMultiTest(element.query<com::IUnknown>())) return QStringLiteral("multi");
    if (core::isSingleTest(element.query<com::IUnknown>())) return QStringLiteral("single");
    return QStringLiteral("other");
}

QString limitNumber(float v) { return QLocale::c().toString(double(v), 'g', 7); }

QString limitText(const Ptr<ILimit>& limit)
{
    QStringList parts;
    if (limit->HasValue(LIMIT_UPPER)) parts << QStringLiteral("<= ") + limitNumber(limit->Value(LIMIT_UPPER));
    if (limit->HasValue(LIMIT_LOWER)) parts << QStringLiteral(">= ") + limitNumber(limit->Value(LIMIT_LOWER));
    if (parts.isEmpty()) parts << QStringLiteral("(no value)");
    return limit->Key() + QLatin1Char(' ') + parts.join(QLatin1Char(' '));
}

void printElement(const Ptr<ITestElement>& element, int depth, QTextStream& out)
{
    const QString indent(depth * 2, QLatin1Char(' '));
    QString line = indent + QString::number(element->TestID()) + QLatin1Char(' ') + kindOf(element) + QStringLiteral("  ") +
                   element->Info()->Name();
    if (const Ptr<IAutoTest> test = element.query<IAutoTest>()) {
        const QString unit = test->Unit().trimmed();
        if (!unit.isEmpty()) line += QStringLiteral("  [") + unit + QLatin1Char(']');
        if (const Ptr<_COrvSafetyTest> safety = test->SafetyTest())
            line += QStringLiteral("  code %1 power %2").arg(int(safety->TestCode())).arg(int(safety->PowerConfig()));
    }
    out << line << "\n";
    if (const Ptr<ILimitData> limits = element->Limits())
        if (const Ptr<IStandards> standards = limits->Standards())
            for (const Ptr<IStandard>& standard : standards->NewEnum()) {
                QStringList items;
                for (const Ptr<ILimit>& limit : standard->Limits()->NewEnum()) items << limitText(limit);
                out << indent << "    " << standard->Name() << " (" << standard->Source() << "): " << items.join(QStringLiteral("; "))
                    << "\n";
            }
    if (const Ptr<ITestContainer> group = element.query<ITestContainer>())
        for (const Ptr<ITestElement>& child : group->NewEnum()) printElement(child, depth + 1, out);
}

// Writes the plug-in's icon and each element's icons (16x16 and 32x16) as PNG files into dir.
bool saveIcons(const Ptr<IPlugIn>& plugIn, const Ptr<ITestElement>& element, const QDir& dir, QSet<int32_t>& done, QTextStream& out)
{
    bool ok = true;
    const int32_t testId = element ? element->TestID() : 0;
    if (!done.contains(testId)) {
        done.insert(testId);
        const QList<std::pair<int32_t, QSize>> sizes = element ? QList<std::pair<int32_t, QSize>>{{0, {16, 16}}, {1, {32, 16}}}
                                                               : QList<std::pair<int32_t, QSize>>{{0, {16, 16}}, {2, {32, 32}}};
        for (const auto& [size, pixels] : sizes) {
            const QIcon icon = plugIn->Icon(testId, size);
            const QString file = dir.filePath(QStringLiteral("%1-%2x%3.png").arg(testId).arg(pixels.width()).arg(pixels.height()));
            if (icon.isNull() || !icon.pixmap(pixels).save(file)) {
                ok = false;
                continue;
            }
            out << "icon " << file << "\n";
        }
    }
    if (const Ptr<ITestContainer> group = element ? element.query<ITestContainer>() : Ptr<ITestContainer>())
        for (const Ptr<ITestElement>& child : group->NewEnum()) ok = saveIcons(plugIn, child, dir, done, out) && ok;
    return ok;
}

int printCatalogue(const QString& iconDir, QTextStream& out, QTextStream& err)
{
    int rc = 0;
    try {
        const Ptr<IPlugIn> plugIn = hostplugins::plugIn(QStringLiteral("ORV480"));
        const Ptr<ITestContainer> tests = plugIn->Tests();
        for (const Ptr<ITestElement>& element : tests->NewEnum()) printElement(element, 0, out);
        if (!iconDir.isEmpty()) {
            QDir dir(iconDir);
            QSet<int32_t> done;
            bool ok = dir.mkpath(QStringLiteral(".")) && saveIcons(plugIn, nullptr, dir, done, out);
            for (const Ptr<ITestElement>& element : tests->NewEnum()) ok = saveIcons(plugIn, element, dir, done, out) && ok;
            if (!ok) {
                err << "quorin-host: not every icon could be written to " << iconDir << "\n";
                rc = 1;
            }
        }
    } catch (const com::Error& e) {
        err << "quorin-host: " << e.description() << " (" << e.numberText() << ")\n";
        rc = 1;
    }
    hostplugins::release();
    return rc;
}

const HostCommandRegistrar catalogueCmd({
    QStringLiteral("catalogue"),
    QStringLiteral("load the ORV480 plug-in and print its test catalogue"),
    QStringLiteral("Usage: quorin-host catalogue [--icons DIR]\n\n"
                   "Loads the plug-in as the host does (by its class identifier, then Initialize) and prints\n"
                   "its catalogue tree: per element the test ID, the kind (group, single, multi), the name,\n"
                   "the unit, the analyzer's test code and power configuration, and the limits of its\n"
                   "template per standard (<= upper, >= lower). The catalogue is the registry value\n"
                   "\"Configuration\" of HKEY_LOCAL_MACHINE\\Software\\Kelvra\\quorin\\ORV480, else\n"
                   "QuorinORV480.mpc beside the plug-in library. --icons DIR also writes the icons the\n"
                   "plug-in gives the host as PNG files: ID-WxH.png, ID 0 for the plug-in itself.\n\n"
                   "Exit status 0 with the catalogue printed; 1 when it is missing, unreadable or not valid\n"
                   "(the host's error text and number are printed); 2 for wrong arguments.\n"),
    [](const QStringList& args, QTextStream& out, QTextStream& err) {
        QString iconDir;
        if (args.size() == 2 && args[0] == QLatin1String("--icons"))
            iconDir = args[1];
        else if (!args.isEmpty()) {
            err << "quorin-host: catalogue takes only --icons DIR\n";
            return 2;
        }
        return printCatalogue(iconDir, out, err);
    },
});

} // namespace
