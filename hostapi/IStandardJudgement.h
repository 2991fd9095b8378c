#pragma once

#include "HostTypes.h"
#include "IStandard.h"

// One standard's judgement of one reading, with the reason when the standard holds figures for
// the reading's key but the reading cannot prove them. The host's standards implement it beside
// IStandard (whose Evaluate gives the same verdict without the reason); whoever judges a reading
// by a standard (a run, the terminal, the report, a later judging of stored readings) makes this
// one call, so that all of them give the same answer.
class QUORIN_INTERFACE_VISIBILITY IStandardJudgement : public com::IUnknown {
public:
    COM_INTERFACE_ID("{C6034A75-306A-48A7-80CA-7319A2A1BBAD}")
    // As IStandard::Evaluate. For STANDARD_NOT_JUDGED, reason says why a reading
    // the standard has figures for was not judged (a composite reading between the d.c. and the
    // a.c. figure); it is empty where there is nothing to judge by (no limit, no figure, nothing
    // read).
    virtual int32_t Judge(const QString& key, const QVariant& value, QString& reason) = 0;
};

// The standard's verdict with its reason, through Judge where the standard offers it, else its
// Evaluate (without a reason).
inline int32_t judgeByStandard(const Ptr<IStandard>& standard, const QString& key, const QVariant& value, QString& reason)
{
    reason.clear();
    if (const Ptr<IStandardJudgement> judgement = standard.query<IStandardJudgement>()) return judgement->Judge(key, value, reason);
    return standard->Evaluate(key, value);
}
