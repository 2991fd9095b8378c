#pragma once

#include "PlatformExport.h"

#include <QString>

namespace platform {

// Which device a COM port number stands for. The Windows port names (COM1, COM2 ...) that the
// host and the instrument library pass as numbers are mapped to devices by a setting:
//   1. the environment variable QUORIN_PORT_<n> (for example QUORIN_PORT_3=/dev/ttyUSB0), else
//   2. the registry value "COM<n>" (text) under HKEY_LOCAL_MACHINE "Software\Kelvra\quorin\ORV480\Ports".
// A device is a path (/dev/ttyUSB0, /dev/pts/4) or a name that the serial port finds by itself
// (ttyUSB0). A number without a mapping has no device: opening it reports "Port not found".
class PLATFORM_EXPORT SerialPortMap {
public:
    static constexpr int kFirstPort = 1;
    static constexpr int kLastPort = 255;

    static QString registryKey();
    static QString environmentName(int port);

    // The device of a port number, or empty when it is not mapped.
    static QString devicePath(int port);
    // The port number mapped to a device (paths compared after resolving links), or 0.
    static int portNumber(const QString& device);
    // The port number of a device: its mapping if it has one, else the first unmapped number,
    // which is then mapped to the device for this process (through its environment variable).
    // 0 when every number is taken.
    static int assign(const QString& device);
};

} // namespace platform
