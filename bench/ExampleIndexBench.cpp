// Times the example sentences: reading and indexing the shipped file (what the first example
// costs), and choosing the examples of every word of a library.
//
//   example_index_bench [PAIRS_FILE] [LIBRARY]
//
// PAIRS_FILE defaults to the file beside the program (the build folder's share/verbamatic),
// LIBRARY to the words of all seven graded lists.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "ExampleBook.h"
#include "ExampleIndex.h"
#include "WordParser.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

}  // namespace

int main(int argc, char** argv) {
    using namespace verbamatic;
    const std::filesystem::path pairs = argc > 1 ? argv[1] : CExampleBook::InstalledFile();
    const std::filesystem::path library =
        argc > 2 ? argv[2] : std::filesystem::path(VERBAMATIC_WORDLISTS_DIR) / "all_levels.lib";

    double best = 1e9;
    std::size_t count = 0;
    for (int run = 0; run < 7; ++run) {
        const auto start = Clock::now();
        auto index = CExampleIndex::Load(pairs);
        best = std::min(best, Ms(Clock::now() - start));
        if (!index) {
            std::fprintf(stderr, "cannot read %s\n", pairs.c_str());
            return 1;
        }
        count = index->PairCount();
    }
    std::printf("load and index %zu pairs (%s): best of 7 %.1f ms\n", count, pairs.c_str(), best);

    const auto index = CExampleIndex::Load(pairs);
    CWordParser parser;
    if (!parser.Load(library.string())) {
        std::fprintf(stderr, "cannot read %s\n", library.c_str());
        return 1;
    }
    std::vector<std::string> words;
    while (const auto entry = parser.Next()) {
        words.emplace_back(entry->word);
    }
    std::vector<double> each;
    each.reserve(words.size());
    std::size_t withExamples = 0;
    index->Find("warm", 1);  // the text converter opens once per process (some milliseconds)
    const auto start = Clock::now();
    for (const auto& word : words) {
        const auto wordStart = Clock::now();
        withExamples += index->Find(word, 2).empty() ? 0 : 1;
        each.push_back(Ms(Clock::now() - wordStart));
    }
    const double total = Ms(Clock::now() - start);
    std::sort(each.begin(), each.end());
    std::printf("choose 2 examples for %zu words of %s: %.0f ms in all, %.3f ms a word, "
                "median %.3f ms, 99th percentile %.3f ms, slowest %.3f ms; %zu words (%.0f %%) "
                "have examples\n",
                words.size(), library.filename().c_str(), total, total / words.size(),
                each[each.size() / 2], each[each.size() * 99 / 100], each.back(), withExamples,
                100.0 * withExamples / words.size());
    return 0;
}
