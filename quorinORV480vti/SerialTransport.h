#pragma once

// The serial line to the analyzer: opens the COM port, sends one text command at a time, collects
// the reply up to an expected ending within a time-out, classifies the analyzer's error replies,
// and repeats a command that got no usable reply.
//
// Line protocol: 115200 baud, no parity, 8 data bits, 1 stop bit. A command is ASCII text ended by
// CR LF (appended unless present); the escape character alone is a command too. Every reply is a
// line ended by CR LF: "*" acknowledges, "!NN" is an error code, anything else is data for the
// command's owner (status word, identity, reading).
//
// Waiting (output drain, reply characters, pauses, between tries) sleeps in the event loop until a
// character, the reply timer or another event arrives, so the operator's buttons act in the
// middle of an exchange; Abort ends the running wait. The state is the only re-entry guard.
// Errors carry the source "CChannel": the channel is what the session and the operator know.

#include "FPort.h"
#include "OrvTypeLib.h"
#include "Transport.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QUORIN_VTI_EXPORT SerialTransport : public Transport {
public:
    enum : int32_t { StateClosed = 0, StateOpen = 2, StateBusy = 3 };
    // Replies are a few dozen characters; a "line" this long is noise on the port.
    static constexpr int kMaxReplyLength = 4096;

    // What a query collected: the characters as they came, and whether they ended as expected.
    struct Reply {
        QString text;
        bool complete = false;
        bool overlong = false;
    };

    SerialTransport();
    ~SerialTransport() override;

    int32_t State() const { return m_state; }
    bool TimeOut() const { return m_timeOut; }
    int16_t Port() const { return m_port; }

    // Ends the running receive, wait or output drain (an empty reply, no error).
    void Abort();
    void OpenPort(int32_t iPort);
    void ClosePort() noexcept;

    QString Transmit(const QString& sTxData, const QString& sAck = QString(), bool fParse = false, bool fCheck = false);
    QString Receive(const QString& sAck, int32_t iTmOut, bool fParse = false, bool fCheck = false);
    QString ReceiveOneFromMany(int16_t iTime);
    void Wait(int32_t lTmOut);

    QString ParseResult(const QString& sRx, bool fParse);
    bool ErrorCheck(const QString& sDataIn, bool fParse);
    [[noreturn]] void ProcessErrorCode(const QString& sDataIn);
    // The analyzer's own words for an error reply it names ("!50": the ground fault), translated;
    // empty for any other reply.
    static QString analyzerErrorText(const QString& reply);

    bool TransmitReceiveFlag() const { return m_transmitReceiveFlag; }
    void setTransmitReceiveFlag(bool f) { m_transmitReceiveFlag = f; }
    bool TestAbortFlag() const { return m_testAbortFlag; }
    void setTestAbortFlag(bool f) { m_testAbortFlag = f; }

    QString TransmitCmd(const QString& sTxData, const QString& sAck = QString(), bool fParse = false, int32_t lTransmitCount = 1);

    // The reply time-out of a command (as the caller passed it, before CR LF is added), in ms.
    static int32_t ReplyTimeOut(const QString& sTxData);

    // Detection's use of the port: opened without the settling pause, an open failure raised as
    // the port reports it (the port is closed again); queries send the text as it is and read
    // all waiting characters at a time, with no reply classified.
    void openForQuery(int32_t port);
    Reply query(const QString& text, const QString& ending, int32_t timeOutMs);

    bool isWireless() const override { return false; }
    bool isOpen() const override { return m_state != StateClosed; }
    int16_t port() const override { return m_port; }
    void abort() override { Abort(); }
    void close() noexcept override { ClosePort(); }
    void startRemote(RemoteStart& start) override;
    void abandon() noexcept override;
    QString command(const QString& sCmd, int32_t timeOut, bool fParse, int32_t tries) override;
    QString exchange(const QString& sCmd, int32_t timeOut, bool fParse) override;
    QString reading(const QString& sCmd) override;
    QString lastStreamed() override;
    void endStream(int32_t timeOut) override;
    void endStreamQuietly() override;
    bool endOverRangeStream() override;
    void quietBeforeClosing() override;
    void quietBeforeLocal() override;
    void settle(int32_t ms) override { Wait(ms); }
    void pause(int32_t ms) override { Wait(ms); }
    std::optional<bool> failed() const override { return m_testAbortFlag; }

private:
    void resetFlags();
    SerialComm* comm() const;
    // Opens the line for the analyzer; settleMs > 0 waits that long between set-up and open.
    void openLine(int32_t iPort, int32_t settleMs);
    // Reads until the text ends with the ending, the time-out passes, the line breaks or an abort.
    // Reads take all the characters waiting; those beyond the reply's ending stay in m_pending,
    // where the next read finds them as it would have found them on the line.
    Reply readUntil(const QString& ending, int32_t timeOutMs);
    // The prompts a reply wait has seen open: how deep they were nested at its start and how long
    // those opened since have been open.
    struct PromptPause {
        PromptPause();
        int depth;
        qint64 counted;
    };
    // After the wait's time-out: true when prompts opened during the wait have held it, and the
    // deadline and the reply timer have been moved on by the time they were open.
    bool extendForPrompts(PromptPause& prompts, qint64& deadline);
    // Moves characters from m_pending to the reply, up to its ending or its greatest length.
    void takePending(Reply& reply, const QString& ending);
    // A line of a reading stream (a reading, or a code the stream sends in place of one), as a
    // reply came: with its CR LF.
    static bool isStreamLine(const QString& text);
    // Ends a reading stream with ESC (three tries) and returns its answer: the lines streamed
    // before the analyzer saw the ESC are passed over.
    QString sendStreamEnd();
    // Ends a stream that may have ended already with one ESC: "*", another answer or silence
    // within the reply wait end it, and nothing raises. The line keeps its failure flags, and
    // the ESC goes out although a failure has silenced the line. A line equal to `repeated` (the
    // error code the stream opened with) is a line of the stream, not the answer.
    void endStreamTolerant(const QString& repeated);
    // A reading taken by `read`; when an error code in place of a reading fails it, the stream
    // that the analyzer may go on sending is ended before the failure goes on.
    QString endingStreamOnError(const std::function<QString()>& read);
    // Drops what is waiting, read already or not.
    void discardInput(SerialComm* c);
    // What an exchange without a complete reply gives: empty, or the no-reply error of a strict one.
    QString incompleteReply(const QString& sAck, bool fCheck, const QString& received, bool overlong);
    // TransmitCmd, with the error replies (`readings`) that are the result as they stand.
    QString transmitCmd(const QString& sTxData, const QString& sAck, bool fParse, int32_t lTransmitCount, const QStringList& readings);

    int32_t m_state = StateClosed;
    int16_t m_port = 0;
    bool m_abort = false;
    bool m_timeOut = false;
    bool m_transmitReceiveFlag = false;
    bool m_testAbortFlag = false;
    // The running exchange ends a stream: streamed lines are not its reply, nor is a line equal
    // to m_streamedCode.
    bool m_endingStream = false;
    QString m_streamedCode;
    // The last error code the analyzer sent in place of an answer.
    std::optional<QString> m_errorReply;
    QString m_pending;
    std::unique_ptr<FPort> m_form;
};
