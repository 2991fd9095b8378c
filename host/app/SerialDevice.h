#pragma once

#include <QString>

// Whether a device named on the command line is a serial line a run can talk to the analyzer on.
class SerialDevice {
public:
    // The device path of a name: a path as given, a bare name under /dev ("ttyUSB0").
    static QString path(const QString& name);
    // Why the device is no serial line (missing, not a terminal device, cannot be opened); empty
    // when it is one. Opens and closes the device without changing its settings.
    static QString problem(const QString& name);
};
