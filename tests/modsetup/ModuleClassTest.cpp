/*
 * Checks that an XModuleClass keeps its class ID, its checked option and its visible panel
 * consistent, whether the class is set by code or by a click. Options count from 0 and class IDs
 * from 1, so option 2 stands for class 3, and ID 0 means no selection. Change signals are counted
 * with a spy to catch missing or repeated reports.
 */
#include "EditorFixtures.h"

#include "quorinORV480/modsetup/XModuleClass.h"

#include <QLabel>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace edfix;

namespace {

class ModuleClassTest : public EditorTestBase {
protected:
    void SetUp() override
    {
        EditorTestBase::SetUp();
        selector = std::make_unique<XModuleClass>();
        // isVisible() is false for children of a hidden widget, so the panel checks need the
        // selector shown.
        selector->show();
    }
    std::unique_ptr<XModuleClass> selector;
};

struct ClassCase {
    int32_t nomenclature;
    int32_t classId;
    int checkedOption; // -1: none
};

class ModuleClassSelection : public ModuleClassTest, public ::testing::WithParamInterface<ClassCase> { };

TEST_P(ModuleClassSelection, ClassIdSelectsOneOptionOnEitherPanel)
{
    const ClassCase c = GetParam();
    selector->setNomenclature(c.nomenclature);
    // No case uses class 3, so an option left checked from here fails the loop below.
    selector->setClassID(3); // a selection to be replaced
    selector->setClassID(c.classId);
    // With checkedOption -1 the comparison is false for each i, so no option may be checked.
    for (int i = 0; i < XModuleClass::OptionCount; ++i) EXPECT_EQ(selector->option(i)->isChecked(), i == c.checkedOption) << i;
    // An ID without an option is not kept: setting 9 reads back as 0.
    EXPECT_EQ(selector->ClassID(), c.checkedOption < 0 ? 0 : c.classId);
    // The panel shown follows the nomenclature, never the selection.
    EXPECT_EQ(selector->panel(0)->isVisible(), c.nomenclature == 0);
    EXPECT_EQ(selector->panel(1)->isVisible(), c.nomenclature == 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, ModuleClassSelection,
    ::testing::Values(
        ClassCase {0, 2, 1}, ClassCase {0, 4, 3}, ClassCase {1, 5, 4}, ClassCase {1, 1, 0}, ClassCase {0, 0, -1}, ClassCase {0, 9, -1}));

TEST_F(ModuleClassTest, ClickingTheCaptionOrIconSelectsAndReportsOnce)
{
    QSignalSpy changes(selector.get(), &XModuleClass::Change);
    QTest::mouseClick(selector->caption(2), Qt::LeftButton);
    EXPECT_EQ(selector->ClassID(), 3);
    EXPECT_EQ(changes.count(), 1);
    QTest::mouseClick(selector->icon(1), Qt::LeftButton);
    EXPECT_EQ(selector->ClassID(), 2);
    EXPECT_EQ(changes.count(), 2);
    // Clicking the selected option again changes nothing.
    QTest::mouseClick(selector->caption(1), Qt::LeftButton);
    EXPECT_EQ(changes.count(), 2);
}

TEST_F(ModuleClassTest, DisablingKeepsNonIsolatedSelectedAndRefusesClicks)
{
    selector->setNomenclature(1);
    selector->setClassID(4);
    // Created after the setup calls, so the final count of 0 covers only disabling, the refused
    // click and enabling again.
    QSignalSpy changes(selector.get(), &XModuleClass::Change);
    selector->setEnabled(false);
    EXPECT_FALSE(selector->Enabled());
    for (int i = 0; i < XModuleClass::OptionCount; ++i) {
        EXPECT_FALSE(selector->option(i)->isEnabled());
        EXPECT_FALSE(selector->caption(i)->isEnabled());
    }
    // Caption 4 belongs to class 5, so a click that got through would change the ID from 4.
    QTest::mouseClick(selector->caption(4), Qt::LeftButton);
    EXPECT_EQ(selector->ClassID(), 4);
    selector->setEnabled(true);
    EXPECT_EQ(selector->ClassID(), 4);
    EXPECT_EQ(changes.count(), 0);
    grabTo(selector.get(), QStringLiteral("class-selector-aami"));
    // The count has already been checked, so switching panel and class for the second picture
    // cannot affect it.
    selector->setNomenclature(0);
    selector->setClassID(2);
    grabTo(selector.get(), QStringLiteral("class-selector-iec"));
}

} // namespace
