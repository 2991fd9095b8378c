#pragma once

#include "platform/Com.h"

#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace testsupport {

// The error a call raised, or nullopt when it returned.
inline std::optional<com::Error> raised(const std::function<void()>& f)
{
    try {
        f();
    } catch (const com::Error& e) {
        return e;
    }
    return std::nullopt;
}

// Per process: a temporary registry file, so no test touches the user's settings, and the
// time-out floor (kTestTimeOutFloorMs unless QUORIN_TIMEOUT_FLOOR_MS gives another).
void initProcess();

// The folder of test data shipped with the sources (tests/data).
QString dataDir();

// Grabs the widget and, when QUORIN_TEST_OUTPUT names a folder, saves the picture there as
// NAME.png to look at. False when the grab gives no picture.
bool keepPicture(QWidget* widget, const QString& name);

// A temporary folder that lives as long as the object.
class TempDir {
public:
    TempDir();
    QString path() const;
    QString file(const QString& name) const;

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

// Runs the time scale at the given factor for the lifetime of the object.
class ScopedTimeScale {
public:
    explicit ScopedTimeScale(double scale);
    ~ScopedTimeScale();

private:
    double m_previous;
};

// The floor under reply time-outs that the test main sets: at a small time scale a reply on a
// loaded machine may come many scaled time-outs late, but never this late.
constexpr int kTestTimeOutFloorMs = 2000;

// Sets the time-out floor for the lifetime of the object. A test that expects a time-out to fire
// (a silent analyzer, a reply delayed past its time-out) sets it to 0 for itself: it then sees
// the time-out at its scaled length.
class ScopedTimeOutFloor {
public:
    explicit ScopedTimeOutFloor(int realMs);
    ~ScopedTimeOutFloor();
    ScopedTimeOutFloor(const ScopedTimeOutFloor&) = delete;
    ScopedTimeOutFloor& operator=(const ScopedTimeOutFloor&) = delete;

private:
    int m_previous;
};

// Puts an object in place of a class for the lifetime of the helper: creating the class gives that
// object; afterwards the class gives back what it gave before (or is unknown again).
class ScopedClassOverride {
public:
    ScopedClassOverride(const com::Guid& clsid, com::Unknown replacement);
    ~ScopedClassOverride();
    ScopedClassOverride(const ScopedClassOverride&) = delete;
    ScopedClassOverride& operator=(const ScopedClassOverride&) = delete;

private:
    com::Guid m_clsid;
    QString m_progId;
    com::Unknown m_previous;
};

} // namespace testsupport
