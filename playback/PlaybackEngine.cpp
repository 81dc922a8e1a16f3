#include "PlaybackEngine.h"

#include <algorithm>
#include <string>
#include <utility>

namespace verbamatic {

CPlaybackEngine::CPlaybackEngine(CWordParser& parser, COptions& options, IPlaybackSpeaker& speaker,
                                 IShowBox& showBox, IPlaybackClock& clock, IUiWaker& waker)
    : m_parser(parser),
      m_options(options),
      m_speaker(speaker),
      m_showBox(showBox),
      m_clock(clock),
      m_waker(waker) {}

CPlaybackEngine::~CPlaybackEngine() {
    Shutdown();
}

void CPlaybackEngine::Shutdown() {
    if (m_playing.load()) {
        Stop();
    }
    JoinWorker();
}

std::chrono::milliseconds CPlaybackEngine::SpellingPause(std::size_t wordLength,
                                                         std::int32_t spellPause) {
    return std::chrono::milliseconds(static_cast<std::int64_t>(wordLength) * 100 + spellPause);
}

std::chrono::milliseconds CPlaybackEngine::EnglishPause(std::size_t wordLength) {
    return std::chrono::milliseconds((static_cast<std::int64_t>(wordLength) + 10) * 100);
}

std::chrono::milliseconds CPlaybackEngine::MeaningPause(std::size_t meaningLength) {
    return std::chrono::milliseconds(static_cast<std::int64_t>(meaningLength) * 100);
}

std::chrono::milliseconds CPlaybackEngine::SentencePause(
    std::chrono::steady_clock::duration spoken) {
    const auto half = std::chrono::duration_cast<std::chrono::milliseconds>(spoken) / 2;
    return std::clamp(half, std::chrono::milliseconds(0), kMostSentencePause);
}

void CPlaybackEngine::SetNotifyWindow(IPlaybackWindow* window) {
    m_notifyWindow = window;
}

void CPlaybackEngine::SetWordFilter(const IWordFilter* filter) {
    m_filter = filter;
}

void CPlaybackEngine::SetExampleSource(const IExampleSource* source) {
    m_examples = source;
}

bool CPlaybackEngine::Play(std::uint32_t startPosition, std::uint32_t expectedCount) {
    if (m_waitDepth > 0) {
        return false;  // asked again from inside a wait of Play or Stop
    }
    // A worker that ended at the end of its list may still be handing over its last message.
    JoinWorker();
    const std::string path = m_options.LibraryPath;
    if (!m_parser.Load(path)) {
        return false;
    }
    if (startPosition > 1 && startPosition <= m_parser.GetCount() &&
        (expectedCount == 0 || expectedCount == m_parser.GetCount())) {
        m_parser.Seek(startPosition);
    }
    if (m_notifyWindow != nullptr) {
        m_notifyWindow->OnPlaybackMessage(WM_PLAY_LOADED, m_parser.GetCount(),
                                          m_parser.GetPosition());
    }
    m_speaker.SelectEnglishVoice(m_options.ActorEN);
    std::uint64_t run = 0;
    {
        std::lock_guard lock(m_mutex);
        run = ++m_run;
        m_paused = false;
        m_workerExited = false;
    }
    m_playing = true;
    m_playThread = std::thread(&CPlaybackEngine::PlaybackLoop, this, run);
    WaitDelivering([&] { return m_startedRun == run; });
    return m_playing.load();
}

void CPlaybackEngine::Pause() {
    std::lock_guard lock(m_mutex);
    if (m_playing.load()) {
        m_paused = true;
    }
}

void CPlaybackEngine::Resume() {
    std::lock_guard lock(m_mutex);
    m_paused = false;
    m_changed.notify_all();
}

bool CPlaybackEngine::IsPaused() const {
    std::lock_guard lock(m_mutex);
    return m_paused;
}

void CPlaybackEngine::Stop() {
    m_showBox.ShowMessage(kStoppingText);
    if (m_playing.exchange(false)) {
        std::lock_guard lock(m_mutex);
        m_paused = false;
        m_changed.notify_all();
    }
    // Whoever cleared the flag, this Stop or an earlier one still waiting further out, the list
    // may go only once the worker has left its loop.
    if (m_playThread.joinable()) {
        std::uint64_t run = 0;
        {
            std::lock_guard lock(m_mutex);
            run = m_run;
        }
        WaitDelivering([&] { return m_endedRun == run; });
    }
    m_showBox.ShowMessage(kStoppedText);
    // The worker has left its loop: it no longer touches the list.
    m_parser.Unload();
}

bool CPlaybackEngine::Next() {
    return JumpTo(Jump::Next);
}

bool CPlaybackEngine::Previous() {
    return JumpTo(Jump::Previous);
}

bool CPlaybackEngine::JumpTo(Jump jump) {
    std::lock_guard lock(m_mutex);
    if (!m_playing.load()) {
        return false;
    }
    CutWordShort();
    m_jump = jump;
    return true;
}

void CPlaybackEngine::StopNow() {
    {
        std::lock_guard lock(m_mutex);
        // No other word may begin: the flag goes before the cut. A Stop already waiting for the
        // word under way (a word with its examples lasts many seconds) has its word cut too.
        const bool playing = m_playing.exchange(false);
        if (playing || m_endedRun != m_run) {
            m_paused = false;
            CutWordShort();
            m_jump = Jump::None;
        }
    }
    Stop();
}

bool CPlaybackEngine::IsRunning() const {
    std::lock_guard lock(m_mutex);
    return m_endedRun != m_run;
}

void CPlaybackEngine::CutWordShort() {
    // Under m_mutex, as the worker's start of a word is: the voices told to drop what they say
    // and the pause cut belong to the word under way, never to the one after it. Neither call
    // waits for anything.
    ++m_cuts;
    m_speaker.StopSpeaking();
    m_clock.Interrupt();
    m_changed.notify_all();  // a paused worker leaves the word it holds in
}

bool CPlaybackEngine::CutShort() const {
    std::lock_guard lock(m_mutex);
    return m_cuts != m_wordCuts;
}

std::uint32_t CPlaybackEngine::PositionBefore(std::uint32_t position, const IWordFilter* filter) {
    for (std::uint32_t before = position - 1; before >= 1; --before) {
        m_parser.Seek(before);
        const auto entry = m_parser.Next();
        if (entry && (filter == nullptr || !filter->Skip(entry->word))) {
            return before;
        }
    }
    return position;
}

bool CPlaybackEngine::SeekTo(std::uint32_t position) {
    return m_parser.Seek(position);
}

void CPlaybackEngine::PlaybackLoop(std::uint64_t run) {
    {
        std::lock_guard lock(m_mutex);
        m_startedRun = run;
        m_changed.notify_all();
    }
    m_waker.Wake();  // Play may be waiting in the event loop
    const IWordFilter* filter = m_filter.load();
    bool anyPlayed = false;
    bool anySkipped = false;
    bool jumped = false;
    bool ranOut = false;
    while (m_playing.load()) {
        if (!jumped) {
            HoldWhilePaused();
        }
        // A Stop that released the hold between two words must not start another one.
        if (!m_playing.load()) {
            break;
        }
        std::uint32_t position = 0;
        const auto entry = m_parser.Next(&position);
        if (!entry) {
            ranOut = true;
            break;
        }
        if (filter != nullptr && filter->Skip(entry->word)) {
            anySkipped = true;
            continue;  // no message, no show, no speech, no pause
        }
        anyPlayed = true;
        if (PlayOneWord(*entry, position, m_parser.GetCount(), jumped)) {
            jumped = false;
            continue;
        }
        Jump jump = Jump::None;
        {
            std::lock_guard lock(m_mutex);
            jump = std::exchange(m_jump, Jump::None);
        }
        jumped = jump != Jump::None;
        if (jump == Jump::Previous) {
            m_parser.Seek(PositionBefore(position, filter));
        }
    }
    // What the voices were told to drop no longer applies once this run is over.
    m_speaker.ResumeSpeaking();
    if (anySkipped && !anyPlayed && m_playing.load()) {
        // Not a silent run to the end: the page says why nothing was played.
        SendMessage(WM_PLAY_ALL_SKIPPED, m_parser.GetCount(), 0);
    }
    if (ranOut && m_playing.load() && m_parser.GetCount() > 0) {
        // Known words at the end are passed over without a progress message: the end is told
        // apart, so that the library counts as played through.
        const std::uint32_t count = m_parser.GetCount();
        OnUiThread([&] {
            if (m_notifyWindow != nullptr) {
                m_notifyWindow->OnListEnded(count);
            }
        });
    }
    // The flag clears before the end is signalled, and the end is signalled before the stop
    // message goes out, so a Stop waiting on the other thread is released first.
    m_playing = false;
    {
        std::lock_guard lock(m_mutex);
        m_endedRun = run;
        m_changed.notify_all();
    }
    m_waker.Wake();  // Stop may be waiting in the event loop
    SendMessage(WM_PLAY_STOPPED, 0, 0);
    {
        std::lock_guard lock(m_mutex);
        m_workerExited = true;
        m_changed.notify_all();
    }
    m_waker.Wake();
}

bool CPlaybackEngine::PlayOneWord(const WordEntry& entry, std::uint32_t position,
                                  std::uint32_t count, bool arrivedByJump) {
    {
        std::lock_guard lock(m_mutex);
        m_wordCuts = m_cuts;
        m_clock.ClearInterrupt();
        m_speaker.ResumeSpeaking();
    }
    if (!arrivedByJump) {
        HoldWhilePaused();
    }
    if (!m_playing.load()) {
        return true;  // stopped before this word began: nothing of it is played
    }
    SendMessage(WM_PLAY_PROGRESS, count, position);
    const auto started = std::chrono::steady_clock::now();
    m_heldPaused = {};
    // The word is heard when its last step ends with playback still on; a word with no reading
    // step is heard once shown.
    const bool spell = m_options.Spell.load() != 0;
    const bool read = m_options.Read.load() != 0;
    const bool meaning = m_options.Meaning.load() != 0;
    std::vector<ExampleSentence> examples;
    if (m_options.ReadExample.load() != 0) {
        if (const IExampleSource* source = m_examples.load()) {
            examples = source->ExamplesFor(entry.word);
        }
    }
    const bool example = !examples.empty();
    bool heard = false;
    const auto stepEnded = [&](bool lastStep) {
        if (lastStep && m_playing.load()) {
            heard = true;
        }
    };

    if (m_options.ShowWordBox.load() != 0) {
        const bool lookUp = m_options.ShowTranscription.load() != 0;
        const ShowBoxStyle style{m_options.BGColor.load(),     m_options.FrontColor.load(),
                                 m_options.BorderColor.load(), m_options.BorderWidth.load(),
                                 m_options.Font.Get(),         lookUp};
        // Looked up here, on the worker, so that the word is not kept waiting on the window's
        // thread; an item's own transcription needs none.
        // The meaning's part of speech chooses how the word is said (record n. against v.).
        Transcription transcription;
        const ITranscriber* transcriber = m_transcriber.load();
        if (lookUp && transcriber != nullptr && entry.phonetic.empty()) {
            transcription = transcriber->TranscribeItem(entry.word, entry.meaning);
        }
        OnUiThread([&] {
            m_showBox.SetStyle(style);
            m_showBox.ShowWordWithTranscription(std::string(entry.word),
                                                std::string(entry.phonetic),
                                                std::string(entry.meaning),
                                                std::move(transcription.ipa),
                                                transcription.guessed);
        });
    }
    stepEnded(!spell && !read && !meaning && !example);
    if (spell) {
        HoldWhilePaused();
        if (CutShort()) {
            return false;
        }
        const bool spelt = m_speaker.SpellWord(entry.word);
        stepEnded(!read && !meaning && !example);
        if (spelt) {
            Sleep(SpellingPause(entry.word.size(), m_options.SpellPause.load()));
        }
    }
    if (read) {
        HoldWhilePaused();
        if (CutShort()) {
            return false;
        }
        bool spoken = false;
        try {
            m_speaker.SpeakEnglish(entry.word);
            spoken = true;
        } catch (...) {
            // A failing English engine costs this word its English step, nothing more.
        }
        stepEnded(!meaning && !example);
        if (spoken) {
            Sleep(EnglishPause(entry.word.size()));
        }
    }
    if (meaning) {
        HoldWhilePaused();
        if (CutShort()) {
            return false;
        }
        // Unticking the part-of-speech box drops the part-of-speech words from the reading.
        m_speaker.ReadMeaning(entry.meaning, m_options.Kind.load() != 0);
        stepEnded(!example);
        Sleep(MeaningPause(entry.meaning.size()));
    }
    for (std::size_t i = 0; i < examples.size(); ++i) {
        const ExampleSentence& sentence = examples[i];
        HoldWhilePaused();
        if (CutShort()) {
            return false;
        }
        if (m_options.ShowWordBox.load() != 0) {
            OnUiThread([&] { m_showBox.ShowExample(sentence.english, sentence.chinese); });
        }
        // The sentence is said to its end before the Chinese voice begins, so the two voices
        // never speak at once, however slow the English speed; its pause is a share of the time
        // it took, the translation's follows the rule of the meaning.
        const bool translated = !sentence.chinese.empty();
        bool spoken = false;
        const auto saying = m_clock.Now();
        try {
            m_speaker.SpeakExample(sentence.english);
            spoken = true;
        } catch (...) {
            // As for the word: a failing English engine costs the sentence, not the translation.
        }
        if (!translated) {
            stepEnded(i + 1 == examples.size());  // a sentence without translation ends here
        }
        if (spoken) {
            Sleep(SentencePause(m_clock.Now() - saying));
        }
        if (!translated) {
            continue;
        }
        HoldWhilePaused();
        if (CutShort()) {
            return false;
        }
        m_speaker.ReadTranslation(sentence.chinese);
        stepEnded(i + 1 == examples.size());
        Sleep(MeaningPause(sentence.chinese.size()));
    }
    Sleep(std::chrono::milliseconds(m_options.WordInterval.load()));
    if (CutShort()) {
        return false;  // the word was left before its end: not heard
    }
    if (heard) {
        const auto listened = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - started - m_heldPaused);
        OnUiThread([&] {
            if (m_notifyWindow != nullptr) {
                m_notifyWindow->OnWordHeard(entry.word, position, listened);
            }
        });
    }
    return true;
}

