/*
 * Passes presses to the library page, and state questions and word steps to the engine. Presses do
 * nothing until SetPage has given a page; Next and Previous need none.
 */
#include "PlaybackButtons.h"

#include "PlaybackEngine.h"
#include "WordLibraryDialog.h"

namespace verbamatic {

bool CPlaybackButtons::IsPlaying() const {
    return m_engine.IsPlaying();
}

bool CPlaybackButtons::IsPaused() const {
    return m_engine.IsPaused();
}

void CPlaybackButtons::Play() {
    if (m_page != nullptr) {
        m_page->PlayFromOutside();
    }
}

void CPlaybackButtons::Pause() {
    if (m_page != nullptr) {
        m_page->OnPause();
    }
}

void CPlaybackButtons::Resume() {
    if (m_page != nullptr) {
        m_page->OnResume();
    }
}

void CPlaybackButtons::Stop() {
    if (m_page != nullptr) {
        m_page->OnStop();
    }
}

void CPlaybackButtons::StopAtOnce() {
    // Asks IsRunning rather than IsPlaying, so that a stop still waiting for its word can be cut
    // short too.
    if (m_page == nullptr || !m_engine.IsRunning()) {
        return;
    }
    m_engine.StopNow();
    m_page->OnStop();  // the page's buttons and the desktop's player follow
}

bool CPlaybackButtons::Next() {
    return m_engine.Next();
}

bool CPlaybackButtons::Previous() {
    return m_engine.Previous();
}

}  // namespace verbamatic
