#pragma once

// The window thread's longest call, for the benchmarks of windows that must never stand still:
// every event it handles, timed, and the calls a benchmark makes on it directly. By the clock,
// and by the thread's own processor time, which a busy machine does not stretch.

#include <QApplication>
#include <QEvent>
#include <QThread>
#include <chrono>
#include <ctime>
#include <string>

namespace verbamatic::bench {

class CTimedApplication : public QApplication {
public:
    using Clock = std::chrono::steady_clock;
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override {
        // Events of other threads, and those handled inside one being timed, are not the
        // window thread's own calls.
        if (QThread::currentThread() != thread() || m_depth > 0) {
            return QApplication::notify(receiver, event);
        }
        const std::string what = std::string(receiver->metaObject()->className()) + ", event " +
                                 std::to_string(static_cast<int>(event->type()));
        ++m_depth;
        const auto start = Clock::now();
        const double startCpu = CpuMs();
        const bool handled = QApplication::notify(receiver, event);
        --m_depth;
        Note(Clock::now() - start, CpuMs() - startCpu, what);
        return handled;
    }

    // Runs `call` on the window thread as one of its calls.
    template <typename Call>
    void Timed(const char* what, Call&& call) {
        ++m_depth;
        const auto start = Clock::now();
        const double startCpu = CpuMs();
        call();
        --m_depth;
        Note(Clock::now() - start, CpuMs() - startCpu, what);
    }

    double LongestMs() const { return m_longestMs; }
    const std::string& Longest() const { return m_longest; }
    double LongestCpuMs() const { return m_longestCpuMs; }
    const std::string& LongestCpu() const { return m_longestCpu; }
    void Reset() {
        m_longestMs = 0;
        m_longest.clear();
        m_longestCpuMs = 0;
        m_longestCpu.clear();
    }

private:
    static double CpuMs() {
        timespec time{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
        return static_cast<double>(time.tv_sec) * 1000.0 + static_cast<double>(time.tv_nsec) / 1e6;
    }

    void Note(Clock::duration took, double cpuMs, const std::string& what) {
        const double ms = std::chrono::duration<double, std::milli>(took).count();
        if (ms > m_longestMs) {
            m_longestMs = ms;
            m_longest = what;
        }
        if (cpuMs > m_longestCpuMs) {
            m_longestCpuMs = cpuMs;
            m_longestCpu = what;
        }
    }

    int m_depth = 0;
    double m_longestMs = 0;
    std::string m_longest;
    double m_longestCpuMs = 0;
    std::string m_longestCpu;
};

}  // namespace verbamatic::bench
