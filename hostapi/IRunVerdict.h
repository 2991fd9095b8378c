#pragma once

#include "HostTypes.h"

// The host's run-verdict service: the one verdict of a run that its last line, its exit status,
// its report and the test guide's verdict box all give, computed by the host in one place. A
// reading is judged by the figures its result keeps (IResultFigures) through the standards' own
// Evaluate, a test by its readings and how its run ended (IResultOutcome), a group by its tests.
class QUORIN_INTERFACE_VISIBILITY IRunVerdict : public com::IUnknown {
public:
    COM_INTERFACE_ID("{8D2F4C61-1A7B-4E39-9C05-B3E6F2A47D18}")
    // The verdict of the elements' results together (with everything below them), as the code of
    // the test guide's verdict box (ITgStatus::setResult, TGRESULT_*). chosen: the standards of the
    // run, for results that keep no figures; runState: the run state the run was left in
    // (RUN_STOPPED, RUN_ABORTED by the operator; anything else: as its results say).
    virtual int32_t StatusCode(const QList<Ptr<ITestElement>>& elements, const Ptr<IStandards>& chosen, int32_t runState) = 0;
};

inline constexpr com::Guid CLSID_CRunVerdict = com::guid("{E4A19B37-6C2D-4F58-8B71-0D3C9E5A2F46}");