void CPlaybackEngine::SendMessage(PlaybackMessage message, std::uint32_t wParam,
                                  std::uint32_t lParam) {
    OnUiThread([&] {
        if (m_notifyWindow != nullptr) {
            m_notifyWindow->OnPlaybackMessage(message, wParam, lParam);
        }
    });
}

void CPlaybackEngine::OnUiThread(std::function<void()> work) {
    std::unique_lock lock(m_mutex);
    const std::uint64_t id = m_nextHandOver++;
    m_handOvers.push_back({id, std::move(work)});
    m_changed.notify_all();  // a user-interface thread waiting in Play or Stop takes it
    lock.unlock();
    m_waker.Wake();
    lock.lock();
    m_changed.wait(lock, [&] { return m_doneHandOver >= id; });
}

void CPlaybackEngine::RunOneHandOver(std::unique_lock<std::mutex>& lock) {
    HandOver handOver = std::move(m_handOvers.front());
    m_handOvers.pop_front();
    lock.unlock();
    handOver.work();
    lock.lock();
    m_doneHandOver = handOver.id;
    m_changed.notify_all();
}

void CPlaybackEngine::DeliverPending() {
    std::unique_lock lock(m_mutex);
    while (!m_handOvers.empty()) {
        RunOneHandOver(lock);
    }
}

