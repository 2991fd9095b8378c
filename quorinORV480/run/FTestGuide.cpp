/*
 * Runs safety tests from a modal window with a toolbar, a result display and a module setup
 * editor. Initialize() binds the window to an element and a test setup, and must precede
 * Perform(), which shows the window and returns the command left in mlCommand. Toolbar clicks
 * either set that command and hide the window, or start RunTest(), which prepares the run, hands
 * it to the scheduler and cleans up. mfRunning decides what a click may do meanwhile, and
 * m_context carries the working module setup and the stop flag to the scheduler.
 */
#include "FTestGuide.h"

#include "CAutoRunScheduler.h"
#include "XResultView.h"
#include "hostapi/Host.h"
#include "hostapi/ICallBack.h"
#include "hostapi/IConfigData.h"
#include "hostapi/ICustomControl.h"
#include "hostapi/IElementInfo.h"
#include "hostapi/IPaneItem.h"
#include "hostapi/IResultData.h"
#include "hostapi/IStandards.h"
#include "hostapi/ITestContainer.h"
#include "hostapi/ITestElement.h"
#include "hostapi/ITestSetup.h"
#include "hostapi/ITgBusy.h"
#include "hostapi/ITgButton.h"
#include "hostapi/ITgContentPane.h"
#include "hostapi/ITgStandardItem.h"
#include "hostapi/ITgStatus.h"
#include "hostapi/ITgToolbar.h"
#include "platform/ClassRegistry.h"
#include "platform/Operator.h"
#include "platform/WinCalls.h"
#include "quorinORV480/base/IAutoTest.h"
#include "quorinORV480/base/MMiscTools.h"
#include "quorinORV480/base/PlugInErrors.h"
#include "quorinORV480/base/TestIdRanges.h"
#include "quorinORV480/config/CCfgButtonOptions.h"
#include "quorinORV480/config/CCfgModuleOptions.h"
#include "quorinORV480/config/CCfgTestOptions.h"
#include "quorinORV480/config/CConfigTestGroup.h"
#include "quorinORV480/config/CModuleSetup.h"
#include "quorinORV480/core/CAutoRunSetup.h"
#include "quorinORV480/core/IRunner.h"
#include "quorinORV480/core/MError.h"
#include "quorinORV480/core/MGlobalTestGuide.h"
#include "quorinORV480/core/MGlobalVTI.h"
#include "quorinORV480/results/CMeasurement.h"
#include "quorinORV480/results/CResultData.h"
#include "quorinORV480/results/CResultTestGroup.h"
#include "quorinORV480/results/MResultOutcome.h"
#include "quorinORV480/results/MResultVerdict.h"
#include "quorinORV480/results/ResultErrors.h"
#include "quorinORV480/results/XResultECG.h"
#include "quorinORV480/run/FAbortOption.h"
#include "quorinORV480/run/FCalibrate.h"
#include "quorinORV480/run/MRunPictures.h"
#include "quorinORV480/run/XPatLeadInfo.h"
#include "quorinORV480vti/_COrvTestOptions.h"
#include "quorinORV480vti/_COrvVti.h"
#include "quorinORV480vti/wireless/IWifiConnector.h"

#include <QCloseEvent>
#include <QPixmap>

namespace {
const QString kTestGuideAppTitle = QStringLiteral("Quorin ORV480 plug-in");
constexpr int32_t kErrorSetup1 = plugerr::SetupError1;
constexpr int32_t kErrorSetup2 = plugerr::SetupError2;
constexpr int32_t kWrongFirmware = plugerr::VtiWrongFirmware;
constexpr int32_t kButtonFace = int32_t(0x8000000F);

// Yields null for a null element, for an element without configuration and for a configuration of
// another type, so callers need just one test.
Ptr<CConfigTestGroup> groupConfigOf(const Ptr<ITestElement>& element)
{
    if (!element) return {};
    const Ptr<IConfigData> config = element->Configuration();
    return config ? config.query<CConfigTestGroup>() : Ptr<CConfigTestGroup>();
}

} // namespace

void FTestGuide::registerFactory()
{
    MGlobalTestGuide::SetTestGuideFactory([] {
        // A window dropped while its own click handler still runs goes when the handler is done.
        return MGlobalTestGuide::TestGuidePtr(new FTestGuide, [](ITestGuideWindow* w) {
            // Deleting the window directly while RunTest() is still on the stack would destroy the
            // object its remaining lines use. deleteLater() postpones that until control is back
            // in the event loop.
            auto* window = static_cast<FTestGuide*>(w);
            if (window->running()) window->deleteLater();
            else delete window;
        });
    });
}

FTestGuide::FTestGuide()
{
    setObjectName(QStringLiteral("FTestGuide"));
    setModal(true);
    setWindowIcon(QIcon(QStringLiteral(":/quorinORV480/icons/ORV480(32X32).png")));

    xcpContents = com::createObject<ITgContentPane>(CLSID_XTgContentPane);
    xtbToolbar = com::createObject<ITgToolbar>(CLSID_XTgToolbar);
    xcpContents->setSplitterCaption(QStringLiteral("Test Results"));
    xtbToolbar->hWnd()->setParent(this);
    xrvResult = new XResultView(this);
    xrvResult->setObjectName(QStringLiteral("xrvResult"));
    xrvECG = new XResultECG(this);
    xrvECG->setObjectName(QStringLiteral("xrvECG"));
    xplLeads = new XPatLeadInfo(this);
    xplLeads->setObjectName(QStringLiteral("xplLeads"));
    // The module setup editor comes from the editors' layer, by ProgID.
    xmsModSetup = com::createObject<ICustomControl>(QStringLiteral("QuorinORV480.XModuleSetup"));
    xrvECG->hide();
    xplLeads->hide();
    xmsModSetup->setVisible(false);
    // The toolbar, the content pane and the call-back object below report their events to this
    // window. The destructor withdraws each registration, so none of them calls a window that is
    // gone.
    xtbToolbar->setEvents(this);
    xcpContents->setEvents(this);
    // The applied-part picture is never cut: the result list gives way first.
    xplLeads->setMinimumSize(xplLeads->size());
    // Depends on the minimum size set just before, because defaultSize() adds the picture's
    // minimum width and height.
    resize(defaultSize());
    // A right click on the list offers the standards whose limits it shows.
    connect(xrvResult, &XResultView::MouseDown, this, [this](int button, int, float, float) {
        if (button == 2) com::skip("FTestGuide::FTestGuide/xtbToolbar.ShowContextMenu", [&] { xtbToolbar->ShowContextMenu(); });
    });

    // Form_Load
    xplLeads->Initialize(nullptr);
    // The editor reports each edit of the working setup through the host's call-back object.
    com::skip("FTestGuide::FTestGuide/CCallBack", [&] {
        micbModSetupCtl = com::createObject<ICallBack>(CLSID_CCallBack);
        if (const Ptr<ICallBackSource> source = micbModSetupCtl.query<ICallBackSource>()) source->setEvents(this);
        xmsModSetup->setCallBack(micbModSetupCtl);
    });
    // The lock that applies between runs. Perform() sets it when the configuration does not allow
    // the patient leads to be overridden, and FinishRun() puts it back into force after a run.
    mfLocked = false;
}

