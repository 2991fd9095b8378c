#pragma once

#include <QString>
#include <QVariant>
#include <cstdint>

namespace MError {
// Raises the error with the source and the description translated by the host's language service
// (the parameter fills "%%1"); a failing translation leaves the description as given.
[[noreturn]] void RaiseError(int32_t number, const QString& source, const QString& description = {}, const QVariant& param = {});
} // namespace MError
