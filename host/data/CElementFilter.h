#pragma once

#include "HostDataExport.h"
#include "hostapi/IElementFilter.h"

// Whether the element is printed and counted; a new element is.
class HOSTDATA_EXPORT CElementFilter : public com::Object<IElementFilter> {
public:
    bool Selected() override { return m_selected; }
    void setSelected(bool selected) override { m_selected = selected; }

private:
    bool m_selected = true;
};
