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
// Its own buttons, by ID (TGBUTTON_* below; the hundreds are the button groups 1 to 4). Buttons
// added with AddButton and TGBUTTON_DISCONNECT are always shown.
class QUORIN_INTERFACE_VISIBILITY ITgToolbar : public com::IUnknown {
public:
    COM_INTERFACE_ID("{074CCCC4-A346-4007-87BC-99FA4C0CCD7F}")
    // Bit n-1 of shown shows button group n (groups 1 to 4, TGGROUP_* bits); bit n-1 of enabled
    // enables it.
    virtual void SetButtonGroups(int32_t shown, int32_t enabled) = 0;
    // Adds a button of the caller's own (an ID that is not taken); raises 5 for a taken ID.
    virtual Ptr<ITgButton> AddButton(int32_t id, const QString& caption) = 0;
    // image: the toolbar's picture number (TGIMAGE_TEST_LEAD, 1 to 80 valid; another number keeps
    // the caption alone); style: bits, TGBUTTON_STYLE_APART puts the button apart at the right end
    // of the buttons.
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

// The toolbar's own buttons.
inline constexpr int32_t TGBUTTON_ABORT = 101;
inline constexpr int32_t TGBUTTON_PREVIOUS = 102;
inline constexpr int32_t TGBUTTON_NEXT = 103;
inline constexpr int32_t TGBUTTON_STOP = 201;
inline constexpr int32_t TGBUTTON_PLAY = 202;
inline constexpr int32_t TGBUTTON_STEP_INTO = 203;
inline constexpr int32_t TGBUTTON_NOT_APPLICABLE = 301;
inline constexpr int32_t TGBUTTON_SKIP = 302;
// Opens the toolbar's context menu (the standards to pick).
inline constexpr int32_t TGBUTTON_STANDARDS = 401;
// Disconnects the analyzer's wireless link.
inline constexpr int32_t TGBUTTON_DISCONNECT = 1001;

// SetButtonGroups: the button groups by their bits (the hundreds of the buttons' IDs).
// Abort, Previous, Next.
inline constexpr int32_t TGGROUP_NAVIGATE = 1;
// Stop, Play, Step into.
inline constexpr int32_t TGGROUP_RUN = 2;
// Not applicable, Skip.
inline constexpr int32_t TGGROUP_SKIP = 4;
// Standards.
inline constexpr int32_t TGGROUP_STANDARDS = 8;

// ConfigureButton: the picture of the test lead, and the style bit that puts a button apart.
inline constexpr int16_t TGIMAGE_TEST_LEAD = 76;
inline constexpr int32_t TGBUTTON_STYLE_APART = 8;

inline constexpr com::Guid CLSID_XTgToolbar = com::guid("{FFF30C2D-4D0F-49F4-BA71-3391912D9CA0}");
inline const char* const PROGID_XTgToolbar = "quorinTGCL2.XTgToolbar";