FTestGuide::~FTestGuide()
{
    // The guards matter because a control that could not be created leaves a null pointer here.
    if (xtbToolbar) xtbToolbar->setEvents(nullptr);
    if (xcpContents) xcpContents->setEvents(nullptr);
    if (const Ptr<ICallBackSource> source = micbModSetupCtl.query<ICallBackSource>()) source->setEvents(nullptr);
    if (xmsModSetup) xmsModSetup->setCallBack(nullptr);
}

// Hides the window, detaches it from the content pane and lets go of the elements and module
// setups. With mTestSetup cleared, a later Perform() returns RUN_STOPPED until Initialize() has
// run again.
void FTestGuide::Unload()
{
    // Form_Unload
    hide();
    com::skip("FTestGuide::Unload/xcpContents.DetachForm", [&] { xcpContents->DetachForm(this); });
    com::skip("FTestGuide::Unload/xcpContents.Clear", [&] { xcpContents->Clear(); });
    mitePerform = nullptr;
    m_playedHere = nullptr;
    miteInit = nullptr;
    mTestSetup = nullptr;
    m_context->modules = nullptr;
    m_context->resultModules = nullptr;
}

// The element's title comes first. If it is empty, the fallback is the fixed "TEST GUIDE" during
// Initialize() and the test type during Perform(), where one particular test is being shown.
void FTestGuide::setCaptionFor(const Ptr<ITestElement>& element, bool typeWhenEmpty)
{
    QString caption;
    com::skip("FTestGuide::setCaptionFor/elementTitle.Title", [&] { host::elementTitle()->Title(element, caption); });
    // Set even when empty, so that the check below sees this element's title and not the one left
    // from the element before.
    setWindowTitle(caption);
    if (!windowTitle().isEmpty()) return;
    if (!typeWhenEmpty) {
        setWindowTitle(QStringLiteral("TEST GUIDE"));
        return;
    }
    com::skip("FTestGuide::setCaptionFor/element.Info", [&] { setWindowTitle(element->Info()->TestType()); });
}

void FTestGuide::Initialize(const Ptr<ITestElement>& element, const Ptr<ITestSetup>& testSetup)
{
    setCaptionFor(element, false);
    com::skip("FTestGuide::Initialize/languageService.TranslateControls",
        [&] { host::languageService()->TranslateControls(host::plugInId(), this); });
    miteInit = element.query<IAutoTest>();
    mTestSetup = testSetup;
    com::skip("FTestGuide::Initialize/WifiConnector", [&] { mWireless = com::createObject<IWifiConnector>(CLSID_WifiConnector); });
    // The setup stored with the device under test is fetched just when the working setup is empty.
    // Perform() falls back on it when the configuration lists no modules.
    if (m_context->modules->Count() == 0)
        com::skip("FTestGuide::Initialize/testSetup.DUTData",
            [&] { mcmsDUT = testSetup ? testSetup->DUTData(host::plugInId()).query<CModuleSetup>() : Ptr<CModuleSetup>(); });
    com::skip("FTestGuide::Initialize/xcpContents.SetTestElement", [&] { xcpContents->SetTestElement(element, testSetup); });
    const int32_t testId = element ? element->TestID() : 0;
    // Test 2100 takes the ECG view as main control and the others take the result list. The view
    // not in use is hidden, as both exist from the constructor on.
    if (testId == 2100) {
        xcpContents->setMainControl(xrvECG);
        xrvECG->show();
        xrvResult->hide();
    } else {
        xcpContents->setMainControl(xrvResult);
        xrvECG->hide();
        xrvResult->show();
    }
    bool requireModules = false;
    // The flag starts as false, so a query that fails counts as no modules required. Tests 1000
    // and 100 get the setup pane and the lead picture whatever the answer is.
    com::skip("FTestGuide::Initialize/miteInit.RequireModules", [&] { requireModules = miteInit && miteInit->RequireModules(); });
    if (testId == 1000 || testId == 100 || requireModules) {
        AddModuleSetupPane();
        xcpContents->setSideControl(xplLeads);
        xplLeads->show();
    } else {
        xplLeads->hide();
        xmsModSetup->setVisible(false);
    }
    com::skip("FTestGuide::Initialize/xrvResult.Initialize", [&] { xrvResult->Initialize(m_context->modules); });
    com::skip("FTestGuide::Initialize/xplLeads.Initialize", [&] { xplLeads->Initialize(m_context->modules); });
    com::skip("FTestGuide::Initialize#2", [&] {
        constexpr int32_t groups = TGGROUP_NAVIGATE | TGGROUP_RUN | TGGROUP_SKIP;
        xtbToolbar->SetButtonGroups(groups, groups);
        // The calibrate button is this window's own addition to the standard groups, and it comes
        // back through OnToolbarButton() under the same ID.
        xtbToolbar->AddButton(CalibrateButton, host::tr(QStringLiteral("20307::Calibrate...")));
        xtbToolbar->ConfigureButton(CalibrateButton, TGIMAGE_TEST_LEAD, TGBUTTON_STYLE_APART);
    });
    com::skip("FTestGuide::Initialize/xtbToolbar.SetTestElement", [&] { xtbToolbar->SetTestElement(element, testSetup); });
    xcpContents->AttachForm(this);
    layoutPanes();
}

