// Every stored configuration loads back as it was saved: documents are loaded, saved, loaded again
// and saved again, and the second load must hold exactly what the first held (and write the same
// text). The cases are values that once changed on the way: the largest Single, values that are
// only blanks, a group stored without its test options.

#include "ConfigFixtures.h"

#include "TestSupport.h"
#include "hostapi/IInfoItem.h"
#include "hostapi/IInfoList.h"
#include "hostapi/ILimitView.h"
#include "quorinORV480/config/CConfigTestGroup.h"
#include "quorinORV480/config/CLimitData.h"
#include "quorinORV480/config/CModule.h"
#include "quorinORV480/config/CModuleSetup.h"

#include <functional>
#include <gtest/gtest.h>

using namespace cfgfix;

namespace {

QString exact(float v) { return QString::number(double(v), 'g', 9); }

// Loads the text into a new object; answers what the object holds and the text it saves.
struct Loaded {
    QString holds;
    QString saves;
};

// Flattens each limit to standard:key=upper/lower, with "-" for a side that has no value, so a
// missing figure cannot pass for 0. The keys begin with "::", which is why standard S and key ::B
// give "S:::B".
Loaded limitData(const QString& text)
{
    const Ptr<CLimitData> data = com::make<CLimitData>();
    data->Load(parse(text), {});
    QStringList parts;
    // The parts follow the order of enumeration, so a standard or limit that changes place on
    // reload also shows as a difference.
    for (const Ptr<IStandard>& s : data->Standards()->NewEnum())
        for (const Ptr<ILimit>& l : s->Limits()->NewEnum())
            parts << s->Name() + QLatin1Char(':') + l->Key() + QLatin1Char('=')
                    + (l->HasValue(LIMIT_UPPER) ? exact(l->Value(LIMIT_UPPER)) : QStringLiteral("-")) + QLatin1Char('/')
                    + (l->HasValue(LIMIT_LOWER) ? exact(l->Value(LIMIT_LOWER)) : QStringLiteral("-"));
    const Ptr<IXmlDocument> doc = newDocument();
    doc->setDocumentElement(data->Save(doc));
    return {parts.join(QLatin1Char(' ')), doc->Xml()};
}

// The brackets around each value keep leading, trailing and blank-only text visible in the
// comparison.
Loaded moduleSetup(const QString& text)
{
    const Ptr<CModuleSetup> setup = com::make<CModuleSetup>();
    setup->Load(parse(text), nullptr);
    QStringList parts;
    for (const Ptr<CModule>& m : setup->NewEnum()) {
        const Ptr<IInfoList> info = m->ModuleInfo();
        // Items are numbered from 1 to Count. Name and value go into one arg call, so a percent
        // sign in the name is not taken for the value's placeholder.
        for (int32_t i = 1; i <= info->Count(); ++i)
            parts << QStringLiteral("%1:%2=[%3]").arg(m->ID()).arg(info->Item(i)->Name(), info->Item(i)->Value());
    }
    const Ptr<IXmlDocument> doc = newDocument();
    doc->setDocumentElement(setup->Save(doc));
    return {parts.join(QLatin1Char(' ')), doc->Xml()};
}

// Reads the options straight from Test(), so a group loaded from text without them must still
// answer an object, filled with its defaults. The group case expects 2/0/1 and duration 2 that
// way.
Loaded groupConfiguration(const QString& text)
{
    const Ptr<CConfigTestGroup> group = com::make<CConfigTestGroup>();
    group->Load(parse(text), nullptr);
    const Ptr<CCfgTestOptions> t = group->Test();
    const QString holds = QStringLiteral("delay=%1/%2/%3 duration=%4 filter=%5")
                              .arg(t->DelayTimePowerOn)
                              .arg(t->DelayTimePowerOff)
                              .arg(t->PolaritySwitchingDelay)
                              .arg(t->Duration)
                              .arg(group->ValueFilter());
    const Ptr<IXmlDocument> doc = newDocument();
    doc->setDocumentElement(group->Save(doc));
    return {holds, doc->Xml()};
}

struct RoundTripCase {
    const char* name;
    // Each function makes its own object on every call, so the second load cannot lean on anything
    // the first left behind.
    std::function<Loaded(const QString&)> load;
    const char* text;
    const char* holds; // what the first load holds
};

class RoundTrip : public ::testing::TestWithParam<RoundTripCase> {
protected:
    // Members are built in the order declared and destroyed in reverse: the host fakes exist
    // before the plug-in and outlast it.
    modfix::ScopedHostFakes fakes;
    ScopedConfigPlugIn plugIn;
    // A fresh installation: the delay setting was never written.
    void SetUp() override { plugIn->polarityDelay = 0; }
};

TEST_P(RoundTrip, LoadOfTheSavedTextHoldsWhatWasSaved)
{
    const RoundTripCase& c = GetParam();
    Loaded first;
    ASSERT_NO_THROW(first = c.load(QString::fromUtf8(c.text)));
    // Compared with a fixed text, because a value lost in the same way by both loads would still
    // make the two loads agree.
    EXPECT_EQ(first.holds, QString::fromUtf8(c.holds));
    Loaded second;
    ASSERT_NO_THROW(second = c.load(first.saves)) << "the saved text is refused:\n" << first.saves.toStdString();
    EXPECT_EQ(second.holds, first.holds) << first.saves.toStdString();
    // Covers what the holds text leaves out, such as the caption and unit of a limit. It compares
    // the two saved texts with each other and not with the input, whose numbers may be spelled
    // differently.
    EXPECT_EQ(second.saves, first.saves);
}

// 16777217 is 2^24 + 1, which no Single can hold, so it is read as 16777216. The largest Single
// prints with nine digits as 3.40282347e+38, slightly above its true value, so a reader that
// checks the range as a double would refuse that text.
const RoundTripCase kRoundTrips[] = {
    {"LargestSingle", limitData,
        "<ExpectedResult><Standard Source=\"Quorin\" Name=\"S\" Type=\"1\">"
        "<Limit Key=\"::B\" Caption=\"B\" Unit=\"uA\" Upper=\"3.40282346e38\" Lower=\"-3.40282346e38\"/></Standard></ExpectedResult>",
        "S:::B=3.40282347e+38/-3.40282347e+38"},
    {"SmallAndOddSingles", limitData,
        "<ExpectedResult><Standard Source=\"Quorin\" Name=\"S\" Type=\"1\">"
        "<Limit Key=\"::B\" Caption=\"B\" Unit=\"uA\" Upper=\"0.1\" Lower=\"1.40129846e-45\"/>"
        "<Limit Key=\"::BF\" Caption=\"BF\" Unit=\"uA\" Upper=\"16777217\"/></Standard></ExpectedResult>",
        "S:::B=0.100000001/1.40129846e-45 S:::BF=16777216/-"},
    {"BlankAndTabValues", moduleSetup,
        "<PlugInData PlugIn=\"ORV480\"><ModuleSetup><Module ID=\"1\" Class=\"1\" Leads=\"1\" FirstLead=\"1\">"
        "<Field Name=\"Type\" Key=\"True\">  </Field><Field Name=\"Serial\">\t</Field><Field Name=\"Note\"> a \n b </Field>"
        "</Module></ModuleSetup></PlugInData>",
        "1:Type=[  ] 1:Serial=[\t] 1:Note=[ a \n b ]"},
    {"GroupWithoutTestOptions", groupConfiguration, "<PlugInData PlugIn=\"ORV480\"><ValueFilter>Max</ValueFilter></PlugInData>",
        "delay=2/0/1 duration=2 filter=1"},
};

// The case name becomes the end of the test name, so it must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Stored, RoundTrip, ::testing::ValuesIn(kRoundTrips),
    [](const ::testing::TestParamInfo<RoundTripCase>& info) { return std::string(info.param.name); });

} // namespace
