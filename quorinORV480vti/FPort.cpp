#include "FPort.h"

#include "platform/Timing.h"

FPort::FPort(QObject* parent) : QObject(parent)
{
    m_tmr.setSingleShot(false);
    // A coarse timer may fire a few per cent early; a reply time-out must not.
    m_tmr.setTimerType(Qt::PreciseTimer);
    connect(&m_tmr, &QTimer::timeout, this, &FPort::TimeOut);
}

FPort::~FPort()
{
    m_tmr.stop();
    if (m_comm.PortOpen()) m_comm.setPortOpen(false);
}

void FPort::StartTimer(int32_t intervalMs)
{
    m_tmr.stop();
    m_tmr.setInterval(platform::Timing::realMs(intervalMs > 0 ? intervalMs : 0));
    m_tmr.start();
}

void FPort::StopTimer() { m_tmr.stop(); }
