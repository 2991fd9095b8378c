/*
 * Checks the lifetime of the plug-in's dialogs and controls and the calls a host makes on them:
 * creating, docking, showing, moving, unloading. The first tests run FElementSetup, which hosts a
 * control made from a ProgID and hands calls on to it; the next ones run a form with a panel of
 * its own and the limit editor's dialog. The two parameterized suites destroy the host window
 * first and go on calling the object left behind. QPointer tells whether a widget still exists,
 * and deferred deletions are sent by hand, since no event loop runs between the steps.
 */
#include "DialogFixtures.h"

#include "host/controls/LimitViewWidget.h"
#include "host/controls/XLimitView.h"
#include "hostapi/ICustomControl.h"
#include "hostapi/ILimitView.h"
#include "platform/WinCalls.h"
#include "quorinORV480/base/FElementSetup.h"
#include "quorinORV480/config/CConfigECG.h"
#include "quorinORV480/config/CConfigResistance.h"
#include "quorinORV480/config/CLimitData.h"
#include "quorinORV480/config/CModuleSetup.h"
#include "quorinORV480/core/CPlugInSetup.h"
#include "quorinORV480/dialogs/FConfigResistance.h"
#include "quorinORV480/dialogs/XPlugInPreferences.h"
#include "quorinORV480/modsetup/XModuleSetup.h"
#include "quorinORV480/modsetup/XResultModuleSetup.h"
#include "quorinORV480/results/CMeasurement.h"
#include "quorinORV480/results/CResultData.h"
#include "quorinORV480/results/CResultTestGroup.h"
#include "quorinORV480/results/XDetailedResult.h"

#include <QPointer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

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
    // The lock is read from the hosted control, and with none there is nothing that could hold it,
    // so false comes back.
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
    // With nothing hosted the same empty ProgID gives null; here it must return the first control
    // and make no second one.
    EXPECT_EQ(form->CreateSetupCtrl(QString()).get(), control.get()) << "an empty ProgID gives the hosted control";
    EXPECT_EQ(form->extender()->objectName(), QStringLiteral("isc"));

    auto limits = com::make<CLimitData>();
    form->Initialize(com::toVariant(limits.query<ILimitData>()));
    // The control must work on this very object, so that edits land in the caller's limits.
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
    // A QPointer turns null when its widget is destroyed, which the check after Unload relies on.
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
    // In twips: at 96 dpi, with 15 to a pixel, this is position 10, 20 and size 300 by 200. The
    // expected rectangle goes through the platform's conversion, so it holds at other resolutions.
    form->Move(150, 300, 4500, 3000);
    EXPECT_EQ(control->geometry(),
        QRect(platform::WinCalls::twipsToPixelsX(150), platform::WinCalls::twipsToPixelsY(300), platform::WinCalls::twipsToPixelsX(4500),
            platform::WinCalls::twipsToPixelsY(3000)));
    form->Hide();
    EXPECT_FALSE(control->isVisible());

    // UnDock moves the control back under the form's own widget; it is not destroyed.
    form->UnDock();
    EXPECT_FALSE(form->IsDocked());
    EXPECT_EQ(control->parentWidget(), form->Widget());

    // Docked again, so that Unload has to take the control out of the host's window and not just
    // out of the form.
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
    // isHidden tells the panel's own state; isVisible would also be false just because a parent is
    // not shown.
    EXPECT_TRUE(panel->isHidden()) << "hiding an undocked form hides its panel";

    dialog->Dock(host.widget());
    EXPECT_EQ(panel->parentWidget(), host.widget());
    // Qt hides a widget when its parent changes, so docking alone leaves the panel unseen until
    // Show.
    EXPECT_FALSE(panel->isVisible());
    dialog->Show({});
    EXPECT_TRUE(panel->isVisible());
    // At 96 dpi this is 400 by 200 pixels.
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
    // The limits get their test first; the dialog made next is expected to show rows for it.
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

// A host may destroy its window, and with it every widget docked in it, before it unloads and
// releases the dialog or the control: what is left must do nothing to the widgets that went.
struct DestroyedWindowCase {
    // Becomes the end of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    // Opens the dialog; an element it needs is left in owner, to be released afterwards.
    std::function<Ptr<IDialog>(Ptr<Element>& owner)> open;
};

class WindowGoesFirst : public ::testing::TestWithParam<DestroyedWindowCase> { };

