#pragma once

// The channel between the instrument session and the ORV480 analyzer. It chooses the line when
// a session starts (the serial port, or the wireless connector where the session allows it and
// no COM port is given) and passes every step of the session's dialogue to it (Transport).
//
// The serial members below drive the serial line directly, for those that open a COM port by
// number (detection, the exchange benchmark). The failure flags are the serial line's: the
// wireless connector raises its failures instead.

#include "OrvTypeLib.h"
#include "SerialTransport.h"

#include <QString>
#include <cstdint>
#include <memory>

class WirelessTransport;

class QUORIN_VTI_EXPORT CChannel {
public:
    enum : int32_t {
        StateClosed = SerialTransport::StateClosed,
        StateOpen = SerialTransport::StateOpen,
        StateBusy = SerialTransport::StateBusy
    };
    static constexpr int kMaxReplyLength = SerialTransport::kMaxReplyLength;

    CChannel();
    ~CChannel();
    CChannel(const CChannel&) = delete;
    CChannel& operator=(const CChannel&) = delete;

    // The serial line.
    int32_t State() const { return m_serial->State(); }
    bool TimeOut() const { return m_serial->TimeOut(); }
    int16_t Port() const { return m_line->port(); }
    // Ends the running reply wait or pause of the line in use (an empty reply, no error).
    void Abort() { m_line->abort(); }
    void OpenPort(int32_t iPort) { m_serial->OpenPort(iPort); }
    void ClosePort() noexcept { m_serial->ClosePort(); }
    QString Transmit(const QString& sTxData, const QString& sAck = QString(), bool fParse = false, bool fCheck = false)
    {
        return m_serial->Transmit(sTxData, sAck, fParse, fCheck);
    }
    QString Receive(const QString& sAck, int32_t iTmOut, bool fParse = false, bool fCheck = false)
    {
        return m_serial->Receive(sAck, iTmOut, fParse, fCheck);
    }
    QString ReceiveOneFromMany(int16_t iTime) { return m_serial->ReceiveOneFromMany(iTime); }
    void Wait(int32_t lTmOut) { m_serial->Wait(lTmOut); }
    QString TransmitCmd(const QString& sTxData, const QString& sAck = QString(), bool fParse = false, int32_t lTransmitCount = 1)
    {
        return m_serial->TransmitCmd(sTxData, sAck, fParse, lTransmitCount);
    }
    static int32_t ReplyTimeOut(const QString& sTxData) { return SerialTransport::ReplyTimeOut(sTxData); }
    // Detection: see SerialTransport::openForQuery.
    void OpenForQuery(int32_t port) { m_serial->openForQuery(port); }
    SerialTransport::Reply Query(const QString& text, const QString& ending, int32_t timeOutMs)
    {
        return m_serial->query(text, ending, timeOutMs);
    }

    bool TransmitReceiveFlag() const { return m_serial->TransmitReceiveFlag(); }
    void setTransmitReceiveFlag(bool f) { m_serial->setTransmitReceiveFlag(f); }
    bool TestAbortFlag() const { return m_serial->TestAbortFlag(); }
    void setTestAbortFlag(bool f) { m_serial->setTestAbortFlag(f); }

    // The session. A channel that may use the wireless connector creates it now.
    void EnableWireless();
    // Chooses the line for a session and opens it: COM port iPort; with port 0 the one the host's
    // instrument locator names where the analyzer may be on a serial port, else the wireless
    // link. False when the wireless link found no analyzer; a serial port that does not open raises.
    bool Connect(int32_t iPort);
    // The wireless link carries the session.
    bool IsWireless() const { return m_line->isWireless() && m_line->isOpen(); }

    void StartRemote(Transport::RemoteStart& start) { m_line->startRemote(start); }
    void Abandon() noexcept { m_line->abandon(); }
    void Close() noexcept { m_line->close(); }
    QString Command(const QString& sCmd, int32_t timeOut, bool fParse = true, int32_t tries = 3)
    {
        return m_line->command(sCmd, timeOut, fParse, tries);
    }
    QString Exchange(const QString& sCmd, int32_t timeOut, bool fParse) { return m_line->exchange(sCmd, timeOut, fParse); }
    QString Reading(const QString& sCmd) { return m_line->reading(sCmd); }
    QString LastStreamed() { return m_line->lastStreamed(); }
    void EndStream(int32_t timeOut) { m_line->endStream(timeOut); }
    void EndStreamQuietly() { m_line->endStreamQuietly(); }
    bool EndOverRangeStream() { return m_line->endOverRangeStream(); }
    void QuietBeforeClosing() { m_line->quietBeforeClosing(); }
    void QuietBeforeLocal() { m_line->quietBeforeLocal(); }
    void Settle(int32_t ms) { m_line->settle(ms); }
    void Pause(int32_t ms) { m_line->pause(ms); }
    std::optional<bool> Failed() const { return m_line->failed(); }

private:
    std::unique_ptr<SerialTransport> m_serial;
    std::unique_ptr<WirelessTransport> m_wireless;
    Transport* m_line = nullptr;
};
