#pragma once

// Default interface of the detection class COrvMlcQuery; it has no members (the host talks to the
// class through IQuorinMLCQuery).

#include "OrvTypeLib.h"
#include "hostapi/HostTypes.h"

class QUORIN_INTERFACE_VISIBILITY _COrvMlcQuery : public com::IUnknown {
public:
    COM_INTERFACE_ID("{2F64EEA1-7540-43C4-84B4-A58A51197901}")

protected:
    ~_COrvMlcQuery() = default;
};
