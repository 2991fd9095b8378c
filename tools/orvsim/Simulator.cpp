/*
 * Runs a poll loop on a worker thread that plays the instrument on a pseudo-terminal and, if
 * asked, for one TCP client. Received bytes are cut into commands by onInput(); onCommand() lets a
 * matching fault or the engine decide the reply, and schedule() queues it with a due time. run()
 * moves due output into the peer's buffer and flush() writes what the kernel accepts. One mutex
 * guards the state shared with the callers: public members take it themselves, while the private
 * helpers that touch this state expect it to be held. A pipe interrupts the poll when the thread
 * must stop or watch a new listener.
 */
#include "Simulator.h"

#include "platform/Timing.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

namespace orvsim {

namespace {

// A command line longer than this is noise; the analyzer answers it with "!10".
constexpr int kMaxCommand = 256;
// The endless line: characters per millisecond of real time (faster than the 115200 baud line, so
// that a shrunk time-out still sees a long line), written in chunks every millisecond or so.
constexpr qint64 kFloodBytesPerMs = 64;
constexpr qint64 kFloodPeriodNs = 1'000'000;
// Serves twice: as the largest chunk, reached after 128 ms at 64 characters per ms, and as the
// backlog at which run() stops adding more.
constexpr qint64 kFloodMaxChunk = 8192;

// The read and flush loops go on until the kernel would block, with the mutex held, so a blocking
// descriptor would freeze the callers too.
bool setNonBlocking(int fd)
{
    const int flags = fcntl(fd, F_GETFL, 0);
    return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

QString printable(const QByteArray& b)
{
    QString s;
    for (const char c : b) {
        const auto u = static_cast<unsigned char>(c);
        if (u == 0x1b) s += QStringLiteral("<ESC>");
        else if (u == '\r') s += QStringLiteral("\\r");
        else if (u == '\n') s += QStringLiteral("\\n");
        else if (u < 0x20 || u >= 0x7f) s += QStringLiteral("\\x%1").arg(u, 2, 16, QLatin1Char('0'));
        else s += QLatin1Char(c);
    }
    return s;
}

// QByteArrayLiteral takes the length from the literal itself, so the zero byte in front does not
// end it.
const QByteArray kGarbage = QByteArrayLiteral("\x00\xff\x13~#\xfe\x11\x80");

} // namespace

Simulator::Simulator() = default;

// The thread works on this object, and destroying a std::thread that is still joinable would
// terminate the process.
Simulator::~Simulator() { stop(); }

qint64 Simulator::nowNs()
{
    // The steady clock is not moved by changes to the system time, so due times stay in order.
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

qint64 Simulator::realNs(qint64 virtualMs) { return qint64(platform::Timing::realMs(virtualMs)) * 1'000'000; }

bool Simulator::start(QString* error)
{
    auto fail = [&](const QString& what) {
        // The error text is taken before closeAll(), whose close() calls may overwrite errno. The
        // lambda is used only while the mutex is held, as closeAll() needs.
        if (error) *error = QStringLiteral("%1: %2").arg(what, QString::fromLocal8Bit(std::strerror(errno)));
        closeAll();
        return false;
    };
    if (m_thread.joinable()) {
        // A dropped port ended the thread on its own; collect it before starting anew.
        {
            std::lock_guard lock(m_mutex);
            m_stopRequested = true;
            wake();
        }
        // Joined without the lock, since run() has to take it once more on its way out.
        m_thread.join();
    }
    std::lock_guard lock(m_mutex);
    if (m_running) return true;
    // Cleared only after the old thread has gone; a flag left set would end the new one in its
    // first pass.
    m_stopRequested = m_dropRequested = false;
    m_master = posix_openpt(O_RDWR | O_NOCTTY);
    if (m_master < 0) return fail(QStringLiteral("posix_openpt"));
    // The slave side can be opened only after grantpt() and unlockpt() have succeeded on the
    // master.
    if (grantpt(m_master) != 0) return fail(QStringLiteral("grantpt"));
    if (unlockpt(m_master) != 0) return fail(QStringLiteral("unlockpt"));
    const char* name = ptsname(m_master);
    if (!name) return fail(QStringLiteral("ptsname"));
    m_slavePath = QString::fromLocal8Bit(name);
    // Raw from the start, so nothing is echoed or translated before the host sets the line up.
    m_slaveKeep = ::open(name, O_RDWR | O_NOCTTY);
    if (m_slaveKeep < 0) return fail(QStringLiteral("open ") + m_slavePath);
    termios t {};
    if (tcgetattr(m_slaveKeep, &t) == 0) {
        cfmakeraw(&t);
        tcsetattr(m_slaveKeep, TCSANOW, &t);
    }
    if (!setNonBlocking(m_master)) return fail(QStringLiteral("fcntl"));
    if (pipe(m_wake) != 0) return fail(QStringLiteral("pipe"));
    // Both ends must not block: run() drains the read end until it is empty, and a full pipe must
    // not hold up wake(), which is called under the lock.
    setNonBlocking(m_wake[0]);
    setNonBlocking(m_wake[1]);
    // The master's entry has to exist before the thread starts and stays until closeAll(), as
    // run() looks it up in each pass.
    m_peers[m_master] = Peer {};
    m_running = true;
    m_thread = std::thread([this] { run(); });
    return true;
}

QString Simulator::slavePath() const
{
    std::lock_guard lock(m_mutex);
    return m_slavePath;
}

bool Simulator::running() const
{
    std::lock_guard lock(m_mutex);
    return m_running;
}

// A second call replaces the listener but leaves a connected client alone.
int Simulator::listenTcp(int port, QString* error)
{
    std::lock_guard lock(m_mutex);
    if (!m_running) {
        if (error) *error = QStringLiteral("the simulator is not running");
        return -1;
    }
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0) {
        if (error) *error = QString::fromLocal8Bit(std::strerror(errno));
        return -1;
    }
    const int one = 1;
    setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a {};
    a.sin_family = AF_INET;
    a.sin_port = htons(quint16(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK); // never reachable from outside this machine
    socklen_t len = sizeof a;
    // getsockname() writes the bound address back into a, so after a request for port 0 the value
    // returned below is the port the system picked.
    if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(s, 1) != 0
        || getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
        if (error) *error = QString::fromLocal8Bit(std::strerror(errno));
        ::close(s);
        return -1;
    }
    setNonBlocking(s);
    if (m_listen >= 0) ::close(m_listen);
    m_listen = s;
    // The thread may be sleeping in a poll whose list was built without this socket; waking it
    // makes it build a new one.
    wake();
    return ntohs(a.sin_port);
}

// Harmless before start() or when repeated, as closed descriptors are -1 and a joined thread is
// not joinable. It must not be called from the log sink, which runs on the very thread joined
// here.
void Simulator::stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopRequested = true;
        wake();
    }
    if (m_thread.joinable()) m_thread.join();
    std::lock_guard lock(m_mutex);
    closeAll();
}

