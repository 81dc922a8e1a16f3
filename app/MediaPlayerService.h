#pragma once

#include <QDBusAbstractAdaptor>
#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <cstdint>

namespace verbamatic {

// What the desktop's player controls ask of the trainer.
class IMediaPlayerControl {
public:
    virtual ~IMediaPlayerControl() = default;
    // Resumes a paused playback, or plays the library chosen on the library page.
    virtual void MediaPlay() = 0;
    virtual void MediaPause() = 0;
    virtual void MediaStop() = 0;
    virtual void MediaNext() = 0;
    virtual void MediaPrevious() = 0;
    // Shows the main window, as the tray icon does.
    virtual void MediaRaise() = 0;
    // Ends the trainer, as Esc does.
    virtual void MediaQuit() = 0;
};

// The trainer as a media player on the session bus (MPRIS: org.mpris.MediaPlayer2.verbamatic),
// so that a panel's player controls, media keys, a headset's buttons and playerctl drive it. The
// word on the show box is the track: its title the word, its artist the meaning, its album the
// library. Without a session bus nothing is registered and nothing is said.
class CMediaPlayerService : public QObject {
    Q_OBJECT

public:
    enum class Status { Stopped, Playing, Paused };

    explicit CMediaPlayerService(IMediaPlayerControl& control, QObject* parent = nullptr);
    ~CMediaPlayerService() override;
    // False without a session bus, or with another trainer holding the name.
    bool IsRegistered() const { return m_registered; }

    void SetStatus(Status status);
    // Whether Play and Pause can be asked for (not while a dictation has the voice).
    void SetPlayable(bool playable);
    bool Playable() const { return m_playable; }
    // The word shown, at its 1-based position in the library; UTF-8 texts.
    void SetTrack(std::uint32_t position, const QString& word, const QString& meaning,
                  const QString& library);

    Status CurrentStatus() const { return m_status; }
    QVariantMap Metadata() const;
    IMediaPlayerControl& Control() { return m_control; }
    // Runs `action` on the trainer once the bus call that asks for it has been answered: a call
    // is answered at once, never after a word has finished or a window has closed.
    void Later(void (IMediaPlayerControl::*action)());
    // Play or pause, whichever the playback is in when it runs.
    void PlayOrPause();

private:
    void TellChanged(const QVariantMap& changed);

    IMediaPlayerControl& m_control;
    bool m_registered = false;
    Status m_status = Status::Stopped;
    bool m_playable = true;
    std::uint32_t m_position = 0;
    QString m_word;
    QString m_meaning;
    QString m_library;
};

// org.mpris.MediaPlayer2: the application.
class CMediaPlayerRootAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ CanQuit)
    Q_PROPERTY(bool CanRaise READ CanRaise)
    Q_PROPERTY(bool HasTrackList READ HasTrackList)
    Q_PROPERTY(QString Identity READ Identity)
    Q_PROPERTY(QString DesktopEntry READ DesktopEntry)
    Q_PROPERTY(QStringList SupportedUriSchemes READ SupportedUriSchemes)
    Q_PROPERTY(QStringList SupportedMimeTypes READ SupportedMimeTypes)

public:
    explicit CMediaPlayerRootAdaptor(CMediaPlayerService* service)
        : QDBusAbstractAdaptor(service), m_service(*service) {}
    bool CanQuit() const { return true; }
    bool CanRaise() const { return true; }
    bool HasTrackList() const { return false; }
    QString Identity() const { return QStringLiteral("Verbamatic"); }
    QString DesktopEntry() const { return QStringLiteral("org.quillmoss.Verbamatic"); }
    QStringList SupportedUriSchemes() const { return {}; }
    QStringList SupportedMimeTypes() const { return {}; }

public slots:
    void Raise() { m_service.Later(&IMediaPlayerControl::MediaRaise); }
    void Quit() { m_service.Later(&IMediaPlayerControl::MediaQuit); }

private:
    CMediaPlayerService& m_service;
};

// org.mpris.MediaPlayer2.Player: the playback. A word list has no time to seek in: CanSeek is
// false and there is no SetPosition.
class CMediaPlayerPlayerAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ PlaybackStatus)
    Q_PROPERTY(double Rate READ Rate)
    Q_PROPERTY(double MinimumRate READ Rate)
    Q_PROPERTY(double MaximumRate READ Rate)
    Q_PROPERTY(double Volume READ Volume)
    Q_PROPERTY(qlonglong Position READ Position)
    Q_PROPERTY(QVariantMap Metadata READ Metadata)
    Q_PROPERTY(bool CanGoNext READ CanGoNext)
    Q_PROPERTY(bool CanGoPrevious READ CanGoNext)
    Q_PROPERTY(bool CanPlay READ Playable)
    Q_PROPERTY(bool CanPause READ Playable)
    Q_PROPERTY(bool CanSeek READ Never)
    Q_PROPERTY(bool CanControl READ Always)

public:
    explicit CMediaPlayerPlayerAdaptor(CMediaPlayerService* service)
        : QDBusAbstractAdaptor(service), m_service(*service) {}
    QString PlaybackStatus() const;
    double Rate() const { return 1.0; }
    double Volume() const { return 1.0; }
    qlonglong Position() const { return 0; }
    QVariantMap Metadata() const { return m_service.Metadata(); }
    bool CanGoNext() const {
        return m_service.CurrentStatus() != CMediaPlayerService::Status::Stopped;
    }
    bool Playable() const { return m_service.Playable(); }
    bool Always() const { return true; }
    bool Never() const { return false; }

public slots:
    void Next() { m_service.Later(&IMediaPlayerControl::MediaNext); }
    void Previous() { m_service.Later(&IMediaPlayerControl::MediaPrevious); }
    void Pause() { m_service.Later(&IMediaPlayerControl::MediaPause); }
    void PlayPause();
    void Stop() { m_service.Later(&IMediaPlayerControl::MediaStop); }
    void Play() { m_service.Later(&IMediaPlayerControl::MediaPlay); }
    void Seek(qlonglong) {}

private:
    CMediaPlayerService& m_service;
};

}  // namespace verbamatic
