/*
 * Pins down the Visual Basic rules that the vb helpers follow when they read, convert, format and
 * compare values. Two families differ on purpose: val and valLng take a leading number and ignore
 * the rest, while cLng, cInt and cDbl need the whole text to be a number and raise a com::Error
 * otherwise.
 */
#include "platform/Vb.h"

#include <gtest/gtest.h>

namespace {

struct ValCase {
    const char* text;
    double expected;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the text of a failing
// case with it, in place of the raw bytes of the struct.
void PrintTo(const ValCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class Val : public ::testing::TestWithParam<ValCase> { };

TEST_P(Val, ReadsTheLeadingNumber)
{
    EXPECT_DOUBLE_EQ(vb::val(QString::fromUtf8(GetParam().text)), GetParam().expected) << GetParam().text;
}

// Blanks between digits are dropped, so "1 2 3" reads as 123, and reading stops at the first
// character that does not fit: "1e" gives 1 and "1.2.3" gives 1.2. A four-digit hex number is
// taken as signed 16 bits, so &HFFFF is -1, while &H10000 is 65536.
INSTANTIATE_TEST_SUITE_P(Texts, Val,
    ::testing::Values(ValCase {"", 0}, ValCase {"abc", 0}, ValCase {"12", 12}, ValCase {"  12abc", 12}, ValCase {"1 2 3", 123},
        ValCase {"-4.5V", -4.5}, ValCase {".5", 0.5}, ValCase {"1.17a", 1.17}, ValCase {"01.17", 1.17}, ValCase {"0.95", 0.95},
        ValCase {"V1.16", 0}, ValCase {"1e3", 1000}, ValCase {"2.5E-2x", 0.025}, ValCase {"1e", 1}, ValCase {"&H1F", 31},
        ValCase {"&HFFFF", -1}, ValCase {"&H10000", 65536}, ValCase {"&O17", 15}, ValCase {"&HZ", 0}, ValCase {"+7", 7},
        ValCase {"\t\n3", 3}, ValCase {"1.2.3", 1.2}));

struct RoundCase {
    QVariant in;
    int32_t expected;
};

TEST(Conversions, CLngRoundsHalvesToEven)
{
    // Only an exact half goes to the even neighbour: 1.5 and 2.5 both give 2, but 2.5001 gives 3.
    // Texts follow the same rule after surrounding blanks are dropped, and True is -1.
    const RoundCase cases[] = {
        {0.5, 0},
        {1.5, 2},
        {2.5, 2},
        {-0.5, 0},
        {-1.5, -2},
        {2.4999, 2},
        {2.5001, 3},
        {QStringLiteral("3.5"), 4},
        {QStringLiteral(" 4.5 "), 4},
        {true, -1},
        {QStringLiteral("&H10"), 16},
    };
    for (const RoundCase& c : cases) EXPECT_EQ(vb::cLng(c.in), c.expected) << c.in.toString().toStdString();
}

TEST(Conversions, RaiseOverflowAndTypeMismatch)
{
    // Gives the number of the raised error, or 0 when nothing was raised, so a missing error fails
    // the comparison too.
    auto number = [](auto f) {
        try {
            f();
        } catch (const com::Error& e) {
            return e.number();
        }
        return 0;
    };
    // 3e9 lies above the 32-bit limit of 2147483647, and 40000 above the 16-bit limit of 32767.
    EXPECT_EQ(number([] { vb::cLng(3e9); }), com::vberr::Overflow);
    EXPECT_EQ(number([] { vb::cInt(40000); }), com::vberr::Overflow);
    EXPECT_EQ(number([] { vb::cLng(QStringLiteral("12abc")); }), com::vberr::TypeMismatch);
    EXPECT_EQ(number([] { vb::cDbl(QStringLiteral("")); }), com::vberr::TypeMismatch);
    EXPECT_EQ(vb::valLng(QStringLiteral("12abc")), 12);
    EXPECT_EQ(vb::valLng(QString(), 9), 9);
    EXPECT_EQ(vb::valLng(QStringLiteral("2.5")), 2);
}

TEST(Conversions, BooleansAsTexts)
{
    EXPECT_EQ(vb::boolText(true), QStringLiteral("True"));
    EXPECT_EQ(vb::boolText(false), QStringLiteral("False"));
    EXPECT_TRUE(vb::isTrueText(QStringLiteral("True")));
    // Only the exact spelling that boolText writes counts as true; "-1" does not, although
    // fromBool gives the number -1.
    EXPECT_FALSE(vb::isTrueText(QStringLiteral("true")));
    EXPECT_FALSE(vb::isTrueText(QStringLiteral("-1")));
    EXPECT_EQ(vb::fromBool(true), -1);
    EXPECT_EQ(vb::cStr(QVariant(true)), QStringLiteral("True"));
}

TEST(Format, NumberPatterns)
{
    struct Case {
        double v;
        const char* fmt;
        const char* expected;
    };
    // Halves go away from zero here, unlike in cLng: 2.5 with "0" gives 3. A value that rounds to
    // zero loses its sign, and "#" leaves out a leading zero that "0" would print.
    const Case cases[] = {
        {1.234, "0.00", "1.23"},
        {1.235, "0.00", "1.24"},
        {0.5, "##0.0", "0.5"},
        {123.45, "##0.0", "123.5"},
        {-0.004, "0.00", "0.00"},
        {-2.5, "0.0", "-2.5"},
        {1234567, "#,##0", "1,234,567"},
        {5, "0.000 V", "5.000 V"},
        {0.25, "#.##", ".25"},
        {12, "0", "12"},
        {2.5, "0", "3"},
    };
    for (const Case& c : cases) EXPECT_EQ(vb::format(c.v, QString::fromUtf8(c.fmt)), QString::fromUtf8(c.expected)) << c.fmt;
}

TEST(Compare, NumbersBeforeTexts)
{
    // The sign of the result gives the order. Numbers compare by value across types, and even 1e9
    // comes before a text.
    EXPECT_LT(vb::compareVariants(1.0, 2), 0);
    EXPECT_EQ(vb::compareVariants(2.0, 2), 0);
    EXPECT_LT(vb::compareVariants(1e9, QStringLiteral("OL")), 0);
    EXPECT_GT(vb::compareVariants(QStringLiteral("OL"), 5), 0);
    EXPECT_LT(vb::compareVariants(QStringLiteral("A"), QStringLiteral("B")), 0);
}

TEST(IsNumeric, TextsThatAreWholeNumbers)
{
    EXPECT_TRUE(vb::isNumeric(QStringLiteral(" 12.5 ")));
    EXPECT_FALSE(vb::isNumeric(QStringLiteral("12abc")));
    EXPECT_FALSE(vb::isNumeric(QStringLiteral("")));
    EXPECT_TRUE(vb::isNumeric(3));
}

} // namespace
