#pragma once

#include "HostTypes.h"

// What the test-guide content pane tells its window (ITgContentPane.setEvents).
class QUORIN_INTERFACE_VISIBILITY ITgContentPaneEvents {
public:
    // code 4: a pane added by AddPane is now the one shown; argument: its number (1 the first
    // added pane). code 1: the results pane (number 0) is shown again.
    virtual void PaneNotify(int32_t code, const QVariant& argument) = 0;

protected:
    ~ITgContentPaneEvents() = default;
};

inline constexpr int32_t TGPANE_RESULTS_SHOWN = 1;
inline constexpr int32_t TGPANE_PANE_SHOWN = 4;
