#pragma once

#include <QObject>
#include <cstdint>
#include <memory>
#include <string>

#include "IdleInhibitor.h"
#include "MediaPlayerService.h"
#include "WordShowBox.h"

namespace verbamatic {

class CPlaybackButtons;

// The trainer as the desktop sees a media player: its player controls (MPRIS) press the library
// page's buttons, the word shown is the track, and the desktop does not go idle while a library
// plays. Showing the window and ending the trainer are asked of the main window by signal.
class CMediaPlayerBridge : public QObject, public IMediaPlayerControl {
    Q_OBJECT

public:
    explicit CMediaPlayerBridge(CPlaybackButtons& playback, QObject* parent = nullptr);
    ~CMediaPlayerBridge() override;

    // Offers the player on the session bus; until then the desktop sees none.
    void Start();
    // The desktop's player controls; null before Start.
    CMediaPlayerService* Service() { return m_service.get(); }

    // The playback is playing, paused or stopped: the player and the idle watch follow.
    void TellStatus(CMediaPlayerService::Status status);
    // The trainer ends: the desktop may go idle again.
    void AllowIdle() { m_idleInhibitor.SetPlaying(false); }
    // While a dictation asks its words the player plays nothing.
    void SetDictating(bool dictating);
    // The 1-based position of the word playing, for the track.
    void SetPosition(std::uint32_t position) { m_shownPosition = position; }
    // The box shows something else: a word becomes the track, of the library at `libraryPath`.
    void ShowTrack(const ShowBoxContent& shown, const std::string& libraryPath);

    void MediaPlay() override;
    void MediaPause() override;
    void MediaStop() override;
    void MediaNext() override;
    void MediaPrevious() override;
    void MediaRaise() override { emit RaiseRequested(); }
    void MediaQuit() override { emit QuitRequested(); }

signals:
    // The main window is to be shown, as the tray icon shows it.
    void RaiseRequested();
    // The trainer is to end, as Esc ends it.
    void QuitRequested();

private:
    CPlaybackButtons& m_playback;
    std::unique_ptr<CMediaPlayerService> m_service;
    CIdleInhibitor m_idleInhibitor;     // no suspend on idle while a library plays
    std::uint32_t m_shownPosition = 0;  // the position of the word playing, for the desktop
    bool m_dictating = false;
};

}  // namespace verbamatic
