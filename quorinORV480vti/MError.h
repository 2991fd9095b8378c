#pragma once

// The instrument library's errors: every failure leaves the library as an automation error whose
// number is one of EOrvVtiErrors__ and whose description is a translated operator text.

#include "OrvEnums.h"
#include "OrvTypeLib.h"

#include <QString>
#include <QVariant>

namespace MError {

// Raises the error; never returns. Without a description the code's own text is used (resource
// 900 + offset from errVTI_Error, or the fixed texts of NoReply and InvalidReply). The text always
// passes the host language service with a one-element argument list holding the placeholder
// (invalid when none; a QVariantList for texts with several placeholders). When the lookup or the
// translation fails the error is still raised, with an empty description.
[[noreturn]] QUORIN_VTI_EXPORT void RaiseVtiError(
    int32_t number, const QString& source, const QString& description = {}, const QVariant& placeholder = QVariant());

// The untranslated text of an error code, or empty when the code has none.
QUORIN_VTI_EXPORT QString VtiErrorText(int32_t number);

// The untranslated text of a reading stream whose end (the ESC) the analyzer did not answer.
QUORIN_VTI_EXPORT QString StreamEndUnansweredText();

// Checks the status text that the serial control reports after opening the port: returns only for
// "Connected" (exact); "Port unavailable" raises errVTI_AlreadyOpen (its text names the port),
// "Port not found" errVTI_InvalidPort, anything else errVTI_Error (source QuorinORV480vti).
QUORIN_VTI_EXPORT void CheckPortStatus(const QString& status, int32_t port);

} // namespace MError

using MError::CheckPortStatus;
using MError::RaiseVtiError;
