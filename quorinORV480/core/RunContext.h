#pragma once

// What the runs in one test-guide window share with the window and with each other: the working
// module setup (edited in the window between runs), the module setup a result keeps, the stop
// flag, the request to start the lead cursors over, and whether the test lead is calibrated. Some
// of it outlives one Play, so it belongs to the window's session, created with the window and
// gone with it; each run's state (CAutoRunSetup) refers to it, and the window shows and edits it.

#include "hostapi/HostTypes.h"

class CModuleSetup;

class RunContext {
public:
    // Starts with empty module setups.
    RunContext();
    ~RunContext();

    // The module setup the runs measure with.
    Ptr<CModuleSetup> modules;
    // The module setup that an element's result keeps.
    Ptr<CModuleSetup> resultModules;
    // A stop was requested, or the last run has ended.
    bool stopped = false;
    // The multi tests start their lead cursors over at their next reading.
    bool resetLead = false;
    // The test lead counts as calibrated: set by a calibration in the window or in a run, kept
    // for every later run of the window.
    bool calibrated = false;
};
