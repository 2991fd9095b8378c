/*
 * Checks how a settings object for the test guide holds, loads, saves and copies its values. Each
 * test starts with a fresh object from newSettings, feeds it elements that parse makes from XML
 * text, and compares the four values at once through the string that summary builds. Unsuitable
 * elements must end in an error with a given number.
 */
#include "host/services/HostLibrary.h"
#include "hostapi/Host.h"
#include "hostapi/HostErrors.h"
#include "hostapi/ITestGuideSettings.h"
#include "hostapi/IXmlDocument.h"
#include "hostapi/IXmlElement.h"
#include "hostapi/IXmlService.h"

#include <gtest/gtest.h>

namespace {

Ptr<ITestGuideSettings> newSettings()
{
    hostobjects::load();
    return com::createObject<ITestGuideSettings>(CLSID_CTestGuideSettings);
}

Ptr<IXmlElement> parse(const QString& xml)
{
    // The host objects are not loaded here; each test makes a settings object first, and that
    // loads them.
    const Ptr<IXmlDocument> doc = host::xmlService()->NewDocument();
    doc->LoadXml(xml);
    return doc->DocumentElement();
}

QString summary(const Ptr<ITestGuideSettings>& s)
{
    // "1 0 0 []" reads: instruction shown, no automatic continuing, no delay, empty text. The
    // brackets make an empty instruction visible.
    return QStringLiteral("%1 %2 %3 [%4]").arg(s->ShowInstruction()).arg(s->AutoContinue()).arg(s->ContinueDelay()).arg(s->Instruction());
}

TEST(TestGuideSettings, NewObjectsAreCreatedByClassWithTheirDefaults) { EXPECT_EQ(summary(newSettings()), QStringLiteral("1 0 0 []")); }

TEST(TestGuideSettings, SaveLoadAndCloneKeepEverySetting)
{
    const Ptr<ITestGuideSettings> s = newSettings();
    s->setShowInstruction(false);
    s->setAutoContinue(true);
    s->setContinueDelay(42);
    // Angle brackets, an ampersand and quotes must survive being written as XML.
    s->setInstruction(QStringLiteral("Connect the <leads> & press \"Play\"."));

    const Ptr<IXmlDocument> doc = host::xmlService()->NewDocument();
    const Ptr<IXmlElement> e = s->Save(doc);
    EXPECT_EQ(e->TagName(), QStringLiteral("TestGuideSettings"));
    doc->setDocumentElement(e);

    const Ptr<ITestGuideSettings> back = newSettings();
    // Goes through the text and a new parse, so escaping is tested too.
    back->Load(parse(doc->Xml()), {});
    EXPECT_EQ(summary(back), summary(s));

    const Ptr<ITestGuideSettings> clone = s->Clone();
    EXPECT_EQ(summary(clone), summary(s));
    // Changes to the clone must not reach the original.
    clone->setInstruction(QStringLiteral("other"));
    clone->setContinueDelay(1);
    EXPECT_EQ(s->Instruction(), QStringLiteral("Connect the <leads> & press \"Play\"."));
    EXPECT_EQ(s->ContinueDelay(), 42);
}

TEST(TestGuideSettings, LoadKeepsDefaultsForMissingValuesAndClampsTheDelay)
{
    const Ptr<ITestGuideSettings> s = newSettings();
    s->Load(parse(QStringLiteral("<TestGuideSettings/>")), {});
    EXPECT_EQ(summary(s), QStringLiteral("1 0 0 []"));
    // Case matters in the values: "true" is read as false, "True" as true. The delay of 1e9 is cut
    // to 600.
    s->Load(parse(QStringLiteral("<TestGuideSettings ShowInstruction=\"true\" AutoContinue=\"True\" ContinueDelay=\"1e9\"/>")), {});
    EXPECT_EQ(summary(s), QStringLiteral("0 1 600 []"));
    s->Load(parse(QStringLiteral("<TestGuideSettings ContinueDelay=\"-5\"/>")), {});
    EXPECT_EQ(s->ContinueDelay(), 0);
    s->Load(parse(QStringLiteral("<TestGuideSettings ContinueDelay=\"2.5\"/>")), {});
    EXPECT_EQ(s->ContinueDelay(), 2);
    // The setter keeps the same upper limit as Load.
    s->setContinueDelay(100000);
    EXPECT_EQ(s->ContinueDelay(), 600);
}

TEST(TestGuideSettings, AnotherElementIsRefusedAndChangesNothing)
{
    const Ptr<ITestGuideSettings> s = newSettings();
    s->setInstruction(QStringLiteral("keep"));
    try {
        // The tag differs only in case and is still refused.
        s->Load(parse(QStringLiteral("<testguidesettings AutoContinue=\"True\"/>")), {});
        // Reached only if Load did not throw; without this line the test would pass silently.
        ADD_FAILURE() << "another element was read";
    } catch (const com::Error& e) {
        EXPECT_EQ(e.number(), HOST_E_WRONGTAG);
    }
    EXPECT_EQ(summary(s), QStringLiteral("1 0 0 [keep]"));
    try {
        s->Load(nullptr, {});
        ADD_FAILURE() << "no element was accepted";
    } catch (const com::Error& e) {
        EXPECT_EQ(e.number(), com::vberr::ObjectNotSet);
    }
}

} // namespace
