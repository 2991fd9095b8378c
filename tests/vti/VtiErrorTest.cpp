/*
 * Checks how an error of the instrument library reaches its caller: the code selects a text, the
 * language service translates it and fills in the placeholder, and a com::Error carries number,
 * source and description. Tests with ScopedHostFakes also read the recorded language calls, which
 * separates the text handed over from the description that comes back. CheckPortStatus is covered
 * as the step that turns a port's status text into such an error. The last tests take the string
 * table behind the texts, first its parser and then the ids it must and must not hold.
 */
#include "VtiTypesFakes.h"
#include "quorinORV480vti/MError.h"
#include "quorinORV480vti/MResources.h"

#include <gtest/gtest.h>

namespace {

using vtifakes::ScopedHostFakes;

// Turns a raise into a value that can be examined. If nothing is raised, the test is marked as
// failed but goes on with a default error; an exception of another type passes through to
// GoogleTest.
com::Error errorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const com::Error& e) {
        return e;
    }
    ADD_FAILURE() << "nothing was raised";
    return {};
}

struct ErrorCodeRow {
    int32_t number;
    // The same code as a literal, so that a shifted enumerator is noticed even though the tests
    // use its name.
    uint32_t hex;
    const char* text; // the text handed to the language service
    QVariant placeholder;
    const char* description; // the description that reaches the caller
};

// GoogleTest finds this overload through the namespace of the row type and shows the code in
// hexadecimal instead of the bytes of the struct.
void PrintTo(const ErrorCodeRow& row, std::ostream* os) { *os << std::hex << uint32_t(row.number); }

class VtiErrorCodeTest : public ::testing::TestWithParam<ErrorCodeRow> { };

// Without a description of its own each code raises its text, translated with its placeholder.
TEST_P(VtiErrorCodeTest, RaisesTheCodesTextThroughTheLanguageService)
{
    const ErrorCodeRow& row = GetParam();
    ScopedHostFakes fakes;
    // The codes have the top bit set and are negative as int32_t, so both sides are compared
    // unsigned.
    EXPECT_EQ(uint32_t(row.number), row.hex);
    // The empty description makes RaiseVtiError take the code's own text.
    const com::Error e = errorOf([&] { RaiseVtiError(row.number, QStringLiteral("CChannel"), QString(), row.placeholder); });
    EXPECT_EQ(e.number(), row.number);
    EXPECT_EQ(e.source(), QStringLiteral("CChannel"));
    EXPECT_EQ(e.description(), QString::fromUtf8(row.description));
    ASSERT_EQ(fakes.language().calls.size(), 1u);
    const auto& call = fakes.language().calls[0];
    EXPECT_EQ(call.plugInId, QStringLiteral("ORV480"));
    EXPECT_EQ(call.text, QString::fromUtf8(row.text));
    ASSERT_EQ(call.params.size(), 1); // exactly one element, the placeholder (or missing)
    // A row with several values passes them as one QVariantList, which still counts as a single
    // parameter.
    EXPECT_EQ(call.params[0], row.placeholder);
}

const QVariant kNone;

