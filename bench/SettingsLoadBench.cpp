// Times loading damaged or hostile settings files, which must load in linear time and memory.
//
//   settings_load_bench
//
// Each case runs in a process of its own, which writes the file, loads it through COptions and
// reports the load time and its peak resident memory beside the file's size.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "Options.h"

using verbamatic::COptions;

namespace {

constexpr const char* kHeader = "Windows Registry Editor Version 5.00\n\n";
constexpr const char* kKey = "[HKEY_LOCAL_MACHINE\\Software\\Quillmoss\\Verbamatic]\n";

// The wanted key comes last, after `count` empty sections, so a loader has to get past all of them
// to reach it.
std::string ManyKeys(int count) {
    std::string text = kHeader;
    for (int i = 0; i < count; ++i) {
        text += "[HKEY_LOCAL_MACHINE\\Software\\Junk" + std::to_string(i) + "]\n";
    }
    return text + kKey;
}

// Every value has a different name and sits under the wanted key itself, so none repeats an
// earlier one.
std::string ManyValues(int count) {
    std::string text = std::string(kHeader) + kKey;
    for (int i = 0; i < count; ++i) {
        text += "\"Value" + std::to_string(i) + "\"=dword:00000001\n";
    }
    return text;
}

// One value on a single line, its `bytes` characters free of quotes and backslashes.
std::string LongString(std::size_t bytes) {
    return std::string(kHeader) + kKey + "\"Long\"=\"" + std::string(bytes, 'x') + "\"\n";
}

void Run(const char* name, const std::function<std::string()>& make) {
    // Despite its name this is a directory. The pid is taken before the fork, so all cases share
    // one path, which works because each child removes it and the parent waits before starting the
    // next.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("verbamatic-settings-bench-" + std::to_string(::getpid()));
    // Peak resident memory never falls within a process, so a case run in the same process would
    // inherit the peak of the one before.
    const pid_t child = ::fork();
    if (child == 0) {
        std::filesystem::create_directories(file);
        const auto store = file / "Verbamatic.reg";
        std::size_t size = 0;
        {
            const std::string text = make();
            // The temporary stream closes at the end of this statement, so the file is fully
            // written before the load.
            std::ofstream(store, std::ios::binary).write(text.data(), std::streamsize(text.size()));
            size = text.size();
        }
        // Building the text has already raised the peak; only a rise above this figure belongs to
        // the load.
        struct rusage before {};
        ::getrusage(RUSAGE_SELF, &before);
        const auto start = std::chrono::steady_clock::now();
        COptions options(store);
        const auto end = std::chrono::steady_clock::now();
        struct rusage after {};
        ::getrusage(RUSAGE_SELF, &after);
        std::printf("%-20s file %8.1f KB  load %8.2f ms  peak resident %6.1f MB (before %.1f)\n", name,
                    size / 1024.0, std::chrono::duration<double, std::milli>(end - start).count(),
                    after.ru_maxrss / 1024.0, before.ru_maxrss / 1024.0);
        std::filesystem::remove_all(file);
        // `_exit` does not flush stdio, so a buffered result line would be lost without this.
        std::fflush(stdout);
        ::_exit(0);
    }
    ::waitpid(child, nullptr, 0);
}

}  // namespace

int main() {
    Run("100,000 keys", [] { return ManyKeys(100'000); });
    Run("100,000 values", [] { return ManyValues(100'000); });
    Run("15 MB string value", [] { return LongString(15 * 1024 * 1024); });
    Run("ordinary file", [] { return ManyValues(16); });
    return 0;
}
