#pragma once

#include <QString>

// Whether a device named on the command line is a serial line a run can talk to the analyzer on.
class SerialDevice {
public:
    // The absolute device path of a name: a path, or a name of the current folder, made absolute;
    // any other bare name under /dev ("ttyUSB0").
    static QString path(const QString& name);
    // Why the device is no serial line (missing, not a terminal device, cannot be opened: for a
    // device this user may not open, who may and how to become one of them); empty when it is
    // one. Opens and closes the device without changing its settings.
    static QString problem(const QString& name);
    // The same for a device this user may not open only; empty for every other device.
    static QString accessProblem(const QString& name);
};
