#pragma once

#include "SimEngine.h"
#include "SimFault.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace orvsim {

// The simulated analyzer on a pseudo-terminal (and optionally on loopback TCP, for the wireless
// path). It answers on its own thread, so a test in the same process can drive it while the code
// under test waits in the event loop. Every delay is virtual time (platform::Timing), so a test
// that shrinks time shrinks the simulator's too. All members may be called from any thread.
class Simulator {
public:
    Simulator();
    ~Simulator();
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    // Opens the pseudo-terminal and starts answering; false and a reason on failure.
    bool start(QString* error = nullptr);
    // The device a serial port opens (/dev/pts/N); empty before start.
    QString slavePath() const;
    // Listens on 127.0.0.1 (only); port 0 picks a free one. Returns the port, or -1 and a reason.
    // Call after start().
    int listenTcp(int port = 0, QString* error = nullptr);
    // Stops answering and closes the master: to the host the port disappears.
    void stop();
    bool running() const;

    // The protocol state, under the simulator's lock.
    void configure(const std::function<void(SimEngine&)>& change);
    template <class T> T inspect(const std::function<T(const SimEngine&)>& read) const
    {
        std::lock_guard lock(m_mutex);
        return read(m_engine);
    }
    void setReading(int testCode, const QString& reply);
    void setModel(const QString& model);
    void setFirmware(const QString& firmware);
    void setSerial(const QString& serial);
    void setAnalyzerType(int type);
    void setRemoteEnabled(bool on);
    void setGroundFault(bool on);
    void setOverVoltage(bool on);
    void setHighVoltage(bool on);

    // Timing of the streamed readings ("mread"), virtual milliseconds between lines.
    void setStreamInterval(int ms);
    // The stream stops (silently) after that many lines; -1 never.
    void setStreamStopAfter(int lines);
    // Stops an endless line that a fault started (the next reply is clean).
    void stopFlood();

    void addFault(const SimFault& fault);
    bool addFault(const QString& faultText, QString* error = nullptr);
    void clearFaults();

    // Every command received, in order: the line without CR LF, the escape character as "\x1b".
    QStringList commands() const;
    // The commands once the last of them is `last`, waited for (the caller's events processed) up
    // to ten seconds of real time: a command the host sends without awaiting an answer ("local")
    // may still be on its way when the host's call returns or its process has ended.
    QStringList commandsEndingWith(const QString& last) const;
    // When each command arrived, on the virtual clock (platform::Timing::nowMs).
    QList<qint64> commandTimes() const;
    // Every byte received, as it came.
    QByteArray received() const;
    int commandCount() const;
    void clearLog();
    // Also hands every command and reply to a sink ("<- stat", "-> 0004"), outside the lock.
    void setLogSink(std::function<void(const QString&)> sink);

private:
    struct Output {
        qint64 dueNs;
        int fd;
        QByteArray bytes;
        bool stream;
    };
    struct Peer {
        QByteArray line; // received characters of the command not yet complete
        QByteArray outgoing; // written but not yet accepted by the kernel
    };

    void run();
    void wake();
    void closeAll();
    void onInput(int fd, const QByteArray& bytes, std::vector<QString>& logLines);
    void onCommand(int fd, const QByteArray& command, std::vector<QString>& logLines);
    void schedule(int fd, const QByteArray& bytes, qint64 delayVirtualMs, bool stream);
    void flush(int fd);
    void dropPeer(int fd);
    qint64 nextDueNs() const;
    static qint64 nowNs();
    static qint64 realNs(qint64 virtualMs);

    mutable std::mutex m_mutex;
    SimEngine m_engine;
    std::vector<SimFault> m_faults;
    QStringList m_log;
    QList<qint64> m_times;
    QByteArray m_raw;
    std::map<QString, int> m_wordCounts;
    std::function<void(const QString&)> m_sink;

    QString m_slavePath;
    int m_master = -1;
    int m_slaveKeep = -1; // keeps the slave side alive between the host's opens
    int m_listen = -1;
    int m_client = -1;
    int m_wake[2] = {-1, -1};
    bool m_running = false;
    bool m_stopRequested = false;
    bool m_dropRequested = false;
    std::thread m_thread;

    std::map<int, Peer> m_peers;
    std::deque<Output> m_out;
    qint64 m_lastDueNs = 0;
    bool m_streaming = false;
    int m_streamFd = -1;
    qint64 m_streamNextNs = 0;
    int m_streamLines = 0;
    int m_streamIntervalMs = 100;
    int m_streamStopAfter = -1;
    bool m_flooding = false;
    int m_floodFd = -1;
    qint64 m_floodNextNs = 0;
    int m_floodChar = 0;
};

} // namespace orvsim
