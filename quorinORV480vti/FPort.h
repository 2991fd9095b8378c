#pragma once

// The hidden port form: it hosts the serial-port control and the timer that measures reply
// time-outs. Never shown; the serial line owns one while its port is in use.

#include "OrvTypeLib.h"
#include "SerialComm.h"

#include <QObject>
#include <QTimer>

class QUORIN_VTI_EXPORT FPort : public QObject {
    Q_OBJECT
public:
    explicit FPort(QObject* parent = nullptr);
    ~FPort() override;

    SerialComm* Comm() { return &m_comm; }
    const SerialComm* Comm() const { return &m_comm; }

    // (Re)starts the timer with the interval in (virtual) milliseconds; a tick raises TimeOut
    // until StopTimer.
    void StartTimer(int32_t intervalMs);
    void StopTimer();
    bool TimerRunning() const { return m_tmr.isActive(); }

signals:
    void TimeOut();

private:
    SerialComm m_comm;
    QTimer m_tmr;
};
