#pragma once

#include "HostTypes.h"

class IPaneItem;
class ITgContentPaneEvents;

// The host's test-guide content pane (class XTgContentPane, ProgID "quorinTGCL2.XTgContentPane"):
// the area of a test-guide window above its toolbar. Pane 0 holds the main control with the side
// control beside it behind a splitter (its tab reads SplitterCaption); AddPane adds further panes,
// each on its own tab. The controls stay the window's: Clear and DetachForm only take them out.
class QUORIN_INTERFACE_VISIBILITY ITgContentPane : public com::IUnknown {
public:
    COM_INTERFACE_ID("{42C85473-B202-466A-A5C8-D045608537FA}")
    // Shows the element's name above the panes (the run object is kept for the host's use).
    virtual void SetTestElement(const Ptr<ITestElement>& element, const Ptr<ITestSetup>& setup) = 0;
    virtual QWidget* MainControl() = 0;
    virtual void setMainControl(QWidget* control) = 0;
    virtual QWidget* SideControl() = 0;
    virtual void setSideControl(QWidget* control) = 0;
    virtual QString SplitterCaption() = 0;
    virtual void setSplitterCaption(const QString& caption) = 0;
    // Adds a pane for the control; returns its number (1 the first added pane).
    virtual int32_t AddPane(const Ptr<IPaneItem>& item, QWidget* control) = 0;
    virtual int32_t PaneCount() = 0;
    // Shows pane number index (0 the results); raises 9 for a number that is not a pane.
    virtual void SelectPane(int32_t index) = 0;
    virtual int32_t SelectedPane() = 0;
    // The pane becomes part of the form (a child window of it) / leaves it.
    virtual void AttachForm(QWidget* form) = 0;
    virtual void DetachForm(QWidget* form) = 0;
    // Takes out every control and added pane.
    virtual void Clear() = 0;
    virtual QWidget* hWnd() = 0;
    virtual void setEvents(ITgContentPaneEvents* events) = 0;
};

inline constexpr com::Guid CLSID_XTgContentPane = com::guid("{FD63E809-6490-46A8-9630-91F0A5940E06}");
inline const char* const PROGID_XTgContentPane = "quorinTGCL2.XTgContentPane";
