/*
 * Each reading goes through step(), which rebuilds the class-ordered list, finds the entry to
 * measure and has groupLeadStep() or moduleLeadStep() build its rows and move the lead cursor.
 * That entry is either new, at the module cursor, or the one begun last with leads left. A lead
 * cursor back at 1 means that the module is finished, and both step() and endOfPass() rely on
 * this. endOfPass() has to follow step() on the same reading, since it reads the list step() made.
 */
#include "MultiLeadWalk.h"

#include "quorinORV480/base/TestIdRanges.h"
#include "quorinORV480/config/CModule.h"
#include "quorinORV480/config/CModuleCollection.h"
#include "quorinORV480/config/CModuleGroup.h"
#include "quorinORV480/config/CModuleSetup.h"

#include <algorithm>

MultiLeadWalk::MultiLeadWalk() { reset(); }

void MultiLeadWalk::reset()
{
    m_cursors = Cursors();
    m_cursors.doneModules = com::make<CModuleSetup>();
}

MultiLeadWalk::Cursors MultiLeadWalk::copy() const
{
    // A new setup holding the same module objects under their own IDs.
    Cursors copy = m_cursors;
    // Copying the struct alone would share the list, and later readings would add their modules to
    // the saved cursors too.
    copy.doneModules = com::make<CModuleSetup>();
    if (m_cursors.doneModules)
        for (const Ptr<CModule>& m : m_cursors.doneModules->NewEnum()) copy.doneModules->Add(m, m->ID());
    return copy;
}

// The readings a module needs in a both-ways patient-auxiliary walk: two per lead (the sequencer
// measures every lead floating and earthed, the tenth as well), two for a pair of leads, none
// for a single lead.
int32_t MultiLeadWalk::bothWaysAuxLeads(int32_t leads)
{
    if (leads == 1) return 0;
    if (leads == 2) return 2;
    return leads >= 3 ? 2 * leads : leads;
}

void MultiLeadWalk::step(Reading& c, const RowBuilder& rows)
{
    // The module cursor is a position in this list, so the selection has to keep its order between
    // the readings of a pass. Modules of a class other than B, BF and CF are left out.
    c.ordered = com::make<CModuleSetup>();
    const int32_t t = c.testId;
    const bool includeB = testid::measuresClassB(t);
    const Ptr<CModuleSetup>& selected = c.selected;
    const auto addClass = [&](const QString& cls) {
        for (const Ptr<CModule>& m : selected->NewEnum())
            if (m->Class() == cls) c.ordered->Add(m, m->ID());
    };
    if (includeB) addClass(QStringLiteral("B"));
    addClass(QStringLiteral("BF"));
    addClass(QStringLiteral("CF"));

    const int32_t appliedParts = c.appliedParts;
    const int32_t count = c.ordered->Count();
    bool taken = false;
    bool bothWays = false;
    Cursors& cur = m_cursors;
    for (int32_t i = 1; i <= count; ++i) {
        // The floating reading has already taken up the module, so the earthed one only closes it:
        // with the lead cursor at 1, the next reading sees no unfinished module and goes on to the
        // next position.
        if (c.earthedRow) {
            cur.leadCursor = 1;
            break;
        }
        const Ptr<CModule> entry = c.ordered->Item(i);
        if (i == cur.moduleCursor) {
            cur.doneModules->Add(entry, entry->ID());
            ++cur.moduleCursor;
            taken = true;
        }
        // Continues the module begun last. The module cursor already stands one past it, so
        // moduleCursor - 1 finds it again. leadsPending alone would not do, because an earthed-row
        // reading resets the lead cursor but leaves the flag set.
        if (const Ptr<CModule> last = cur.doneModules->Item(cur.moduleCursor - 1))
            if (entry->ID() == last->ID() && entry->FirstLead() == last->FirstLead() && entry->code() == last->code() && cur.leadsPending
                && cur.leadCursor != 1)
                taken = true;

        int32_t leadOffset = entry->FirstLead() - 1;
        if (entry->IsGroup()) leadOffset = CModuleGroup::from(entry)->ModuleCollectionGroup()->item(1)->FirstLead() - 1;
        int32_t leads = entry->Leads();
        const QString cls = entry->Class();
        bool perLead = true;

        if (testid::isPatientLeakageTest(t) || testid::isMainsOnAppliedPartTest(t)) {
            bothWays = appliedParts == 2;
            if (cls == QLatin1String("CF")) {
                // A CF module with 3 leads then runs through cursor values 1 to 6.
                if (appliedParts == 2) leads *= 2;
            } else {
                // The sequencer measures each class-B module on its own (their readings meet in
                // one class row), so each is taken up by a reading of its own.
                perLead = false;
            }
        } else if (testid::isPatientAuxTest(t)) {
            // Passes over the entries before the sequencer's module. With moduleNumber 3 and the
            // module cursor at 1, entries 1 and 2 go into the done list without a reading and
            // entry 3 is taken.
            if (i < c.moduleNumber) taken = false;
            if (c.cmsRun->UsedLeads() > 1 && c.runModules > 0) {
                if (appliedParts == 2) {
                    leads = bothWaysAuxLeads(leads);
                    bothWays = true;
                } else {
                    // A patient-auxiliary reading needs two leads, so a single lead gets neither
                    // rows nor a cursor step.
                    if (leads == 1) leads = 0;
                    bothWays = false;
                }
            }
        }

        if (leads >= 2 && taken) {
            if (entry->IsGroup()) groupLeadStep(c, rows, entry, i, leadOffset, leads, perLead, bothWays);
            else moduleLeadStep(c, rows, entry, i, leadOffset, leads, perLead, bothWays);
        } else if (leads == 1 && taken) {
            c.perModule = false;
            break;
        }
        if (perLead) c.perModule = true;
        if (taken) break;
    }
}