void FTestGuide::AddModuleSetupPane()
{
    try {
        Ptr<IPaneItem> item = com::createObject<IPaneItem>(CLSID_CPaneItem);
        item->setPaneFlags(255);
        item->setBackColor(int32_t(platform::WinCalls::toOleColor(platform::WinCalls::translateColor(uint32_t(kButtonFace)))));
        const QPixmap picture = MRunPictures::LoadResPicture(QStringLiteral("TG:MODSETUP"));
        item->setPicture(picture);
        item->setSmallPicture(picture);
        item->setCaption(host::tr(QStringLiteral("20306::Module Setup")));
        xcpContents->AddPane(item, xmsModSetup->hWnd());
        // Reached only after AddPane() has returned, so the flag stays untouched if making or
        // adding the pane throws.
        m_hasModulePane = true;
    } catch (const com::Error&) {
        // The window goes on without the pane.
    }
}

// Picks the module setup to work with, resets the toolbar and result views for this element, and
// then blocks in the modal loop. Buttons do not return a value themselves: they store mlCommand
// and hide the window, and this method returns what was stored.
int32_t FTestGuide::Perform(const Ptr<ITestElement>& element)
{
    mitePerform = element ? element.query<IAutoTest>() : Ptr<IAutoTest>();
    // Nothing to show: the element ends as stopped, with whatever results it has.
    if (!mTestSetup || !mitePerform) return RUN_STOPPED;

    setCaptionFor(element, true);
    com::skip("FTestGuide::Perform/xcpContents.SetTestElement", [&] { xcpContents->SetTestElement(element, mTestSetup); });

    bool fromResult = false, fromConfig = false;
    Ptr<CModuleSetup> src;
    com::skip("FTestGuide::Perform", [&] {
        const Ptr<ITestElement> owner = MMiscTools::GetTestOwner(element);
        // Without an owner, or with a catalogue single test as owner, no setup is taken over and
        // no lock is applied.
        if (!owner || testid::isCatalogueSingle(owner->TestID())) return;
        const Ptr<CConfigTestGroup> cfg = groupConfigOf(owner);
        com::skip("FTestGuide::Perform#2", [&] {
            const Ptr<IResultData> result = owner->Result();
            Ptr<CModuleSetup> kept;
            int32_t status = RESULT_NOT_PERFORMED;
            // The ID tells which result class to expect: 1000 leaves no remainder and is read as a
            // group result, while 1005 leaves 5 and is read as a single result. A result of the
            // wrong class gives null, and the status stays "not performed".
            if (owner->TestID() % 100 == 0) {
                if (const Ptr<CResultTestGroup> r = result ? result.query<CResultTestGroup>() : Ptr<CResultTestGroup>()) {
                    kept = r->ModuleSetup();
                    status = r->Status();
                }
            } else if (const Ptr<CResultData> r = result ? result.query<CResultData>() : Ptr<CResultData>()) {
                kept = r->ModuleSetup();
                status = r->Status();
            }
            // A setup kept with a performed result takes precedence over the configuration, so
            // earlier readings are shown with the modules they were measured with.
            if (status != RESULT_NOT_PERFORMED && kept) {
                m_context->resultModules = kept;
                src = kept;
                fromResult = true;
            }
        });
        if (cfg) {
            if (!fromResult) {
                src = cfg->Modules()->ModuleSeup();
                // An empty configured setup gives way to the one of the device under test,
                // provided Initialize() found one.
                if (src && src->Count() == 0 && mcmsDUT) src = mcmsDUT;
                fromConfig = true;
            }
            if (!cfg->Modules()->OverridePatientLead()) {
                xmsModSetup->setLocked(true);
                m_context->modules->setReadOnly(true);
                mfLocked = true;
            }
        }
    });
    // The source is copied only into an empty working setup: with three modules in the source and
    // none in the working setup the three are taken over, but one module already there blocks the
    // copy. Cloning keeps later edits away from the stored result or configuration.
    if ((fromResult || fromConfig) && src && src->Count() > 0 && m_context->modules->Count() <= 0)
        com::skip("FTestGuide::Perform/src.Clone", [&] { m_context->modules = src->Clone().query<CModuleSetup>(); });

    UpdateToolbarButtons(true);
    SetRunState(0);
    com::skip("FTestGuide::Perform/xrvResult.Initialize", [&] { xrvResult->Initialize(m_context->modules); });
    com::skip("FTestGuide::Perform/xplLeads.Initialize", [&] { xplLeads->Initialize(m_context->modules); });
    ShowResults(element);
    com::skip("FTestGuide::Perform/xrvResult.HighlightTestElement", [&] { xrvResult->HighlightTestElement(element); });
    com::skip("FTestGuide::Perform/xcpContents.SelectPane", [&] { xcpContents->SelectPane(0); });
    // The value returned if the window is hidden without any button having chosen a command.
    mlCommand = RUN_SHOW_AGAIN;
    // The window is hidden by its commands (and by its close box), which leave the command as it
    // stands; hiding ends the modal loop with a result of its own that means nothing here. Only an
    // operator hook that answers the window without showing it gives the command as the result.
    m_shownInPerform = false;
    const int answer = platform::Operator::execModal(this, windowTitle(), {});
    if (!m_shownInPerform) mlCommand = answer;
    hide();
    return mlCommand;
}

// Looks the button up first, so an ID the toolbar does not hold is passed over without effect.
void FTestGuide::setButtonEnabled(int32_t id, bool enabled)
{
    com::skip("FTestGuide::setButtonEnabled", [&] {
        if (const Ptr<ITgButton> b = xtbToolbar->Button(id)) b->setEnabled(enabled);
    });
}

