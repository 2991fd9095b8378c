#pragma once

#include "HostTypes.h"

class ITgButton;

// What the test-guide toolbar tells its window (ITgToolbar.setEvents).
class QUORIN_INTERFACE_VISIBILITY ITgToolbarEvents {
public:
    // A button was clicked. flag: the click means "carry on" rather than the button's plain
    // command: the play button clicked while shown pressed, or the toolbar's go key (F5) pressed,
    // which always clicks the play button with the flag set.
    virtual void ButtonClick(const Ptr<ITgButton>& button, bool flag) = 0;
    // The toolbar's height changed (the window lays out its content pane again).
    virtual void SizeChanged() = 0;
    // The operator picked another standard (ITgToolbar.SelectedStandard).
    virtual void StandardChanged() = 0;

protected:
    ~ITgToolbarEvents() = default;
};
