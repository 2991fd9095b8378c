/*
 * Gathers into one set the names of standards that hold a limit figure, walking from test elements
 * through their children to the limits of each. Tests and catalogues add to the same set and
 * nothing is taken out again, so both have to be added before names or refusal is asked.
 */
#include "KnownStandards.h"

#include "hostapi/ILimit.h"
#include "hostapi/ILimitData.h"
#include "hostapi/ILimitList.h"
#include "hostapi/IPlugIn.h"
#include "hostapi/IStandard.h"
#include "hostapi/IStandards.h"
#include "hostapi/ITestContainer.h"
#include "hostapi/ITestElement.h"

#include <algorithm>

KnownStandards::KnownStandards(QString source) : m_source(std::move(source)) { }

void KnownStandards::addLimits(const Ptr<ILimitData>& limits)
{
    const Ptr<IStandards> standards = limits ? limits->Standards() : Ptr<IStandards>();
    if (!standards) return;
    for (const Ptr<IStandard>& standard : standards->NewEnum()) {
        // A name already in the set is passed over before its limits are read, since one figure in
        // one test is enough to make the standard known.
        if (!standard || standard->Source() != m_source || m_names.contains(standard->Name())) continue;
        const Ptr<ILimitList> list = standard->Limits();
        if (!list) continue;
        const QList<Ptr<ILimit>> all = list->NewEnum();
        if (std::any_of(all.begin(), all.end(), [](const Ptr<ILimit>& l) { return l && (l->HasValue(0) || l->HasValue(1)); }))
            m_names.insert(standard->Name());
    }
}

void KnownStandards::addTests(const Ptr<ITestElement>& element)
{
    if (!element) return;
    com::skip("KnownStandards::addTests", [&] { addLimits(element->Limits()); });
    // An element that is also a container has had its own limits read above; its children follow,
    // to any depth.
    if (const Ptr<ITestContainer> container = element.query<ITestContainer>())
        for (const Ptr<ITestElement>& child : container->NewEnum()) addTests(child);
}

void KnownStandards::addCatalogue(const Ptr<IPlugIn>& plugIn)
{
    const Ptr<ITestContainer> tests = plugIn ? plugIn->Tests() : Ptr<ITestContainer>();
    if (!tests) return;
    for (const Ptr<ITestElement>& element : tests->NewEnum()) addTests(element);
}

QStringList KnownStandards::names() const
{
    QStringList list(m_names.cbegin(), m_names.cend());
    list.sort();
    return list;
}

QString KnownStandards::refusal(const QStringList& names, const QString& where) const
{
    for (const QString& name : names) {
        if (contains(name)) continue;
        const QStringList known = this->names();
        // With A and B known, the names A, C, D pass A and stop at C, and the message ends with
        // "A", "B"; D is not mentioned.
        return QStringLiteral("no test of %1 has limits of the standard \"%2\", so it would judge nothing. Known standards: %3")
            .arg(where, name,
                known.isEmpty() ? QStringLiteral("none") : QLatin1Char('"') + known.join(QStringLiteral("\", \"")) + QLatin1Char('"'));
    }
    return {};
}
