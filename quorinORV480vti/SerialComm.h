#pragma once

// The serial-port control of the instrument library: the handful of properties through which the
// channel and the detection drive a COM port, over QSerialPort. The port number is mapped to a
// device by platform::SerialPortMap.

#include "OrvTypeLib.h"

#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QString>

class QUORIN_VTI_EXPORT SerialComm : public QObject {
    Q_OBJECT
public:
    explicit SerialComm(QObject* parent = nullptr);
    ~SerialComm() override;

    // Port open: reading tests it, setting True opens (the outcome is in PortStatus), False closes.
    bool PortOpen() const;
    void setPortOpen(bool open);
    // The COM port number; takes effect at the next open.
    int32_t CommPort() const { return m_port; }
    void setCommPort(int32_t port);
    // Line settings "baud,parity,data bits,stop bits", e.g. "115200,N,8,1"; a malformed text
    // raises "Invalid property value" (380) and keeps the settings.
    QString Settings() const { return m_settings; }
    void setSettings(const QString& settings);
    // Characters returned per read of Input: 0 all that are waiting, else at most that many.
    int32_t InputLen() const { return m_inputLen; }
    void setInputLen(int32_t n) { m_inputLen = n < 0 ? 0 : n; }
    // Closes the port if it is open and sets it up for the analyzer on the given COM port:
    // 115200 baud, no parity, 8 data bits, 1 stop bit, reads return all that is waiting.
    void PrepareAnalyzerLine(int32_t port);
    // The outcome of the last open: "Connected", "Port unavailable" (in use, no permission),
    // "Port not found" (no mapping, no device), or the system's description of another failure.
    QString PortStatus() const { return m_status; }
    // Characters waiting in the input buffer; setting 0 discards them (and what the line holds).
    int32_t InBufferCount() const;
    void setInBufferCount(int32_t n);
    // Sends text (Latin-1): setting it queues the characters; OutBufferCount tells how many are
    // still waiting to go out.
    void setOutput(const QString& text);
    int32_t OutBufferCount() const;
    // Takes characters out of the input buffer (InputLen at a time), Latin-1.
    QString Input();

    // The device the port number maps to (empty before an open or without a mapping).
    QString DevicePath() const { return m_device; }
    // The line broke while open (the device went away): nothing more will arrive.
    bool Lost() const { return m_lost; }
    QString LostReason() const { return m_lostReason; }

signals:
    // Characters arrived (wakes a waiting event loop).
    void dataArrived();

private:
    void onError(QSerialPort::SerialPortError error);

    QSerialPort m_serial;
    int32_t m_port = 0;
    QString m_settings = QStringLiteral("9600,N,8,1");
    int32_t m_inputLen = 0;
    QString m_status;
    QString m_device;
    bool m_lost = false;
    QString m_lostReason;
};
