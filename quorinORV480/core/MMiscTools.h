#pragma once

#include "hostapi/HostTypes.h"
#include "platform/PlatformExport.h"

namespace MMiscTools {

// The plug-in's registry values (HKEY_LOCAL_MACHINE "Software\Kelvra\quorin\ORV480"), read
// directly while the plug-in object does not exist yet; 0 when the value is missing or empty.
// Other errors of the host's registry object pass to the caller.
PLATFORM_EXPORT int32_t ReadNomenclature();
PLATFORM_EXPORT int16_t ReadPolarityDelay();

// The value as text without surrounding blanks; any error gives the empty text. Module IDs become
// collection keys this way.
PLATFORM_EXPORT QString TrimStr(const QVariant& value);

// The table format and the header row of the configuration rows in a report: three columns
// (560, the page width less 1120, 560 twips) under a bold italic "Configuration" caption.
// Errors are skipped statement by statement.
PLATFORM_EXPORT void ConfigReportHeader(const Ptr<IReport>& report, QString& format, QString& header);

} // namespace MMiscTools
