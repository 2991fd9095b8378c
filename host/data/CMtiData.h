#pragma once

#include "HostDataExport.h"
#include "hostapi/IMtiData.h"

// The record of one instrument of a run: its id in the run's list, the plug-in that drives it and
// its identity (type, serial number, firmware version).
class HOSTDATA_EXPORT CMtiData : public com::Object<IMtiData> {
public:
    void Init(const QString& plugInId, int32_t id) override;
    void SetIdentity(const QString& mtiType, const QString& serialNo, const QString& fwVersion) override;
    int32_t ID() override { return m_id; }
    QString PlugInID() override { return m_plugInId; }
    QString MtiType() override { return m_type; }
    QString SerialNo() override { return m_serial; }
    QString FWVersion() override { return m_firmware; }

private:
    QString m_plugInId;
    int32_t m_id = 0;
    QString m_type;
    QString m_serial;
    QString m_firmware;
};
