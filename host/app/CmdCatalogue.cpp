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

#include <QLocale>

namespace {

QString kindOf(const Ptr<ITestElement>& element)
{
    if (element.query<ITestContainer>()) return QStringLiteral("group");
    if (core::isMultiTest(element.query<com::IUnknown>())) return QStringLiteral("multi");
    if (core::isSingleTest(element.query<com::IUnknown>())) return QStringLiteral("single");
    return QStringLiteral("other");
}

QString number(float v) { return QLocale::c().toString(double(v), 'g', 7); }

QString limitText(const Ptr<ILimit>& limit)
{
    QStringList parts;
    if (limit->HasValue(LIMIT_UPPER)) parts << QStringLiteral("<= ") + number(limit->Value(LIMIT_UPPER));
    if (limit->HasValue(LIMIT_LOWER)) parts << QStringLiteral(">= ") + number(limit->Value(LIMIT_LOWER));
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

int printCatalogue(QTextStream& out, QTextStream& err)
{
    int rc = 0;
    try {
        const Ptr<ITestContainer> tests = hostplugins::plugIn(QStringLiteral("ORV480"))->Tests();
        for (const Ptr<ITestElement>& element : tests->NewEnum()) printElement(element, 0, out);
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
    QStringLiteral("Usage: quorin-host catalogue\n\n"
                   "Loads the plug-in as the host does (by its class identifier, then Initialize) and prints\n"
                   "its catalogue tree: per element the test ID, the kind (group, single, multi), the name,\n"
                   "the unit, the analyzer's test code and power configuration, and the limits of its\n"
                   "template per standard (<= upper, >= lower). The catalogue is the registry value\n"
                   "\"Configuration\" of HKEY_LOCAL_MACHINE\\Software\\Kelvra\\quorin\\ORV480, else\n"
                   "QuorinORV480.mpc beside the plug-in library.\n\n"
                   "Exit status 0 with the catalogue printed; 1 when it is missing, unreadable or not valid\n"
                   "(the host's error text and number are printed); 2 for wrong arguments.\n"),
    [](const QStringList& args, QTextStream& out, QTextStream& err) {
        if (!args.isEmpty()) {
            err << "quorin-host: catalogue takes no arguments\n";
            return 2;
        }
        return printCatalogue(out, err);
    },
});

} // namespace
