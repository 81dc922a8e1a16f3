#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "Options.h"
#include "PlaybackInterfaces.h"
#include "SoundSink.h"
#include "SpeechEngines.h"

namespace verbamatic {

class CAudioTimeline;

// Which items to export, 1-based and inclusive; `last` 0 means to the end of the library.
struct ExportRange {
    std::uint32_t first = 1;
    std::uint32_t last = 0;
};

struct ExportProgress {
    std::uint32_t done = 0;    // items finished
    std::uint32_t total = 0;   // items in the range (0 until the library is loaded)
    std::uint32_t recorded = 0;  // items recorded: those finished less those passed over
    std::int64_t audioMs = 0;  // audio recorded so far
    std::chrono::steady_clock::duration elapsed{};
};

// Hears how an export goes; called on the thread that runs it.
class IExportObserver {
public:
    virtual ~IExportObserver() = default;
    virtual void OnProgress(const ExportProgress& progress) = 0;
    // Something the user should know that does not stop the export.
    virtual void OnNotice(const std::string& text) = 0;
};

// The engines an export speaks with, each speaking into the sink it is given: the real ones,
// or fakes in tests. `english` may give null (no English engine).
struct ExportVoices {
    std::function<std::unique_ptr<IChineseVoice>(std::unique_ptr<ISoundSink>)> chinese;
    std::function<std::unique_ptr<IEnglishEngine>(std::unique_ptr<ISoundSink>)> english;

    static ExportVoices Real();
};

// Records a word library as one sound file, exactly as the trainer plays it with the given
// settings: the playback engine itself walks the list, its pauses become silence and its speech
// is synthesised into the recording instead of played, all as fast as the engines go. Beside
// the recording goes a WebVTT cue list (item number, start, word and meaning; each example read
// has a cue of its own).
// Nothing appears under the output names unless the export completes.
class CLibraryExporter {
public:
    enum class Outcome { Done, Cancelled, Failed };

    explicit CLibraryExporter(ExportVoices voices = ExportVoices::Real());

    // Blocks until done, cancelled or failed; the observer hears progress meanwhile.
    Outcome Run(const std::filesystem::path& library, const std::filesystem::path& output,
                const COptions& settings, ExportRange range, IExportObserver* observer);
    // The words to pass over, as playback passes them over; none when null. Set before Run; it
    // must outlive the Run.
    void SetWordFilter(const IWordFilter* filter) { m_filter = filter; }
    // Whether the English words are synthesised on a thread of their own, ahead of the rest (the
    // default), or one after the other with everything else. The recording is the same.
    void SetEnglishAhead(bool ahead) { m_englishAhead = ahead; }
    // Where the 例句 step finds examples; the program's own sentences when none is set. Set
    // before Run; it must outlive the Run.
    void SetExampleSource(const IExampleSource* source) { m_examples = source; }
    // Ends a Run under way from any thread, also from a signal handler; it returns Cancelled
    // within a tenth of a second or so and leaves nothing behind.
    void Cancel() { m_cancelled.store(true); }

    // After Failed: why, in the program's words.
    const std::string& Error() const { return m_error; }
    // After Done: what was written.
    const ExportProgress& Result() const { return m_result; }
    const std::filesystem::path& CuePath() const { return m_cuePath; }

private:
    std::unique_ptr<IEnglishEngine> MakeEnglishEngine(CAudioTimeline& timeline,
                                                      const std::filesystem::path& library,
                                                      ExportRange range,
                                                      const IExampleSource* examples) const;

    ExportVoices m_voices;
    bool m_englishAhead = true;
    const IWordFilter* m_filter = nullptr;
    const IExampleSource* m_examples = nullptr;
    std::atomic<bool> m_cancelled{false};
    static_assert(std::atomic<bool>::is_always_lock_free, "Cancel is called from signal handlers");
    std::string m_error;
    ExportProgress m_result;
    std::filesystem::path m_cuePath;
};

}  // namespace verbamatic