void MultiLeadWalk::groupLeadStep(Reading& c, const RowBuilder& rows, const Ptr<CModule>& entry, int32_t position, int32_t leadOffset,
    int32_t leads, bool perLead, bool bothWays)
{
    Cursors& cur = m_cursors;
    c.groupWalked = true;
    const int32_t id = entry->ID();
    const int32_t last = CModuleGroup::from(entry)->ModuleCollectionGroup()->count();
    for (int32_t k = 1; k <= std::max(last, 1); ++k) {
        if (cur.leadCursor >= 1 && cur.leadCursor <= leads && perLead) {
            // Where both ways make two readings, cursor 2 is the earthed one of the same lead:
            // with offset 4, both cursor values give lead 5.
            const int32_t earthed = bothWays && leads == 2 && cur.leadCursor == 2 ? 1 : 0;
            c.colMeas = rows(cur.leadCursor + leadOffset - earthed, cur.leadCursor, position, QString::number(k) + QLatin1Char('@'), k,
                QString::number(id), bothWays);
            c.colGroup << c.colMeas;
        }
        // The cursor moves only after the last member, so the rows of all members are built for
        // the same lead cursor.
        if (k == last) {
            c.passNo = cur.leadCursor + 1;
            cur.leadCursor = c.passNo;
            // A pair of leads gives one auxiliary reading: the cursor goes from 1 straight to 3,
            // which is leads + 1, and the group is finished.
            if (!bothWays && leads == 2 && c.passNo == 2 && testid::isPatientAuxFamily(c.testId)) cur.leadCursor = 3;
            if (cur.leadCursor != leads + 1) {
                cur.leadsPending = true;
            } else {
                cur.leadCursor = 1;
                cur.leadsPending = false;
            }
        }
    }
    // As for a single module: a group whose reading is not attributed per lead needs one reading
    // (one per pass when both ways are measured), or the next module's reading would continue it.
    if (!perLead && (c.earthedRow || c.appliedParts != 2)) {
        cur.leadCursor = 1;
        cur.leadsPending = false;
    }
    // Until here colMeas holds only the last member's rows; the reading needs those of all
    // members.
    c.colMeas = c.colGroup;
}

void MultiLeadWalk::moduleLeadStep(Reading& c, const RowBuilder& rows, const Ptr<CModule>& entry, int32_t position, int32_t leadOffset,
    int32_t leads, bool perLead, bool bothWays)
{
    Cursors& cur = m_cursors;
    const bool member = entry->InGroup();
    int32_t id = 0;
    if (member) {
        id = entry->GroupID();
        // Members are counted only when a module starts (lead cursor 1), so its later leads keep
        // the same number; another group ID starts again at 1.
        if (cur.groupPos == 0) {
            cur.groupPos = 1;
            cur.groupId = id;
        } else if (cur.leadCursor == 1) {
            if (cur.groupId == id) {
                ++cur.groupPos;
            } else {
                cur.groupPos = 1;
                cur.groupId = id;
            }
        }
    }
    if (cur.leadCursor < 1 || cur.leadCursor > leads) return;
    if (perLead) {
        const int32_t earthed = cur.moduleCursor == 2 && bothWays && leads == 2 && cur.leadCursor == 2 ? 1 : 0;
        c.colMeas = rows(cur.leadCursor + leadOffset - earthed, cur.leadCursor, position,
            member ? QString::number(cur.groupPos) + QLatin1Char('@') : QString(), 0, member ? QString::number(id) : QString(), bothWays);
    }
    ++cur.leadCursor;
    if (!bothWays && leads == 2 && cur.leadCursor == 2 && testid::isPatientAuxFamily(c.testId)) cur.leadCursor = 3;
    if (cur.leadCursor == leads + 1) {
        cur.leadCursor = 1;
        cur.leadsPending = false;
    } else {
        cur.leadsPending = true;
    }
    // A module whose reading is not attributed per lead needs one reading, or one per lead only
    // when both ways are measured.
    if (!perLead && (c.earthedRow || c.appliedParts != 2)) {
        cur.leadCursor = 1;
        cur.leadsPending = false;
    }
}

void MultiLeadWalk::endOfPass(const Reading& c)
{
    Cursors& cur = m_cursors;
    bool ends;
    // Outside the auxiliary family a pass ends when as many modules are done as are ordered and
    // the last has no leads left. Within it, a finished module is enough, and step() reaches later
    // modules through moduleNumber.
    if (!testid::isPatientAuxFamily(c.testId)) ends = cur.doneModules->Count() == c.ordered->Count() && cur.leadCursor == 1;
    else ends = cur.leadCursor == 1 && c.ordered->UsedLeads() >= 2 && c.cmsRun->Count() >= 1;
    if (!ends) return;
    cur.moduleCursor = 1;
    cur.doneModules = com::make<CModuleSetup>();
}
