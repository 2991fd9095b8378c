#pragma once

// Default interface of the global object GDeclares, which carries the enums; it has no members.

#include "hostapi/HostTypes.h"

class QUORIN_INTERFACE_VISIBILITY _GDeclares : public com::IUnknown {
public:
    COM_INTERFACE_ID("{6F294006-11C8-45BD-9146-682D8B6C5327}")

protected:
    ~_GDeclares() = default;
};
