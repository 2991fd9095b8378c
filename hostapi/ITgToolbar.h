#pragma once

#include "HostTypes.h"

class ITgBusy;
class ITgButton;
class ITgStandardItem;
class ITgStatus;
class ITgToolbarEvents;

// The host's test-guide toolbar (class XTgToolbar, ProgID "quorinTGCL2.XTgToolbar"): the run
// buttons, the status line, the result indicator, the busy indicator and the standard picker,
// along the bottom of a test-guide window.
//
// Its own buttons, by ID (the hundreds are the button groups 1 to 4):
//   101 Abort, 102 Previous, 103 Next; 201 Stop, 202 Play, 203 Step into; 301 Not applicable,
//   302 Skip; 401 Standards (opens the toolbar's context menu); 1001 Disconnect (wireless).
// Buttons added with AddButton and button 1001 are always shown.
class QUORIN_INTERFACE_VISIBILITY ITgToolbar : public com::IUnknown {
public:
    COM_INTERFACE_ID("{074CCCC4-A346-4007-87BC-99FA4C0CCD7F}")
    // Bit n-1 of shown shows button group n (groups 1 to 4); bit n-1 of enabled enables it.
    virtual void SetButtonGroups(int32_t shown, int32_t enabled) = 0;
    // Adds a button of the caller's own (an ID that is not taken); raises 5 for a taken ID.
    virtual Ptr<ITgButton> AddButton(int32_t id, const QString& caption) = 0;
    // image: the toolbar's picture number (76 the test lead, 1 to 80 valid; another number keeps
    // the caption alone); style: bits, 8 puts the button apart at the right end of the buttons.
    // Raises 5 for an ID that is not a button.
    virtual void ConfigureButton(int32_t id, int16_t image, int32_t style) = 0;
    // The element performed and the run object: fills the standard picker with the run's standards
    // (the first one selected) and shows the element's name.
    virtual void SetTestElement(const Ptr<ITestElement>& element, const Ptr<ITestSetup>& setup) = 0;
    // Pops up the toolbar's menu (the standards to pick) at the mouse position.
    virtual void ShowContextMenu() = 0;
    // The standard picked, or Nothing when the run has no standard.
    virtual Ptr<ITgStandardItem> SelectedStandard() = 0;
    // Selects the standard with that source and name; False when the picker has none.
    virtual bool SelectStandard(const QString& source, const QString& name) = 0;
    // The button with that ID, or Nothing.
    virtual Ptr<ITgButton> Button(int32_t id) = 0;
    virtual Ptr<ITgStatus> Status() = 0;
    virtual Ptr<ITgBusy> Busy() = 0;
    // Height in twips.
    virtual int32_t Height() = 0;
    virtual QWidget* hWnd() = 0;
    // The window that receives the toolbar's events (not owned; Nothing to stop them).
    virtual void setEvents(ITgToolbarEvents* events) = 0;
};

inline constexpr com::Guid CLSID_XTgToolbar = com::guid("{FFF30C2D-4D0F-49F4-BA71-3391912D9CA0}");
inline const char* const PROGID_XTgToolbar = "quorinTGCL2.XTgToolbar";
