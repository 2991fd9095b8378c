#include "SerialTransport.h"

#include "MError.h"
#include "StatusWord.h"
#include "VtiErrorTable.h"
#include "hostapi/Host.h"
#include "platform/Operator.h"
#include "platform/Timing.h"
#include "platform/Trace.h"
#include "platform/Vb.h"

#include <QScopeGuard>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const QString kSerialTransportSource = QStringLiteral("CChannel");
const QString kErrorModule = QStringLiteral("MError");
const QString kSerialTransportCrLf = QStringLiteral("\r\n");
const QString kEsc = QString(QChar(27));
const QString kSerialTransportAck = QStringLiteral("*\r\n");

// Whole seconds of the (virtual) clock, the way the reading time of a stream is counted.
qint64 wholeSeconds() { return qint64(std::floor(platform::Timing::timer())); }

// A reply time-out in nominal ms, never shorter in real time than the time-out floor.
int32_t serialTimeOut(int32_t nominalMs)
{
    return int32_t(std::min<qint64>(platform::Timing::timeOutMs(nominalMs), std::numeric_limits<int32_t>::max()));
}

} // namespace

SerialTransport::SerialTransport() = default;

SerialTransport::~SerialTransport() { ClosePort(); }

void SerialTransport::Abort() { m_abort = true; }

void SerialTransport::resetFlags()
{
    m_abort = false;
    m_timeOut = false;
}

SerialComm* SerialTransport::comm() const { return m_form ? m_form->Comm() : nullptr; }

int32_t SerialTransport::ReplyTimeOut(const QString& sTxData)
{
    // Status and leave commands answer at once; everything else may start a measurement.
    if (sTxData == kEsc || sTxData == QLatin1String("stat3") || sTxData == QLatin1String("exit") || sTxData == QLatin1String("stat1"))
        return 1000;
    return 10000;
}

void SerialTransport::OpenPort(int32_t iPort)
{
    if (m_state == StateOpen) RaiseVtiError(errVTI_AlreadyOpen, kSerialTransportSource, QString(), m_port);
    if (m_state == StateBusy) RaiseVtiError(errVTI_Busy, kSerialTransportSource);
    try {
        // The analyzer's interface needs a moment between set-up and open.
        openLine(iPort, 100);
    } catch (...) {
        ClosePort();
        RaiseVtiError(errVTI_NotOpen, kSerialTransportSource, QString(), iPort);
    }
}

void SerialTransport::openForQuery(int32_t port)
{
    ClosePort();
    try {
        openLine(port, 0);
    } catch (...) {
        ClosePort();
        throw;
    }
}

void SerialTransport::openLine(int32_t iPort, int32_t settleMs)
{
    m_state = StateBusy;
    m_form = std::make_unique<FPort>();
    QObject::connect(m_form.get(), &FPort::TimeOut, m_form.get(), [this] {
        if (m_form) m_form->StopTimer();
        m_timeOut = true;
    });
    SerialComm* c = m_form->Comm();
    c->PrepareAnalyzerLine(iPort);
    if (settleMs > 0) {
        m_state = StateOpen;
        Wait(settleMs);
        m_state = StateBusy;
        c = comm();
        if (!c)
            com::raise(com::vberr::ObjectNotSet, kSerialTransportSource, QStringLiteral("The port was closed while it was being opened"));
    }
    c->setPortOpen(true);
    CheckPortStatus(c->PortStatus(), iPort);
    discardInput(c);
    if (iPort < std::numeric_limits<int16_t>::min() || iPort > std::numeric_limits<int16_t>::max())
        com::raise(com::vberr::Overflow, kSerialTransportSource, QStringLiteral("Overflow"));
    m_port = int16_t(iPort);
    m_state = StateOpen;
    resetFlags();
}

void SerialTransport::ClosePort() noexcept
{
    com::skip("SerialTransport::ClosePort", [&] {
        m_transmitReceiveFlag = false;
        m_state = StateBusy;
        m_pending.clear();
        if (m_form) {
            // Close at once: a port left open keeps its lock, and the next open would fail.
            if (m_form->Comm()->PortOpen()) m_form->Comm()->setPortOpen(false);
            m_form->StopTimer();
            m_form.reset();
        }
    });
    m_state = StateClosed;
}

