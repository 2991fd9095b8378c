#pragma once

// The walk of a multi test over the run's modules and leads in all-leads mode. The sequencer calls
// the test once per reading with the instance it measures; the walk places each reading in the
// order of the rows, with cursors it keeps from one reading to the next. It orders the selected
// modules by class (B for the tests that measure class B, then BF, then CF), takes up the module
// at its module cursor and advances its lead cursor through the module's leads (twice as many
// where both ways are measured), and asks its row builder for the rows of the lead it stands at.
// It reads nothing but its cursors and the reading it is given.

#include "hostapi/HostTypes.h"

#include <QList>
#include <functional>

class CMeasurement;
class CModule;
class CModuleSetup;

class MultiLeadWalk {
public:
    using Measurements = QList<Ptr<CMeasurement>>;

    // Where the walk over the run's modules and leads stands between two readings.
    struct Cursors {
        int32_t leadCursor = 1; // the lead (1-based) of the module begun last
        Ptr<CModuleSetup> doneModules; // the modules taken up in this pass, in order
        bool leadsPending = false; // the module begun last still has leads
        int32_t moduleCursor = 1; // position of the next module to take up
        int32_t groupPos = 0; // position within the module group counted in
        int32_t groupId = 0; // that module group's ID
    };

    // One reading as the walk sees it: what it knows of the run, and what one attempt at the
    // reading yields (made afresh when the operator repeats it).
    struct Reading {
        Ptr<CModuleSetup> selected; // the run's module selection
        Ptr<CModuleSetup> cmsRun; // the run's module setup
        int32_t runModules = 0;
        int32_t moduleNumber = 0; // the sequencer's position of the module in its by-class order
        int32_t testId = 0;
        int32_t appliedParts = 0; // the group's applied-part option: 0 open, 1 earthed, 2 both
        bool earthedRow = false; // the reading goes to the earthed row of its module or class
        // Per attempt: the members' rows of a module group, the rows of the reading, the walk's
        // ordered module list.
        Measurements colGroup;
        Measurements colMeas;
        Ptr<CModuleSetup> ordered;
        bool perModule = false;
        bool groupWalked = false;
        int32_t passNo = 0;
    };

    // The rows of one lead: the lead's number on the analyzer, the lead cursor, the module's
    // position in the ordered list, the member's tag and position within a module group, the
    // group's ID as text, and whether both ways are measured.
    using RowBuilder = std::function<Measurements(int32_t leadNo, int32_t leadCursor, int32_t modulePos, const QString& posTag,
        int32_t memberPos, const QString& idText, bool bothWays)>;

    MultiLeadWalk();

    const Cursors& cursors() const { return m_cursors; }
    // The start values: the first lead of the first module, nothing done.
    void reset();
    // The cursors as they stand, with a list of done modules of their own (for a repeat).
    Cursors copy() const;
    void restore(const Cursors& cursors) { m_cursors = cursors; }

    // Takes up one reading: orders the modules into r.ordered, advances the cursors and files the
    // lead's rows in r.colMeas (r.perModule false when the reading is not attributed per lead).
    void step(Reading& r, const RowBuilder& rows);
    // Starts a new pass when the reading ended the last one.
    void endOfPass(const Reading& r);

private:
    // The readings a module needs in a both-ways patient-auxiliary walk.
    static int32_t bothWaysAuxLeads(int32_t leads);

    void groupLeadStep(Reading& c, const RowBuilder& rows, const Ptr<CModule>& entry, int32_t position, int32_t leadOffset, int32_t leads,
        bool perLead, bool bothWays);
    void moduleLeadStep(Reading& c, const RowBuilder& rows, const Ptr<CModule>& entry, int32_t position, int32_t leadOffset, int32_t leads,
        bool perLead, bool bothWays);

    Cursors m_cursors;
};
