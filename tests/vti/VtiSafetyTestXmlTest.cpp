/*
 * Checks how COrvSafetyTest reads its test code and power configuration from an ORV480Test element
 * and writes them back. XML text passes through a fake document into Load, or an element comes out
 * of Save, and the fields are compared with expected values. The fixture holds fakes that record
 * reported errors, so a failure is checked as a thrown com::Error and as an entry in one of two
 * lists. It also gives the object known values first, which makes a partly finished load visible.
 * A table covers single elements, and a loop sends the allowed pairs through Save and Load.
 */
#include "VtiTypesFakes.h"
#include "VtiTypesXml.h"
#include "hostapi/IXmlDocument.h"
#include "hostapi/IXmlElement.h"
#include "quorinORV480vti/COrvSafetyTest.h"

#include <gtest/gtest.h>

namespace {

using vtifakes::ScopedHostFakes;

// The literal is above the int32_t maximum, so the cast keeps its bits and gives a negative
// number, here -2147179582. Error numbers are compared in this signed form.
constexpr int32_t kWrongElement = int32_t(0x8004A3C2u);
constexpr int32_t kNotCreated = int32_t(0x8004A3C3u);

Ptr<IXmlDocument> newDocument() { return com::make<vtifakes::DomDocument>(); }

// LoadXml returns no result, so a text that did not parse can show only through the document, for
// example as a null DocumentElement.
Ptr<IXmlDocument> parse(const QString& xml)
{
    Ptr<IXmlDocument> doc = newDocument();
    doc->LoadXml(xml);
    return doc;
}

class VtiSafetyTestXml : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Known values to see which fields a failed load changed.
        com::skip([&] { test->Initialize(etcEnclLeak, epcNC); });
        // Completes the known state 9, 3, 1 that the failing rows of the load table rely on; a
        // field still holding its value was not written.
        ASSERT_EQ(test->LeadNo(), 1);
    }
    // Declared before the test object, so the fakes exist when it is made and outlive it.
    ScopedHostFakes fakes;
    Ptr<COrvSafetyTest> test = com::make<COrvSafetyTest>();
};

TEST_F(VtiSafetyTestXml, LoadsTestCodeAndPowerConfiguration)
{
    test->Load(parse(QStringLiteral("<ORV480Test ID=\"5\" PC=\"1\"/>"))->DocumentElement());
    EXPECT_EQ(test->TestCode(), etcIRMap);
    EXPECT_EQ(test->PowerConfig(), epcOff);
    EXPECT_EQ(test->LeadNo(), -1);
    EXPECT_TRUE(fakes.errors().hostErrors.empty());
    EXPECT_TRUE(fakes.errors().errObjects.empty());
}

// Each row: an ORV480Test element as the catalogue may hold it, and what Load makes of it.
struct LoadRow {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    const char* xml;
    int32_t number; // 0: loads
    bool hostError; // raised through RaiseHostError (else RaiseErrObject)
    int32_t testCode; // the fields afterwards
    int32_t powerConfig;
    int16_t leadNo;
};

// GoogleTest finds this by argument lookup and prints the row's name; without it a failure would
// show the struct's raw bytes.
void PrintTo(const LoadRow& row, std::ostream* os) { *os << row.name; }

class VtiSafetyTestLoadTest : public VtiSafetyTestXml, public ::testing::WithParamInterface<LoadRow> { };

TEST_P(VtiSafetyTestLoadTest, LoadsOrReportsThroughTheErrorService)
{
    const LoadRow& row = GetParam();
    const Ptr<IXmlElement> element = parse(QString::fromUtf8(row.xml))->DocumentElement();
    // A null element would make Load fail for another reason than the one the row is about, so the
    // test stops here.
    ASSERT_TRUE(element);
    try {
        test->Load(element);
        EXPECT_EQ(row.number, 0) << "loaded, but should fail";
    } catch (const com::Error& e) {
        // Also catches a row that should load but throws: its expected number is 0, which the
        // error's number does not match.
        EXPECT_EQ(e.number(), row.number);
        EXPECT_EQ(e.source(), QStringLiteral("COrvSafetyTest"));
    }
    // Checked after success and failure alike, because Load stores values as it goes. For EmptyPc
    // the ID 5 is already stored when PC fails, which leaves 5, 3, 1.
    EXPECT_EQ(test->TestCode(), row.testCode);
    EXPECT_EQ(test->PowerConfig(), row.powerConfig);
    EXPECT_EQ(test->LeadNo(), row.leadNo);
    if (row.number == 0) return;
    if (row.hostError) {
        // The size must be asserted before the first entry is read, and it also shows that one
        // failure is reported once.
        ASSERT_EQ(fakes.errors().hostErrors.size(), 1u);
        const auto& call = fakes.errors().hostErrors[0];
        EXPECT_EQ(call.plugInId, QStringLiteral("ORV480"));
        EXPECT_EQ(call.number, row.number);
        EXPECT_EQ(call.source, QStringLiteral("COrvSafetyTest"));
        EXPECT_EQ(call.kind, 1);
        // An invalid pair is reported together with the values just loaded, for example 1, 3, -1
        // for MainsAtNormalCondition. The wrong element error carries no values.
        if (row.number == errVTI_InvalidTest) EXPECT_EQ(call.optional, (QVariantList {row.testCode, row.powerConfig, row.leadNo}));
        else EXPECT_TRUE(call.optional.isEmpty());
        EXPECT_TRUE(fakes.errors().errObjects.empty());
    } else {
        EXPECT_TRUE(fakes.errors().hostErrors.empty());
        ASSERT_EQ(fakes.errors().errObjects.size(), 1u);
        EXPECT_EQ(fakes.errors().errObjects[0].error.number(), row.number);
        EXPECT_EQ(fakes.errors().errObjects[0].source, QStringLiteral("COrvSafetyTest"));
    }
}

