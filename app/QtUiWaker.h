#pragma once

#include <QCoreApplication>
#include <QEventLoop>
#include <QObject>

#include "PlaybackEngine.h"

namespace verbamatic {

// Wakes the Qt event loop of the thread this object lives in, which then runs the playback's
// hand-overs.
class CQtUiWaker : public QObject, public IUiWaker {
    Q_OBJECT

public:
    explicit CQtUiWaker(QObject* parent = nullptr) : QObject(parent) {}
    void SetEngine(CPlaybackEngine* engine) { m_engine = engine; }
    void Wake() override {
        QMetaObject::invokeMethod(this, &CQtUiWaker::Deliver, Qt::QueuedConnection);
    }
    bool HandleNextEvent() override {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        return true;
    }

private:
    void Deliver() {
        if (m_engine != nullptr) {
            m_engine->DeliverPending();
        }
    }

    CPlaybackEngine* m_engine = nullptr;
};

}  // namespace verbamatic
