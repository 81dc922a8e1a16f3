// Runs the real verbamatic-export on a library and reports its speed as a multiple of real time
// (audio recorded / wall time), with its peak resident memory: on both cores, and pinned to one
// core with the English words ahead on their own thread and with everything on one thread.
//
//   export_bench EXPORTER LIBRARY [ITEMS] [RUNS] [FORMATS]
//
// ITEMS (default 400) limits the items (--to), RUNS (default 5) is how many runs each figure is
// the median of, FORMATS (default "wav,opus") the extensions to record. Each run starts from
// default settings and an empty record, so every word is recorded.

#include <sched.h>
#include <sndfile.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Measures an exporter program by running it as a child process and comparing the length of the
// audio it wrote with the wall time it took. For each format, main goes through the modes in turn
// and repeats RunOnce, which forks, sets up the child's processor, environment and output,
// executes the exporter and fills a Run from its exit. The medians and extremes of those runs make
// one printed line per format and mode. The runs go one after another and share one temporary
// folder and output name, so RunOnce deletes what was written before it returns.
struct Mode {
    const char* name;
    bool oneCore;
    bool oneThread;
};

struct Run {
    double ratio = 0;
    double seconds = 0;
    double audioHours = 0;
    double peakMegabytes = 0;
};

std::string LoadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string first;
    std::string second;
    std::string third;
    in >> first >> second >> third;
    return first + " " + second + " " + third;
}

double AudioSeconds(const std::filesystem::path& file) {
    SF_INFO info{};
    SNDFILE* sound = sf_open(file.c_str(), SFM_READ, &info);
    if (sound == nullptr) {
        return 0;
    }
    sf_close(sound);
    // Frames count once for all channels, so 480,000 frames at 48,000 Hz are 10 s whether mono or
    // stereo.
    return info.samplerate > 0 ? static_cast<double>(info.frames) / info.samplerate : 0;
}

bool RunOnce(const std::string& exporter, const std::string& library, unsigned items,
             const std::filesystem::path& output, const Mode& mode,
             const std::filesystem::path& home, Run& run) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        // Pinning comes before execv because the affinity mask survives it and is inherited by the
        // threads the exporter starts.
        if (mode.oneCore) {
            cpu_set_t cpus;
            CPU_ZERO(&cpus);
            CPU_SET(0, &cpus);
            sched_setaffinity(0, sizeof(cpus), &cpus);
        }
        setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
        setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
        std::FILE* devnull = std::fopen("/dev/null", "w");
        dup2(fileno(devnull), STDOUT_FILENO);
        dup2(fileno(devnull), STDERR_FILENO);
        const std::string to = std::to_string(items);
        std::vector<const char*> arguments{exporter.c_str(), "--to", to.c_str()};
        if (mode.oneThread) {
            arguments.insert(arguments.end(), {"--threads", "1"});
        }
        // The null pointer must come last, as execv finds the end of the arguments by it.
        arguments.insert(arguments.end(), {library.c_str(), output.c_str(), nullptr});
        execv(exporter.c_str(), const_cast<char* const*>(arguments.data()));
        // Reached only when execv fails; _exit leaves the stdio buffers copied from the parent
        // unflushed, and 127 makes the parent report a failure.
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    // wait4 gives the usage of this child, where getrusage with RUSAGE_CHILDREN would keep the
    // highest peak of the earlier runs too.
    wait4(child, &status, 0, &usage);
    // The clock started before fork, so process start-up counts, but opening the result to measure
    // its length does not.
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed (status %d)\n", exporter.c_str(), status);
        return false;
    }
    const double audio = AudioSeconds(output);
    run.audioHours = audio / 3600.0;
    run.ratio = audio / run.seconds;
    // Linux gives ru_maxrss in kilobytes.
    run.peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;
    std::filesystem::remove(output);
    std::filesystem::path cues = output;
    // replace_extension changes cues in place, bench.wav to bench.vtt; remove does not throw if
    // there is no such file.
    std::filesystem::remove(cues.replace_extension(".vtt"));
    return true;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    // Five values give index 2, the middle one; four also give index 2, the higher of the middle
    // two. The list must not be empty.
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s EXPORTER LIBRARY [ITEMS] [RUNS] [FORMATS]\n", argv[0]);
        return 2;
    }
    const std::string exporter = argv[1];
    const std::string library = argv[2];
    const unsigned items = argc > 3 ? static_cast<unsigned>(std::atoi(argv[3])) : 400;
    // At least one run, so that Median and min_element have a value to work on.
    const int runs = argc > 4 ? std::max(1, std::atoi(argv[4])) : 5;
    std::vector<std::string> formats;
    std::stringstream list(argc > 5 ? argv[5] : "wav,opus");
    for (std::string format; std::getline(list, format, ',');) {
        formats.push_back(format);
    }
    const std::filesystem::path home =
        std::filesystem::temp_directory_path() / ("verbamatic-export-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(home);

    const Mode modes[] = {
        {"both cores", false, false},
        {"one core (taskset -c 0)", true, false},
        {"one core, --threads 1", true, true},
    };
    std::printf("%u items of %s, median of %d runs; load average before: %s\n", items,
                library.c_str(), runs, LoadAverage().c_str());
    bool ok = true;
    for (const std::string& format : formats) {
        for (const Mode& mode : modes) {
            std::vector<double> ratios;
            std::vector<double> seconds;
            std::vector<double> peaks;
            double hours = 0;
            for (int i = 0; i < runs && ok; ++i) {
                Run run;
                ok = RunOnce(exporter, library, items, home / ("bench." + format), mode, home, run);
                ratios.push_back(run.ratio);
                seconds.push_back(run.seconds);
                peaks.push_back(run.peakMegabytes);
                hours = run.audioHours;
            }
            // Leaves only the loop over modes; with ok still false, the next formats start no run
            // and end here as well.
            if (!ok) {
                break;
            }
            std::printf(
                ".%-5s %-26s %.2f h of audio in %5.2f s = %4.0fx real time (runs: %.0f..%.0fx); "
                "peak resident %.1f MB\n",
                format.c_str(), mode.name, hours, Median(seconds), Median(ratios),
                *std::min_element(ratios.begin(), ratios.end()),
                *std::max_element(ratios.begin(), ratios.end()),
                *std::max_element(peaks.begin(), peaks.end()));
            std::fflush(stdout);
        }
    }
    std::printf("load average after: %s\n", LoadAverage().c_str());
    std::filesystem::remove_all(home);
    return ok ? 0 : 1;
}
