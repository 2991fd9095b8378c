#include "StopSignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {
// The write end of the pipe, for the handler; -1 while no StopSignals is active.
volatile sig_atomic_t g_stopPipe = -1;
} // namespace

StopSignals::StopSignals(std::function<void(int)> onStop) : m_onStop(std::move(onStop))
{
    if (g_stopPipe != -1) return; // one at a time
    if (::pipe2(m_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    m_notifier = new QSocketNotifier(m_pipe[0], QSocketNotifier::Read);
    QObject::connect(m_notifier, &QSocketNotifier::activated, m_notifier, [this] { readPipe(); });
    g_stopPipe = m_pipe[1];
    struct sigaction action { };
    action.sa_handler = &StopSignals::handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < kSignals.size(); ++i) {
        ::sigaction(kSignals[i], &action, &m_old[i]);
        // A signal the program was started to ignore (SIGINT of a background job, SIGHUP under
        // nohup) stays ignored.
        if (m_old[i].sa_handler == SIG_IGN) ::sigaction(kSignals[i], &m_old[i], nullptr);
    }
    m_active = true;
}

StopSignals::~StopSignals()
{
    if (m_active) {
        for (size_t i = 0; i < kSignals.size(); ++i) ::sigaction(kSignals[i], &m_old[i], nullptr);
        g_stopPipe = -1;
    }
    delete m_notifier;
    for (int fd : m_pipe)
        if (fd >= 0) ::close(fd);
}

const char* StopSignals::name(int signal)
{
    switch (signal) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    case SIGHUP: return "SIGHUP";
    case SIGQUIT: return "SIGQUIT";
    default: return "a signal";
    }
}

void StopSignals::handler(int signal)
{
    // Only what is safe in a signal handler: one byte into the pipe.
    const int saved = errno;
    const int fd = g_stopPipe;
    if (fd >= 0) {
        const char byte = char(signal);
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    }
    errno = saved;
}

void StopSignals::readPipe()
{
    char bytes[16];
    ssize_t n = 0;
    while ((n = ::read(m_pipe[0], bytes, sizeof bytes)) > 0)
        for (ssize_t i = 0; i < n; ++i)
            if (m_onStop) m_onStop(int(static_cast<unsigned char>(bytes[i])));
}
