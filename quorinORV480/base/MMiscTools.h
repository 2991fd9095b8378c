#pragma once

#include "hostapi/HostTypes.h"

namespace MMiscTools {

// The plug-in's registry values (HKEY_LOCAL_MACHINE "Software\Kelvra\quorin\ORV480"), read
// directly while the plug-in object does not exist yet; 0 when the value is missing or empty, or
// when the key itself is missing (a plug-in loaded without registration).
// Other errors of the host's registry object pass to the caller.
int32_t ReadNomenclature();
int16_t ReadPolarityDelay();

// The value as text without surrounding blanks; any error gives the empty text. Module IDs become
// collection keys this way.
QString TrimStr(const QVariant& value);

// Text as one cell of the host's table markup: each backslash, "{", "}", "|" and ";" gets a
// backslash before it, so that a name holding them stays in its cell and prints as written.
QString ReportCellText(const QString& text);

// The table format and the header row of the configuration rows in a report: three columns
// (560, the page width less 1120, 560 twips) under a bold italic "Configuration" caption.
// Errors are skipped statement by statement.
void ConfigReportHeader(const Ptr<IReport>& report, QString& format, QString& header);

// The system's OLE colour translation: the RGB value (0x00BBGGRR), or -1 when the colour is none.
int32_t TranslateColor(int32_t color, int32_t palette);

// Keeps the window above others without activating it; its position and size stay as they are.
// Errors are skipped.
void SetTopMost(QWidget* form);

// Whether the host asks for top-most run dialogs: its "Test guide settings" value is 4 or at
// least 9. Any failure gives false.
bool IsTopMostMode();

// The element of this plug-in that owns the element for configuration purposes: walking up, the
// topmost own element below an element of another plug-in, or the top-level group; Nothing for a
// root with test ID 0. Errors pass to the caller.
Ptr<ITestElement> GetTestOwner(const Ptr<ITestElement>& element);

} // namespace MMiscTools
