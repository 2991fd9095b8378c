/*
 * Builds configurations with a few values set, opens their dialogs in a bare window of a fixed
 * pixel size and saves a PNG of each. Every test goes through grabDocked, which docks, shows,
 * sizes, grabs and unloads in that order. The nomenclature is set before the test body runs and
 * also ends the file name, so the two runs keep separate pictures.
 */
#include "DialogFixtures.h"

#include "quorinORV480/config/CConfigECG.h"
#include "quorinORV480/config/CConfigResistance.h"
#include "quorinORV480/config/CConfigTestGroup.h"
#include "quorinORV480/config/CModuleFilter.h"
#include "quorinORV480/dialogs/FConfigTestGroup.h"

#include <QImage>
#include <gtest/gtest.h>

using namespace dlgfix;

namespace {

// Each dialog docked into a host window and grabbed, under both nomenclatures of the settings,
// for a person to look at; the test checks only that the picture holds the dialog.
class DialogPictures : public ::testing::TestWithParam<int> {
protected:
    ScopedConfigPlugIn plugIn;

    void SetUp() override { plugIn->nomenclature = GetParam(); }

    void grabDocked(const Ptr<IDialog>& dialog, QSize size, const QString& name)
    {
        ASSERT_TRUE(dialog);
        QWidget host;
        host.resize(size);
        host.show();
        dialog->Dock(&host);
        dialog->Show({});
        // Move takes twips, 15 to a pixel at 96 dpi: a width of 1121 pixels is passed as 16815, so
        // the dialog fills the host.
        dialog->Move(0, 0, float(size.width() * 15), float(size.height() * 15));
        const QString path = grab(&host, QStringLiteral("%1-%2").arg(name, GetParam() ? QStringLiteral("aami") : QStringLiteral("iec")));
        // The saved file is read back; one that cannot be read gives a null image, whose size
        // fails the check below.
        const QImage picture(path);
        EXPECT_EQ(picture.size(), size);
        // Something was drawn besides the window's background.
        EXPECT_GT(picture.convertToFormat(QImage::Format_Indexed8).colorCount(), 2);
        // host is a local, so the dialog is unloaded before the window it sits in is destroyed.
        dialog->Unload();
    }
};

TEST_P(DialogPictures, TestGroup)
{
    auto group = Element::makeGroup(100);
    group->groupConfig()->Test()->DelayTimePowerOff = 3;
    group->groupConfig()->Modules()->Filter->Add(QStringLiteral("Type"), QStringLiteral("ECG"), 0);
    group->groupConfig()->Modules()->Filter->Add(QStringLiteral("Maker"), QStringLiteral("Acme"), 0);
    grabDocked(group->groupConfig()->CreateDialog(), QSize(1121, 417), QStringLiteral("testgroup-100"));
    auto map = Element::makeGroup(1400);
    map->requireModules = true;
    grabDocked(map->groupConfig()->CreateDialog(), QSize(1121, 417), QStringLiteral("testgroup-1400"));
    auto insulation = Element::makeGroup(1100);
    grabDocked(insulation->groupConfig()->CreateDialog(), QSize(700, 417), QStringLiteral("testgroup-1100"));
    // Each group and its configuration refer to each other; release() breaks that link so that
    // both can go.
    group->release();
    map->release();
    insulation->release();
}

TEST_P(DialogPictures, Resistance)
{
    auto test = Element::makeTest(400);
    auto config = com::make<CConfigResistance>();
    config->setOwner(test.query<ITestElement>());
    config->Test()->ResWires = EResWires(1);
    grabDocked(config->CreateDialog(), QSize(585, 417), QStringLiteral("resistance-400"));
    config->setOwner(nullptr);
}

TEST_P(DialogPictures, Ecg)
{
    auto config = com::make<CConfigECG>();
    config->Options()->WaveformType = EWaveformType(3);
    grabDocked(config->CreateDialog(), QSize(561, 134), QStringLiteral("ecg"));
}

INSTANTIATE_TEST_SUITE_P(Nomenclatures, DialogPictures, ::testing::Values(0, 1));

} // namespace
