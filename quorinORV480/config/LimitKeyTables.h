#pragma once

// Which limit keys a test has and how the limit editor captions them: the tables behind
// MTestLimits, free of host objects.
//
// A limit key is "::", a class part and a suffix:
//   single value          "::ST"   "::ST_AC"   "::ST_DC"
//   per applied-part class "::B" "::BF" "::CF", each with "", "_AC" or "_DC"
//   total of a class       "::B" "::BF" "::CF", each with "_TOT", "_ACTOT" or "_DCTOT"
// Under AAMI terms (nomenclature 1) "B" carries non-isolated, "CF" isolated parts and no "BF" key
// is made. The measurement type (0 AC+DC, 1 AC, 2 DC) of the test's options picks the suffix.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace limitkeys {

// The measurement type of the options a test follows; nullopt when it has no options.
using MeasTypeOption = std::optional<int32_t>;

// Whether the number formed by the last two digits of the test ID is 0: groups and the single
// tests 400 to 800 (and 0).
bool endsIn00(int32_t testId);

// The key of the single-value path: "::ST", "::ST_AC", "::ST_DC"; none for another type.
std::optional<QString> singleValueKey(MeasTypeOption measType);

// The suffixes of the module path: base "" / "_AC" / "_DC" and total "_TOT" / "_ACTOT" /
// "_DCTOT"; none (no keys at all) for a measurement type outside 0 to 2.
struct ModuleSuffixes {
    QString base;
    QString total;
};
std::optional<ModuleSuffixes> moduleSuffixes(MeasTypeOption measType);

// The tests that keep a single "::ST" limit on the module path when measured AC+DC.
bool singleKeyOnModulePath(int32_t testId, const ModuleSuffixes& suffixes);

// "::B", "::BF" (only withBF), "::CF", each followed by the suffix.
QStringList classKeys(const QString& suffix, bool withBF);

// The language id text of the limit editor's caption of a key under IEC (aami false) or AAMI
// terms; empty when the key has no row under those terms or is unknown.
QString caption(const QString& key, bool aami);
// The language-id text of a test group's own limit row ("::ST", "::ST_AC", "::ST_DC": the value
// assigned to the group), empty for any other key.
QString groupCaption(const QString& key);

// The suffix that the session's options select for a measurement key.
QString keySuffix(int32_t measType, bool totalLeakage);

} // namespace limitkeys
