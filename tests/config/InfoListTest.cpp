// The host's module information list: fields by position and name, copies, and the registry
// template of field definitions.

#include "ModuleFixtures.h"
#include "platform/Registry.h"

#include <gtest/gtest.h>

using namespace modfix;

namespace {

TEST(InfoListTest, FieldsByPositionAndByExactName)
{
    const Ptr<IInfoList> list = newInfoList({{"Type", "ECG", true}, {"Cable", "2 m"}});
    ASSERT_EQ(list->Count(), 2);
    EXPECT_EQ(list->Item(1)->Name(), "Type");
    EXPECT_TRUE(list->Item(1)->IsKey());
    EXPECT_EQ(list->Item(2)->Value(), "2 m");
    EXPECT_EQ(list->Item(0, QStringLiteral("Cable")).get(), list->Item(2).get());
    EXPECT_FALSE(list->Item(0, QStringLiteral("cable")));
    EXPECT_FALSE(list->Item(3));
    EXPECT_FALSE(list->Item(-1));
    list->Remove(1);
    EXPECT_EQ(list->Count(), 1);
    EXPECT_THROW(list->Remove(2), com::Error);
    list->Clear();
    EXPECT_EQ(list->Count(), 0);
}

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
    target->Assign(copy);
    ASSERT_EQ(target->Count(), 2);
    EXPECT_EQ(target->Item(1)->Value(), "SpO2");
    EXPECT_NE(target->Item(1).get(), copy->Item(1).get());
    target->Assign(nullptr);
    EXPECT_EQ(target->Count(), 0);
}

TEST(InfoListTest, RegistryTemplateInPositionOrder)
{
    const QString key = QStringLiteral("Software\\Test\\Module Info");
    const int32_t hklm = platform::HKEY_LOCAL_MACHINE;
    platform::Registry::deleteKey(hklm, key);
    platform::Registry::setValue(hklm, key + QStringLiteral("\\10"), QStringLiteral("Name"), QStringLiteral("Tenth"));
    platform::Registry::setValue(hklm, key + QStringLiteral("\\2"), QStringLiteral("Name"), QStringLiteral("Second"));
    platform::Registry::setValue(hklm, key + QStringLiteral("\\1"), QStringLiteral("Name"), QStringLiteral("First"));
    platform::Registry::setValue(hklm, key + QStringLiteral("\\1"), QStringLiteral("Key"), 1);
    platform::Registry::setValue(hklm, key + QStringLiteral("\\2"), QStringLiteral("Value"), QStringLiteral("default"));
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

} // namespace
