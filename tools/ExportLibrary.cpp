// verbamatic-export: records a word library as one sound file, as the trainer plays it with the
// stored settings, with a WebVTT cue list beside it.

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "LearnerRecord.h"
#include "LibraryExporter.h"
#include "AnkiNotesExport.h"
#include "LibraryFolder.h"
#include "Options.h"
#include "RecordKnownWords.h"
#include "SoundFileWriter.h"

using namespace verbamatic;

namespace {

// A signal handler receives no context of its own, so the running exporter is reached through this
// pointer. It is set only around Run, and null makes the handler do nothing.
CLibraryExporter* g_exporter = nullptr;

// Does not end the process: Run is left to return Cancelled, and main then chooses the message and
// exit status.
void OnTerminationSignal(int) {
    if (g_exporter != nullptr) {
        g_exporter->Cancel();  // only an atomic store: safe in a handler
    }
}

// The stream is a parameter because requested help goes to stdout and usage errors to stderr. The
// two %s in the text take the extensions first, then the default settings path.
void PrintUsage(std::FILE* out) {
    std::fprintf(out,
                 "用法: verbamatic-export [选项] 词库 输出文件\n"
                 "      verbamatic-export --anki 文本文件 词库\n"
                 "把词库录成一个音频文件, 和训练时播放的一样 (拼读, 英文, 中文解释, 停顿),\n"
                 "用保存的朗读设置. 旁边另写一个同名的 .vtt 字幕文件 (WebVTT), 每个单词一条,\n"
                 "播放器可以据此显示单词, 从一个单词跳到下一个.\n"
                 "输出格式由扩展名决定: %s\n"
                 "\n"
                 "选项:\n"
                 "  --from N         从第 N 个单词开始 (默认 1)\n"
                 "  --to M           到第 M 个单词为止 (默认到词库末尾)\n"
                 "  --all            也录已认识的单词 (默认和训练时一样跳过它们; 读不出学习记录时\n"
                 "                   不加 --all 就不导出)\n"
                 "  --settings 文件  用另一个设置文件 (默认 %s)\n"
                 "  --threads N      用几个线程合成语音: 1 只用一个处理器核心, 2 或更多把英文单词\n"
                 "                   放在另一个线程里提前合成 (默认 2); 录音都一样\n"
                 "  --anki 文件      不录音, 把词库写成 Anki 可以直接导入的文本文件 (UTF-8,\n"
                 "                   列: English, Chinese, Transcription, Tags; 词库名作标签)\n"
                 "  --help           显示这段说明\n"
                 "\n"
                 "词库可以是文件路径, 也可以是当前目录下 Lib 文件夹里的词库名.\n"
                 "按 Ctrl+C 取消; 取消或出错时不留下任何文件.\n",
                 KnownAudioExtensions(), COptions::DefaultStoreFile().c_str());
}

// Accepts plain decimal digits from 1 to 4294967295 and leaves value untouched on failure. Null
// stands for a missing option value. "007" gives 7, while "0", "+5", "5 " and "4294967296" are
// refused.
bool ParsePosition(const char* text, std::uint32_t& value) {
    if (text == nullptr || *text == '\0') {
        return false;
    }
    std::uint64_t number = 0;
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c < '0' || *c > '9') {
            return false;
        }
        number = number * 10 + static_cast<std::uint64_t>(*c - '0');
        // Checked after each digit, so number is at most UINT32_MAX before the next multiplication
        // and the 64-bit sum cannot wrap, however long the text is.
        if (number > UINT32_MAX) {
            return false;
        }
    }
    if (number == 0) {
        return false;
    }
    value = static_cast<std::uint32_t>(number);
    return true;
}

// Rounds to the nearest second and prints hours, minutes and seconds: 3725.6 becomes 3726 and so
// "1:02:06". Hours are not wrapped at 24.
std::string Clock(double seconds) {
    const long long total = static_cast<long long>(seconds + 0.5);
    char text[32];
    std::snprintf(text, sizeof(text), "%lld:%02lld:%02lld", total / 3600, total / 60 % 60,
                  total % 60);
    return text;
}

double Seconds(std::chrono::steady_clock::duration duration) {
    return std::chrono::duration<double>(duration).count();
}

// A one-line progress bar on a terminal; nothing when the output goes elsewhere.
class CTerminalProgress : public IExportObserver {
public:
    // Tests stderr because the bar is drawn there; the final summary goes to stdout and can be
    // redirected without losing the bar.
    CTerminalProgress() : m_terminal(::isatty(STDERR_FILENO) == 1) {}
    ~CTerminalProgress() override { EndLine(); }

