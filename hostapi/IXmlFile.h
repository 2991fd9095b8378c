#pragma once

#include "HostTypes.h"

class QUORIN_INTERFACE_VISIBILITY IXmlFile : public com::IUnknown {
public:
    COM_INTERFACE_ID("{9EF896C8-AB19-11D3-9A8E-0050DA3393D8}")
    // Loads and parses the file: 53 file not found, other file and path errors 52 to 76,
    // 0x80048ACD for a malformed document (line and column in the description).
    virtual void Load(const QString& path) = 0;
    virtual void Save(const QString& path) = 0;
};
