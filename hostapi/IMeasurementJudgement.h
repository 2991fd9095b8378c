#pragma once

#include "HostTypes.h"

// Why a measurement that was read is not judged, as it was judged and stored with it (empty when
// it was judged, or when no selected standard holds a figure for it). Implemented by the
// plug-in's measurements beside IMeasurement; the host asks for it with
// query<IMeasurementJudgement>() to print the reason in the run's lines and the report.
class QUORIN_INTERFACE_VISIBILITY IMeasurementJudgement : public com::IUnknown {
public:
    COM_INTERFACE_ID("{8A00A83E-93DE-4560-938F-DF4F42C89C83}")
    virtual QString NotJudgedReason() = 0;
};