void FTestGuide::setButtonValue(int32_t id, bool pressed)
{
    com::skip("FTestGuide::setButtonValue", [&] {
        if (const Ptr<ITgButton> b = xtbToolbar->Button(id)) b->setValue(pressed);
    });
}

// Sets which commands are on offer for the current element; a false argument turns navigation off
// for a run. Without button options from a group configuration, Skip, Not applicable and Step into
// are not restricted by them.
void FTestGuide::UpdateToolbarButtons(bool enable)
{
    const Ptr<ITestElement> element = mitePerform.query<ITestElement>();
    Ptr<CCfgButtonOptions> btn;
    com::skip("FTestGuide::UpdateToolbarButtons", [&] {
        if (const Ptr<CConfigTestGroup> cfg = groupConfigOf(element)) btn = cfg->Buttons();
    });
    int32_t children = 0;
    bool group = false;
    com::skip("FTestGuide::UpdateToolbarButtons/mitePerform.ChildCount", [&] { children = mitePerform->ChildCount(); });
    com::skip("FTestGuide::UpdateToolbarButtons/mitePerform.IsGroup", [&] { group = mitePerform->IsGroup(); });
    setButtonEnabled(TGBUTTON_PREVIOUS, enable);
    bool hasResult = false;
    com::skip("FTestGuide::UpdateToolbarButtons#2", [&] {
        // A result that ran keeps its readings, passed or not.
        const Ptr<IResultData> r = element ? element->Result() : Ptr<IResultData>();
        // A group counts as having a result as soon as something at or below it was performed,
        // even if its own status says otherwise.
        hasResult = r && (r->Status() != RESULT_NOT_PERFORMED || MResultVerdict::PerformedAtOrBelow(element));
    });
    // After a run in this window, Finish keeps whatever it left, even nothing measured.
    const bool ranHere = m_playedHere && com::sameObject(m_playedHere, mitePerform);
    // After a run in this window that measured nothing, hasResult is false but ranHere is true.
    // The button is then still enabled, and is labelled Finish instead of Next.
    setButtonEnabled(TGBUTTON_NEXT, enable && (hasResult || ranHere));
    com::skip("FTestGuide::UpdateToolbarButtons/Finish", [&] {
        if (const Ptr<ITgButton> next = xtbToolbar->Button(TGBUTTON_NEXT))
            next->setCaption(host::tr(ranHere ? QStringLiteral("20320::Finish") : QStringLiteral("20321::Next")));
    });
    setButtonEnabled(TGBUTTON_SKIP, enable && (!btn || btn->EnableSkip));
    setButtonEnabled(TGBUTTON_NOT_APPLICABLE, enable && (!btn || btn->EnableNa));
    setButtonEnabled(TGBUTTON_STEP_INTO, enable && children > 0 && (!btn || btn->EnableStep));
    // For a group this depends on its children alone, not on the argument. A group without
    // children has nothing to play.
    setButtonEnabled(TGBUTTON_PLAY, group ? children > 0 : enable);
}

void FTestGuide::SetRunState(int32_t state)
{
    struct Row {
        bool abort, stop, standards, play, playPressed, locked;
    };
    // Row 0 is the idle window, row 1 a run being prepared, row 2 a run measuring and row 3 a run
    // ending. In rows 1 and 2 Play stays enabled and pressed because clicking it then stops the
    // run, which is the way to stop during preparation, where Stop is off. Row 3 switches off
    // every button listed here, so a stop cannot be asked for twice from the toolbar.
    static const Row rows[] = {
        {true, false, true, true, false, false},
        {false, false, false, true, true, true},
        {true, true, false, true, true, true},
        {false, false, false, false, false, true},
    };
    if (state < 0 || state > 3) return;
    const Row& r = rows[state];
    m_runState = state;
    setButtonEnabled(TGBUTTON_ABORT, r.abort);
    setButtonEnabled(TGBUTTON_STOP, r.stop);
    setButtonEnabled(TGBUTTON_STANDARDS, r.standards);
    setButtonEnabled(TGBUTTON_PLAY, r.play);
    setButtonValue(TGBUTTON_PLAY, r.playPressed);
    // Taken from the row alone, without regard to mfLocked. FinishRun() therefore calls
    // LockModuleSetup() after returning to state 0, and PaneNotify() does so when a pane is shown
    // between runs.
    xmsModSetup->setLocked(r.locked);
}

// An argument without a value leaves that part of the status as it is. An empty string is a value
// and replaces the text, which is how FinishRun() clears the last message.
void FTestGuide::SetStatus(const std::optional<QString>& text, std::optional<bool> busy)
{
    if (text) xtbToolbar->Status()->setText(host::tr(*text));
    if (busy) {
        xtbToolbar->Busy()->setVisible(*busy);
        xtbToolbar->Busy()->setActive(*busy);
    }
}

// The setup object and its editor are locked together, so the editor does not offer changes that
// the read-only object is not meant to take.
void FTestGuide::LockModuleSetup(bool lock)
{
    m_context->modules->setReadOnly(lock);
    xmsModSetup->setLocked(lock);
}

void FTestGuide::ButtonClick(const Ptr<ITgButton>& button, bool flag)
{
    int32_t id = 0;
    com::skip("FTestGuide::ButtonClick/button.ID", [&] { id = button->ID(); });
    try {
        OnToolbarButton(id, flag);
    } catch (const com::Error&) {
        // QueryAbort's errors end here.
    }
}

