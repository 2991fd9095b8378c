#pragma once

// SIGINT (Ctrl+C), SIGTERM, SIGHUP (the terminal or the SSH session closed) and SIGQUIT (Ctrl+\\)
// as a request to stop, for as long as the object lives. The signal handler only writes the
// signal's number to a pipe; the callback runs later on the thread's event
// loop (also a nested one, as in a reply wait), where stopping is safe. The previous handlers are
// restored when the object goes.

#include <array>
#include <csignal>
#include <functional>

class QSocketNotifier;

class StopSignals {
public:
    explicit StopSignals(std::function<void(int signal)> onStop);
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // False when the pipe or the handlers could not be set up (the signals keep their old meaning).
    bool active() const { return m_active; }
    // "SIGINT", "SIGTERM", ...
    static const char* name(int signal);

private:
    static void handler(int signal);
    void readPipe();

    std::function<void(int)> m_onStop;
    int m_pipe[2] = {-1, -1};
    QSocketNotifier* m_notifier = nullptr;
    static constexpr std::array<int, 4> kSignals {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
    std::array<struct sigaction, kSignals.size()> m_old {};
    bool m_active = false;
};
