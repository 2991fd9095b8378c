#pragma once

#include "hostapi/IErrorService.h"
#include "platform/PlatformExport.h"

// The error service: raises host errors with the host's texts and passes errors on.
// A host error's description is the host's text for the number (HostErrorTexts), else the
// language's text for a run-time error, else a text naming the number and the plug-in; the
// optional values fill "%%1", "%%2" ... or, without placeholders, are listed after the text.
// The kind says how the host treats the error, not what it is: it does not change the text.
class PLATFORM_EXPORT CErrorService : public com::Object<IErrorService> {
public:
    [[noreturn]] void RaiseHostError(
        const QString& plugInId, int32_t number, const QString& source, int32_t kind, const QVariantList& optional = {}) override;
    [[noreturn]] void RaiseErrObject(const com::Error& error, const QString& source) override;
    QString HostErrorText(int32_t number) override;

    // The description RaiseHostError gives.
    static QString describe(const QString& plugInId, int32_t number, const QVariantList& values);
};
