// catalogue: the plug-in's test catalogue as the host loads it.
#include "HostCommand.h"
#include "HostPlugIns.h"

#include "hostapi/IElementInfo.h"
#include "hostapi/ILimit.h"
#include "hostapi/ILimitData.h"
#include "hostapi/ILimitList.h"
#include "hostapi/IPlugInElements.h"
#include "hostapi/IStandard.h"
#include "hostapi/IStandards.h"
#include "hostapi/ITestContainer.h"
#include "hostapi/ITestElement.h"

#include <QDir>
#include <QIcon>
#include <QLocale>
#include <QPixmap>
#include <QSet>

namespace {

// Names the element's kind for the listing. A null elements pointer is allowed: containers are
// still recognised, and everything else becomes "other".
QString kindOf(const Ptr<IPlugInElements>& elements, const Ptr<ITestElement>& element)
{
    // Asked before the plug-in, so a group is named as such even when the plug-in doesn't offer
    // IPlugInElements.
    if (element.query<ITestContainer>()) return QStringLiteral("group");
    // There is no default label, so a compiler can warn when a new kind is added to the
    // enumeration but not handled here; a value outside the listed ones ends at the final return.
    switch (elements ? elements->KindOf(element) : ELEMENT_OTHER) {
    case ELEMENT_MULTI: return QStringLiteral("multi");
    case ELEMENT_SINGLE: return QStringLiteral("single");
    case ELEMENT_GROUP: // a group is a container: answered above
    case ELEMENT_OTHER: break;
    }
    return QStringLiteral("other");
}

// The C locale keeps the decimal point whatever the user's language settings. Seven significant
// digits hide the noise of widening a float to double: 0.1f widens to 0.10000000149, and prints as
// 0.1.
QString limitNumber(float v) { return QLocale::c().toString(double(v), 'g', 7); }

// Joins the key with whichever bounds are set, the upper one first: a key K with upper 0.5 and
// lower 0.1 gives "K <= 0.5 >= 0.1", and with neither bound "K (no value)". HasValue is asked
// before Value so that an unset bound is not shown as a number.
QString limitText(const Ptr<ILimit>& limit)
{
    QStringList parts;
    if (limit->HasValue(LIMIT_UPPER)) parts << QStringLiteral("<= ") + limitNumber(limit->Value(LIMIT_UPPER));
    if (limit->HasValue(LIMIT_LOWER)) parts << QStringLiteral(">= ") + limitNumber(limit->Value(LIMIT_LOWER));
    if (parts.isEmpty()) parts << QStringLiteral("(no value)");
    return limit->Key() + QLatin1Char(' ') + parts.join(QLatin1Char(' '));
}

// Prints one element, then its limits, then its children by calling itself one level deeper, so a
// parent's lines always come before those of its children. With a null elements pointer the unit
// and instrument codes are left out.
void printElement(const Ptr<IPlugInElements>& elements, const Ptr<ITestElement>& element, int depth, QTextStream& out)
{
    const QString indent(depth * 2, QLatin1Char(' '));
    QString line = indent + QString::number(element->TestID()) + QLatin1Char(' ') + kindOf(elements, element) + QStringLiteral("  ")
        + element->Info()->Name();
    if (elements) {
        const QString unit = elements->UnitOf(element);
        if (!unit.isEmpty()) line += QStringLiteral("  [") + unit + QLatin1Char(']');
        // The optional is empty for an element without an instrument test, and its line then ends
        // after the name or unit.
        if (const std::optional<ElementInstrumentTest> test = elements->InstrumentTestOf(element))
            line += QStringLiteral("  code %1 power %2").arg(test->testCode).arg(test->powerConfig);
    }
    out << line << "\n";
    // Either pointer may be null, in which case no limit lines are printed. Otherwise each
    // standard gets one line, set four spaces further in than its element, with its limits
    // separated by semicolons.
    if (const Ptr<ILimitData> limits = element->Limits())
        if (const Ptr<IStandards> standards = limits->Standards())
            for (const Ptr<IStandard>& standard : standards->NewEnum()) {
                QStringList items;
                for (const Ptr<ILimit>& limit : standard->Limits()->NewEnum()) items << limitText(limit);
                out << indent << "    " << standard->Name() << " (" << standard->Source() << "): " << items.join(QStringLiteral("; "))
                    << "\n";
            }
    if (const Ptr<ITestContainer> group = element.query<ITestContainer>())
        for (const Ptr<ITestElement>& child : group->NewEnum()) printElement(elements, child, depth + 1, out);
}

// Writes the plug-in's icon and each element's icons (16x16 and 32x16) as PNG files into dir.
bool saveIcons(const Ptr<IPlugIn>& plugIn, const Ptr<ITestElement>& element, const QDir& dir, QSet<int32_t>& done, QTextStream& out)
{
    bool ok = true;
    // A null element stands for the plug-in itself, whose icons are asked for and filed under test
    // ID 0.
    const int32_t testId = element ? element->TestID() : 0;
    // File names are built from the test ID, so a test that occurs several times in the tree is
    // written just once. The check covers only the element's own icons; its children are visited
    // in any case.
    if (!done.contains(testId)) {
        done.insert(testId);
        // Each pair holds the size index passed to Icon and the pixel size wanted for it. Elements
        // use indexes 0 and 1; the plug-in uses 0 and 2, the latter for 32x32.
        const QList<std::pair<int32_t, QSize>> sizes = element ? QList<std::pair<int32_t, QSize>> {{0, {16, 16}}, {1, {32, 16}}}
                                                               : QList<std::pair<int32_t, QSize>> {{0, {16, 16}}, {2, {32, 32}}};
        for (const auto& [size, pixels] : sizes) {
            const QIcon icon = plugIn->Icon(testId, size);
            // Test 7 at index 1 gives "7-32x16.png". The name carries the requested size.
            const QString file = dir.filePath(QStringLiteral("%1-%2x%3.png").arg(testId).arg(pixels.width()).arg(pixels.height()));
            // A missing or unwritable icon marks the whole call as failed, but the remaining sizes
            // and elements are still tried.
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
    // The smart pointers to the plug-in and its tests live inside this block, so they are gone
    // before the plug-ins are released below. Moving them out would keep references past that
    // release.
    try {
        const Ptr<IPlugIn> plugIn = hostplugins::plugIn(QStringLiteral("ORV480"));
        const Ptr<ITestContainer> tests = plugIn->Tests();
        const Ptr<IPlugInElements> elements = plugIn.query<IPlugInElements>();
        for (const Ptr<ITestElement>& element : tests->NewEnum()) printElement(elements, element, 0, out);
        if (!iconDir.isEmpty()) {
            QDir dir(iconDir);
            QSet<int32_t> done;
            // Here the short circuit is wanted: without the directory the plug-in's own icons
            // aren't tried. An existing directory counts as success for mkpath.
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
    // Reached after a caught com::Error as well as after success.
    hostplugins::release();
    return rc;
}

} // namespace

// Returns 2 for a usage error, 1 when loading or an icon failed, and 0 otherwise. An empty
// directory name means that only the listing is printed.
int commands::catalogue(const CommandLine& line, QTextStream& out, QTextStream& err)
{
    if (line.count(QStringLiteral("icons")) > 1) {
        err << "quorin-host: catalogue takes only --icons DIR\n";
        return 2;
    }
    return printCatalogue(line.value(QStringLiteral("icons")), out, err);
}