void FTestGuide::OnToolbarButton(int32_t id, bool flag)
{
    switch (id) {
    case TGBUTTON_ABORT: QueryAbort(); return;
    case TGBUTTON_PREVIOUS:
    case TGBUTTON_NEXT:
    case TGBUTTON_STEP_INTO:
    case TGBUTTON_NOT_APPLICABLE:
    case TGBUTTON_SKIP: {
        // Leaving the element in the middle of a run is ignored. mfRunning stays true until
        // FinishRun() is through, so this also covers the closing phase.
        if (mfRunning) return;
        static const QHash<int32_t, int32_t> commands {{TGBUTTON_PREVIOUS, RUN_PREVIOUS}, {TGBUTTON_NEXT, RUN_NEXT},
            {TGBUTTON_STEP_INTO, RUN_STEP_INTO}, {TGBUTTON_NOT_APPLICABLE, RUN_NOT_APPLICABLE}, {TGBUTTON_SKIP, RUN_SKIPPED}};
        // Stored before hide(), because hiding ends the modal loop and Perform() returns whatever
        // stands here.
        mlCommand = commands.value(id);
        hide();
        // Not applicable leaves no run behind that would record the modules, so a copy is stored
        // here as FinishRun() does after a run. The modal loop cannot return before this handler
        // does, so the copy is in place when Perform() hands the command on.
        if (id == TGBUTTON_NOT_APPLICABLE)
            com::skip("FTestGuide::OnToolbarButton/modules.Clone",
                [&] { m_context->resultModules = m_context->modules->Clone().query<CModuleSetup>(); });
        return;
    }
    case TGBUTTON_STOP:
        if (mfRunning) StopTest(1);
        return;
    case TGBUTTON_PLAY:
        // A cleared flag asks for a start, and RunTest() ignores it if a run is already going.
        // With the flag set, the same button stops a run in progress.
        if (!flag) {
            RunTest();
        } else if (mfRunning) {
            StopTest(1);
        } else {
            bool nextEnabled = false;
            com::skip("FTestGuide::OnToolbarButton/xtbToolbar.Button", [&] { nextEnabled = xtbToolbar->Button(TGBUTTON_NEXT)->Enabled(); });
            // With no run going and Next on offer, Play moves on to the next element rather than
            // measuring this one again. Otherwise it starts the run.
            if (nextEnabled) {
                mlCommand = RUN_NEXT;
                hide();
            } else {
                RunTest();
            }
        }
        return;
    case CalibrateButton:
        if (!mfRunning) Calibrate();
        return;
    case TGBUTTON_DISCONNECT:
        com::skip("FTestGuide::OnToolbarButton", [&] {
            if (mWireless) mWireless->DisconnectWireless();
        });
        return;
    default: return;
    }
}

void FTestGuide::EnableWirelessConnect(bool flag) { setButtonEnabled(TGBUTTON_DISCONNECT, flag); }

void FTestGuide::AddResult(const Ptr<ITestElement>& element)
{
    com::skip("FTestGuide::AddResult", [&] {
        const Ptr<ITestElement> parent = element->Parent();
        // An ECG result goes to the ECG view unless its parent is test 100; as part of that
        // sequence it is listed with the other results.
        if (element->TestID() == 2100 && !(parent && parent->TestID() == 100)) xrvECG->ShowTestResult(element->Result());
        else xrvResult->AddResult(element);
    });
    com::skip("FTestGuide::AddResult#2", [&] {
        // Children report their results here too, but the toolbar's indicator speaks for the
        // element being performed, so it changes with that one only.
        if (com::sameObject(element, mitePerform)) setResultIndicator(element);
    });
}

// Judged with the standards and the run state of the test setup, so a stop or abort recorded there
// can enter the verdict. If the verdict cannot be obtained the code is 0, which ShowRunEnded()
// words as "NOT PERFORMED".
int32_t FTestGuide::verdictCode(const Ptr<ITestElement>& element) const
{
    // The host's one verdict of the run, as its last line and its report give it: not judged,
    // stopped and incomplete have indicators of their own, none of them passed.
    return com::valueOr("FTestGuide::verdictCode", int32_t(0),
        [&] { return host::runVerdict()->StatusCode({element}, mTestSetup->Standards(), mTestSetup->RunState()); });
}

void FTestGuide::setResultIndicator(const Ptr<ITestElement>& element)
{
    const int32_t code = verdictCode(element);
    com::skip("FTestGuide::setResultIndicator/xtbToolbar.Status", [&] { xtbToolbar->Status()->setResult(code); });
}

// Replaces the whole display for an element, where AddResult() adds a single one during a run, and
// refreshes the indicator in the same call so the two agree.
void FTestGuide::ShowResults(const Ptr<ITestElement>& element)
{
    com::skip("FTestGuide::ShowResults", [&] {
        if (element->TestID() != 2100) xrvResult->ShowResults(element, mTestSetup);
        else xrvECG->ShowTestResult(element->Result());
    });
    setResultIndicator(element);
}

void FTestGuide::HighlightTestElement(const Ptr<ITestElement>& element)
{
    // The test being measured: an abort is marked on it.
    if (mfRunning) m_measuring = element;
    com::skip("FTestGuide::HighlightTestElement/xrvResult.HighlightTestElement", [&] { xrvResult->HighlightTestElement(element); });
}

void FTestGuide::StandardChanged()
{
    com::skip("FTestGuide::StandardChanged", [&] {
        const Ptr<ITgStandardItem> s = xtbToolbar->SelectedStandard();
        if (s) xrvResult->SelectStandard(s->Source(), s->Name());
    });
}

void FTestGuide::PaneNotify(int32_t code, const QVariant&)
{
    if (code != TGPANE_PANE_SHOWN) return;
    com::skip("FTestGuide::PaneNotify/xmsModSetup.Initialize",
        [&] { xmsModSetup->Initialize(com::toVariant(m_context->modules.query<IConfigData>())); });
    // Between runs the configured lock is put back. During a run the setup is made read-only
    // whatever mfLocked says, since the measurement is using it.
    if (!mfRunning) com::skip("FTestGuide::PaneNotify/LockModuleSetup", [&] { LockModuleSetup(mfLocked); });
    else m_context->modules->setReadOnly(true);
}

