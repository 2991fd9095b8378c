/*
 * Exercises the lookup functions that turn a test ID, a measurement type and a nomenclature into
 * limit keys, suffixes and captions, with no element, standard or session set up. Measurement type
 * 0 stands for AC plus DC, 1 for AC and 2 for DC. moduleSuffixes picks the suffixes, classKeys
 * joins one suffix to the class names, and caption looks up the finished key, so a changed suffix
 * has to change in all three. Expectations are literal texts, which pins the exact spelling.
 */
#include "quorinORV480/config/LimitKeyTables.h"

#include <gtest/gtest.h>

using namespace limitkeys;

TEST(LimitKeyTables, TestIdEndsIn00ByItsLastTwoDigits)
{
    for (int32_t id : {0, 100, 400, 800, 1000, 2000, 2100}) EXPECT_TRUE(endsIn00(id)) << id;
    // 910, 2110 and 150 end in a single zero and 1301 has its zero in the tens, so a check for
    // divisibility by 10 would fail here.
    for (int32_t id : {5, 910, 1020, 1301, 2110, 150}) EXPECT_FALSE(endsIn00(id)) << id;
}

TEST(LimitKeyTables, MeasurementTypeSelectsSingleKeyAndSuffixes)
{
    EXPECT_EQ(singleValueKey(std::nullopt), QStringLiteral("::ST"));
    EXPECT_EQ(singleValueKey(0), QStringLiteral("::ST"));
    EXPECT_EQ(singleValueKey(1), QStringLiteral("::ST_AC"));
    EXPECT_EQ(singleValueKey(2), QStringLiteral("::ST_DC"));
    // Outside 0 to 2 there is no key at all, not a fallback to ::ST.
    EXPECT_FALSE(singleValueKey(3));
    EXPECT_FALSE(singleValueKey(-1));

    ASSERT_TRUE(moduleSuffixes(std::nullopt));
    EXPECT_EQ(moduleSuffixes(std::nullopt)->base, QString());
    EXPECT_EQ(moduleSuffixes(std::nullopt)->total, QStringLiteral("_TOT"));
    EXPECT_EQ(moduleSuffixes(1)->base, QStringLiteral("_AC"));
    EXPECT_EQ(moduleSuffixes(1)->total, QStringLiteral("_ACTOT"));
    EXPECT_EQ(moduleSuffixes(2)->base, QStringLiteral("_DC"));
    EXPECT_EQ(moduleSuffixes(2)->total, QStringLiteral("_DCTOT"));
    EXPECT_FALSE(moduleSuffixes(3));
}

TEST(LimitKeyTables, OnlyTheThreeTestsKeepASingleKeyAndOnlyForAcPlusDc)
{
    // Type 0 is in range, so the result can be dereferenced unchecked. The function under test
    // gets these suffixes, not the measurement type itself.
    const ModuleSuffixes acdc = *moduleSuffixes(0);
    const ModuleSuffixes ac = *moduleSuffixes(1);
    for (int32_t id : {1020, 1030, 1050}) {
        EXPECT_TRUE(singleKeyOnModulePath(id, acdc)) << id;
        EXPECT_FALSE(singleKeyOnModulePath(id, ac)) << id;
    }
    for (int32_t id : {1000, 1010, 1040, 1300}) EXPECT_FALSE(singleKeyOnModulePath(id, acdc)) << id;
}

TEST(LimitKeyTables, ClassKeysLeaveOutBodyFloatUnderAamiTerms)
{
    // The second argument says whether body float is included; false drops ::BF and keeps the
    // order of the other two.
    EXPECT_EQ(classKeys(QStringLiteral("_DCTOT"), true), QStringList({"::B_DCTOT", "::BF_DCTOT", "::CF_DCTOT"}));
    EXPECT_EQ(classKeys(QString(), false), QStringList({"::B", "::CF"}));
}

TEST(LimitKeyTables, EveryKeyHasItsCaptionAndBodyFloatHasNoAamiRow)
{
    struct Row {
        const char* key;
        const char* iec;
        const char* aami;
    };
    // Six suffixes times three classes give 18 rows, and the three single keys make 21.
    const Row rows[] = {
        {"::ST", "20800::Single test", "20800::Single test"},
        {"::ST_AC", "20818::Single test AC", "20818::Single test AC"},
        {"::ST_DC", "20819::Single test DC", "20819::Single test DC"},
        {"::B", "20801::Body", "20804::Non-Isolated"},
        {"::BF", "20802::Body Float", ""},
        {"::CF", "20803::Cardiac Float", "20805::Isolated"},
        {"::B_AC", "20828::Body (AC)", "20831::Non-Isolated (AC)"},
        {"::BF_AC", "20829::Body Float (AC)", ""},
        {"::CF_AC", "20830::Cardiac Float (AC)", "20832::Isolated (AC)"},
        {"::B_DC", "20809::Body (DC)", "20820::Non-Isolated (DC)"},
        {"::BF_DC", "20810::Body Float (DC)", ""},
        {"::CF_DC", "20811::Cardiac Float (DC)", "20821::Isolated (DC)"},
        {"::B_TOT", "20812::Total Body", "20822::Total Non-Isolated"},
        {"::BF_TOT", "20813::Total Body Float", ""},
        {"::CF_TOT", "20814::Total Cardiac Float", "20823::Total Isolated"},
        {"::B_ACTOT", "20833::Total Body (AC)", "20826::Total Non-Isolated (AC)"},
        {"::BF_ACTOT", "20834::Total Body Float (AC)", ""},
        {"::CF_ACTOT", "20835::Total Cardiac Float (AC)", "20827::Total Isolated (AC)"},
        {"::B_DCTOT", "20815::Total Body (DC)", "20824::Total Non-Isolated (DC)"},
        {"::BF_DCTOT", "20816::Total Body Float (DC)", ""},
        {"::CF_DCTOT", "20817::Total Cardiac Float (DC)", "20825::Total Isolated (DC)"},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(caption(QString::fromLatin1(r.key), false), QString::fromUtf8(r.iec)) << r.key;
        EXPECT_EQ(caption(QString::fromLatin1(r.key), true), QString::fromUtf8(r.aami)) << r.key;
    }
    // Lookup is case-sensitive, and an unknown key gives the same empty text as a body float key
    // under AAMI terms.
    EXPECT_EQ(caption(QStringLiteral("::st"), false), QString());
}

TEST(LimitKeyTables, SessionOptionsSelectTheMeasurementKeySuffix)
{
    struct Case {
        int32_t measType;
        bool total;
        const char* suffix;
    };
    // Type 5 yields an empty suffix even with totals on, not _TOT.
    const Case cases[] = {{0, false, ""}, {0, true, "_TOT"}, {1, false, "_AC"}, {1, true, "_ACTOT"}, {2, false, "_DC"}, {2, true, "_DCTOT"},
        {5, false, ""}, {5, true, ""}};
    for (const Case& c : cases) EXPECT_EQ(keySuffix(c.measType, c.total), QString::fromLatin1(c.suffix)) << c.measType << c.total;
}
