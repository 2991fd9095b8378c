#pragma once

#include "HostTypes.h"

// The figures a result's verdict used: the standards its readings were judged by, each a copy of
// the element's standard as it was when the run judged them (every limit of it, so that whatever
// the standard's Evaluate consulted for a reading is there). Kept and saved with the result, so
// that a reprint judges and prints the readings by them, whatever became of the element's limits
// since. Implemented by the plug-in's results; the host asks with query<IResultFigures>().
class QUORIN_INTERFACE_VISIBILITY IResultFigures : public com::IUnknown {
public:
    COM_INTERFACE_ID("{3B7E5A21-9C4D-4F86-B1E2-6A0D8C5F7E93}")
    // Nothing when the result holds none (a result of an earlier version's document, or one that
    // never ran): the element's limits for the chosen standards stand in. An empty collection: the
    // run judged it by no standard.
    virtual Ptr<IStandards> JudgedBy() = 0;
    // Keeps these figures with the result (a copy is the caller's business); Nothing forgets them.
    virtual void setJudgedBy(const Ptr<IStandards>& standards) = 0;
};
