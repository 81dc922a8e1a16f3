/*
 * Carries the playback's state out to the desktop and the desktop's presses back to the playback
 * buttons. Status, track and dictation go to the service only once Start has made it. In the other
 * direction play, pause and stop look at the page and the playback's state first, so that a
 * request that does not fit presses nothing; next and previous are passed straight on.
 */
#include "MediaPlayerBridge.h"

#include <filesystem>

#include "GbkCodec.h"
#include "LibraryListModel.h"
#include "PlaybackButtons.h"

namespace verbamatic {

CMediaPlayerBridge::CMediaPlayerBridge(CPlaybackButtons& playback, QObject* parent)
    : QObject(parent), m_playback(playback) {}

CMediaPlayerBridge::~CMediaPlayerBridge() = default;

void CMediaPlayerBridge::Start() {
    m_service = std::make_unique<CMediaPlayerService>(*this);
}

void CMediaPlayerBridge::TellStatus(CMediaPlayerService::Status status) {
    if (m_service) {
        m_service->SetStatus(status);
    }
    // Outside the test above, so that idling is held off even when Start was never called. Paused
    // counts as not playing here.
    m_idleInhibitor.SetPlaying(status == CMediaPlayerService::Status::Playing);
}

void CMediaPlayerBridge::SetDictating(bool dictating) {
    // Kept here as well, because MediaPlay tests it: a Play call can still arrive while CanPlay is
    // false.
    m_dictating = dictating;
    if (m_service) {
        m_service->SetPlayable(!dictating);
    }
}

void CMediaPlayerBridge::ShowTrack(const ShowBoxContent& shown, const std::string& libraryPath) {
    // The track takes the position stored by SetPosition, which therefore has to be called before
    // the word is shown. Content outside word mode leaves the last track standing.
    if (m_service && shown.wordMode) {
        m_service->SetTrack(m_shownPosition, QString::fromStdString(GbkToUtf8(shown.word)),
                            QString::fromStdString(GbkToUtf8(shown.meaning)),
                            // The album is the library's name, as a learner says it: without the
                            // file's extension.
                            LibraryDisplayName(std::filesystem::path(libraryPath).stem().string()));
    }
}

void CMediaPlayerBridge::MediaPlay() {
    if (!m_playback.HasPage() || m_dictating) {
        return;
    }
    if (m_playback.IsPlaying()) {
        if (m_playback.IsPaused()) {
            m_playback.Resume();  // the page's buttons follow
        }
        return;
    }
    m_playback.Play();
}

void CMediaPlayerBridge::MediaPause() {
    if (m_playback.HasPage() && m_playback.IsPlaying() && !m_playback.IsPaused()) {
        m_playback.Pause();
    }
}

void CMediaPlayerBridge::MediaStop() {
    if (m_playback.HasPage() && m_playback.IsPlaying()) {
        m_playback.Stop();
    }
}

void CMediaPlayerBridge::MediaNext() {
    m_playback.Next();
}

void CMediaPlayerBridge::MediaPrevious() {
    m_playback.Previous();
}

}  // namespace verbamatic
