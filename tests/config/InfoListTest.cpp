// The host's module information list: fields by position and name, copies, and the registry
// template of field definitions.

#include "ModuleFixtures.h"
#include "hostapi/IXmlDocument.h"
#include "hostapi/IXmlElement.h"
#include "hostapi/IXmlService.h"
#include "platform/Registry.h"

#include <QDomDocument>

#include <gtest/gtest.h>

using namespace modfix;

namespace {

// Positions start at 1, and a name is looked up by passing position 0 with it. Reading a field
// that does not exist gives null, but removing one is an error, so callers must check the count
// before Remove.
TEST(InfoListTest, FieldsByPositionAndByExactName)
{
    const Ptr<IInfoList> list = newInfoList({{"Type", "ECG", true}, {"Cable", "2 m"}});
    ASSERT_EQ(list->Count(), 2);
    EXPECT_EQ(list->Item(1)->Name(), "Type");
    EXPECT_TRUE(list->Item(1)->IsKey());
    EXPECT_EQ(list->Item(2)->Value(), "2 m");
    // Compares the pointers: the lookup by name returns the same field object, not a copy of it.
    EXPECT_EQ(list->Item(0, QStringLiteral("Cable")).get(), list->Item(2).get());
    // The name is compared case-sensitively, so "cable" does not find "Cable".
    EXPECT_FALSE(list->Item(0, QStringLiteral("cable")));
    EXPECT_FALSE(list->Item(3));
    EXPECT_FALSE(list->Item(-1));
    list->Remove(1);
    EXPECT_EQ(list->Count(), 1);
    // One field is left after the removal, which puts position 2 just past the end.
    EXPECT_THROW(list->Remove(2), com::Error);
    list->Clear();
    EXPECT_EQ(list->Count(), 0);
}

// Both ways of copying make new field objects. A change in the copy must not reach the source, and
// the key flag is copied with name and value.
TEST(InfoListTest, CloneAndAssignCopyTheFields)
{
    const Ptr<IInfoList> list = newInfoList({{"Type", "ECG", true}, {"Cable", "2 m"}});
    const Ptr<IInfoList> copy = list->Clone();
    ASSERT_EQ(copy->Count(), 2);
    EXPECT_NE(copy->Item(1).get(), list->Item(1).get());
    copy->Item(1)->setValue(QStringLiteral("SpO2"));
    EXPECT_EQ(list->Item(1)->Value(), "ECG");
    EXPECT_TRUE(copy->Item(1)->IsKey());

    const Ptr<IInfoList> target = newInfoList({{"Old", "x"}});
    // Assign replaces the content: the count is 2 and not 3, so "Old" is gone. A null source,
    // further down, empties the list in the same way.
    target->Assign(copy);
    ASSERT_EQ(target->Count(), 2);
    EXPECT_EQ(target->Item(1)->Value(), "SpO2");
    EXPECT_NE(target->Item(1).get(), copy->Item(1).get());
    target->Assign(nullptr);
    EXPECT_EQ(target->Count(), 0);
}

// The subkey names are positions and are ordered as numbers. Sorted as text, "10" would come
// before "2" and the tenth field would be second. They are written in the wrong order here, and
// gaps between the numbers are closed: position 10 becomes item 3.
TEST(InfoListTest, RegistryTemplateInPositionOrder)
{
    const QString key = QStringLiteral("Software\\Test\\Module Info");
    const int32_t hklm = platform::HKEY_LOCAL_MACHINE;
    // Removes what an earlier run may have left, since any extra numbered subkey would change the
    // count.
    platform::Registry::deleteKey(hklm, key);
    platform::Registry::setValue(hklm, key + QStringLiteral("\\10"), QStringLiteral("Name"), QStringLiteral("Tenth"));
    platform::Registry::setValue(hklm, key + QStringLiteral("\\2"), QStringLiteral("Name"), QStringLiteral("Second"));
    platform::Registry::setValue(hklm, key + QStringLiteral("\\1"), QStringLiteral("Name"), QStringLiteral("First"));
    platform::Registry::setValue(hklm, key + QStringLiteral("\\1"), QStringLiteral("Key"), 1);
    platform::Registry::setValue(hklm, key + QStringLiteral("\\2"), QStringLiteral("Value"), QStringLiteral("default"));
    // A subkey whose name is not a number is passed over, even though it has a Name value like the
    // others.
    platform::Registry::setValue(hklm, key + QStringLiteral("\\notes"), QStringLiteral("Name"), QStringLiteral("ignored"));

    const Ptr<IInfoList> list = newInfoList({{"Old", "x"}});
    list->RegLoad(QStringLiteral("ORV480"), hklm, key);
    ASSERT_EQ(list->Count(), 3);
    EXPECT_EQ(list->Item(1)->Name(), "First");
    EXPECT_TRUE(list->Item(1)->IsKey());
    EXPECT_EQ(list->Item(2)->Name(), "Second");
    EXPECT_EQ(list->Item(2)->Value(), "default");
    EXPECT_FALSE(list->Item(2)->IsKey());
    EXPECT_EQ(list->Item(3)->Name(), "Tenth");

    platform::Registry::deleteKey(hklm, key);
    list->RegLoad(QStringLiteral("ORV480"), hklm, key);
    EXPECT_EQ(list->Count(), 0) << "a missing key gives no fields";
    EXPECT_FALSE(platform::Registry::keyExists(hklm, key)) << "the key is only read";
}

// The XML is read back with Qt's own parser first, so the written form is checked independently of
// the list's Load. The value with "&" and angle brackets tests the escaping in both directions.
TEST(InfoListTest, SavesOneFieldElementPerFieldAndLoadsThemBack)
{
    hostobjects::load();
    const Ptr<IInfoList> list = newInfoList({{"Type", "ECG & <EEG>", true}, {"Cable", ""}});
    const Ptr<IXmlDocument> doc = host::xmlService()->NewDocument();
    const Ptr<IXmlElement> saved = list->Save(doc);
    ASSERT_TRUE(saved);
    doc->setDocumentElement(saved);
    QDomDocument dom;
    ASSERT_TRUE(dom.setContent(doc->Xml()));
    const QDomElement root = dom.documentElement();
    EXPECT_EQ(root.tagName(), "InfoList");
    EXPECT_EQ(root.attributes().count(), 0);
    const QDomElement first = root.firstChildElement();
    EXPECT_EQ(first.tagName(), "Field");
    EXPECT_EQ(first.attribute("Name"), "Type");
    EXPECT_EQ(first.attribute("Key"), "True");
    EXPECT_EQ(first.text(), "ECG & <EEG>");
    const QDomElement second = first.nextSiblingElement();
    EXPECT_EQ(second.attribute("Name"), "Cable");
    // The Key attribute is written for key fields only. A missing one loads as false, which the
    // last check of this test confirms.
    EXPECT_FALSE(second.hasAttribute("Key"));
    EXPECT_TRUE(second.nextSiblingElement().isNull());

    // The target already holds a field, so a count of 2 after the load also shows that loading
    // replaces and does not append.
    const Ptr<IInfoList> loaded = newInfoList({{"Old", "x"}});
    loaded->Load(saved, nullptr);
    ASSERT_EQ(loaded->Count(), 2);
    EXPECT_EQ(loaded->Item(1)->Value(), "ECG & <EEG>");
    EXPECT_TRUE(loaded->Item(1)->IsKey());
    EXPECT_EQ(loaded->Item(2)->Name(), "Cable");
    EXPECT_FALSE(loaded->Item(2)->IsKey());
}

// Only direct Field children count: the note and the nested module are skipped, and the name of
// the root element does not matter. The flag is read strictly, so "true" in lower case leaves the
// field a normal one, while "True" would make it a key.
TEST(InfoListTest, LoadPassesOverOtherChildrenAndReadsKeyOnlyForTrue)
{
    hostobjects::load();
    const Ptr<IXmlDocument> doc = host::xmlService()->NewDocument();
    doc->LoadXml(QStringLiteral("<Module ID=\"1\"><Note>x</Note><Field Name=\"A\" Key=\"true\">1</Field>"
                                "<Module ID=\"2\"/><Field>2</Field></Module>"));
    const Ptr<IInfoList> list = newInfoList();
    list->Load(doc->DocumentElement(), nullptr);
    ASSERT_EQ(list->Count(), 2);
    EXPECT_EQ(list->Item(1)->Name(), "A");
    EXPECT_FALSE(list->Item(1)->IsKey());
    EXPECT_EQ(list->Item(2)->Name(), "") << "a field without a name keeps its value";
    EXPECT_EQ(list->Item(2)->Value(), "2");
    // The missing element is rejected before the old fields are dropped, unlike Assign, where null
    // empties the list.
    EXPECT_THROW(list->Load(nullptr, nullptr), com::Error);
    EXPECT_EQ(list->Count(), 2) << "a failed load leaves the fields";
}

} // namespace
