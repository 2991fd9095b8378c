#pragma once

#include "HostTypes.h"

// A limit editor that belongs to its limit data. The limit data keeps the editor; were the editor
// to keep a reference back, each would hold the other alive and neither would ever be freed. So
// the owner binds itself here without a reference, and unbinds (Nothing) before it goes: binding
// the owner with ILimitView.SetLimitData or Initialize then holds it without a reference too.
// Any other limit data the editor is given is held with a reference as before.
class QUORIN_INTERFACE_VISIBILITY IOwnedLimitView : public com::IUnknown {
public:
    COM_INTERFACE_ID("{E33EE3ED-7A4F-4262-A6B5-77956DDFB53E}")
    virtual void BindOwner(ILimitData* owner) = 0;
};
