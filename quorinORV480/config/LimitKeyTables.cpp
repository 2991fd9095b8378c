/*
 * Turns a measurement type into limit keys and limit keys into editor captions, using only its
 * arguments and constant tables. A caller picks either one single-value key or a pair of suffixes,
 * which classKeys expands into one key per class. The resulting strings must match the caption
 * table exactly, so a changed spelling has to be changed in both places.
 */
#include "LimitKeyTables.h"

#include "quorinORV480/base/TestIdRanges.h"

#include <array>

namespace limitkeys {

bool endsIn00(int32_t testId) { return testId % 100 == 0; }

std::optional<QString> singleValueKey(MeasTypeOption measType)
{
    // A test without options counts as type 0, so it still gets "::ST". An options value outside 0
    // to 2 gives no key at all.
    switch (measType.value_or(0)) {
    case 0: return QStringLiteral("::ST");
    case 1: return QStringLiteral("::ST_AC");
    case 2: return QStringLiteral("::ST_DC");
    default: return std::nullopt;
    }
}

std::optional<ModuleSuffixes> moduleSuffixes(MeasTypeOption measType)
{
    switch (measType.value_or(0)) {
    case 0: return ModuleSuffixes {QString(), QStringLiteral("_TOT")};
    case 1: return ModuleSuffixes {QStringLiteral("_AC"), QStringLiteral("_ACTOT")};
    case 2: return ModuleSuffixes {QStringLiteral("_DC"), QStringLiteral("_DCTOT")};
    default: return std::nullopt;
    }
}

bool singleKeyOnModulePath(int32_t testId, const ModuleSuffixes& suffixes)
{
    // An empty base suffix occurs only for type 0, so it stands for AC+DC here. The same test
    // measured as AC has base "_AC" and gets class keys instead.
    return suffixes.base.isEmpty() && testid::isModuleInsulationTest(testId);
}

QStringList classKeys(const QString& suffix, bool withBF)
{
    QStringList keys {QStringLiteral("::B") + suffix};
    if (withBF) keys << QStringLiteral("::BF") + suffix;
    keys << QStringLiteral("::CF") + suffix;
    return keys;
}

namespace {
struct CaptionRow {
    const char* key;
    const char* iec;
    const char* aami; // nullptr: no row under AAMI terms
};

// The 21 rows are 3 single-value keys plus 3 classes times 6 suffixes. An extra row does not
// compile until the array size is raised.
constexpr std::array<CaptionRow, 21> kCaptions {{
    {"::ST", "20800::Single test", "20800::Single test"},
    {"::ST_AC", "20818::Single test AC", "20818::Single test AC"},
    {"::ST_DC", "20819::Single test DC", "20819::Single test DC"},
    {"::B", "20801::Body", "20804::Non-Isolated"},
    {"::BF", "20802::Body Float", nullptr},
    {"::CF", "20803::Cardiac Float", "20805::Isolated"},
    {"::B_AC", "20828::Body (AC)", "20831::Non-Isolated (AC)"},
    {"::BF_AC", "20829::Body Float (AC)", nullptr},
    {"::CF_AC", "20830::Cardiac Float (AC)", "20832::Isolated (AC)"},
    {"::B_DC", "20809::Body (DC)", "20820::Non-Isolated (DC)"},
    {"::BF_DC", "20810::Body Float (DC)", nullptr},
    {"::CF_DC", "20811::Cardiac Float (DC)", "20821::Isolated (DC)"},
    {"::B_TOT", "20812::Total Body", "20822::Total Non-Isolated"},
    {"::BF_TOT", "20813::Total Body Float", nullptr},
    {"::CF_TOT", "20814::Total Cardiac Float", "20823::Total Isolated"},
    {"::B_ACTOT", "20833::Total Body (AC)", "20826::Total Non-Isolated (AC)"},
    {"::BF_ACTOT", "20834::Total Body Float (AC)", nullptr},
    {"::CF_ACTOT", "20835::Total Cardiac Float (AC)", "20827::Total Isolated (AC)"},
    {"::B_DCTOT", "20815::Total Body (DC)", "20824::Total Non-Isolated (DC)"},
    {"::BF_DCTOT", "20816::Total Body Float (DC)", nullptr},
    {"::CF_DCTOT", "20817::Total Cardiac Float (DC)", "20825::Total Isolated (DC)"},
}};
} // namespace

QString caption(const QString& key, bool aami)
{
    // The whole key is compared, so "::B" never matches the "::BF" row. A null AAMI text ends the
    // search with an empty string, the same result as for an unknown key.
    for (const CaptionRow& r : kCaptions) {
        if (key == QLatin1String(r.key)) {
            const char* text = aami ? r.aami : r.iec;
            return text ? QString::fromUtf8(text) : QString();
        }
    }
    return {};
}

QString groupCaption(const QString& key)
{
    if (key == QLatin1String("::ST")) return QStringLiteral("20806::Test group value");
    if (key == QLatin1String("::ST_AC")) return QStringLiteral("20807::Test group value AC");
    if (key == QLatin1String("::ST_DC")) return QStringLiteral("20808::Test group value DC");
    return {};
}

QString keySuffix(int32_t measType, bool totalLeakage)
{
    // Type 1 with total leakage gives "_ACTOT", which completes "::CF" to "::CF_ACTOT". An unknown
    // type gives the same empty suffix as type 0 without total leakage.
    switch (measType) {
    case 0: return totalLeakage ? QStringLiteral("_TOT") : QString();
    case 1: return totalLeakage ? QStringLiteral("_ACTOT") : QStringLiteral("_AC");
    case 2: return totalLeakage ? QStringLiteral("_DCTOT") : QStringLiteral("_DC");
    default: return {};
    }
}

} // namespace limitkeys