QString SerialTransport::Transmit(const QString& sTxData, const QString& sAck, bool fParse, bool fCheck)
{
    if (m_state == StateClosed) RaiseVtiError(errVTI_NotOpen, kSerialTransportSource, QString(), m_port);
    if (m_state == StateBusy) RaiseVtiError(errVTI_Busy, kSerialTransportSource);
    try {
        m_state = StateBusy;
        resetFlags();
        const int32_t timeOut = serialTimeOut(ReplyTimeOut(sTxData));
        platform::Trace::line(QStringLiteral("Send Data    ::") + sTxData);
        bool drained = true;
        if (!sTxData.isEmpty()) {
            SerialComm* c = comm();
            if (!c) RaiseVtiError(errVTI_NotOpen, kSerialTransportSource, QString(), m_port);
            discardInput(c);
            c->setOutput(sTxData.endsWith(kSerialTransportCrLf) ? sTxData : sTxData + kSerialTransportCrLf);
            // Bounded by the reply time-out: output that cannot leave (a stalled line) must not
            // hold the exchange for ever.
            const qint64 end = platform::Timing::nowMs() + timeOut;
            while ((c = comm()) && c->OutBufferCount() > 0 && !m_abort && !c->Lost()) {
                const qint64 left = end - platform::Timing::nowMs();
                if (left <= 0) {
                    drained = false;
                    break;
                }
                platform::Timing::waitForEvents(left);
            }
        }
        const QString reply = drained ? Receive(sAck, timeOut, fParse, fCheck) : incompleteReply(sAck, fCheck, QString(), false);
        platform::Trace::line(QStringLiteral("Recieved Data ::") + reply);
        m_state = m_form ? StateOpen : StateClosed;
        return reply;
    } catch (const com::Error& e) {
        m_state = m_form ? StateOpen : StateClosed;
        RaiseVtiError(e.number(), e.source(), e.description());
    }
}

QString SerialTransport::Receive(const QString& sAck, int32_t iTmOut, bool fParse, bool fCheck)
{
    Reply reply;
    if (!sAck.isEmpty()) {
        if (!m_form) RaiseVtiError(errVTI_NotOpen, kSerialTransportSource, QString(), m_port);
        reply = readUntil(sAck, iTmOut);
    }
    if (reply.complete) {
        const QString result = ParseResult(reply.text, fParse);
        m_transmitReceiveFlag = false;
        return result;
    }
    return incompleteReply(sAck, fCheck, reply.text, reply.overlong);
}

SerialTransport::Reply SerialTransport::readUntil(const QString& ending, int32_t timeOutMs)
{
    Reply reply;
    m_timeOut = false;
    m_form->StartTimer(timeOutMs);
    qint64 deadline = platform::Timing::nowMs() + std::max<int32_t>(timeOutMs, 0);
    PromptPause prompts;
    while (!reply.complete && !reply.overlong && !m_abort) {
        if (m_timeOut && !extendForPrompts(prompts, deadline)) break;
        if (!m_pending.isEmpty()) {
            takePending(reply, ending);
            if (reply.complete && m_endingStream
                && (isStreamLine(reply.text) || (!m_streamedCode.isEmpty() && reply.text == m_streamedCode + ending))) {
                platform::Trace::line(QStringLiteral("Streamed before ESC ::") + reply.text.chopped(ending.size()));
                reply = {};
            }
            continue;
        }
        SerialComm* c = comm();
        if (!c) break; // closed from an event handler while waiting
        if (c->InBufferCount() == 0) {
            if (c->Lost()) {
                platform::Trace::line(QStringLiteral("Port lost ::") + c->LostReason());
                break;
            }
            // The timer's tick ends the wait; the deadline guards against a tick that comes late.
            const qint64 left = deadline - platform::Timing::nowMs();
            if (left <= 0) {
                m_timeOut = true;
                continue;
            }
            platform::Timing::waitForEvents(left);
            continue;
        }
        // Everything that is there, in one read; what lies beyond this reply waits for the next.
        c->setInputLen(0);
        m_pending = c->Input();
    }
    if (m_form) m_form->StopTimer();
    return reply;
}

SerialTransport::PromptPause::PromptPause() :
    depth(platform::Operator::promptDepth()), counted(platform::Operator::promptTimeAboveMs(depth))
{
}

bool SerialTransport::extendForPrompts(PromptPause& prompts, qint64& deadline)
{
    // A prompt opened in the middle of the wait (the abort question during a reading) holds the
    // operator, not the analyzer: the time it was open is added to the wait, and the reply that
    // came meanwhile is read after the answer.
    const qint64 open = platform::Operator::promptTimeAboveMs(prompts.depth);
    if (open <= prompts.counted) return false;
    deadline += open - prompts.counted;
    prompts.counted = open;
    m_timeOut = false;
    if (m_form) m_form->StartTimer(int32_t(std::max<qint64>(deadline - platform::Timing::nowMs(), 1)));
    return true;
}

