// Times the example sentences: reading and indexing the shipped pairs and the system's WordNet
// (what the first example costs), and choosing the examples of every word of the graded lists;
// prints, for each list, the share of its words that have at least one example, from the pairs
// alone and with WordNet after them.
//
//   example_index_bench [PAIRS_FILE] [WORDNET_FOLDER] [LEVELS_FOLDER]
//
// PAIRS_FILE defaults to the file beside the program (the build folder's share/verbamatic),
// WORDNET_FOLDER to the system's, LEVELS_FOLDER to the shared graded lists.

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "ExampleBook.h"
#include "ExampleIndex.h"
#include "WordNet.h"
#include "WordParser.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

}  // namespace

int main(int argc, char** argv) {
    using namespace verbamatic;
    const std::filesystem::path pairs =
        argc > 1 && argv[1][0] != '\0' ? argv[1] : CExampleBook::InstalledFile();
    const std::filesystem::path wordNetFolder =
        argc > 2 && argv[2][0] != '\0' ? argv[2] : CWordNet::SystemFolder();
    const std::filesystem::path levels =
        argc > 3 ? argv[3] : std::filesystem::path(VERBAMATIC_WORDLISTS_DIR) / "levels";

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

    best = 1e9;
    double worst = 0;
    std::size_t examples = 0;
    for (int run = 0; run < 5; ++run) {
        const auto start = Clock::now();
        const auto wordNet = CWordNet::Load(wordNetFolder);
        const double took = Ms(Clock::now() - start);
        best = std::min(best, took);
        worst = std::max(worst, took);
        if (!wordNet) {
            std::printf("no WordNet in %s: the pairs alone\n", wordNetFolder.c_str());
            break;
        }
        examples = wordNet->ExampleCount();
    }
    if (examples > 0) {
        std::printf("load and index WordNet (%s, %zu example phrases): best of 5 %.1f ms, "
                    "slowest %.1f ms\n",
                    wordNetFolder.c_str(), examples, best, worst);
    }

    CExampleBook pairsAlone(pairs);
    CExampleBook both(pairs, wordNetFolder);
    both.Find("warm", 1);  // reads both; the text converter opens once per process
    pairsAlone.Find("warm", 1);
    constexpr std::array<const char*, 7> kLists{"初中", "高中", "四级", "六级",
                                                "考研", "托福", "SAT"};
    std::printf("%-6s %6s  %-18s %-18s %s\n", "list", "words", "pairs alone", "with WordNet",
                "choosing a word's example (with WordNet): median / 99th / slowest ms");
    for (const char* list : kLists) {
        CWordParser parser;
        const std::filesystem::path file = levels / (std::string(list) + ".lib");
        if (!parser.Load(file.string())) {
            std::fprintf(stderr, "cannot read %s\n", file.c_str());
            continue;
        }
        std::size_t words = 0;
        std::size_t withPairs = 0;
        std::size_t withBoth = 0;
        std::vector<double> each;
        while (const auto entry = parser.Next()) {
            ++words;
            withPairs += pairsAlone.Find(entry->word, 1).empty() ? 0 : 1;
            const auto start = Clock::now();
            withBoth += both.Find(entry->word, 1).empty() ? 0 : 1;
            each.push_back(Ms(Clock::now() - start));
        }
        if (words == 0) {
            continue;
        }
        std::sort(each.begin(), each.end());
        std::printf("%-6s %6zu  %5zu (%5.1f %%)   %5zu (%5.1f %%)   %.3f / %.3f / %.3f\n", list,
                    words, withPairs, 100.0 * withPairs / words, withBoth,
                    100.0 * withBoth / words, each[each.size() / 2],
                    each[each.size() * 99 / 100], each.back());
    }
    return 0;
}
