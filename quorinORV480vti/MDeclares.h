#pragma once

// Helpers of the instrument library's prompts: whether the host wants them top-most, making a
// window top-most, and the equipment output state that the last stop screen announced.

#include "OrvTypeLib.h"

class QWidget;

namespace MDeclares {

// The host's test-guide settings ask for top-most prompts: the DWORD "Test guide settings" under
// HKEY_LOCAL_MACHINE\Software\Kelvra\quorin\Vendrel\System is 4 or at least 9. Anything else
// (no key, no value, a text value) gives false.
QUORIN_VTI_EXPORT bool IsTopMostMode();
// Puts the window above all others without activating it; failures are ignored.
QUORIN_VTI_EXPORT void SetTopMost(QWidget* window);

// The equipment output as the last stop screen announced it (one per process, initially off).
QUORIN_VTI_EXPORT bool outputOn();
QUORIN_VTI_EXPORT void setOutputOn(bool on);

} // namespace MDeclares