void SerialTransport::takePending(Reply& reply, const QString& ending)
{
    const qsizetype before = reply.text.size();
    reply.text += m_pending;
    // The reply ends at the first ending, unless it grew too long before it.
    const qsizetype at = reply.text.indexOf(ending, std::max<qsizetype>(0, before - ending.size() + 1));
    qsizetype end = reply.text.size();
    if (at >= 0 && at + ending.size() <= kMaxReplyLength) {
        end = at + ending.size();
        reply.complete = true;
    } else if (reply.text.size() >= kMaxReplyLength) {
        end = kMaxReplyLength;
        reply.overlong = true;
    }
    m_pending = reply.text.mid(end);
    reply.text.truncate(end);
}

bool SerialTransport::isStreamLine(const QString& text)
{
    const QString line = text.endsWith(kSerialTransportCrLf) ? text.chopped(kSerialTransportCrLf.size()) : text;
    if (line.isEmpty() || line == QLatin1String("*")) return false;
    // Over range, no resistance and not ready are lines of the stream too; any other code is an
    // answer to the ESC.
    return !line.startsWith(QLatin1Char('!')) || line == QLatin1String("!21") || line == QLatin1String("!32")
        || line == QLatin1String("!37");
}

QString SerialTransport::sendStreamEnd()
{
    // The analyzer streams until it sees the ESC: lines it sent before are still on their way and
    // are not its answer. Taken as the answer, they would leave the acknowledgement behind them
    // to answer the next command, and every command after it the one before.
    m_endingStream = true;
    const auto done = qScopeGuard([this] { m_endingStream = false; });
    return TransmitCmd(kEsc, kSerialTransportCrLf, false, 3);
}

void SerialTransport::endStreamTolerant(const QString& repeated)
{
    const bool silenced = m_testAbortFlag;
    const bool failed = m_transmitReceiveFlag;
    m_endingStream = true;
    m_streamedCode = repeated;
    const auto done = qScopeGuard([&] {
        m_endingStream = false;
        m_streamedCode.clear();
        m_testAbortFlag = silenced;
        m_transmitReceiveFlag = failed;
    });
    // Parsed as data: an error code answering it is no new failure. The line may be closed
    // already, which the exchange before has reported.
    com::skip("SerialTransport::endStreamTolerant", [&] { Transmit(kEsc, kSerialTransportCrLf, true, true); });
}

QString SerialTransport::endingStreamOnError(const std::function<QString()>& read)
{
    m_errorReply.reset();
    try {
        return read();
    } catch (const com::Error&) {
        // Left streaming, the analyzer's lines would answer the commands that follow: every
        // reply shifted by one.
        if (m_errorReply) endStreamTolerant(*m_errorReply);
        throw;
    }
}

void SerialTransport::discardInput(SerialComm* c)
{
    m_pending.clear();
    c->setInBufferCount(0);
}

SerialTransport::Reply SerialTransport::query(const QString& text, const QString& ending, int32_t timeOutMs)
{
    SerialComm* c = comm();
    if (!c) RaiseVtiError(errVTI_NotOpen, kSerialTransportSource, QString(), m_port);
    m_abort = false;
    discardInput(c);
    c->setOutput(text);
    if (ending.isEmpty()) return {};
    return readUntil(ending, serialTimeOut(timeOutMs));
}

QString SerialTransport::incompleteReply(const QString& sAck, bool fCheck, const QString& received, bool overlong)
{
    if (fCheck) {
        m_transmitReceiveFlag = false;
        return {};
    }
    if (!m_abort && !sAck.isEmpty()) {
        m_transmitReceiveFlag = true;
        m_testAbortFlag = true;
        // A line that never ends is not silence: the analyzer talks, but nothing it says is a reply.
        if (overlong) RaiseVtiError(errVTI_InvalidReply, kSerialTransportSource, QString(), received.left(40) + QStringLiteral("..."));
        RaiseVtiError(errVTI_NoReply, kSerialTransportSource, QString(), m_port);
    }
    return {};
}