void CPlaybackEngine::WaitDelivering(const std::function<bool()>& done) {
    ++m_waitDepth;
    std::unique_lock lock(m_mutex);
    while (!done()) {
        if (!m_handOvers.empty()) {
            RunOneHandOver(lock);
            continue;
        }
        lock.unlock();
        // The worker wakes the event loop for every hand-over and at its start and end.
        const bool handled = m_waker.HandleNextEvent();
        lock.lock();
        if (!handled) {
            m_changed.wait(lock, [&] { return done() || !m_handOvers.empty(); });
        }
    }
    lock.unlock();
    --m_waitDepth;
}

void CPlaybackEngine::HoldWhilePaused() {
    std::unique_lock lock(m_mutex);
    if (!m_paused) {
        return;
    }
    const auto held = std::chrono::steady_clock::now();
    // A jump releases the hold of the word it leaves; the next word holds again.
    m_changed.wait(lock, [&] { return !m_paused || m_cuts != m_wordCuts; });
    m_heldPaused += std::chrono::steady_clock::now() - held;
}

void CPlaybackEngine::Sleep(std::chrono::milliseconds duration) {
    HoldWhilePaused();
    if (duration.count() > 0 && !CutShort()) {
        m_clock.Sleep(duration);
    }
}

void CPlaybackEngine::JoinWorker() {
    if (m_playThread.joinable()) {
        WaitDelivering([&] { return m_workerExited; });
        m_playThread.join();
    }
}

}  // namespace verbamatic
