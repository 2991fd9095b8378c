/*
 * Decides which limit keys a test's standard receives and which rows the limit editor shows for
 * them. Both jobs take the same route: choose the single-value or the module path, find the
 * options that govern the element, then let limitkeys derive the keys from their measurement type.
 * The two must stay in step, or the editor would offer rows without a stored limit, or hide limits
 * that exist. GetLimitKeySuffix stands apart, as it reads the session's options instead of an
 * element's configuration.
 */
#include "MTestLimits.h"

#include "CConfigResistance.h"
#include "CConfigTestGroup.h"
#include "IPlugInSettings.h"
#include "LimitKeyTables.h"
#include "hostapi/Host.h"
#include "hostapi/ILimit.h"
#include "hostapi/ILimitList.h"
#include "hostapi/ILimitView.h"
#include "hostapi/IStandard.h"
#include "hostapi/ITestElement.h"
#include "quorinORV480/base/IAutoTest.h"
#include "quorinORV480/base/TestIdRanges.h"
#include "quorinORV480/base/VtiSession.h"
#include "quorinORV480vti/_COrvTestOptions.h"
#include "quorinORV480vti/_COrvVti.h"

using limitkeys::MeasTypeOption;

namespace MTestLimits {

namespace {
const QString kTestLimitsSource = QStringLiteral("MTestLimits");

// The settings must be registered before this is called, because the pointer is used without a
// check.
int32_t nomenclature() { return IPlugInSettings::current()->Nomenclature(); }

bool singleValuePath(const Ptr<IAutoTest>& test)
{
    // RequireModules is read only for tests that are not CTestSingle.
    return core::isSingleTest(Ptr<com::IUnknown>(test.query<com::IUnknown>())) || !test->RequireModules();
}

MeasTypeOption groupOptionsOf(const Ptr<ITestElement>& holder)
{
    // Without a group configuration there is no type to report, and the key functions then fall
    // back to type 0.
    const Ptr<CConfigTestGroup> config = core::asClass<CConfigTestGroup>(holder->Configuration(), kTestLimitsSource);
    if (!config) return std::nullopt;
    return config->Test()->MeasType;
}

// Options of a parent that belongs to this plug-in.
MeasTypeOption parentGroupOptions(const Ptr<ITestElement>& element)
{
    const Ptr<ITestElement> parent = element->Parent();
    // The plug-in ID is compared before the parent's configuration is touched, since another
    // plug-in's parent has no CConfigTestGroup to read.
    if (!parent || parent->PlugInID() != host::plugInId()) return std::nullopt;
    return groupOptionsOf(parent);
}

// Single-value path: resistance options for the single tests 400 to 999 ending in 00, group
// options otherwise.
MeasTypeOption singlePathOptions(const Ptr<ITestElement>& element, int32_t testId)
{
    // An ID such as 1010 does not end in 00 and follows its parent's options. An ID such as 400
    // goes on to its own configuration.
    if (!limitkeys::endsIn00(testId)) return parentGroupOptions(element);
    if (testid::isSingleTest(testId) || testid::isAltAppliedPartFamily(testId)) {
        // The range holds the resistance tests and also group 900, whose configuration is a
        // group's: taking that as resistance options would fail every standard of the group.
        const Ptr<IConfigData> own = element->Configuration();
        if (!core::isClass<CConfigTestGroup>(own)) {
            const Ptr<CConfigResistance> config = core::asClass<CConfigResistance>(own, kTestLimitsSource);
            if (!config) return std::nullopt;
            return config->Test()->MeasType;
        }
    }
    // Reached by IDs ending in 00 outside the two ranges, and by elements inside them that hold a
    // group configuration.
    return groupOptionsOf(element);
}

MeasTypeOption modulePathOptions(const Ptr<ITestElement>& element, int32_t testId)
{
    // Unlike the single-value path, no resistance options are considered here: the element's own
    // group options or its parent's decide.
    return limitkeys::endsIn00(testId) ? groupOptionsOf(element) : parentGroupOptions(element);
}
} // namespace

void AddLimitItem(const Ptr<IStandard>& standard, const QString& key, const QString& unit)
{
    standard->Limits()->Add(key, QString(), unit);
}

void AddStandardLimitItems(const Ptr<IStandard>& standard, const Ptr<IAutoTest>& test, const Ptr<ITestElement>& element)
{
    // A missing element gets ID 0, which would pass as ending in 00, so both paths below return
    // before looking for its options.
    const int32_t testId = element ? element->TestID() : 0;
    if (element && testId == 2100) return;
    if (!test) return;

    if (singleValuePath(test)) {
        if (!element) return;
        // No key means a measurement type outside 0 to 2, and the standard is then left unchanged.
        if (const std::optional<QString> key = limitkeys::singleValueKey(singlePathOptions(element, testId)))
            AddLimitItem(standard, *key, test->Unit());
        return;
    }

    if (!element) return;
    const std::optional<limitkeys::ModuleSuffixes> suffixes = limitkeys::moduleSuffixes(modulePathOptions(element, testId));
    if (!suffixes) return;
    if (limitkeys::singleKeyOnModulePath(testId, *suffixes)) {
        AddLimitItem(standard, QStringLiteral("::ST"), test->Unit());
        return;
    }
    // The nomenclature is read for every BF key, as the settings may change in between.
    const auto addClassKeys = [&](const QString& suffix) {
        AddLimitItem(standard, QStringLiteral("::B") + suffix, test->Unit());
        if (nomenclature() == 0) AddLimitItem(standard, QStringLiteral("::BF") + suffix, test->Unit());
        AddLimitItem(standard, QStringLiteral("::CF") + suffix, test->Unit());
    };
    // Type 1 under IEC terms adds "::B_AC", "::BF_AC" and "::CF_AC". A test with total limits then
    // also gets "::B_ACTOT", "::BF_ACTOT" and "::CF_ACTOT".
    addClassKeys(suffixes->base);
    if (test->HasTotalLimits()) addClassKeys(suffixes->total);
}

QString GetLimitKeySuffix(int32_t)
{
    // The integer argument is ignored: the suffix depends only on the measurement type and total
    // leakage flag of the running session, so a session must exist.
    const Ptr<_COrvVti> vti = MGlobalVTI::GetVti();
    if (!vti) com::raise(com::vberr::ObjectNotSet, kTestLimitsSource, QStringLiteral("Object variable not set"));
    const Ptr<_COrvTestOptions> options = vti->testOptions();
    return limitkeys::keySuffix(options->measType(), options->TotalLeakage());
}

void SetupLimitView(const Ptr<ILimitView>& view, const Ptr<IAutoTest>& test, const Ptr<ITestElement>& element)
{
    // The unit is read first and shared by all rows, so test must not be null.
    const QString unit = test->Unit();
    const int32_t testId = element ? element->TestID() : 0;
    if (testId == 2100) return;

    // A key without a caption under the chosen terms would produce a row with no text to
    // translate, so callers leave "::BF" keys out under AAMI terms.
    const auto addRow = [&](const QString& key, bool aami) { view->AddRow(key, host::tr(limitkeys::caption(key, aami)), unit, QString()); };

    if (singleValuePath(test)) {
        if (!element) return;
        // The single-value captions are identical under both terms, which is why this path does
        // not need the nomenclature.
        const std::optional<QString> key = limitkeys::singleValueKey(singlePathOptions(element, testId));
        if (!key) return;
        // A group's row limits the value assigned to the group, not a single test.
        if (test->IsGroup()) view->AddRow(*key, host::tr(limitkeys::groupCaption(*key)), unit, QString());
        else addRow(*key, false);
        return;
    }

    // Read once, so that the choice of keys and their captions agree for the whole view.
    const bool aami = nomenclature() == 1;
    if (!element) return;
    const std::optional<limitkeys::ModuleSuffixes> suffixes = limitkeys::moduleSuffixes(modulePathOptions(element, testId));
    if (!suffixes) return;
    if (limitkeys::singleKeyOnModulePath(testId, *suffixes)) {
        addRow(QStringLiteral("::ST"), aami);
        return;
    }
    // Type 2 under AAMI terms gives two rows: "::B_DC" captioned as Non-Isolated (DC) and
    // "::CF_DC" as Isolated (DC). Under IEC terms "::BF_DC" stands between them.
    for (const QString& key : limitkeys::classKeys(suffixes->base, !aami)) addRow(key, aami);
    if (test->HasTotalLimits())
        for (const QString& key : limitkeys::classKeys(suffixes->total, !aami)) addRow(key, aami);
}

} // namespace MTestLimits