QString SerialTransport::ReceiveOneFromMany(int16_t iTime)
{
    // The longest gap between two lines of a stream before it counts as silence.
    const int32_t gapMs = serialTimeOut(10000);
    const qint64 start = wholeSeconds();
    QString line;
    for (;;) {
        line = Receive(kSerialTransportCrLf, gapMs, false, false);
        platform::Trace::line(QStringLiteral("Recieve Data ::") + line);
        if (m_abort) break;
        qint64 elapsed = wholeSeconds() - start;
        if (elapsed < 0) elapsed += 86400; // the clock passed midnight
        if (elapsed >= iTime) break;
    }
    return line;
}

void SerialTransport::Wait(int32_t lTmOut)
{
    if (m_state == StateBusy) RaiseVtiError(errVTI_Busy, kSerialTransportSource);
    if (m_state == StateClosed) RaiseVtiError(errVTI_NotOpen, kSerialTransportSource, QString(), m_port);
    com::skip("SerialTransport::Wait", [&] {
        m_state = StateBusy;
        resetFlags();
        if (m_form) m_form->StartTimer(lTmOut);
        const qint64 deadline = platform::Timing::nowMs() + lTmOut;
        while (!m_timeOut && !m_abort) {
            const qint64 left = deadline - platform::Timing::nowMs();
            if (left <= 0) {
                m_timeOut = true;
                break;
            }
            platform::Timing::waitForEvents(left);
        }
        if (m_form) m_form->StopTimer();
    });
    m_state = m_form ? StateOpen : StateClosed;
}

QString SerialTransport::ParseResult(const QString& sRx, bool fParse)
{
    if (sRx == QLatin1String("*\r\n")) return sRx;
    const qsizetype end = sRx.indexOf(kSerialTransportCrLf);
    const QString line = end < 0 ? QString() : sRx.left(end);
    // "!37" and "!22" are answered by the callers themselves.
    if (line != QLatin1String("!37") && line != QLatin1String("!22"))
        if (ErrorCheck(line, fParse)) ProcessErrorCode(line);
    return line;
}

bool SerialTransport::ErrorCheck(const QString& sDataIn, bool fParse)
{
    if (sDataIn == QLatin1String("!57")) {
        // The analyzer asks for a pause before further 25 A tests; the reply is then unusable.
        m_state = StateOpen;
        Wait(10000);
        return false;
    }
    if (fParse) return false;
    // "!21" and "!32" are readings out of range, for the reading's owner.
    if (sDataIn == QLatin1String("!21") || sDataIn == QLatin1String("!32")) return false;
    return sDataIn.isEmpty() || sDataIn.startsWith(QLatin1Char('!'));
}

QString SerialTransport::analyzerErrorText(const QString& reply)
{
    if (!reply.startsWith(QLatin1Char('!'))) return {};
    // A code that is not a number is a garbled line like any other (a communication error), not a
    // conversion failure.
    const QString rest = reply.mid(1);
    const int32_t code
        = com::valueOr<int32_t>("SerialTransport::ProcessErrorCode/isNumeric", 0, [&] { return vb::isNumeric(rest) ? vb::cLng(rest) : 0; });
    const QString text = VtiErrorTable::analyzerText(code);
    if (text.isEmpty()) return {};
    return com::valueOr("SerialTransport::ProcessErrorCode/tr", QString(), [&] { return host::tr(text); });
}

void SerialTransport::ProcessErrorCode(const QString& sDataIn)
{
    m_testAbortFlag = true;
    m_errorReply = sDataIn;
    const QString named = analyzerErrorText(sDataIn);
    if (!named.isEmpty()) RaiseVtiError(errVTI_OrvError, kErrorModule, QString(), named);
    RaiseVtiError(errVTI_InvalidReply, kErrorModule, QString(), sDataIn);
}

QString SerialTransport::TransmitCmd(const QString& sTxData, const QString& sAck, bool fParse, int32_t lTransmitCount)
{
    return transmitCmd(sTxData, sAck, fParse, lTransmitCount, {});
}

QString SerialTransport::transmitCmd(
    const QString& sTxData, const QString& sAck, bool fParse, int32_t lTransmitCount, const QStringList& readings)
{
    if (sTxData == QLatin1String("zero")) m_testAbortFlag = false;
    if (m_testAbortFlag) return {};
    const int32_t tries = std::max<int32_t>(lTransmitCount, 1);
    QString reply;
    for (int32_t i = 1;; ++i) {
        // Early tries are tolerant (a missing reply is retried); the last one is strict.
        reply = Transmit(sTxData, sAck, fParse, i != tries);
        if (!reply.isEmpty() && (!reply.startsWith(QLatin1Char('!')) || readings.contains(reply))) return reply;
        platform::Timing::doEvents();
        if (i >= tries) break;
        // Give the analyzer a little longer after each failed try.
        Wait(i * 100);
    }
    if (reply.startsWith(QLatin1Char('!'))) {
        m_transmitReceiveFlag = true;
        m_testAbortFlag = true;
        m_errorReply = reply;
        if (sTxData != QLatin1String("zero")) {
            // An error the analyzer names (a ground fault tripped) reaches the operator in its
            // words; another code is a garbled reply.
            const QString named = analyzerErrorText(reply);
            if (!named.isEmpty()) RaiseVtiError(errVTI_OrvError, kSerialTransportSource, QString(), named);
            RaiseVtiError(errVTI_InvalidReply, kSerialTransportSource, QString(), reply);
        }
    }
    return {};
}

