#pragma once

#include "HostTypes.h"

// A standard offered by the test-guide toolbar's standard picker (ITgToolbar.SelectedStandard):
// the source and name of one of the run's standards.
class QUORIN_INTERFACE_VISIBILITY ITgStandardItem : public com::IUnknown {
public:
    COM_INTERFACE_ID("{5F1C5FF7-63D3-4EA0-A0BA-B9FE3EFFB05F}")
    virtual QString Source() = 0;
    virtual QString Name() = 0;
};
