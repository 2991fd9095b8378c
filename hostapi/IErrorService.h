#pragma once

#include "HostTypes.h"

// The error service (class CErrorService). Both members raise and never return.
class QUORIN_INTERFACE_VISIBILITY IErrorService : public com::IUnknown {
public:
    COM_INTERFACE_ID("{A7827F98-871B-11D4-BF79-0001029EEF77}")
    // Raises the host error with that number and source; kind 1 to 4 (4 wrong state or element
    // name, 3 failed file, registry key or catalogue content, 1 a number handed back by a handler).
    [[noreturn]] virtual void RaiseHostError(
        const QString& plugInId, int32_t number, const QString& source, int32_t kind, const QVariantList& optional = {})
        = 0;
    // Passes the error on with number and description unchanged and the given source.
    [[noreturn]] virtual void RaiseErrObject(const com::Error& error, const QString& source) = 0;
    // The host's text for one of its error numbers, or empty.
    virtual QString HostErrorText(int32_t number) = 0;
};

inline constexpr com::Guid CLSID_CErrorService = com::guid("{BE9EF4AC-AC5D-11D3-9A8E-0050DA3393D8}");
