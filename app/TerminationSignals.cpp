/*
 * Carries termination signals from a handler, where few calls are allowed, to ordinary Qt code
 * through a pipe. OnSignal writes the signal number as one byte, the notifier wakes the event
 * loop, and Drain empties the pipe and emits Received. Pipe and handlers belong to the whole
 * process, so only the object that set them up has a notifier and undoes them.
 */
#include "TerminationSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>

namespace verbamatic {

namespace {

constexpr std::array<int, 3> kSignals = {SIGINT, SIGTERM, SIGHUP};

// Written from the handler, so a plain int: the pipe's write end, or -1.
volatile std::sig_atomic_t g_writeEnd = -1;
int g_pipe[2] = {-1, -1};

void OnSignal(int signalNumber) {
    const int savedErrno = errno;
    const int writeEnd = g_writeEnd;
    if (writeEnd >= 0) {
        const unsigned char byte = static_cast<unsigned char>(signalNumber);
        [[maybe_unused]] const ssize_t ignored = ::write(writeEnd, &byte, 1);
    }
    // The interrupted code may be about to read errno, which write can change.
    errno = savedErrno;
}

void RestoreDefaults() {
    for (int signalNumber : kSignals) {
        std::signal(signalNumber, SIG_DFL);
    }
}

}  // namespace

CTerminationSignals::CTerminationSignals(QObject* parent) : QObject(parent) {
    if (g_pipe[0] >= 0 || ::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        return;  // one watcher per process
    }
    g_writeEnd = g_pipe[1];
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signalNumber : kSignals) {
        ::sigaction(signalNumber, &action, nullptr);
    }
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &CTerminationSignals::Drain);
}

CTerminationSignals::~CTerminationSignals() {
    if (m_notifier == nullptr) {
        return;
    }
    // The handlers go first, so that none writes to a descriptor already closed.
    RestoreDefaults();
    g_writeEnd = -1;
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

void CTerminationSignals::Drain() {
    unsigned char byte = 0;
    int last = 0;
    // The read end does not block, so an empty pipe ends the loop. Of 2 and then 15, only 15 is
    // reported.
    while (::read(g_pipe[0], &byte, 1) == 1) {
        last = byte;
    }
    if (last != 0) {
        RestoreDefaults();
        emit Received(last);
    }
}

}  // namespace verbamatic
