/*
 * Translates the description inside a skip and raises outside it, so the raise itself is never
 * swallowed.
 */
#include "MError.h"

#include "hostapi/Host.h"

namespace MError {

void RaiseError(int32_t number, const QString& source, const QString& description, const QVariant& param)
{
    QString text = description;
    com::skip("MError::RaiseError", [&] { text = host::tr(text, QVariantList {param}); });
    com::raise(number, source, text);
}

} // namespace MError