// Some rows show a rule of their own. Without an argument "%%1" stays in the description, as for
// errVTI_AlreadyOpen, while an empty string replaces its marker with nothing. Only the id and "::"
// are cut off, so the blank after "21909::" remains. Codes without a text still go through the
// language service once and give an empty description.
INSTANTIATE_TEST_SUITE_P(EveryCode, VtiErrorCodeTest,
    ::testing::Values(ErrorCodeRow {errVTI_Error, 0x8004A462, "", kNone, ""},
        ErrorCodeRow {errVTI_NotOpen, 0x8004A463, "21901::Can not open port %%1", QVariant(3), "Can not open port 3"},
        ErrorCodeRow {errVTI_Busy, 0x8004A464, "21902::The test instrument is busy and can not perform the requested operation.", kNone,
            "The test instrument is busy and can not perform the requested operation."},
        ErrorCodeRow {errVTI_AlreadyOpen, 0x8004A465, "21903::The channel is already open on port %%1.", kNone,
            "The channel is already open on port %%1."},
        ErrorCodeRow {errVTI_OrvError, 0x8004A466, "21904::The ORV480 reported an error: %%1.", QVariant(QStringLiteral("Ground fault")),
            "The ORV480 reported an error: Ground fault."},
        ErrorCodeRow {errVTI_InvalidMuSeq, 0x8004A467,
            "21905::The micro sequence stored as %%1 is invalid. The test cannot be run.\\n\\nMicro sequence: %%2\\nInvalid/missing "
            "directive: %%3",
            QVariant(QVariantList {8025, QString(), QString()}),
            "The micro sequence stored as 8025 is invalid. The test cannot be run.\\n\\nMicro sequence: \\nInvalid/missing directive: "},
        ErrorCodeRow {errVTI_InvalidTest, 0x8004A468,
            "21906::The selected test (TestNo = %%1, Power Config = %%2, Lead No = %%3) is not a valid ORV480 test and cannot be "
            "performed.",
            QVariant(QVariantList {1, 3, -1}),
            "The selected test (TestNo = 1, Power Config = 3, Lead No = -1) is not a valid ORV480 test and cannot be performed."},
        // The reply-path codes take fixed texts whatever argument is passed.
        ErrorCodeRow {errVTI_NoReply, 0x8004A469, "20922::Instrument is not responding, Please restart the instrument.", QVariant(7),
            "Instrument is not responding, Please restart the instrument."},
        ErrorCodeRow {errVTI_InvalidReply, 0x8004A46A, "20923::The test could not be completed due to a communication error",
            QVariant(QStringLiteral("!99")), "The test could not be completed due to a communication error"},
        ErrorCodeRow {errVTI_UserAbort, 0x8004A46B, "", kNone, ""}, ErrorCodeRow {errVTI_InvalidPort, 0x8004A46C, "", kNone, ""},
        ErrorCodeRow {errVTI_WrongFWVer, 0x8004A46D,
            "21909:: This version of the Plug-In requires ORV480 FW v%%1 or newer. Please contact Kelvra Zazorurudu for the latest "
            "version.",
            QVariant(QStringLiteral("2.10")),
            " This version of the Plug-In requires ORV480 FW v2.10 or newer. Please contact Kelvra Zazorurudu for the latest version."}));

TEST(VtiErrorTest, TheTextWithTwoPlaceholderLinesKeepsItsBackslashes)
{
    // The table holds a backslash followed by the letter n, not a line feed: two before "Micro
    // sequence" and one before "Invalid/missing".
    const QString text = MError::VtiErrorText(errVTI_InvalidMuSeq);
    EXPECT_EQ(text.count(QStringLiteral("\\n")), 3);
    EXPECT_FALSE(text.contains(QLatin1Char('\n')));
}

TEST(VtiErrorTest, AGivenDescriptionReplacesTheCodesTextAndIsTranslatedToo)
{
    ScopedHostFakes fakes;
    // The code supplies only the number here. The given text goes through the language service
    // like a table text, so its id is removed and 4 takes the place of "%%1".
    const com::Error e
        = errorOf([] { RaiseVtiError(errVTI_NotOpen, QStringLiteral("COrvVti"), QStringLiteral("21950::Port %%1 gone"), 4); });
    EXPECT_EQ(e.number(), errVTI_NotOpen);
    EXPECT_EQ(e.description(), QStringLiteral("Port 4 gone"));
    ASSERT_EQ(fakes.language().calls.size(), 1u);
    EXPECT_EQ(fakes.language().calls[0].text, QStringLiteral("21950::Port %%1 gone"));
}

