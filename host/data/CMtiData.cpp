/*
 * Stores what it is given unchecked; a second call simply overwrites the earlier values.
 */
#include "CMtiData.h"

void CMtiData::Init(const QString& plugInId, int32_t id)
{
    m_plugInId = plugInId;
    m_id = id;
}

void CMtiData::SetIdentity(const QString& mtiType, const QString& serialNo, const QString& fwVersion)
{
    m_type = mtiType;
    m_serial = serialNo;
    m_firmware = fwVersion;
}
