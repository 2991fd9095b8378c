#pragma once

#include "hostapi/ICallBackSource.h"
#include "hostapi/ITestSetup.h"
#include "hostapi/ITgContentPaneEvents.h"
#include "hostapi/ITgToolbarEvents.h"
#include "quorinORV480/core/ITestGuideWindow.h"
#include "quorinORV480/core/RunContext.h"

#include <QDialog>

class CAutoRunScheduler;
class IAutoTest;
class ICallBack;
class ITgContentPane;
class ITgToolbar;
class IWifiConnector;
class XPatLeadInfo;
class XResultECG;
class XResultView;

// The modal run window in which an element of the plug-in is performed: the result list (or the
// ECG grid), the applied-part picture and the module setup editor in the host's content pane, and
// the run commands on the host's toolbar. The editor edits the working setup; it is locked from
// Play to the end of a run, and for good when the element's group allows no patient-lead override. Play runs the element automatically
// inside the click; the other commands hide the window and hand their command code to Perform.
//
// The close box and Esc stop a run in progress; after a stop they hide the window (Perform
// returns RUN_STOPPED, which keeps the results). Otherwise they ask: with results to keep whether to finish
// (Next, labelled Finish after a run in the window: the host saves the results and writes the
// report), without any the abort question. The window is destroyed only by CloseTestGuide.
class FTestGuide : public QDialog,
                   public ITestGuideWindow,
                   private ITgToolbarEvents,
                   private ITgContentPaneEvents,
                   private ICallBackEvents {
public:
    // The window's own toolbar button: zeroes the test lead.
    static constexpr int32_t CalibrateButton = 900;

    FTestGuide();
    ~FTestGuide() override;

    // ITestGuideWindow
    void Initialize(const Ptr<ITestElement>& element, const Ptr<ITestSetup>& testSetup) override;
    int32_t Perform(const Ptr<ITestElement>& element) override;
    void AddResult(const Ptr<ITestElement>& element) override;
    void ShowResults(const Ptr<ITestElement>& element) override;
    void HighlightTestElement(const Ptr<ITestElement>& element) override;
    std::shared_ptr<RunContext> Context() override { return m_context; }
    bool Visible() override { return isVisible(); }
    void setVisible(bool value) override { QDialog::setVisible(value); }
    QWidget* Window() override { return this; }
    void Unload() override;

    // Sets Enabled of the disconnect button (TGBUTTON_DISCONNECT). Nothing in the plug-in calls it.
    void EnableWirelessConnect(bool flag);

    // What the host and the tests look at.
    Ptr<ITgToolbar> toolbar() const { return xtbToolbar; }
    Ptr<ITgContentPane> contentPane() const { return xcpContents; }
    XResultView* resultView() const { return xrvResult; }
    // The module setup editor of the "Module Setup" pane.
    Ptr<ICustomControl> moduleSetupEditor() const { return xmsModSetup; }
    int32_t runState() const { return m_runState; }
    int32_t command() const { return mlCommand; }
    bool running() const { return mfRunning; }
    bool calibrated() const { return m_context->calibrated; }
    // The scheduler of the run in progress (Nothing when idle).
    Ptr<CAutoRunScheduler> scheduler() const { return mScheduler; }

    // The factory that MGlobalTestGuide uses for new windows.
    static void registerFactory();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // ITgToolbarEvents
    void ButtonClick(const Ptr<ITgButton>& button, bool flag) override;
    void SizeChanged() override { layoutPanes(); }
    void StandardChanged() override;
    // ITgContentPaneEvents
    void PaneNotify(int32_t code, const QVariant& argument) override;
    // ICallBackEvents: the module setup editor's events
    void ReceivedEvent(const QString& eventName, const QVariantList& params) override;

    void AddModuleSetupPane();
    void UpdateToolbarButtons(bool enable);
    void SetRunState(int32_t state);
    void OnToolbarButton(int32_t id, bool flag);
    void SetStatus(const std::optional<QString>& text, std::optional<bool> busy = std::nullopt);
    void LockModuleSetup(bool lock);
    void RunTest();
    void PrepareRun();
    void FinishRun();
    bool CheckElementTree(const Ptr<ITestElement>& element, bool optimized);
    void StopTest(int32_t mode);
    void AbortOpening();
    void EndIfStopped();
    void QueryAbort();
    // The readings of the run played in this window, marked as aborted by the operator.
    void MarkAborted();
    // The element's result says that the session with the analyzer never opened, and why.
    void NoteNotOpened(const QString& cause);
    // The status line at the end of a run: its verdict, and what Finish does.
    void ShowRunEnded();
    void Calibrate();
    void layoutPanes();
    QSize defaultSize() const;
    void setCaptionFor(const Ptr<ITestElement>& element, bool typeWhenEmpty);
    void setButtonEnabled(int32_t id, bool enabled);
    void setButtonValue(int32_t id, bool pressed);
    // The host's verdict of the element's run as the verdict box shows it (0 to 6).
    int32_t verdictCode(const Ptr<ITestElement>& element) const;
    void setResultIndicator(const Ptr<ITestElement>& element);

    Ptr<ITgContentPane> xcpContents;
    Ptr<ITgToolbar> xtbToolbar;
    XResultView* xrvResult = nullptr;
    XResultECG* xrvECG = nullptr;
    XPatLeadInfo* xplLeads = nullptr;
    Ptr<ICustomControl> xmsModSetup;
    Ptr<ICallBack> micbModSetupCtl;

    Ptr<IWifiConnector> mWireless;
    Ptr<IAutoTest> miteInit;
    Ptr<IAutoTest> mitePerform;
    int32_t mlCommand = RUN_SHOW_AGAIN;
    // The working and the result module setups, the stop flag, the lead reset and the
    // calibration: the window shows and edits them, its runs share them.
    std::shared_ptr<RunContext> m_context = std::make_shared<RunContext>();
    Ptr<ITestSetup> mTestSetup;
    Ptr<CModuleSetup> mcmsDUT;
    Ptr<CAutoRunScheduler> mScheduler;
    bool mfRunning = false;
    bool mfOpenedVti = false;
    bool mfLocked = false;
    // A Stop or abort came during this run (also before its scheduler existed).
    bool m_stopRequested = false;
    bool m_hasModulePane = false;
    bool m_shownInPerform = false;
    // The session of the run in progress opened (or was open already).
    bool m_sessionOpened = false;
    // The run in progress or just ended never opened its session (NoteNotOpened).
    bool m_notOpened = false;
    // The element whose results a Play in this window cleared: they are this window's run.
    Ptr<IAutoTest> m_playedHere;
    // The test the run was measuring last (the one an abort ends).
    Ptr<ITestElement> m_measuring;
    int32_t m_runState = 0;
};
