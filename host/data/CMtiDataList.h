#pragma once

#include "HostDataExport.h"
#include "hostapi/IMtiData.h"
#include "hostapi/IMtiDataList.h"

// The instruments of a run in the order they were added.
class HOSTDATA_EXPORT CMtiDataList : public com::Object<IMtiDataList> {
public:
    int32_t Count() override { return int32_t(m_items.size()); }
    QList<Ptr<IMtiData>> NewEnum() override { return m_items; }
    // Nothing raises 91; the same record a second time raises 457.
    void Add(const Ptr<IMtiData>& mti) override;

private:
    QList<Ptr<IMtiData>> m_items;
};