    void OnProgress(const ExportProgress& progress) override {
        // A total of zero would make the division below meaningless.
        if (!m_terminal || progress.total == 0) {
            return;
        }
        constexpr int kWidth = 30;
        const double fraction = static_cast<double>(progress.done) / progress.total;
        std::string bar(kWidth, '.');
        // Swaps as many dots as it adds marks, so the bar keeps its 30 characters: 50 of 200 gives
        // 7.5, cut to 7 marks and 23 dots.
        bar.replace(0, static_cast<std::size_t>(fraction * kWidth),
                    static_cast<std::size_t>(fraction * kWidth), '#');
        const double elapsed = Seconds(progress.elapsed);
        const double audio = static_cast<double>(progress.audioMs) / 1000.0;
        const double speed = elapsed > 0 ? audio / elapsed : 0;
        std::string left = "--:--:--";
        if (progress.done > 0) {
            // Assumes the remaining words take as long as the average so far: 50 of 200 done in 60
            // seconds leaves 60 / 50 * 150 = 180 seconds, "0:03:00". With nothing done there is no
            // average, and the dashes stay.
            left = Clock(elapsed / progress.done * (progress.total - progress.done));
        }
        // The carriage return redraws over the previous bar, and the closing escape sequence
        // erases what a longer line left behind.
        std::fprintf(stderr, "\r[%s] %u/%u  音频 %.2f 小时  %.0fx 实时  剩余 %s \x1b[K",
                     bar.c_str(), progress.done, progress.total, audio / 3600.0, speed,
                     left.c_str());
        std::fflush(stderr);
        m_lineOpen = true;
    }
    // Closes an open bar first so the notice gets its own line; the next progress call starts a
    // new bar below. Notices are printed even when stderr is not a terminal.
    void OnNotice(const std::string& text) override {
        EndLine();
        std::fprintf(stderr, "%s\n", text.c_str());
    }
    // Can be called repeatedly: the flag lets only the first call after a drawn bar print the
    // newline. Notices, main and the destructor rely on that.
    void EndLine() {
        if (m_lineOpen) {
            std::fputc('\n', stderr);
            m_lineOpen = false;
        }
    }

private:
    bool m_terminal;
    bool m_lineOpen = false;
};

}  // namespace

