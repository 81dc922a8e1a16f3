/*
 * Presents the trainer as an MPRIS player on the session bus. The setters store the new state and
 * announce it with PropertiesChanged, and the adaptors read the same state when the desktop asks
 * for a property. Calls from the desktop are queued and reach the control when the event loop next
 * comes round to them. Without a registration the state is still kept, but no signal is sent.
 */
#include "MediaPlayerService.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>

namespace verbamatic {

namespace {

// The name's prefix, the object path and the interface are fixed by MPRIS, and controls find a
// player by them; only the last part of the name is the trainer's own.
const QString kServiceName = QStringLiteral("org.mpris.MediaPlayer2.verbamatic");
const QString kObjectPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");

// These are the three values MPRIS knows for PlaybackStatus, so they must not be translated.
QString StatusText(CMediaPlayerService::Status status) {
    switch (status) {
        case CMediaPlayerService::Status::Playing:
            return QStringLiteral("Playing");
        case CMediaPlayerService::Status::Paused:
            return QStringLiteral("Paused");
        case CMediaPlayerService::Status::Stopped:
            break;
    }
    return QStringLiteral("Stopped");
}

}  // namespace

CMediaPlayerService::CMediaPlayerService(IMediaPlayerControl& control, QObject* parent)
    : QObject(parent), m_control(control) {
    // Both adaptors are children of this object, which deletes them. They are attached before the
    // object is registered, so that it is complete when a client first sees it.
    new CMediaPlayerRootAdaptor(this);
    new CMediaPlayerPlayerAdaptor(this);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return;  // no session bus: the trainer runs as it always did
    }
    // The object comes before the name: a client that sees the name appear finds the object
    // already there.
    if (!bus.registerObject(kObjectPath, this, QDBusConnection::ExportAdaptors)) {
        return;
    }
    // If the name is refused the object is withdrawn again, so m_registered stands for both and
    // the destructor needs only this one flag.
    m_registered = bus.registerService(kServiceName);
    if (!m_registered) {
        bus.unregisterObject(kObjectPath);
    }
}

CMediaPlayerService::~CMediaPlayerService() {
    if (m_registered) {
        QDBusConnection bus = QDBusConnection::sessionBus();
        bus.unregisterService(kServiceName);
        bus.unregisterObject(kObjectPath);
    }
}

void CMediaPlayerService::SetStatus(Status status) {
    if (status == m_status) {
        return;
    }
    // CanGoNext and CanGoPrevious both mean "not stopped" and are announced only when that
    // changes: Stopped to Playing sends three entries, Playing to Paused sends PlaybackStatus
    // alone.
    const bool couldGo = m_status != Status::Stopped;
    m_status = status;
    QVariantMap changed{{QStringLiteral("PlaybackStatus"), StatusText(status)}};
    if (couldGo != (status != Status::Stopped)) {
        changed.insert(QStringLiteral("CanGoNext"), status != Status::Stopped);
        changed.insert(QStringLiteral("CanGoPrevious"), status != Status::Stopped);
    }
    TellChanged(changed);
}

void CMediaPlayerService::SetPlayable(bool playable) {
    if (playable == m_playable) {
        return;
    }
    m_playable = playable;
    TellChanged({{QStringLiteral("CanPlay"), playable}, {QStringLiteral("CanPause"), playable}});
}

// The four fields are stored first, because Metadata builds its map from them.
void CMediaPlayerService::SetTrack(std::uint32_t position, const QString& word,
                                   const QString& meaning, const QString& library) {
    m_position = position;
    m_word = word;
    m_meaning = meaning;
    m_library = library;
    TellChanged({{QStringLiteral("Metadata"), Metadata()}});
}

void CMediaPlayerService::Later(void (IMediaPlayerControl::*action)()) {
    // With `this` as the context, Qt drops a call still queued when the service is destroyed.
    QMetaObject::invokeMethod(
        this, [control = &m_control, action] { (control->*action)(); }, Qt::QueuedConnection);
}

void CMediaPlayerService::PlayOrPause() {
    // Paused and stopped both go to MediaPlay, which itself tells resuming from starting.
    if (m_status == Status::Playing) {
        m_control.MediaPause();
    } else {
        m_control.MediaPlay();
    }
}

QVariantMap CMediaPlayerService::Metadata() const {
    QVariantMap metadata;
    // Positions count from 1, so 0 means that no word has been shown yet; NoTrack is the path
    // MPRIS reserves for that.
    if (m_position == 0) {
        metadata.insert(QStringLiteral("mpris:trackid"),
                        QVariant::fromValue(QDBusObjectPath(
                            QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack"))));
        return metadata;
    }
    // The track id must have the D-Bus type of an object path, not a string. The position makes it
    // differ from word to word: the twelfth ends in word/12.
    metadata.insert(QStringLiteral("mpris:trackid"),
                    QVariant::fromValue(QDBusObjectPath(
                        QStringLiteral("/org/quillmoss/Verbamatic/word/%1").arg(m_position))));
    metadata.insert(QStringLiteral("xesam:title"), m_word);
    // MPRIS defines the artist as a list of strings, so a single meaning is wrapped in one too.
    metadata.insert(QStringLiteral("xesam:artist"), QStringList{m_meaning});
    metadata.insert(QStringLiteral("xesam:album"), m_library);
    return metadata;
}

void CMediaPlayerService::TellChanged(const QVariantMap& changed) {
    if (!m_registered) {
        return;
    }
    // QtDBus does not send this signal for adaptor properties by itself. Its arguments are the
    // interface, the changed values and the names of properties changed without a value, of which
    // there are none here.
    QDBusMessage signal = QDBusMessage::createSignal(
        kObjectPath, QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("PropertiesChanged"));
    signal << kPlayerInterface << changed << QStringList();
    QDBusConnection::sessionBus().send(signal);
}

QString CMediaPlayerPlayerAdaptor::PlaybackStatus() const {
    return StatusText(m_service.CurrentStatus());
}

void CMediaPlayerPlayerAdaptor::PlayPause() {
    // Later takes only methods of the control, and PlayOrPause belongs to the service, so the
    // queueing is written out here.
    QMetaObject::invokeMethod(&m_service, [service = &m_service] { service->PlayOrPause(); },
                              Qt::QueuedConnection);
}

}  // namespace verbamatic
