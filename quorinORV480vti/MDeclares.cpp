#include "MDeclares.h"

#include "platform/Registry.h"
#include "platform/WinCalls.h"

#include <QMetaType>

namespace MDeclares {

namespace {
bool g_outputOn = false;
}

bool IsTopMostMode()
{
    try {
        const auto v = platform::Registry::value(platform::HKEY_LOCAL_MACHINE, QStringLiteral("Software\\Kelvra\\quorin\\Vendrel\\System"),
            QStringLiteral("Test guide settings"));
        // Only a DWORD counts; the registry keeps those as int and texts as QString.
        if (!v || v->typeId() != QMetaType::Int) return false;
        const int n = v->toInt();
        return n == 4 || n >= 9;
    } catch (...) {
        return false;
    }
}

void SetTopMost(QWidget* window)
{
    try {
        platform::WinCalls::setTopMost(window, true);
    } catch (...) {
    }
}

bool outputOn() { return g_outputOn; }
void setOutputOn(bool on) { g_outputOn = on; }

} // namespace MDeclares
