// Times the importer's text passes over 16 MiB of the patterns that once took them time by the
// square of their length: runs of "&" (HTML entities in an Anki note, character references in a
// word book), runs of "[sound:" without their "]", tags and references that never end, Anki text
// headers naming thousands of columns, and rows of 30,000 columns. Each should take well under a
// second; a pass by the square would take minutes.
//
//   import_pattern_bench

#include <time.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "AnkiPackage.h"
#include "AnkiPackageFixture.h"
#include "HtmlText.h"
#include "WordCollector.h"
#include "WordListImporter.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::size_t kSize = std::size_t{16} << 20;

std::string Repeated(std::string_view piece, std::size_t size) {
    std::string text;
    text.reserve(size + piece.size());
    while (text.size() < size) {
        text += piece;
    }
    return text;
}

void Write(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

int failures = 0;

double CpuSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The processor time is what the pass costs; the time on the clock also counts what other
// programs on a busy machine took meanwhile.
void Time(const char* what, std::size_t bytes, const std::function<std::string()>& run) {
    const auto start = Clock::now();
    const double cpuStart = CpuSeconds();
    const std::string outcome = run();
    const double cpu = CpuSeconds() - cpuStart;
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("%-40s %5.1f MiB  cpu %6.3f s  clock %6.3f s  %s%s\n", what, bytes / 1048576.0,
                cpu, seconds, outcome.c_str(), cpu < 1.0 ? "" : "  TOO SLOW");
    failures += cpu < 1.0 ? 0 : 1;
}

std::string Import(const std::filesystem::path& file) {
    const verbamatic::WordListImport import = verbamatic::ImportWordList(file, nullptr);
    if (import.outcome != verbamatic::WordListImport::Outcome::Read) {
        return "(refused: " + import.error + ")";
    }
    return "(" + std::to_string(import.words.size()) + " words)";
}

std::string Size(const std::string& text) {
    return "(" + std::to_string(text.size()) + " bytes out)";
}

}  // namespace

int main() {
    char pattern[] = "/tmp/import-pattern-bench-XXXXXX";
    const std::filesystem::path folder = ::mkdtemp(pattern);

    // The text passes on their own.
    const std::string ampersands(kSize, '&');
    Time("HtmlToText, a run of &", kSize, [&] { return Size(verbamatic::HtmlToText(ampersands)); });
    const std::string references = Repeated("&#x4E2D", kSize);
    Time("HtmlToText, references that never end", kSize,
         [&] { return Size(verbamatic::HtmlToText(references)); });
    const std::string tags = Repeated("<a", kSize);
    Time("HtmlToText, tags that never end", kSize,
         [&] { return Size(verbamatic::HtmlToText(tags)); });
    const std::string sounds = Repeated("[sound:", kSize);
    Time("WithoutSoundReferences, a run of [sound:", kSize,
         [&] { return Size(verbamatic::WithoutSoundReferences(sounds)); });
    Time("HtmlToText, a run of [sound:", kSize,
         [&] { return Size(verbamatic::HtmlToText(sounds)); });

    // An Anki package whose one note's meaning is a run of "&", as long as SQLite lets a value be.
    {
        const std::filesystem::path collection = folder / "collection.anki2";
        const std::size_t field = kSize - 1024;
        verbamatic::bench::WriteCollection(collection, 1, [field](std::size_t) {
            return "apple\x1f" + std::string(field, '&');
        });
        const std::filesystem::path package = folder / "ampersands.apkg";
        verbamatic::bench::WritePackage(package, collection, 256 * 1024);
        Time("Anki package, a note of &", field, [&] { return Import(package); });
    }

    // A word book of items whose <trans> is a run of "&", each just under the 1 MB an item may be.
    {
        std::string xml = "<?xml version=\"1.0\"?>\n<wordbook>\n";
        for (int i = 0; xml.size() < kSize; ++i) {
            xml += "<item><word>w" + std::to_string(i) + "</word><trans>" +
                   std::string(1000 * 1000, '&') + "</trans></item>\n";
        }
        xml += "</wordbook>\n";
        Write(folder / "book.xml", xml);
        Time("word book XML, <trans> of &", xml.size(), [&] { return Import(folder / "book.xml"); });
    }

    // Anki text whose fields are runs of "[sound:" (plain text, so only the sounds are removed).
    {
        std::string text = "#separator:tab\n#html:false\n";
        const std::string line = "word\t" + Repeated("[sound:", 60 * 1024) + "\n";
        while (text.size() < kSize) {
            text += line;
        }
        Write(folder / "sounds.txt", text);
        Time("Anki text, meanings of [sound:", text.size(),
             [&] { return Import(folder / "sounds.txt"); });
    }

    // Anki text headers naming a tags column a million times over, then one note.
    {
        std::string text = "#separator:tab\n#html:true\n";
        for (int i = 1; text.size() < kSize; ++i) {
            text += "#tags column:" + std::to_string(i % 60000 + 3) + "\n";
        }
        text += "apple\t苹果\ttag\n";
        Write(folder / "headers.txt", text);
        Time("Anki text, #tags column: lines", text.size(),
             [&] { return Import(folder / "headers.txt"); });
    }

    // Anki text with rows of 30,000 columns, among them tags columns named by 60,000 headers.
    {
        std::string text = "#separator:tab\n#html:true\n";
        for (int i = 1; i <= 60000; ++i) {
            text += "#tags column:" + std::to_string(i % 29000 + 3) + "\n";
        }
        std::string row;
        for (int column = 0; column < 30000; ++column) {
            row += column == 0 ? "w" : "\tx";
        }
        for (int i = 0; text.size() < kSize; ++i) {
            text += std::to_string(i) + row + "\n";
        }
        Write(folder / "columns.txt", text);
        Time("Anki text, rows of 30,000 columns", text.size(),
             [&] { return Import(folder / "columns.txt"); });
    }

    std::filesystem::remove_all(folder);
    return failures == 0 ? 0 : 1;
}