// ---------------------------------------------------------------------------------------------
// The session's dialogue on the serial line

void SerialTransport::startRemote(RemoteStart& start)
{
    // The analyzer may still be streaming a reading of an earlier session.
    sendStreamEnd();
    Wait(250);
    start.checkAbort();
    const QString stat = TransmitCmd(QStringLiteral("stat"), kSerialTransportCrLf, true, 3);
    start.checkAbort();
    if ((start.statusBits(stat) & StatusWord::RemoteEnabled) == 0) {
        Wait(10);
        const QString r = TransmitCmd(QStringLiteral("remote"), kSerialTransportCrLf, true, 3);
        start.checkAbort();
        if (r != kSerialTransportAck) {
            if (start.fStop) *start.fStop = m_testAbortFlag;
            m_testAbortFlag = false;
            RaiseVtiError(errVTI_InvalidReply, start.source, {}, r);
        }
    }
    const QString type = TransmitCmd(QStringLiteral("PCA_TYPE?"), kSerialTransportCrLf, true, 3);
    start.checkAbort();
    if (!type.startsWith(QLatin1Char('!'))) {
        const QStringList f = type.split(QLatin1Char('/'));
        if (f.size() >= 3 && f.at(2) == QLatin1String("2")) start.analyzerType2 = true;
    }
    TransmitCmd(QStringLiteral("rptime=") + QString::number(start.polaritySwitchingDelay), kSerialTransportCrLf, true, 3);
    Wait(10);
    start.checkAbort();
}

void SerialTransport::abandon() noexcept
{
    if (m_state == StateClosed) return;
    // Back to local operation. A failed exchange silences the line (its test-abort flag), which
    // would keep "local" from going out; the start is over, so lift it.
    com::skip("SerialTransport::abandon/Wait", [&] { Wait(50); });
    m_testAbortFlag = false;
    com::skip("SerialTransport::abandon/TransmitCmd", [&] { TransmitCmd(QStringLiteral("local"), QString(), false, 3); });
    ClosePort();
}

QString SerialTransport::command(const QString& sCmd, int32_t, bool fParse, int32_t tries)
{
    return TransmitCmd(sCmd, kSerialTransportCrLf, fParse, tries);
}

QString SerialTransport::exchange(const QString& sCmd, int32_t, bool fParse) { return Transmit(sCmd, kSerialTransportCrLf, fParse, false); }

QString SerialTransport::reading(const QString& sCmd)
{
    // A stream that starts over range opens with "!21", and a resistance the analyzer cannot
    // measure (an open protective earth) is answered "!32": both are readings, for the session's
    // over-range handling (the operator's repeat, skip or stop), not garbled replies to repeat
    // and then fail as a communication error.
    if (sCmd == QLatin1String("mread"))
        return endingStreamOnError([&] {
            return transmitCmd(sCmd, kSerialTransportCrLf, true, 3, {QStringLiteral("!21"), QStringLiteral("!32")});
        });
    if (sCmd == QLatin1String("read")) return transmitCmd(sCmd, kSerialTransportCrLf, true, 3, {QStringLiteral("!32")});
    return TransmitCmd(sCmd, kSerialTransportCrLf, true, 3);
}

QString SerialTransport::lastStreamed()
{
    return endingStreamOnError([this] { return ReceiveOneFromMany(2); });
}

void SerialTransport::endStream(int32_t) { sendStreamEnd(); }

void SerialTransport::endStreamQuietly() { endStreamTolerant(QString()); }

bool SerialTransport::endOverRangeStream()
{
    sendStreamEnd();
    Wait(500);
    return true;
}

void SerialTransport::quietBeforeClosing() { Transmit(kEsc, kSerialTransportCrLf, false, false); }

void SerialTransport::quietBeforeLocal() { Wait(200); }