// An edit in the module setup editor: the result list and the applied-part picture show the
// working setup as it is now.
void FTestGuide::ReceivedEvent(const QString& eventName, const QVariantList&)
{
    if (eventName != QLatin1String("Change")) return;
    com::skip("FTestGuide::ReceivedEvent/xrvResult.Clear", [&] { xrvResult->Clear(); });
    com::skip("FTestGuide::ReceivedEvent/xrvResult.Initialize", [&] { xrvResult->Initialize(m_context->modules); });
    // The list is rebuilt from the element given to Initialize(), and the element now being
    // performed is then highlighted within it.
    com::skip(
        "FTestGuide::ReceivedEvent/xrvResult.ShowResults", [&] { xrvResult->ShowResults(miteInit.query<ITestElement>(), mTestSetup); });
    com::skip("FTestGuide::ReceivedEvent/xrvResult.HighlightTestElement",
        [&] { xrvResult->HighlightTestElement(mitePerform.query<ITestElement>()); });
    com::skip("FTestGuide::ReceivedEvent/xplLeads.Initialize", [&] { xplLeads->Initialize(m_context->modules); });
}

// As large as the design and at least wide enough for every column of the result list beside the
// whole applied-part picture, and high enough for the picture above the toolbar.
QSize FTestGuide::defaultSize() const
{
    using platform::WinCalls;
    // The content pane's title, tab bar, margins and the splitter's handle, measured on the
    // offscreen platform with its fonts and style, with room to spare.
    constexpr int kPaneFrameWidth = 24, kPaneFrameHeight = 72;
    int barHeight = 0;
    com::skip("FTestGuide::defaultSize/xtbToolbar.Height", [&] { barHeight = WinCalls::twipsToPixelsY(xtbToolbar->Height()); });
    const int width = xrvResult->preferredWidth() + xplLeads->minimumWidth() + kPaneFrameWidth;
    const int height = xplLeads->minimumHeight() + kPaneFrameHeight + barHeight;
    // At 96 dpi a pixel is 15 twips, so the design size is 594 by 375 pixels. The computed width
    // takes over once the list and the picture together need more than 570 pixels, because the
    // frame adds 24.
    return {std::max(WinCalls::twipsToPixelsX(8910), width), std::max(WinCalls::twipsToPixelsY(5625), height)};
}

void FTestGuide::layoutPanes()
{
    QWidget* bar = xtbToolbar ? xtbToolbar->hWnd() : nullptr;
    QWidget* pane = xcpContents ? xcpContents->hWnd() : nullptr;
    int barHeight = 0;
    com::skip("FTestGuide::layoutPanes/xtbToolbar.Height", [&] { barHeight = platform::WinCalls::twipsToPixelsY(xtbToolbar->Height()); });
    // The toolbar keeps its height at the lower edge and the pane takes the rest: in a window 375
    // pixels high with a 60 pixel bar, the pane gets 315. A window lower than the bar gives the
    // pane height 0 instead of a negative one.
    if (bar) bar->setGeometry(0, height() - barHeight, width(), barHeight);
    if (pane) pane->setGeometry(0, 0, width(), qMax(0, height() - barHeight));
}

void FTestGuide::showEvent(QShowEvent* event)
{
    // Tells Perform() that the window was really on screen, so the modal loop's own result is
    // ignored in favour of mlCommand.
    m_shownInPerform = true;
    QDialog::showEvent(event);
}

void FTestGuide::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    layoutPanes();
}

// The close box (and Esc): during a run it stops the run. After a stop the window goes with what
// was measured. When there are results to keep it asks whether to finish (save the results and
// write the report); otherwise it asks the abort question. Either way the window only goes on an
// answer.
void FTestGuide::closeEvent(QCloseEvent* event)
{
    // Keeps Qt from closing the window by itself; the branches below call hide() where it is to
    // go.
    event->ignore();
    if (mfRunning) {
        StopTest(1);
        return;
    }
    // This value remains from StopTest() once the stopped run has ended. RunTest() resets it, so
    // it does not outlive the start of another run.
    if (mlCommand == RUN_STOPPED) {
        hide();
        return;
    }
    // Next being enabled is the test for something worth finishing. If the button cannot be read
    // the answer is no, and the abort question is asked.
    bool finishOffered = false;
    com::skip("FTestGuide::closeEvent/Button", [&] { finishOffered = xtbToolbar->Button(TGBUTTON_NEXT)->Enabled(); });
    if (!finishOffered) {
        QueryAbort();
        return;
    }
    const QString question = com::valueOr("FTestGuide::closeEvent/tr", QString(), [this] {
        return m_notOpened ? host::tr(QStringLiteral("20326::Nothing was measured: the session with the analyzer did not open.\r\n\r\n"
                                                     "Leave this test now? Yes leaves it; No returns to the test guide."))
                           : host::tr(QStringLiteral("20322::Save the results and write the report now?\r\n\r\nYes finishes the test; "
                                                     "No returns to the test guide."));
    });
    const int answer = platform::Operator::msgBox(question, platform::mb::YesNo | platform::mb::Question, windowTitle());
    if (answer != platform::mb::Yes) return;
    // Yes has the same effect as clicking Next or Finish on the toolbar.
    mlCommand = RUN_NEXT;
    hide();
}

void FTestGuide::reject()
{
    // QDialog sends Esc to reject(), which would otherwise end the dialog without any question.
    // Going through closeEvent() gives Esc and the close box the same behaviour.
    QCloseEvent close;
    closeEvent(&close);
}

// ---- run control ----

