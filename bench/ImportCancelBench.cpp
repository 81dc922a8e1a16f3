// Times how long an import takes to stop once it is cancelled, in each of its long phases: a large
// text list, an Anki package being unpacked, an Anki package's notes being read (many small ones,
// or few made of long runs of "&"), and a large word book. Each import is timed whole first, then
// cancelled at a tenth, a half and nine tenths of that time; the longest wait is reported.
//
//   import_cancel_bench

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "AnkiPackageFixture.h"
#include "WordListImporter.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration duration) {
    return std::chrono::duration<double>(duration).count();
}

void Write(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

// The longest wait from the cancel to the import's return.
void Measure(const char* what, const std::filesystem::path& file) {
    auto start = Clock::now();
    const verbamatic::WordListImport whole = verbamatic::ImportWordList(file, nullptr);
    const double total = Seconds(Clock::now() - start);
    double longest = 0;
    bool allCancelled = true;
    for (const double share : {0.1, 0.5, 0.9}) {
        std::atomic<bool> cancel{false};
        verbamatic::ImportControl control;
        control.cancel = &cancel;
        verbamatic::WordListImport::Outcome outcome{};
        Clock::time_point ended;
        std::thread reading([&] {
            outcome = verbamatic::ImportWordList(file, nullptr, control).outcome;
            ended = Clock::now();
        });
        std::this_thread::sleep_for(std::chrono::duration<double>(total * share));
        const Clock::time_point cancelled = Clock::now();
        cancel = true;
        reading.join();
        allCancelled = allCancelled && outcome == verbamatic::WordListImport::Outcome::Cancelled;
        longest = std::max(longest, Seconds(ended - cancelled));
    }
    std::printf("%-44s whole %6.2f s (%s), longest wait after a cancel %5.3f s%s\n", what, total,
                whole.outcome == verbamatic::WordListImport::Outcome::Read ? "read" : "refused",
                longest, allCancelled ? "" : " (one ended before its cancel)");
}

}  // namespace

int main() {
    char pattern[] = "/tmp/import-cancel-bench-XXXXXX";
    const std::filesystem::path folder = ::mkdtemp(pattern);
    {
        std::string text;
        while (text.size() < (std::size_t{64} << 20)) {
            text += "book 书本\nabandon vt. 放弃\n";
        }
        Write(folder / "list.txt", text);
        Measure("text list, 64 MiB", folder / "list.txt");
    }
    {
        std::string xml = "<?xml version=\"1.0\"?>\n<wordbook>\n";
        while (xml.size() < (std::size_t{64} << 20)) {
            xml += "<item><word>book</word><trans>n. 书 &amp; 本</trans></item>\n";
        }
        Write(folder / "book.xml", xml + "</wordbook>\n");
        Measure("word book, 64 MiB", folder / "book.xml");
    }
    {
        const std::filesystem::path collection = folder / "many.anki2";
        verbamatic::bench::WriteCollection(collection, 1'000'000, [](std::size_t i) {
            return "<b>word" + std::to_string(i % 1000) + "</b>\x1fn. 意思 &amp; " +
                   std::to_string(i);
        });
        verbamatic::bench::WritePackage(folder / "many.apkg", collection, 1 << 20);
        Measure("Anki package, a million small notes", folder / "many.apkg");
    }
    {
        const std::filesystem::path collection = folder / "runs.anki2";
        verbamatic::bench::WriteCollection(collection, 100, [](std::size_t i) {
            return "word" + std::to_string(i) + "\x1f" + std::string(1 << 20, '&');
        });
        verbamatic::bench::WritePackage(folder / "runs.apkg", collection, 2 << 20);
        Measure("Anki package, 100 notes of 1 MiB of &", folder / "runs.apkg");
    }
    std::filesystem::remove_all(folder);
    return 0;
}
