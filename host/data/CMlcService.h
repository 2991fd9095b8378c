#pragma once

#include "HostDataExport.h"
#include "hostapi/IMtiLocator.h"

// The instrument locator: the serial port configured for an instrument, kept in the registry
// under HKEY_LOCAL_MACHINE:
//
//   Software\Kelvra\quorin\Vendrel\Instruments\<type>            value "Port" (DWORD)
//   Software\Kelvra\quorin\Vendrel\Instruments\<type>\<serial>   value "Port" (DWORD)
//
// FindPort takes the port of the serial number when one is given and configured, else the port
// of the type. Types and serial numbers are names, not paths: an empty type or one with a key
// separator ("\" or "/") or a control character raises 5, so no caller reaches another key.
class HOSTDATA_EXPORT CMlcService : public com::Object<IMtiLocator> {
public:
    // A port that is not a positive number counts as none; a value that is not a number raises 13.
    bool FindPort(const QString& mtiType, const QString& serialNo, int32_t& port) override;
    // Port 0 removes the entry; a negative port raises 5.
    void SetPort(const QString& mtiType, const QString& serialNo, int32_t port) override;

    static QString baseKey();
};