void Simulator::wake()
{
    if (m_wake[1] >= 0) {
        const char c = 1;
        // The result does not matter: if the pipe is full, the bytes already in it wake the poll.
        [[maybe_unused]] const auto r = ::write(m_wake[1], &c, 1);
    }
}

// Can be repeated, since each descriptor becomes -1 once closed. The engine, faults, log and slave
// path are left as they are, so a later start() carries on with them.
void Simulator::closeAll()
{
    for (int* fd : {&m_client, &m_listen, &m_master, &m_slaveKeep, &m_wake[0], &m_wake[1]}) {
        if (*fd >= 0) ::close(*fd);
        *fd = -1;
    }
    m_peers.clear();
    m_out.clear();
    m_streaming = false;
    m_flooding = false;
    m_running = false;
}

// The callback runs with the mutex held, and std::mutex is not recursive: calling another locking
// member from inside it would deadlock.
void Simulator::configure(const std::function<void(SimEngine&)>& change)
{
    std::lock_guard lock(m_mutex);
    change(m_engine);
}

void Simulator::setReading(int testCode, const QString& reply)
{
    configure([&](SimEngine& e) { e.readings[testCode] = reply; });
}
void Simulator::setModel(const QString& model)
{
    configure([&](SimEngine& e) { e.model = model; });
}
void Simulator::setFirmware(const QString& firmware)
{
    configure([&](SimEngine& e) { e.firmware = firmware; });
}
void Simulator::setSerial(const QString& serial)
{
    configure([&](SimEngine& e) { e.serial = serial; });
}
void Simulator::setAnalyzerType(int type)
{
    configure([&](SimEngine& e) { e.analyzerType = type; });
}
void Simulator::setRemoteEnabled(bool on)
{
    configure([&](SimEngine& e) { e.remoteEnabled = on; });
}
void Simulator::setGroundFault(bool on)
{
    configure([&](SimEngine& e) { e.groundFault = on; });
}
void Simulator::setOverVoltage(bool on)
{
    configure([&](SimEngine& e) { e.overVoltage = on; });
}
void Simulator::setHighVoltage(bool on)
{
    configure([&](SimEngine& e) { e.highVoltage = on; });
}