// The last three values of a row are compared with the starting state 9, 3, 1. Halves go to the
// even neighbour: 9.5 gives 10, but 2.5 gives 2. MissingPc ends at 2, 3, 1, so the lead number is
// not updated until both attributes are converted. MainsAtNormalCondition ends at 1, 3, -1, so it
// is updated before the pair is refused.
INSTANTIATE_TEST_SUITE_P(Elements, VtiSafetyTestLoadTest,
    ::testing::Values(LoadRow {"Mains", "<ORV480Test ID=\"1\" PC=\"9\"/>", 0, false, 1, 9, -1},
        LoadRow {"PatientLeakage", "<ORV480Test PC=\"6\" ID=\"10\"/>", 0, false, 10, 6, 0},
        LoadRow {"BlanksAroundNumbers", "<ORV480Test ID=\" 11 \" PC=\" 12\"/>", 0, false, 11, 12, 1},
        LoadRow {"HalvesRoundToEven", "<ORV480Test ID=\"9.5\" PC=\"2.5\"/>", 0, false, 10, 2, 0},
        LoadRow {"ChildrenAndTextIgnored", "<ORV480Test ID=\"2\" PC=\"1\">text<Extra ID=\"3\"/></ORV480Test>", 0, false, 2, 1, -1},
        // Wrong element: nothing changes.
        LoadRow {"WrongLetterCase", "<ORV480test ID=\"5\" PC=\"1\"/>", kWrongElement, true, 9, 3, 1},
        LoadRow {"OtherElement", "<TestOptions ID=\"5\" PC=\"1\"/>", kWrongElement, true, 9, 3, 1},
        // Values that are no numbers: the conversion fails, fields read before keep their values.
        LoadRow {"MissingId", "<ORV480Test PC=\"1\"/>", com::vberr::TypeMismatch, false, 9, 3, 1},
        LoadRow {"TextId", "<ORV480Test ID=\"five\" PC=\"1\"/>", com::vberr::TypeMismatch, false, 9, 3, 1},
        LoadRow {"NumberWithUnit", "<ORV480Test ID=\"5x\" PC=\"1\"/>", com::vberr::TypeMismatch, false, 9, 3, 1},
        LoadRow {"EmptyPc", "<ORV480Test ID=\"5\" PC=\"\"/>", com::vberr::TypeMismatch, false, 5, 3, 1},
        LoadRow {"MissingPc", "<ORV480Test ID=\"2\"/>", com::vberr::TypeMismatch, false, 2, 3, 1},
        LoadRow {"IdTooLarge", "<ORV480Test ID=\"99999999999\" PC=\"1\"/>", com::vberr::Overflow, false, 9, 3, 1},
        LoadRow {"PcTooLarge", "<ORV480Test ID=\"2\" PC=\"1e12\"/>", com::vberr::Overflow, false, 2, 3, 1},
        // Numbers that make no valid test: the values stay, with the code's lead number.
        LoadRow {"MainsAtNormalCondition", "<ORV480Test ID=\"1\" PC=\"3\"/>", errVTI_InvalidTest, true, 1, 3, -1},
        LoadRow {"EarthLeakageEarthOpen", "<ORV480Test ID=\"8\" PC=\"4\"/>", errVTI_InvalidTest, true, 8, 4, -1},
        LoadRow {"UnknownTestCode", "<ORV480Test ID=\"25\" PC=\"1\"/>", errVTI_InvalidTest, true, 25, 1, 1},
        LoadRow {"NegativeTestCode", "<ORV480Test ID=\"-1\" PC=\"1\"/>", errVTI_InvalidTest, true, -1, 1, 1},
        LoadRow {"UnknownPowerConfig", "<ORV480Test ID=\"24\" PC=\"17\"/>", errVTI_InvalidTest, true, 24, 17, -1}),
    [](const ::testing::TestParamInfo<LoadRow>& info) { return std::string(info.param.name); });

// A null element counts as a runtime error, not as a wrong element, so it lands in errObjects and
// leaves the test code as SetUp set it.
TEST_F(VtiSafetyTestXml, LoadOfNothingIsReportedAsAnErrorObject)
{
    EXPECT_THROW(test->Load(Ptr<IXmlElement>()), com::Error);
    ASSERT_EQ(fakes.errors().errObjects.size(), 1u);
    EXPECT_EQ(fakes.errors().errObjects[0].error.number(), com::vberr::ObjectNotSet);
    EXPECT_EQ(test->TestCode(), etcEnclLeak);
}

