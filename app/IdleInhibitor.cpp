/*
 * Holds at most one idle inhibition on the session bus while something plays. SetPlaying records
 * what is wanted, then asks for the inhibition or gives it up; the answer arrives later through
 * the event loop and brings the cookie needed to release it. Since the wish can change meanwhile,
 * the answer is checked against it.
 */
#include "IdleInhibitor.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace verbamatic {

namespace {

const QString kService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kPath = QStringLiteral("/org/freedesktop/ScreenSaver");
const QString kInterface = QStringLiteral("org.freedesktop.ScreenSaver");

}  // namespace

CIdleInhibitor::CIdleInhibitor(QObject* parent) : QObject(parent) {}

CIdleInhibitor::~CIdleInhibitor() {
    m_wanted = false;
    Release();
}

void CIdleInhibitor::SetPlaying(bool playing) {
    m_wanted = playing;
    if (playing) {
        Inhibit();
    } else {
        Release();
    }
}

void CIdleInhibitor::Inhibit() {
    // One request at a time: with play, pause, play before the answer, the second play sends
    // nothing and the first request's answer serves it. A zero cookie means that nothing is held.
    if (m_cookie != 0 || m_asking) {
        return;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                                      QStringLiteral("Inhibit"));
    call << QStringLiteral("Verbamatic") << QStringLiteral("正在播放词库");
    m_asking = true;
    // Owned by this object until its answer comes; the handler then deletes it through the event
    // loop, as it is still emitting its signal.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        m_asking = false;
        const QDBusPendingReply<std::uint32_t> reply = *w;
        if (reply.isError()) {
            emit Changed();
            return;  // no such service here: nothing to let go of later
        }
        m_cookie = reply.value();
        // Release found no cookie when playing stopped, so it is left to be done here.
        if (!m_wanted) {
            Release();  // paused or stopped while the desktop was answering
        }
        emit Changed();
    });
}

void CIdleInhibitor::Release() {
    if (m_cookie == 0) {
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                                      QStringLiteral("UnInhibit"));
    call << m_cookie;
    // Cleared once the message has its copy, so that a second Release sends nothing and listeners
    // to Changed already see no inhibition.
    m_cookie = 0;
    QDBusConnection::sessionBus().asyncCall(call);
    emit Changed();
}

}  // namespace verbamatic
