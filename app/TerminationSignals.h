#pragma once

#include <QObject>
#include <memory>

class QSocketNotifier;

namespace verbamatic {

// Turns SIGINT, SIGTERM and SIGHUP (Ctrl+C, kill, the end of a session) into a Qt signal on the
// thread that owns this object, so that the program ends by its ordinary way out: settings
// saved, playback stopped, tray icon removed. The handler itself only writes one byte to a pipe.
// Once a signal has come, the next one of these signals ends the program at once, for a user
// who does not want to wait for the word under way.
class CTerminationSignals : public QObject {
    Q_OBJECT

public:
    explicit CTerminationSignals(QObject* parent = nullptr);
    ~CTerminationSignals() override;
    // False when the pipe or the handlers could not be set up; the signals then keep their
    // default action.
    bool IsActive() const { return m_notifier != nullptr; }

signals:
    void Received(int signalNumber);

private:
    void Drain();

    QSocketNotifier* m_notifier = nullptr;
};

}  // namespace verbamatic
