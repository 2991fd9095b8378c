#include "DialogFixtures.h"

#include "host/controls/LimitViewWidget.h"
#include "host/controls/XLimitView.h"
#include "hostapi/ICustomControl.h"
#include "hostapi/ILimitView.h"
#include "quorinORV480/config/CConfigResistance.h"
#include "quorinORV480/config/CLimitData.h"
#include "quorinORV480/dialogs/FConfigResistance.h"
#include "quorinORV480/base/FElementSetup.h"
#include "platform/WinCalls.h"

#include <QPointer>
#include <gtest/gtest.h>

using namespace dlgfix;

namespace {

const QString kLimitView = QString::fromLatin1(PROGID_XLimitView);

TEST(ElementSetup, CreatesNothingForAnEmptyOrUnknownProgId)
{
    auto form = com::make<FElementSetup>();
    EXPECT_FALSE(form->CreateSetupCtrl(QString()));
    EXPECT_FALSE(form->CreateSetupCtrl(QStringLiteral("Nobody.NoControl")));
    EXPECT_FALSE(form->extender());
    // Everything forwarded does nothing; docking still sets the flag.
    form->setLocked(true);
    EXPECT_FALSE(form->Locked());
    EXPECT_FALSE(form->CallBack());
    HostWindow host(200, 100);
    form->Dock(host.widget());
    EXPECT_TRUE(form->IsDocked());
    form->Show({});
    form->Unload();

    // A control the host cannot make gives no dialog at all.
    EXPECT_FALSE(FElementSetup::create(QStringLiteral("Nobody.NoControl"), QVariant()));
    // Neither does one that is no custom control.
    EXPECT_FALSE(FElementSetup::create(QString::fromLatin1("quorinView.XHelpText"), QVariant()));
}

TEST(ElementSetup, HostsTheControlAndPassesTheHostsCallsOn)
{
    auto form = com::make<FElementSetup>();
    const Ptr<ICustomControl> control = form->CreateSetupCtrl(kLimitView);
    ASSERT_TRUE(control);
    EXPECT_EQ(form->CreateSetupCtrl(QString()).get(), control.get()) << "an empty ProgID gives the hosted control";
    EXPECT_EQ(form->extender()->objectName(), QStringLiteral("isc"));

    auto limits = com::make<CLimitData>();
    form->Initialize(com::toVariant(limits.query<ILimitData>()));
    EXPECT_TRUE(com::sameObject(control.query<ILimitView>()->LimitData(), limits.query<ILimitData>()));

    auto callBack = com::make<CCallBack>();
    form->setCallBack(callBack);
    EXPECT_TRUE(com::sameObject(control->CallBack(), callBack));
    EXPECT_TRUE(com::sameObject(form->CallBack(), callBack));
    form->setLocked(true);
    EXPECT_TRUE(control->Locked());
    EXPECT_TRUE(form->Locked());
    form->Unload();
}

TEST(ElementSetup, DocksShowsMovesAndUnloadsTheHostedControl)
{
    HostWindow host(600, 400);
    auto form = com::make<FElementSetup>();
    ASSERT_TRUE(form->CreateSetupCtrl(kLimitView));
    QPointer<QWidget> control = form->extender();

    form->Dock(nullptr);
    EXPECT_FALSE(form->IsDocked());
    form->Show({});
    EXPECT_FALSE(control->isVisible()) << "an undocked dialog never shows";

    form->Dock(host.widget());
    EXPECT_TRUE(form->IsDocked());
    EXPECT_EQ(control->parentWidget(), host.widget());
    form->Show({});
    EXPECT_TRUE(control->isVisible());
    form->Move(150, 300, 4500, 3000);
    EXPECT_EQ(control->geometry(), QRect(platform::WinCalls::twipsToPixelsX(150), platform::WinCalls::twipsToPixelsY(300),
                                         platform::WinCalls::twipsToPixelsX(4500), platform::WinCalls::twipsToPixelsY(3000)));
    form->Hide();
    EXPECT_FALSE(control->isVisible());

    form->UnDock();
    EXPECT_FALSE(form->IsDocked());
    EXPECT_EQ(control->parentWidget(), form->Widget());

    form->Dock(host.widget());
    form->Unload();
    EXPECT_FALSE(control) << "unloading ends the control's window with the form";
    EXPECT_TRUE(host.widget()->findChildren<QWidget*>().isEmpty());
}

TEST(DockedForm, DocksItsPanelAndKeepsItHiddenUntilShown)
{
    HostWindow host(600, 420);
    auto config = com::make<CConfigResistance>();
    const Ptr<IDialog> dialog = config->CreateDialog();
    ASSERT_TRUE(dialog);
    auto* form = dynamic_cast<FConfigResistance*>(dialog.get());
    QPointer<QWidget> panel = form->docker();

    dialog->Dock(nullptr);
    EXPECT_FALSE(dialog->IsDocked());
    dialog->Show({});
    EXPECT_FALSE(panel->isVisible());
    dialog->Hide();
    EXPECT_TRUE(panel->isHidden()) << "hiding an undocked form hides its panel";

    dialog->Dock(host.widget());
    EXPECT_EQ(panel->parentWidget(), host.widget());
    EXPECT_FALSE(panel->isVisible());
    dialog->Show({});
    EXPECT_TRUE(panel->isVisible());
    dialog->Move(0, 0, 6000, 3000);
    EXPECT_EQ(panel->size(), QSize(platform::WinCalls::twipsToPixelsX(6000), platform::WinCalls::twipsToPixelsY(3000)));
    dialog->UnDock();
    EXPECT_FALSE(dialog->IsDocked());
    EXPECT_EQ(panel->parentWidget(), dialog->Widget());

    dialog->Dock(host.widget());
    dialog->Unload();
    EXPECT_FALSE(panel);
    EXPECT_TRUE(host.widget()->findChildren<QWidget*>().isEmpty());
}

TEST(LimitDataDialog, HostsTheLimitEditorFilledForTheTest)
{
    ScopedConfigPlugIn plugIn;
    auto test = Element::makeTest(1100);
    auto limits = com::make<CLimitData>();
    limits->Initialize(test.query<ITestElement>(), true);
    const Ptr<IDialog> dialog = limits->CreateDialog();
    ASSERT_TRUE(dialog);
    auto* form = dynamic_cast<FElementSetup*>(dialog.get());
    ASSERT_TRUE(form);
    const Ptr<ILimitView> view = limits->View();
    ASSERT_TRUE(view);
    EXPECT_GT(view->RowCount(), 0);
    EXPECT_TRUE(com::sameObject(view->LimitData(), limits.query<ILimitData>()));
    dialog->Unload();
    test->release();
}

} // namespace