void Simulator::setStreamInterval(int ms)
{
    std::lock_guard lock(m_mutex);
    // At least 1, because an interval of zero would keep a stream due all the time. A line already
    // timed keeps its time; the new interval applies after it.
    m_streamIntervalMs = ms > 0 ? ms : 1;
}

// The reply to "mread" counts as the first line: 3 means that reply and two streamed lines, while
// 0 and 1 leave the reply alone.
void Simulator::setStreamStopAfter(int lines)
{
    std::lock_guard lock(m_mutex);
    m_streamStopAfter = lines;
}

// Only the making of new characters ends; those already in the peer's buffer still go out.
void Simulator::stopFlood()
{
    std::lock_guard lock(m_mutex);
    m_flooding = false;
}

void Simulator::addFault(const SimFault& fault)
{
    std::lock_guard lock(m_mutex);
    // Order matters: onCommand() takes the first fault that matches, so a general one added early
    // hides a special one added later.
    m_faults.push_back(fault);
}

bool Simulator::addFault(const QString& faultText, QString* error)
{
    const auto f = SimFault::parse(faultText, error);
    if (!f) return false;
    // Called without the lock, because the other overload takes it.
    addFault(*f);
    return true;
}

void Simulator::clearFaults()
{
    std::lock_guard lock(m_mutex);
    m_faults.clear();
    m_flooding = false;
}

QStringList Simulator::commands() const
{
    std::lock_guard lock(m_mutex);
    return m_log;
}

QStringList Simulator::commandsEndingWith(const QString& last) const
{
    constexpr double kPatienceRealMs = 10000;
    platform::Timing::waitUntil(
        [&] {
            std::lock_guard lock(m_mutex);
            return !m_log.isEmpty() && m_log.last() == last;
        },
        qint64(kPatienceRealMs / platform::Timing::scale()));
    return commands();
}

QList<qint64> Simulator::commandTimes() const
{
    std::lock_guard lock(m_mutex);
    return m_times;
}

QByteArray Simulator::received() const
{
    std::lock_guard lock(m_mutex);
    return m_raw;
}

int Simulator::commandCount() const
{
    std::lock_guard lock(m_mutex);
    return int(m_log.size());
}

// Also restarts the counting for faults, as the command number is the size of m_log: after this,
// "silence@2" hits the second command from here.
void Simulator::clearLog()
{
    std::lock_guard lock(m_mutex);
    m_log.clear();
    m_times.clear();
    m_raw.clear();
    m_wordCounts.clear();
}

void Simulator::setLogSink(std::function<void(const QString&)> sink)
{
    std::lock_guard lock(m_mutex);
    m_sink = std::move(sink);
}