TEST_P(WindowGoesFirst, UnloadingAndReleasingTheDialogAfterwardsTouchesNothing)
{
    ScopedConfigPlugIn plugIn;
    for (const bool unload : {true, false}) {
        SCOPED_TRACE(unload ? "unloaded, then released" : "released without unloading");
        // Declared before dialog, so this reference outlives the dialog's even when an assertion
        // leaves the loop early.
        Ptr<Element> owner;
        Ptr<IDialog> dialog = GetParam().open(owner);
        ASSERT_TRUE(dialog);
        // On the heap so that the test chooses the moment it is destroyed.
        auto window = std::make_unique<QWidget>();
        window->resize(800, 500);
        window->show();
        dialog->Dock(window.get());
        dialog->Show({});
        dialog->Move(0, 0, 9000, 6000);
        dialog->setCallBack(com::make<CCallBack>());
        QApplication::processEvents();
        ASSERT_FALSE(window->findChildren<QWidget*>().isEmpty()) << "the dialog docks into the window";

        window.reset();
        // Deleting the window takes its child widgets along at once; this line also carries out
        // pending deleteLater calls, which processEvents leaves waiting.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        dialog->Hide();
        if (unload) dialog->Unload();
        // The test's own reference ends here, with the window already gone; deletions this
        // schedules run in the next line, still within the case.
        dialog = nullptr;
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Left to the end, after the dialog's reference is dropped; the cases that need no element
        // leave owner empty.
        if (owner) owner->release();
    }
}

// Apart from TestGroup, the cases drop their own reference to the object that made the dialog as
// soon as it is made.
INSTANTIATE_TEST_SUITE_P(EveryDialog, WindowGoesFirst,
    ::testing::Values(DestroyedWindowCase {"Preferences", [](Ptr<Element>&) { return com::make<CPlugInSetup>()->CreateDialog(); }},
        DestroyedWindowCase {"ModuleSetup", [](Ptr<Element>&) { return com::make<CModuleSetup>()->CreateDialog(); }},
        DestroyedWindowCase {"TestResult", [](Ptr<Element>&) { return com::make<CResultData>()->CreateDialog(); }},
        DestroyedWindowCase {"GroupResult", [](Ptr<Element>&) { return com::make<CResultTestGroup>()->CreateDialog(); }},
        DestroyedWindowCase {"TestGroup",
            [](Ptr<Element>& owner) {
                // Kept in the caller's variable: the lambda's locals end on return, but the
                // element is needed as long as the dialog.
                owner = Element::makeGroup(100);
                return owner->groupConfig()->CreateDialog();
            }},
        DestroyedWindowCase {"Resistance",
            [](Ptr<Element>& owner) {
                owner = Element::makeTest(400);
                auto config = com::make<CConfigResistance>();
                config->setOwner(owner.query<ITestElement>());
                return config->CreateDialog();
            }},
        DestroyedWindowCase {"Ecg", [](Ptr<Element>&) { return com::make<CConfigECG>()->CreateDialog(); }}),
    [](const ::testing::TestParamInfo<DestroyedWindowCase>& info) { return std::string(info.param.name); });

// The same for the plug-in's controls that a host places in a window of its own.
struct DestroyedControlCase {
    const char* name;
    std::function<Ptr<ICustomControl>()> make;
};

class ControlWindowGoesFirst : public ::testing::TestWithParam<DestroyedControlCase> { };

TEST_P(ControlWindowGoesFirst, TheControlOutlivesItsWidgetAndReleasesCleanly)
{
    ScopedConfigPlugIn plugIn;
    Ptr<ICustomControl> control = GetParam().make();
    ASSERT_TRUE(control);
    auto window = std::make_unique<QWidget>();
    window->resize(800, 500);
    window->show();
    QPointer<QWidget> widget = control->hWnd();
    ASSERT_TRUE(widget);
    // The widget now belongs to the window and will be destroyed with it, while the control is
    // held by its own reference.
    widget->setParent(window.get());
    control->setCallBack(com::make<CCallBack>());
    control->Initialize({});
    // Comes after setParent, which hides the widget.
    control->setVisible(true);
    QApplication::processEvents();

    window.reset();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(widget);
    // The control must notice that its widget went and hand out null, not the old pointer.
    EXPECT_EQ(control->hWnd(), nullptr);
    EXPECT_FALSE(control->Visible());
    // Each of these calls has to manage without the widget that went; the test passes if they
    // simply return.
    control->setVisible(true);
    control->Refresh();
    control->SetFocus();
    control->Initialize({});
    control = nullptr;
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

INSTANTIATE_TEST_SUITE_P(EveryControl, ControlWindowGoesFirst,
    ::testing::Values(DestroyedControlCase {"Preferences", [] { return Ptr<ICustomControl>(com::make<XPlugInPreferences>()); }},
        DestroyedControlCase {"ModuleSetup", [] { return Ptr<ICustomControl>(com::make<XModuleSetup>()); }},
        DestroyedControlCase {"ResultModuleSetup", [] { return Ptr<ICustomControl>(com::make<XResultModuleSetup>()); }},
        DestroyedControlCase {"ResultComment", [] { return Ptr<ICustomControl>(com::make<XDetailedResult>()); }}),
    [](const ::testing::TestParamInfo<DestroyedControlCase>& info) { return std::string(info.param.name); });

} // namespace