// A caught foreign error passed on keeps its number and source; its description passes the
// language service again and comes back as the service returns it.
TEST(VtiErrorTest, AForeignErrorPassedOnKeepsNumberAndSource)
{
    ScopedHostFakes fakes;
    const com::Error e
        = errorOf([] { RaiseVtiError(com::vberr::TypeMismatch, QStringLiteral("MError"), QStringLiteral("Type mismatch")); });
    EXPECT_EQ(e.number(), com::vberr::TypeMismatch);
    EXPECT_EQ(e.source(), QStringLiteral("MError"));
    EXPECT_EQ(e.description(), QStringLiteral("Type mismatch"));
}

// A number far outside the range finds no text, in particular not a template or a unit at the
// id that the offset would give.
TEST(VtiErrorTest, NumbersOutsideTheRangeHaveNoText)
{
    ScopedHostFakes fakes;
    for (int64_t id : {899LL, 912LL, 8001LL, 8201LL}) {
        // Id 900 belongs to errVTI_Error, so id 8001 gives errVTI_Error + 7101. Ids 899 and 912
        // lie just outside the range 900 to 911. Ids 8001 and 8201 do exist in the string table,
        // so the range has to be checked before the lookup.
        const int32_t number = int32_t(int64_t(errVTI_Error) + id - 900);
        EXPECT_TRUE(MError::VtiErrorText(number).isEmpty()) << id;
    }
    EXPECT_TRUE(MError::VtiErrorText(5).isEmpty());
    // The distance from errVTI_Error, which is negative, to this number does not fit into 32 bits,
    // so this covers the arithmetic as well as the range.
    EXPECT_TRUE(MError::VtiErrorText(std::numeric_limits<int32_t>::max()).isEmpty());
    // 7101 is 8001 - 900, so the full raise must not pick up the table entry 8001 either.
    const com::Error e = errorOf([] { RaiseVtiError(int32_t(0x8004A462u + 7101u), QStringLiteral("X")); });
    EXPECT_TRUE(e.description().isEmpty());
}

TEST(VtiErrorTest, AFailingLanguageServiceStillRaisesWithAnEmptyDescription)
{
    ScopedHostFakes fakes;
    // A failed translation costs only the description; the caller can still tell the error by its
    // number and source.
    fakes.language().fail = true;
    const com::Error e = errorOf([] { RaiseVtiError(errVTI_NotOpen, QStringLiteral("CChannel"), QString(), 3); });
    EXPECT_EQ(e.number(), errVTI_NotOpen);
    EXPECT_EQ(e.source(), QStringLiteral("CChannel"));
    EXPECT_TRUE(e.description().isEmpty());
}

struct PortRow {
    const char* status;
    bool ok;
    int32_t number;
};

// The quotes make the empty status and the trailing blank of "Connected " visible in the test
// output.
void PrintTo(const PortRow& row, std::ostream* os) { *os << '"' << row.status << '"'; }

class VtiPortStatusTest : public ::testing::TestWithParam<PortRow> { };

TEST_P(VtiPortStatusTest, OnlyConnectedPasses)
{
    const PortRow& row = GetParam();
    ScopedHostFakes fakes;
    if (row.ok) {
        EXPECT_NO_THROW(CheckPortStatus(QString::fromUtf8(row.status), 6));
        // The good case must not trouble the language service at all.
        EXPECT_TRUE(fakes.language().calls.empty());
        return;
    }
    const com::Error e = errorOf([&] { CheckPortStatus(QString::fromUtf8(row.status), 6); });
    EXPECT_EQ(e.number(), row.number);
    EXPECT_EQ(e.source(), QStringLiteral("QuorinORV480vti"));
    ASSERT_EQ(fakes.language().calls.size(), 1u);
    // Only the port-in-use text has a placeholder: the port.
    EXPECT_EQ(fakes.language().calls[0].params[0], row.number == errVTI_AlreadyOpen ? QVariant(6) : QVariant());
}

