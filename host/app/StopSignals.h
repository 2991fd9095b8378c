#pragma once

// SIGINT (Ctrl+C) and SIGTERM as a request to stop, for as long as the object lives. The signal
// handler only writes the signal's number to a pipe; the callback runs later on the thread's event
// loop (also a nested one, as in a reply wait), where stopping is safe. The previous handlers are
// restored when the object goes.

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

private:
    static void handler(int signal);
    void readPipe();

    std::function<void(int)> m_onStop;
    int m_pipe[2] = {-1, -1};
    QSocketNotifier* m_notifier = nullptr;
    struct sigaction m_oldInt { };
    struct sigaction m_oldTerm { };
    bool m_active = false;
};