void FTestGuide::RunTest()
{
    // A second start while one is under way, for example from a click handled during the run, must
    // not reset the flags below.
    if (mfRunning) return;
    m_context->stopped = false;
    m_stopRequested = false;
    m_sessionOpened = false;
    m_notOpened = false;
    // A stop of an earlier run in this window is over: a run that now ends as it should leaves
    // the window with the command its buttons give, not with that stop.
    if (mlCommand == RUN_STOPPED) mlCommand = RUN_SHOW_AGAIN;
    // The stop of an earlier run is also recorded in the test setup and would otherwise still
    // stand when this one begins.
    com::skip("FTestGuide::RunTest", [&] {
        if (mTestSetup->RunState() == RUN_STOPPED) mTestSetup->setRunState(RUN_NEXT);
    });
    com::skip("FTestGuide::RunTest/xtbToolbar.Status", [&] { xtbToolbar->Status()->setResult(TGRESULT_NONE); });
    try {
        // The order is fixed: PrepareRun() clears old results and opens the session, the scheduler
        // then measures, and FinishRun() closes up. An error in any of the three lands in the
        // handler below.
        PrepareRun();
        mScheduler = com::make<CAutoRunScheduler>();
        mScheduler->Run(mitePerform, mTestSetup.query<com::IUnknown>(), m_context);
        // StopTest() uses this pointer to choose between stopping the scheduler and aborting the
        // opening, so it must not outlast the run.
        mScheduler = nullptr;
        if (mTestSetup->RunState() == RUN_ABORTED) mlCommand = RUN_ABORTED;
        FinishRun();
    } catch (const com::Error& e) {
        mScheduler = nullptr;
        const int32_t n = e.number();
        // A session that never opened measured nothing: the run says why, in the analyzer's words.
        if (!m_sessionOpened && !m_stopRequested && n != plugerr::Abort && n != plugerr::VtiUserAbort) NoteNotOpened(e.description());
        if (n == plugerr::VtiError || n == plugerr::VtiUserAbort || n == plugerr::Abort) {
            // Already shown, or a stop.
        } else if (n == kErrorSetup1 || n == kErrorSetup2 || n == kWrongFirmware) {
            platform::Operator::msgBox(e.description(), platform::mb::Critical, kTestGuideAppTitle);
        } else if (n != 0) {
            platform::Operator::msgBox(
                host::tr(QStringLiteral("29540::Unknown error number %%1 occured.\r\nDescription: %%2"), {QVariant(n), e.description()}),
                platform::mb::Exclamation, kTestGuideAppTitle);
        }
        com::skip("FTestGuide::RunTest#2", [&] {
            if (mTestSetup->RunState() == RUN_ABORTED) mlCommand = RUN_ABORTED;
        });
        com::skip("FTestGuide::RunTest/FinishRun", [&] { FinishRun(); });
        // FinishRun() clears this flag in its last line and may itself fail before reaching it.
        // Without this the window would go on refusing navigation as if a run were in progress.
        mfRunning = false;
    }
}

void FTestGuide::PrepareRun()
{
    // Set before anything else, so that a Stop during the preparation is treated as stopping a run
    // and sets m_stopRequested.
    mfRunning = true;
    m_context->modules->setReadOnly(true);
    // The order matters: for a single test this call disables Play, and SetRunState(1) enables it
    // again so that it can serve as the stop button.
    UpdateToolbarButtons(false);
    SetRunState(1);
    SetStatus(QStringLiteral("20301::Initializing ORV480. Please wait..."), true);
    // The results of an earlier run go before anything can fail: an analyzer that cannot be
    // reached must not leave them standing as this run's.
    mitePerform->ResetResult(0);
    m_playedHere = mitePerform;
    m_measuring = nullptr;
    ShowResults(mitePerform.as<ITestElement>());
    xrvResult->setRunning(true);
    if (CheckElementTree(mitePerform.as<ITestElement>(), false))
        platform::Operator::msgBox(
            host::tr(QStringLiteral("20308::Non-ORV480 test found within an optimized test sequence. It will be ignored.")),
            platform::mb::Information, kTestGuideAppTitle);
    // Checked before the session is opened and once more after it, because a stop can arrive
    // during either stretch.
    EndIfStopped();
    // A session that is already open is used as it is. mfOpenedVti records who opened it, so that
    // FinishRun() closes only a session this run has started.
    if (!MGlobalVTI::GetVti()) {
        MGlobalVTI::OpenVti(mTestSetup, mitePerform);
        mfOpenedVti = true;
    } else {
        mfOpenedVti = false;
    }
    // From here on a failure counts as a failed run and no longer as an analyzer that could not be
    // reached.
    m_sessionOpened = true;
    EndIfStopped();
    mTestSetup->setRunState(RUN_NEXT);
    SetStatus(QStringLiteral("20302::Performing safety test. Press 'Stop' to cancel."), true);
    SetRunState(2);
}

// Returns true when an element that is no IAutoTest lies anywhere below an optimized group. The
// same element under groups that are not optimized gives false, as does one without any group
// above it.
bool FTestGuide::CheckElementTree(const Ptr<ITestElement>& element, bool optimized)
{
    if (!element.query<IAutoTest>() && optimized) return true;
    bool found = false;
    if (const Ptr<ITestContainer> container = element.query<ITestContainer>()) {
        // The setting is passed down: once a group is optimized, everything beneath it counts as
        // optimized. The parameter is a copy, so siblings of that group are not affected.
        if (const Ptr<CConfigTestGroup> cfg = groupConfigOf(element)) optimized = optimized || cfg->Test()->Optimized;
        for (const Ptr<ITestElement>& child : container->NewEnum()) {
            found = CheckElementTree(child, optimized);
            if (found) break;
        }
    }
    return found;
}

// Brings the window back to idle after a normal end as well as after an error. mfRunning is
// cleared last, so navigation stays blocked until the session is closed and the module setup has
// been stored.
void FTestGuide::FinishRun()
{
    SetStatus(QStringLiteral("20304::Resetting ORV480. Please wait..."), true);
    com::skip("FTestGuide::FinishRun/xrvResult.setRunning", [&] { xrvResult->setRunning(false); });
    m_context->stopped = true;
    SetRunState(3);
    if (mfOpenedVti) {
        MGlobalVTI::CloseVti();
        mfOpenedVti = false;
    }
    SetRunState(0);
    // Follows SetRunState(0), which enables Play unconditionally; this call takes it away again
    // from a group without children.
    UpdateToolbarButtons(true);
    // Clears the message and the busy sign before ShowRunEnded() writes the outcome; the other way
    // round the outcome would be wiped.
    SetStatus(QString(), false);
    ShowRunEnded();
    xplLeads->Initialize(m_context->modules);
    // An abort confirmed during the run was only recorded by QueryAbort(). The readings are marked
    // here, when no more of them can arrive.
    if (mTestSetup->RunState() == RUN_ABORTED) {
        MarkAborted();
        hide();
    }
    // A copy, so that edits made to the working setup after the run do not alter the one stored
    // for the results.
    m_context->resultModules = m_context->modules->Clone().query<CModuleSetup>();
    m_context->resetLead = true;
    // Needed after SetRunState(0), which has unlocked the editor.
    LockModuleSetup(mfLocked);
    mfRunning = false;
}