// Exit status is 0 for success, 1 for a failed export or unreadable input, 2 for a wrong command
// line and 130 for a cancelled recording.
int main(int argc, char** argv) {
    ExportRange range;
    std::string settingsFile;
    std::string ankiFile;
    bool all = false;
    std::uint32_t threads = 2;
    std::vector<std::string> names;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        // Returns the text after "=" for "--from=5", or the next argument for "--from 5", or null
        // when there is none. The second form advances i, so call it once per option. "--from="
        // yields an empty string, which the callers refuse. The pointer is into argv and outlives
        // argument.
        const auto value = [&](const std::string& option) -> const char* {
            if (argument.size() > option.size() && argument.starts_with(option + "=")) {
                return argv[i] + option.size() + 1;
            }
            return i + 1 < argc ? argv[++i] : nullptr;
        };
        // Requires the whole name or a following "=", so "--fromx" falls through to the unknown
        // options.
        const auto isOption = [&](const std::string& option) {
            return argument == option || argument.starts_with(option + "=");
        };
        if (argument == "--help" || argument == "-h") {
            PrintUsage(stdout);
            return 0;
        }
        if (isOption("--from")) {
            if (!ParsePosition(value("--from"), range.first)) {
                std::fprintf(stderr, "--from 要一个从 1 开始的单词序号.\n");
                return 2;
            }
        } else if (isOption("--to")) {
            if (!ParsePosition(value("--to"), range.last)) {
                std::fprintf(stderr, "--to 要一个从 1 开始的单词序号.\n");
                return 2;
            }
        } else if (isOption("--threads")) {
            if (!ParsePosition(value("--threads"), threads)) {
                std::fprintf(stderr, "--threads 要一个不小于 1 的线程数.\n");
                return 2;
            }
        } else if (argument == "--all") {
            all = true;
        } else if (isOption("--anki")) {
            const char* file = value("--anki");
            // An empty name must be refused here, since an empty ankiFile later means that sound
            // is to be recorded.
            if (file == nullptr || *file == '\0') {
                std::fprintf(stderr, "--anki 要一个输出文件.\n");
                return 2;
            }
            ankiFile = file;
        } else if (isOption("--settings")) {
            const char* file = value("--settings");
            if (file == nullptr || *file == '\0') {
                std::fprintf(stderr, "--settings 要一个设置文件.\n");
                return 2;
            }
            settingsFile = file;
        } else if (argument == "--") {
            // After "--" even names with a leading dash are taken as files. The loop runs i to the
            // end, which finishes the outer loop as well.
            for (++i; i < argc; ++i) {
                names.emplace_back(argv[i]);
            }
        } else if (argument.size() > 1 && argument[0] == '-') {
            // A lone "-" does not come here; the size test lets it through as a name.
            std::fprintf(stderr, "不认识的选项: %s\n\n", argument.c_str());
            PrintUsage(stderr);
            return 2;
        } else {
            names.push_back(argument);
        }
    }
    // Recording needs a library and an output file; with --anki the output is already given, so
    // only the library remains.
    if (names.size() != (ankiFile.empty() ? 2u : 1u)) {
        PrintUsage(stderr);
        return 2;
    }
    // ParsePosition never yields 0, so a last of 0 can only mean that --to was not given.
    if (range.last != 0 && range.last < range.first) {
        std::fprintf(stderr, "--to 不能小于 --from.\n");
        return 2;
    }

    std::filesystem::path library = names[0];
    std::error_code error;
    // An existing path wins over a library of the same name in Lib. If neither exists, the path
    // stays as typed and is passed on. The error_code overloads keep a failed lookup from
    // throwing.
    if (!std::filesystem::exists(library, error) && IsPlainLibraryName(names[0]) &&
        std::filesystem::exists(std::filesystem::path("Lib") / library, error)) {
        library = std::filesystem::path("Lib") / library;
    }
    if (!ankiFile.empty()) {
        std::string problem;
        std::size_t notes = 0;
        // This path returns before settings, known words and signal handlers are set up, so the
        // word range and --all play no part in it. The stem serves as the library name:
        // "Lib/words.txt" gives "words".
        if (!ExportLibraryForAnki(library, library.stem().string(), ankiFile, problem, &notes)) {
            std::fprintf(stderr, "%s\n", problem.c_str());
            return 1;
        }
        std::printf("已导出 %zu 个单词到 %s (Anki 文本, 在 Anki 中用 文件 > 导入).\n", notes,
                    ankiFile.c_str());
        return 0;
    }
    const std::filesystem::path output = names[1];

    // A settings file named on purpose must be there: its absence would silently mean defaults.
    if (!settingsFile.empty() && !std::filesystem::is_regular_file(settingsFile, error)) {
        std::fprintf(stderr, "无法读取设置文件: %s\n", settingsFile.c_str());
        return 1;
    }
    COptions options(settingsFile.empty() ? COptions::DefaultStoreFile()
                                          : std::filesystem::path(settingsFile));
    // Only a file named by the user must load; for the default store no result is checked here.
    if (!settingsFile.empty() && !options.Load()) {
        std::fprintf(stderr, "无法读取设置文件: %s\n", settingsFile.c_str());
        return 1;
    }

    // Declared before the exporter, so it is destroyed after it and outlives the filter handed
    // over below.
    CRecordKnownWords known;
    std::string problem;
    if (!known.Load(library, options, all, CLearnerRecord::DefaultFile(), &problem)) {
        // Recording the known words too would give a file other than the one asked for: only
        // --all asks for that.
        std::fprintf(stderr,
                     "读不出哪些单词已经认识: %s.\n"
                     "没有导出. 要连同已认识的单词一起录, 加上 --all.\n",
                     problem.c_str());
        return 1;
    }
    CLibraryExporter exporter;
    exporter.SetWordFilter(known.Filter());
    // The thread count only switches this on or off: 2 and 8 have the same effect.
    exporter.SetEnglishAhead(threads >= 2);
    // Set before the handlers are installed, so a signal that arrives at once already finds the
    // exporter to cancel.
    g_exporter = &exporter;
    struct sigaction action {};
    action.sa_handler = &OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        sigaction(signal, &action, nullptr);
    }

    CTerminalProgress progress;
    const auto outcome = exporter.Run(library, output, options, range, &progress);
    // Ends the bar's line before any result or error message is printed.
    progress.EndLine();
    // The handlers stay installed while the exporter dies with main, so the pointer has to be
    // cleared for a late signal.
    g_exporter = nullptr;
    switch (outcome) {
        case CLibraryExporter::Outcome::Done: {
            const ExportProgress& result = exporter.Result();
            const double elapsed = Seconds(result.elapsed);
            const double audio = static_cast<double>(result.audioMs) / 1000.0;
            std::printf("已导出 %u 个单词, 音频 %s, 用时 %s (%.0fx 实时).\n音频: %s\n字幕: %s\n",
                        result.recorded, Clock(audio).c_str(), Clock(elapsed).c_str(),
                        elapsed > 0 ? audio / elapsed : 0.0, output.c_str(),
                        exporter.CuePath().c_str());
            return 0;
        }
        case CLibraryExporter::Outcome::Cancelled:
            std::fprintf(stderr, "导出已取消, 没有留下文件.\n");
            // The shell convention of 128 plus the signal number, here SIGINT's 2; it is used for
            // the other two signals as well.
            return 130;
        case CLibraryExporter::Outcome::Failed:
            std::fprintf(stderr, "%s\n", exporter.Error().c_str());
            return 1;
    }
    // Reached only by a value outside the three outcomes; without it main would fall off its end
    // and report success.
    return 1;
}
