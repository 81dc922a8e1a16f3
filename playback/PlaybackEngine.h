#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "Options.h"
#include "PlaybackInterfaces.h"
#include "Transcriber.h"
#include "WordParser.h"

namespace verbamatic {

inline constexpr const char* kStoppingText = "\xD5\xFD\xD4\xDA\xCD\xA3\xD6\xB9...";  // 正在停止...
inline constexpr const char* kStoppedText =
    "\xB2\xA5\xB7\xC5\xD2\xD1\xCD\xA3\xD6\xB9.";  // 播放已停止.

// Walks a loaded library on a worker thread: for each word a progress message, the word in the
// show box, its spelling, the English word and the meaning, each followed by its pause.
//
// Everything the worker does to windows (messages, the show box) is handed to the user-interface
// thread and waited for. The user-interface thread runs those hand-overs when woken, and also
// while it waits in Play and Stop, so neither thread can wait for the other for ever.
// Play, Pause, Resume, Stop, SeekTo, SetNotifyWindow and DeliverPending belong to the
// user-interface thread.
class CPlaybackEngine {
public:
    CPlaybackEngine(CWordParser& parser, COptions& options, IPlaybackSpeaker& speaker,
                    IShowBox& showBox, IPlaybackClock& clock, IUiWaker& waker);
    ~CPlaybackEngine();
    CPlaybackEngine(const CPlaybackEngine&) = delete;
    CPlaybackEngine& operator=(const CPlaybackEngine&) = delete;

    void SetNotifyWindow(IPlaybackWindow* window);
    // The words to pass over from the next Play on; none when null. The filter must outlive the
    // playback it was given to.
    void SetWordFilter(const IWordFilter* filter);
    // Where the 例句 step (ReadExample) finds a word's examples; without one the step reads
    // nothing. The source must outlive the playback it was given to.
    void SetExampleSource(const IExampleSource* source);
    // Where transcriptions come from for items whose library has none (shown while the setting
    // ShowTranscription is on); none when null. Asked on the worker thread, before the word is
    // shown. Must outlive the engine's playing.
    void SetTranscriber(const ITranscriber* transcriber) { m_transcriber = transcriber; }
    // Loads LibraryPath and starts the worker at `startPosition` (1-based; a position beyond the
    // list starts at 1, and so does any position when `expectedCount` is given and the list has
    // another count: the library changed since); true once it runs. False when the library cannot
    // be loaded (nothing else happens then) or when the worker already finished (empty library).
    bool Play(std::uint32_t startPosition = 1, std::uint32_t expectedCount = 0);
    // Holds the worker before its next step; speech already under way plays to its end.
    void Pause();
    void Resume();
    // Ends playback once the worker has finished its current word, and unloads the list.
    void Stop();
    // Cuts the word under way short at once, speech and pause included, and goes on with the
    // following word (Next) or the one before it (Previous; at the first word, that word again).
    // Known words are passed over as in playing; a paused playback stays paused, on the new word.
    // False, doing nothing, when nothing plays.
    bool Next();
    bool Previous();
    // Stop for the program's end: the word under way is cut short at once rather than finished,
    // also when a Stop is already waiting for it.
    void StopNow();
    bool SeekTo(std::uint32_t position);
    // Why the last Play could not load its library; 0 when it could.
    int LoadError() const { return m_parser.LoadError(); }
    // Stops a running playback and waits for the worker to be gone; for the owner's teardown.
    void Shutdown();
    bool IsPlaying() const { return m_playing.load(); }
    // Playing, or a Stop still waiting for the worker to finish its word.
    bool IsRunning() const;
    bool IsPaused() const;

    // Runs the worker's pending hand-overs. User-interface thread only.
    void DeliverPending();

    // Pause after each step, from the byte lengths of the GBK text.
    static std::chrono::milliseconds SpellingPause(std::size_t wordLength, std::int32_t spellPause);
    static std::chrono::milliseconds EnglishPause(std::size_t wordLength);
    static std::chrono::milliseconds MeaningPause(std::size_t meaningLength);
    // After an example sentence: a share of the time it took to say, never past kMostSentencePause,
    // so the learner can repeat it without the step dragging on.
    static constexpr std::chrono::milliseconds kMostSentencePause{1500};
    static std::chrono::milliseconds SentencePause(std::chrono::steady_clock::duration spoken);

private:
    struct HandOver {
        std::uint64_t id;
        std::function<void()> work;
    };

    void PlaybackLoop(std::uint64_t run);
    // False when the word was cut short by Next, Previous or StopNow.
    bool PlayOneWord(const WordEntry& entry, std::uint32_t position, std::uint32_t count,
                     bool arrivedByJump);
    enum class Jump { None, Next, Previous };
    bool JumpTo(Jump jump);
    // Under m_mutex: ends the word under way at once.
    void CutWordShort();
    // Worker side: whether the word under way has been cut short.
    bool CutShort() const;
    // Worker side: the position to go on from after a jump back from `position`.
    std::uint32_t PositionBefore(std::uint32_t position, const IWordFilter* filter);
    // Worker side: runs `work` on the user-interface thread and waits until it has run.
    void OnUiThread(std::function<void()> work);
    void SendMessage(PlaybackMessage message, std::uint32_t wParam, std::uint32_t lParam);
    // Worker side: waits while paused, adding the time held to m_heldPaused.
    void HoldWhilePaused();
    void Sleep(std::chrono::milliseconds duration);
    // User-interface side: waits for `done`, running hand-overs meanwhile.
    void WaitDelivering(const std::function<bool()>& done);
    // Runs the oldest hand-over; `lock` holds m_mutex on entry and on return.
    void RunOneHandOver(std::unique_lock<std::mutex>& lock);
    void JoinWorker();

    CWordParser& m_parser;
    COptions& m_options;
    IPlaybackSpeaker& m_speaker;
    IShowBox& m_showBox;
    IPlaybackClock& m_clock;
    IUiWaker& m_waker;
    IPlaybackWindow* m_notifyWindow = nullptr;  // user-interface thread only
    std::atomic<const IWordFilter*> m_filter{nullptr};  // taken by the worker when it starts
    std::atomic<const IExampleSource*> m_examples{nullptr};
    std::atomic<const ITranscriber*> m_transcriber{nullptr};
    std::chrono::steady_clock::duration m_heldPaused{};  // worker only: paused in this word
    std::uint64_t m_wordCuts = 0;  // worker only: m_cuts when the word under way began

    std::atomic<bool> m_playing{false};
    int m_waitDepth = 0;  // user-interface thread only: Play and Stop waits under way
    std::thread m_playThread;

    mutable std::mutex m_mutex;  // guards everything below; never held across speech or sleeps
    std::condition_variable m_changed;
    std::uint64_t m_run = 0;         // number of the latest run
    std::uint64_t m_startedRun = 0;  // the worker of this run has signalled its start
    std::uint64_t m_endedRun = 0;    // ... and its end
    bool m_workerExited = true;
    bool m_paused = false;
    std::uint64_t m_cuts = 0;  // raised by each Next, Previous and StopNow
    Jump m_jump = Jump::None;
    std::deque<HandOver> m_handOvers;
    std::uint64_t m_nextHandOver = 1;
    std::uint64_t m_doneHandOver = 0;  // hand-overs run, in order
};

}  // namespace verbamatic
