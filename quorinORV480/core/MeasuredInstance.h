#pragma once

// The reading the sequencer asks a test for: where the analyzer's leads go, which of the run's
// modules the reading stands for (a lead's, a module's, a whole class's) and its pass. The sequencer writes it
// into the run state before each RunTest; the multi test files the reading under it.

#include "hostapi/HostTypes.h"

#include <QString>
#include <cstdint>

class CModule;

struct MeasuredInstance {
    // A both-ways instance is measured twice, floating first, then earthed; any other once
    // (open or earthed, as the group's applied-part option says).
    enum class Pass { Once, Floating, Earthed };

    // The lead post measured (the first post of a module or class measured whole).
    int32_t leadNo = 0;
    // The analyzer's lead configuration: applied parts "/" other applied parts "/" state.
    QString leads;
    // The other leads of the class in a lead walk.
    QString otherLeads;
    // The class whose modules the reading stands for together; 0 when it stands for the modules
    // at leadNo alone.
    int32_t wholeClass = 0;
    Pass pass = Pass::Once;
    // The pass names the reading's row (a floating and an earthed row per module or class): false
    // where the earthed readings are filed as leads of their own.
    bool passNamesRow = false;

    // Whether the reading stands for the module: its posts hold leadNo, or its class is measured
    // whole.
    bool measures(const Ptr<CModule>& module) const;
    // The reading goes to the earthed row of its module or class.
    bool earthedRow() const { return pass == Pass::Earthed && passNamesRow; }
};