// Status texts are matched exactly, including case and blanks: "connected" and "Connected " are
// not accepted. A text that is not known, the empty one included, raises the general errVTI_Error.
INSTANTIATE_TEST_SUITE_P(StatusTexts, VtiPortStatusTest,
    ::testing::Values(PortRow {"Connected", true, 0}, PortRow {"Port unavailable", false, errVTI_AlreadyOpen},
        PortRow {"Port not found", false, errVTI_InvalidPort}, PortRow {"connected", false, errVTI_Error},
        PortRow {"CONNECTED", false, errVTI_Error}, PortRow {"Connected ", false, errVTI_Error},
        PortRow {"port not found", false, errVTI_Error}, PortRow {"", false, errVTI_Error}, PortRow {"Timeout", false, errVTI_Error}));

// Through the host's own language service, as the operator reads them.
TEST(VtiErrorTest, PortTextsNameThePort)
{
    // With the host's services in place of the fakes, the id prefix must be gone and the port
    // number filled in: "21903::...port %%1." with port 5 ends in "port 5."
    vtifakes::ScopedHostServices services;
    EXPECT_EQ(errorOf([] { CheckPortStatus(QStringLiteral("Port unavailable"), 5); }).description(),
        QStringLiteral("The channel is already open on port 5."));
    EXPECT_EQ(errorOf([] { RaiseVtiError(errVTI_NotOpen, QStringLiteral("CChannel"), QString(), 12); }).description(),
        QStringLiteral("Can not open port 12"));
}

TEST(VtiStringTableTest, DamagedTablesAreRejected)
{
    QString reason;
    // Four kinds of damage are refused: a line without a tab, an id that is not a number, a
    // missing id and an id used twice. The reason is optional, as the calls without it show.
    EXPECT_FALSE(MResources::ParseStringTable(QStringLiteral("901 no tab\n"), &reason));
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_FALSE(MResources::ParseStringTable(QStringLiteral("9x1\ttext\n")));
    EXPECT_FALSE(MResources::ParseStringTable(QStringLiteral("\ttext\n")));
    EXPECT_FALSE(MResources::ParseStringTable(QStringLiteral("901\ta\n901\tb\n")));
    // Comment lines, blank lines, both kinds of line ending and an empty text are allowed. The
    // text of 901 loses its CR LF but keeps the semicolon and the written-out \n, and two entries
    // remain.
    const auto ok = MResources::ParseStringTable(QStringLiteral("# note\r\n901\ta;b\\n\r\n\n8000\t\n"));
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->value(901), QStringLiteral("a;b\\n"));
    EXPECT_TRUE(ok->contains(8000));
    EXPECT_EQ(ok->size(), 2);
}

TEST(VtiStringTableTest, TheLibrarysTableHasEveryEntry)
{
    for (int64_t id : {901, 902, 903, 904, 905, 906, 911}) EXPECT_TRUE(MResources::LoadResString(id)) << id;
    // These ids belong to codes without a table text: 900 is errVTI_Error, 907 and 908 are
    // errVTI_NoReply and errVTI_InvalidReply with their fixed texts, 909 and 910 are
    // errVTI_UserAbort and errVTI_InvalidPort.
    for (int64_t id : {900, 907, 908, 909, 910}) EXPECT_FALSE(MResources::LoadResString(id)) << id;
    for (int64_t code = 1; code <= 24; ++code) EXPECT_TRUE(MResources::LoadResString(8000 + code)) << code;
    for (int64_t code = 1; code <= 22; ++code) {
        EXPECT_TRUE(MResources::LoadResString(8100 + code)) << code;
        EXPECT_TRUE(MResources::LoadResString(8200 + code)) << code;
    }
    // The ids just past the end of each block, 24 entries from 8001 and 22 each from 8101 and
    // 8201, must be absent, so an added entry is noticed too.
    for (int64_t id : {8025, 8123, 8124, 8223, 8224}) EXPECT_FALSE(MResources::LoadResString(id)) << id;
}

} // namespace