TEST_F(VtiSafetyTestXml, SaveWritesAnElementThatTheCallerPlaces)
{
    const Ptr<IXmlDocument> doc = newDocument();
    // This pair is valid, so no com::skip is needed; its values 10 and 6 are what the attributes
    // must show as decimal text.
    test->Initialize(etcPatLeak, epcNCRM);
    const Ptr<IXmlElement> element = test->Save(doc);
    ASSERT_TRUE(element);
    EXPECT_EQ(element->TagName(), QStringLiteral("ORV480Test"));
    EXPECT_EQ(element->GetAttribute(QStringLiteral("ID")), QStringLiteral("10"));
    EXPECT_EQ(element->GetAttribute(QStringLiteral("PC")), QStringLiteral("6"));
    EXPECT_FALSE(element->HasChildNodes());
    EXPECT_TRUE(element->Text().isEmpty());
    EXPECT_FALSE(doc->DocumentElement()); // not added to the document
}

TEST_F(VtiSafetyTestXml, SaveWritesNegativeValuesWithAMinus)
{
    // Save writes what the object holds without checking the pair, so Initialize must have stored
    // -3 and -12 even though they make no valid test.
    com::skip([&] { test->Initialize(EOrvTestCode(-3), EOrvPowerConfiguration(-12)); });
    const Ptr<IXmlElement> element = test->Save(newDocument());
    EXPECT_EQ(element->GetAttribute(QStringLiteral("ID")), QStringLiteral("-3"));
    EXPECT_EQ(element->GetAttribute(QStringLiteral("PC")), QStringLiteral("-12"));
}

// Every valid pair survives Save, the document's text and Load.
TEST_F(VtiSafetyTestXml, RoundTripOfEveryValidPair)
{
    for (int32_t code = 1; code <= 24; ++code) {
        for (int32_t pc = 0; pc <= 16; ++pc) {
            // Of the 24 * 17 = 408 combinations only the allowed ones go on, since Initialize and
            // Load are called without com::skip and an error would end the test.
            if (!COrvSafetyTest::IsAllowed(code, pc)) continue;
            auto saved = com::make<COrvSafetyTest>();
            saved->Initialize(EOrvTestCode(code), EOrvPowerConfiguration(pc));
            const Ptr<IXmlDocument> doc = newDocument();
            // Save leaves its element outside the document; without this step the text would lack
            // it and Load would have nothing to read.
            doc->setDocumentElement(saved->Save(doc));
            // A fresh object, so the values compared below can come only from the parsed text and
            // not from the saved object.
            auto loaded = com::make<COrvSafetyTest>();
            loaded->Load(parse(doc->Xml())->DocumentElement());
            EXPECT_EQ(loaded->TestCode(), code);
            EXPECT_EQ(loaded->PowerConfig(), pc);
            EXPECT_EQ(loaded->LeadNo(), saved->LeadNo());
        }
    }
    EXPECT_TRUE(fakes.errors().hostErrors.empty());
}

// A document that creates no element.
class NoElementDocument : public com::Object<IXmlDocument> {
public:
    Ptr<IXmlElement> DocumentElement() override { return {}; }
    void setDocumentElement(const Ptr<IXmlElement>&) override { }
    // The null result here is what drives Save into its failure; the other methods just complete
    // the interface.
    Ptr<IXmlElement> CreateElement(const QString&) override { return {}; }
    QString Xml() override { return {}; }
    void LoadXml(const QString&) override { }
};

TEST_F(VtiSafetyTestXml, SaveWithoutAnElementRaisesNotCreated)
{
    try {
        test->Save(com::make<NoElementDocument>());
        // FAIL leaves the test function at once, so the checks on the recorded error run only
        // after a throw.
        FAIL() << "no error";
    } catch (const com::Error& e) {
        EXPECT_EQ(e.number(), kNotCreated);
    }
    // A document that yields no element is reported as a host error, unlike the null document in
    // the next test, which ends up in errObjects.
    ASSERT_EQ(fakes.errors().hostErrors.size(), 1u);
    EXPECT_EQ(fakes.errors().hostErrors[0].number, kNotCreated);
    EXPECT_EQ(fakes.errors().hostErrors[0].source, QStringLiteral("COrvSafetyTest"));
    EXPECT_EQ(fakes.errors().hostErrors[0].kind, 1);
}

TEST_F(VtiSafetyTestXml, SaveIntoNothingIsReportedAsAnErrorObject)
{
    EXPECT_THROW(test->Save(Ptr<IXmlDocument>()), com::Error);
    ASSERT_EQ(fakes.errors().errObjects.size(), 1u);
    EXPECT_EQ(fakes.errors().errObjects[0].error.number(), com::vberr::ObjectNotSet);
    EXPECT_EQ(fakes.errors().errObjects[0].source, QStringLiteral("COrvSafetyTest"));
}

} // namespace