// During a run this only asks for the stop; the run itself unwinds later through RunTest().
// Without a run it just records the stopped command and state. The mode is handed to the
// scheduler: the stop paths pass 1 and a confirmed abort passes 2.
void FTestGuide::StopTest(int32_t mode)
{
    if (mfRunning) {
        m_context->stopped = true;
        m_stopRequested = true;
        com::skip("FTestGuide::StopTest/SetStatus", [&] { SetStatus(QStringLiteral("20303::Stopping test. Please wait..."), true); });
        SetRunState(3);
        com::skip("FTestGuide::StopTest", [&] {
            if (mScheduler) mScheduler->StopTest(mode);
            else AbortOpening();
        });
        m_context->resetLead = true;
    }
    mlCommand = RUN_STOPPED;
    com::skip("FTestGuide::StopTest/mTestSetup.setRunState", [&] { mTestSetup->setRunState(RUN_STOPPED); });
}

// If no session exists yet there is nothing to abort here, and the m_stopRequested flag alone ends
// the run at the next check.
void FTestGuide::AbortOpening()
{
    // The run has no scheduler yet: the session is still opening (or about to). Its start ends
    // at its next check, and the run does not begin (EndIfStopped).
    if (const Ptr<_COrvVti> vti = MGlobalVTI::GetVti()) vti->Abort();
}

void FTestGuide::EndIfStopped()
{
    // A Stop (or a confirmed abort) while the run was being prepared ends it as a stop before
    // anything is measured.
    if (m_stopRequested) MError::RaiseError(plugerr::Abort, QStringLiteral("FTestGuide"));
}

void FTestGuide::QueryAbort()
{
    FAbortOption question;
    // Declining the question leaves the command, the run state and a running test as they are.
    if (!question.QueryAbortTest(this)) return;
    const bool running = mfRunning;
    // Has to come before the two assignments below, because StopTest() sets the command and the
    // run state to RUN_STOPPED and would overwrite the abort.
    if (running) StopTest(2);
    mlCommand = RUN_ABORTED;
    mTestSetup->setRunState(RUN_ABORTED);
    // A run still unwinding marks its readings when it has ended (FinishRun).
    if (!running) MarkAborted();
    hide();
}

void FTestGuide::ShowRunEnded()
{
    // A stop and an abort say so themselves; the window stays for Finish otherwise.
    static const char* const words[] = {"NOT PERFORMED", "PASSED", "FAILED", "NOT APPLICABLE", "NOT JUDGED", "STOPPED", "INCOMPLETE"};
    const int32_t code = verdictCode(mitePerform.as<ITestElement>());
    // Code 2 gives "FAILED" with the "Run complete" wording and code 5 gives "STOPPED" with "Run
    // ended". A code outside 0 to 6 uses the last word, so the array is never read out of bounds.
    const QString word = QLatin1String(code >= 0 && code <= 6 ? words[code] : words[6]);
    const bool ended = code == 0 || code == 5 || code == 6;
    // A run that never reached the analyzer has no results to save: Finish must not promise any.
    const QString text = m_notOpened ? QStringLiteral("20325::Run ended — %%1: nothing was measured. Finish leaves this test.")
        : ended                      ? QStringLiteral("20323::Run ended — %%1. Finish saves the results and writes the report.")
                                     : QStringLiteral("20324::Run complete — %%1. Finish saves the results and writes the report.");
    com::skip("FTestGuide::ShowRunEnded/setText", [&] { xtbToolbar->Status()->setText(host::tr(text, {word})); });
}

// Records why nothing was measured, both in the flag read by closeEvent() and ShowRunEnded() and
// in the result itself. The results are shown again at the end because the outcome has changed
// since PrepareRun() displayed them.
void FTestGuide::NoteNotOpened(const QString& cause)
{
    m_notOpened = true;
    com::skip("FTestGuide::NoteNotOpened", [&] {
        const Ptr<IResultData> result = mitePerform.as<ITestElement>()->Result();
        // A cause that is empty or only blanks is replaced by a general sentence, so the result
        // does not end up with an empty reason.
        const QString text = cause.trimmed().isEmpty() ? host::tr(QStringLiteral("20889::The analyzer did not answer.")) : cause.trimmed();
        if (const Ptr<CResultData> data = result.query<CResultData>()) data->setOutcome(resoutcome::NotOpened, text);
        else if (const Ptr<CResultTestGroup> group = result.query<CResultTestGroup>()) group->setOutcome(resoutcome::NotOpened, text);
    });
    ShowResults(mitePerform.as<ITestElement>());
}

void FTestGuide::MarkAborted()
{
    // Only the readings of a run played in this window: results the element held before are
    // another run's record.
    if (!m_playedHere || !com::sameObject(m_playedHere, mitePerform)) return;
    // m_measuring is null if the run ended before any test was highlighted, since PrepareRun()
    // clears it.
    com::skip("FTestGuide::MarkAborted", [&] { MResultOutcome::MarkAborted(mitePerform.as<ITestElement>(), m_measuring); });
}

void FTestGuide::Calibrate()
{
    com::skip("FTestGuide::Calibrate", [&] {
        FCalibrate dialog;
        dialog.Initialize();
        // Done before Display(), so that the dialog is not covered when the program's windows are
        // kept on top.
        if (MMiscTools::IsTopMostMode()) MMiscTools::SetTopMost(&dialog);
        dialog.Display();
        // Tells the run context whether the calibration dialog was completed; an error in the
        // steps before leaves the earlier value standing.
        m_context->calibrated = !dialog.Cancel();
    });
}