// Keeps m_out sorted by due time, so that looking at its front is enough elsewhere. With a reply
// due at 500 ms, one scheduled at 100 ms without delay also gets 500. The order is shared by both
// peers. No wake() is needed, since the callers are on the worker thread.
void Simulator::schedule(int fd, const QByteArray& bytes, qint64 delayVirtualMs, bool stream)
{
    // Replies keep their order: a late reply holds back the ones behind it.
    const qint64 due = std::max(nowNs() + realNs(delayVirtualMs), m_lastDueNs);
    m_lastDueNs = due;
    m_out.push_back(Output {due, fd, bytes, stream});
}

void Simulator::flush(int fd)
{
    auto it = m_peers.find(fd);
    if (it == m_peers.end()) return;
    QByteArray& out = it->second.outgoing;
    while (!out.isEmpty()) {
        const ssize_t n = ::write(fd, out.constData(), size_t(out.size()));
        if (n > 0) {
            out.remove(0, qsizetype(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // dropPeer() erases the entry that out refers to, so the loop must be left right after it.
        // Unsent bytes for a full peer stay, and run() then polls for POLLOUT.
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && fd == m_client) dropPeer(fd);
        break;
    }
}

void Simulator::dropPeer(int fd)
{
    m_peers.erase(fd);
    if (fd == m_client) {
        ::close(m_client);
        m_client = -1;
    }
    // A stream or flood of the other peer goes on.
    if (m_streamFd == fd) m_streaming = false;
    if (m_floodFd == fd) m_flooding = false;
}

void Simulator::onInput(int fd, const QByteArray& bytes, std::vector<QString>& logLines)
{
    if (m_flooding && m_floodFd == fd) m_flooding = false; // the host speaks: the noise ends
    m_raw += bytes;
    // The partial line is kept per peer, so "sta" and a later "t\r\n" make one command. The
    // reference stays valid in the loop: onCommand() removes no peer, and a std::map does not move
    // its entries.
    Peer& p = m_peers[fd];
    for (const char c : bytes) {
        if (c == '\x1b') {
            // The escape character acts at once, wherever it stands.
            onCommand(fd, QByteArray(1, c), logLines);
            continue;
        }
        if (c == '\n') {
            QByteArray cmd = p.line;
            p.line.clear();
            // LF ends a command and a CR before it is optional; lines left empty are neither
            // logged nor answered.
            if (cmd.endsWith('\r')) cmd.chop(1);
            if (!cmd.isEmpty()) onCommand(fd, cmd, logLines);
            continue;
        }
        p.line += c;
        // The 257th character throws the line away, and what follows starts a new one. This "!10"
        // bypasses onCommand(), so the noise is not logged or counted and meets no fault.
        if (p.line.size() > kMaxCommand) {
            p.line.clear();
            schedule(fd, QByteArrayLiteral("!10\r\n"), 0, false);
        }
    }
}

void Simulator::onCommand(int fd, const QByteArray& command, std::vector<QString>& logLines)
{
    const QString text = QString::fromLatin1(command);
    // Logged before the number is read below, so the first command is number 1. Commands that meet
    // a fault count as well.
    m_log.append(text);
    m_times.append(platform::Timing::nowMs());
    logLines.push_back(QStringLiteral("<- ") + printable(command));
    const int eq = text.indexOf(QLatin1Char('='));
    // "POL=n" gives the word pol, the lower-case form that parse() stores in a fault.
    const QString word = command == "\x1b" ? QStringLiteral("esc") : (eq < 0 ? text : text.left(eq)).toLower();
    const int wordCount = ++m_wordCounts[word];
    const int number = int(m_log.size());

    const SimFault* fault = nullptr;
    for (const SimFault& f : m_faults)
        if (f.matches(word, number, wordCount)) {
            fault = &f;
            break;
        }

    // ESC ends a stream even when its own answer is scripted away.
    if (command == "\x1b") {
        m_streaming = false;
        std::erase_if(m_out, [fd](const Output& o) { return o.stream && o.fd == fd; });
    }

    using A = SimFault::Action;
    QByteArray reply;
    qint64 delay = 0;
    bool startStream = false;
    // Under the other faults the engine never sees the command, so its state stays unchanged: a
    // silenced "pol=n" does not switch the outlet.
    if (!fault || fault->action == A::Delay || fault->action == A::NoLineEnd) {
        const SimEngine::Reply r = m_engine.handle(command);
        reply = r.bytes;
        startStream = r.startStream;
        if (fault && fault->action == A::Delay) delay = fault->delayMs;
        if (fault && fault->action == A::NoLineEnd && reply.endsWith("\r\n")) reply.chop(2);
    } else {
        switch (fault->action) {
        case A::Silence: break;
        case A::Error: reply = "!" + fault->text + "\r\n"; break;
        case A::Garbage: reply = kGarbage; break;
        case A::Reply: reply = fault->text; break;
        case A::Endless:
            m_flooding = true;
            m_floodFd = fd;
            // One period ahead, because run() measures the first chunk from m_floodNextNs less one
            // period.
            m_floodNextNs = nowNs() + kFloodPeriodNs;
            break;
        // Only a request: the descriptors are still in use by the current pass, and run() closes
        // them after leaving its loop.
        case A::Drop: m_dropRequested = true; break;
        default: break;
        }
    }
    if (fault) logLines.push_back(QStringLiteral("   (fault %1)").arg(fault->describe()));
    if (!reply.isEmpty()) {
        logLines.push_back(QStringLiteral("-> ") + printable(reply));
        schedule(fd, reply, delay, false);
    }
    if (startStream) {
        m_streaming = true;
        m_streamFd = fd;
        m_streamLines = 1;
        // Counted from the due time that schedule() has just stored, so a delayed first reply
        // moves the whole stream back with it.
        m_streamNextNs = m_lastDueNs + realNs(m_streamIntervalMs);
        if (m_streamStopAfter >= 0 && m_streamLines >= m_streamStopAfter) m_streaming = false;
    }
}

// LLONG_MAX means nothing is pending, and run() then waits without a time-out.
qint64 Simulator::nextDueNs() const
{
    qint64 next = LLONG_MAX;
    if (!m_out.empty()) next = m_out.front().dueNs;
    if (m_streaming) next = std::min(next, m_streamNextNs);
    if (m_flooding) next = std::min(next, m_floodNextNs);
    return next;
}

void Simulator::run()
{
    std::vector<QString> logLines;
    std::function<void(const QString&)> sink;
    for (;;) {
        pollfd fds[4];
        int n = 0;
        int timeoutMs = -1;
        {
            std::lock_guard lock(m_mutex);
            if (m_stopRequested || m_dropRequested) break;
            fds[n++] = pollfd {m_wake[0], POLLIN, 0};
            // POLLOUT is asked for only with bytes waiting; a writable descriptor would otherwise
            // end each poll at once.
            fds[n++] = pollfd {m_master, short(POLLIN | (m_peers[m_master].outgoing.isEmpty() ? 0 : POLLOUT)), 0};
            if (m_listen >= 0) fds[n++] = pollfd {m_listen, POLLIN, 0};
            if (m_client >= 0) fds[n++] = pollfd {m_client, short(POLLIN | (m_peers[m_client].outgoing.isEmpty() ? 0 : POLLOUT)), 0};
            const qint64 next = nextDueNs();
            if (next != LLONG_MAX) {
                const qint64 left = next - nowNs();
                // Rounded up to whole milliseconds: 1.2 ms left becomes 2. Rounding down would
                // wake too early and, for the last fraction, poll with 0 over and over.
                timeoutMs = left <= 0 ? 0 : int(std::min<qint64>((left + 999'999) / 1'000'000, INT_MAX));
            }
        }
        // The lock is free while waiting, so other threads can use the simulator.
        const int ready = ::poll(fds, nfds_t(n), timeoutMs);
        if (ready < 0 && errno != EINTR) break;

        std::unique_lock lock(m_mutex);
        // After an interrupted poll the revents fields say nothing, hence the test of ready.
        for (int i = 0; i < n && ready > 0; ++i) {
            const pollfd& p = fds[i];
            if (!p.revents) continue;
            if (p.fd == m_wake[0]) {
                char buf[64];
                while (::read(m_wake[0], buf, sizeof buf) > 0) { }
            } else if (p.fd == m_listen) {
                const int c = ::accept(m_listen, nullptr, nullptr);
                // The list was built before this client came. Once m_client changes, the old
                // client's entry further on matches no branch and is not read.
                if (c >= 0) {
                    if (m_client >= 0) dropPeer(m_client); // one host at a time: the newest wins
                    setNonBlocking(c);
                    m_client = c;
                    m_peers[c] = Peer {};
                }
            } else if (p.fd == m_master || p.fd == m_client) {
                if (p.revents & POLLIN) {
                    char buf[4096];
                    for (;;) {
                        const ssize_t r = ::read(p.fd, buf, sizeof buf);
                        if (r > 0) {
                            onInput(p.fd, QByteArray(buf, qsizetype(r)), logLines);
                            continue;
                        }
                        // Zero bytes mean the TCP host has closed its side. The master is never
                        // dropped here; a negative result usually just means that all input has
                        // been read.
                        if (r == 0 && p.fd == m_client) dropPeer(p.fd);
                        break;
                    }
                } else if ((p.revents & (POLLHUP | POLLERR)) && p.fd == m_client) {
                    dropPeer(p.fd);
                }
            }
        }

        const qint64 now = nowNs();
        while (!m_out.empty() && m_out.front().dueNs <= now) {
            const Output o = m_out.front();
            m_out.pop_front();
            auto it = m_peers.find(o.fd);
            // Output for a peer that has gone is discarded.
            if (it != m_peers.end()) it->second.outgoing += o.bytes;
        }
        if (m_streaming && m_streamNextNs <= now) {
            auto it = m_peers.find(m_streamFd);
            if (it != m_peers.end()) it->second.outgoing += m_engine.streamLine();
            ++m_streamLines;
            // Added to the planned time, not to now, so small delays do not pile up: with 100 ms
            // lines, one sent at 103 is followed by one at 200. If even that has passed, the
            // missed lines are skipped.
            m_streamNextNs += realNs(m_streamIntervalMs);
            if (m_streamNextNs < now) m_streamNextNs = now; // never burst to catch up
            if (m_streamStopAfter >= 0 && m_streamLines >= m_streamStopAfter) m_streaming = false;
        }
        if (m_flooding && m_floodNextNs <= now) {
            auto it = m_peers.find(m_floodFd);
            if (it != m_peers.end()) {
                // As many characters as the time since the last chunk allows, however late this wake-up.
                const qint64 since = now - (m_floodNextNs - kFloodPeriodNs);
                // On time this is 1 ms and 64 characters; 3.5 ms since the last chunk give 224.
                const qint64 n = std::clamp<qint64>(since * kFloodBytesPerMs / 1'000'000, 1, kFloodMaxChunk);
                QByteArray chunk;
                for (qint64 k = 0; k < n; ++k) chunk += char('A' + (m_floodChar++ % 26));
                // A host that does not read cannot make the buffer grow without end: at most 8191
                // waiting bytes get another 8192.
                if (it->second.outgoing.size() < kFloodMaxChunk) it->second.outgoing += chunk;
            }
            m_floodNextNs = now + kFloodPeriodNs;
        }
        // flush() may drop a peer and so erase from m_peers, which would break a loop running
        // directly over the map.
        std::vector<int> peerFds;
        for (const auto& [fd, peer] : m_peers) peerFds.push_back(fd);
        for (const int fd : peerFds) flush(fd);

        sink = m_sink;
        std::vector<QString> lines;
        // Takes the lines and leaves logLines empty for the next pass.
        lines.swap(logLines);
        // Released before the sink runs, so a slow sink does not hold up the other threads.
        lock.unlock();
        if (sink)
            for (const QString& l : lines) sink(l);
    }
    std::lock_guard lock(m_mutex);
    const bool dropped = m_dropRequested;
    // Closing the master makes the port vanish for the host, and running() turns false. The thread
    // stays joinable until start() or stop() collects it.
    closeAll();
    if (dropped && m_sink) m_sink(QStringLiteral("   (port dropped)"));
}

} // namespace orvsim
