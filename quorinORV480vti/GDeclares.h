#pragma once

// The type library's global object: it carries the enums (OrvEnums.h) and has no members.

#include "OrvTypeLib.h"
#include "_GDeclares.h"

class QUORIN_VTI_EXPORT GDeclares : public com::Object<_GDeclares> {
public:
    GDeclares() = default;
};
