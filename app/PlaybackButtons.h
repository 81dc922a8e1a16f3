#pragma once

namespace verbamatic {

class CPlaybackEngine;
class CWordLibraryDialog;

// The library page's playback buttons, pressed from elsewhere (the card, a dictation, the
// desktop's player controls), so that the page's buttons and the playback never disagree.
// Nothing is pressed before the page exists.
class CPlaybackButtons {
public:
    explicit CPlaybackButtons(CPlaybackEngine& engine) : m_engine(engine) {}

    void SetPage(CWordLibraryDialog* page) { m_page = page; }
    bool HasPage() const { return m_page != nullptr; }

    bool IsPlaying() const;
    bool IsPaused() const;
    // Plays the library chosen on the page, as its Play button does.
    void Play();
    void Pause();
    void Resume();
    void Stop();
    // Stop without waiting for the word under way (a word with its examples lasts many
    // seconds): it is cut short as at the program's end, also when a Stop already waits for it.
    void StopAtOnce();
    // The next word, or the one before, at once; there are no buttons for these.
    bool Next();
    bool Previous();

private:
    CPlaybackEngine& m_engine;
    CWordLibraryDialog* m_page = nullptr;  // owned by the tab control
};

}  // namespace verbamatic
