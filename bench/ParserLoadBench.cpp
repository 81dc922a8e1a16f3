// Times loading a large word library and compares it with `wc -l` on the same file.
//
//   parser_load_bench [lines] [file] [gbk|utf8]
//
// Writes a deterministic library of `lines` items (default 970,000, some 50 MB: ASCII words, GBK
// meanings with part-of-speech marks, one item in ten with a transcription, some bare words), then
// reports the best of several loads, the best of several `wc -l` runs, and the peak resident
// memory of a process that does nothing but load the file; once as GBK and once as the same
// library in UTF-8, unless one of them is asked for.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "WordParser.h"

namespace {

using Clock = std::chrono::steady_clock;

class Random {
public:
    std::uint32_t Next(std::uint32_t bound) {
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<std::uint32_t>(m_state >> 33) % bound;
    }

private:
    std::uint64_t m_state = 20261215;
};

void GbkCharacter(Random& random, std::string& out) {
    out += static_cast<char>(0xB0 + random.Next(0xD7 - 0xB0));  // GB2312 hanzi rows
    out += static_cast<char>(0xA1 + random.Next(0xFE - 0xA1));
}

void WriteLibrary(const std::filesystem::path& file, std::uint32_t lines) {
    static const char* kMarks[] = {"n. ", "v. ", "vt. ", "adj. ", "adv. ", "prep. "};
    Random random;
    std::ofstream out(file, std::ios::binary);
    std::string line;
    for (std::uint32_t i = 0; i < lines; ++i) {
        line.clear();
        std::string word;
        for (std::uint32_t n = 3 + random.Next(8); n > 0; --n) {
            word += static_cast<char>('a' + random.Next(26));
        }
        if (random.Next(50) == 0) {
            line = word + "\r\n";  // a bare word
        } else {
            line = "[W]" + word;
            if (random.Next(10) == 0) {
                line += "[T]";
                for (std::uint32_t n = 3 + random.Next(6); n > 0; --n) {
                    line += "abdefiknrst0123456789'"[random.Next(22)];
                }
            }
            line += "[M]";
            line += kMarks[random.Next(6)];
            for (std::uint32_t n = 2 + random.Next(30); n > 0; --n) {
                GbkCharacter(random, line);
            }
            line += "\r\n";
        }
        out << line;
    }
}

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

double BestWcSeconds(const std::filesystem::path& file, int runs) {
    double best = 1e9;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        const pid_t child = fork();
        if (child == 0) {
            const int devnull = open("/dev/null", O_WRONLY);
            dup2(devnull, 1);
            execlp("wc", "wc", "-l", file.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        waitpid(child, &status, 0);
        best = std::min(best, Seconds(Clock::now() - start));
    }
    return best;
}

// Peak resident set of a fresh process that loads the file once, in KiB.
long PeakResidentKiB(const std::filesystem::path& file, long* baselineKiB) {
    const pid_t child = fork();
    if (child == 0) {
        verbamatic::CWordParser parser;
        _exit(parser.Load(file.string()) ? 0 : 1);
    }
    int status = 0;
    struct rusage usage {};
    wait4(child, &status, 0, &usage);
    const pid_t idle = fork();
    if (idle == 0) {
        _exit(0);
    }
    struct rusage idleUsage {};
    wait4(idle, &status, 0, &idleUsage);
    *baselineKiB = idleUsage.ru_maxrss;
    return usage.ru_maxrss;
}

// Loads `file` side by side with `wc -l` and prints the figures.
bool Measure(const std::filesystem::path& file) {
    const double megabytes = std::filesystem::file_size(file) / 1e6;
    verbamatic::CWordParser parser;
    double best = 1e9;
    for (int run = 0; run < 7; ++run) {
        const auto start = Clock::now();
        if (!parser.Load(file.string())) {
            std::fprintf(stderr, "load failed\n");
            return false;
        }
        best = std::min(best, Seconds(Clock::now() - start));
    }
    const std::uint32_t count = parser.GetCount();
    const verbamatic::LibraryEncoding encoding = parser.Encoding();
    parser.Unload();
    const double wc = BestWcSeconds(file, 7);
    long baseline = 0;
    const long peak = PeakResidentKiB(file, &baseline);

    std::printf("file: %s, %u items, %.1f MB, %s\n", file.c_str(), count, megabytes,
                verbamatic::LibraryEncodingName(encoding));
    std::printf("Load: best %.1f ms, %.0f MB/s\n", best * 1e3, megabytes / best);
    std::printf("wc -l: best %.1f ms (Load / wc = %.1fx)\n", wc * 1e3, best / wc);
    std::printf(
        "peak resident: %.1f MB (idle process %.1f MB); %.2fx file size, %.2fx without "
        "the idle process\n",
        peak / 1024.0, baseline / 1024.0, peak * 1024.0 / 1e6 / megabytes,
        (peak - baseline) * 1024.0 / 1e6 / megabytes);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const std::uint32_t lines = argc > 1 ? static_cast<std::uint32_t>(std::atol(argv[1])) : 970000;
    const std::filesystem::path file =
        argc > 2 ? std::filesystem::path(argv[2])
                 : std::filesystem::temp_directory_path() / "verbamatic-bench.lib";
    const std::string_view only = argc > 3 ? argv[3] : "";
    WriteLibrary(file, lines);
    bool measured = only == "utf8" || Measure(file);
    // The same library as a Linux editor would save it, converted while loading.
    if (measured && only != "gbk") {
        const std::string command = "iconv -f GBK -t UTF-8 '" + file.string() + "' > '" +
                                    file.string() + ".utf8' && mv '" + file.string() +
                                    ".utf8' '" + file.string() + "'";
        if (std::system(command.c_str()) != 0) {
            std::fprintf(stderr, "iconv failed\n");
            return 1;
        }
        measured = Measure(file);
    }
    if (argc <= 2) {
        std::filesystem::remove(file);
    }
    return measured ? 0 : 1;
}
