// Times the transcription of every item of a library, as playback and verbamatic-list look them
// up, and one 300-letter word by letter-to-sound.
//
//   transcription_bench [LIBRARY]   (default: the seven graded lists in one, all_levels.lib)
//
// The first pass includes setting the lexicon up and finds every word new; the best of five
// passes over words met before follows.

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <string>
#include <vector>

#include "CmuTranscriber.h"
#include "WordParser.h"

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

}  // namespace

int main(int argc, char** argv) {
    const std::string library =
        argc > 1 ? argv[1] : std::string(VERBAMATIC_WORDLISTS_DIR) + "/all_levels.lib";
    verbamatic::CWordParser parser;
    if (!parser.Load(library)) {
        std::fprintf(stderr, "cannot load %s\n", library.c_str());
        return 1;
    }
    std::vector<std::string> words;
    while (auto entry = parser.Next()) {
        words.emplace_back(entry->word);
    }
    const verbamatic::CCmuTranscriber transcriber;
    std::size_t bytes = 0;
    const auto pass = [&] {
        const auto start = Clock::now();
        for (const std::string& word : words) {
            bytes += transcriber.Transcribe(word).size();
        }
        return Clock::now() - start;
    };
    // Processor time too: on a loaded machine the wall clock says more about the neighbours.
    const std::clock_t firstCpu = std::clock();
    const auto first = pass();
    const double firstCpuMs =
        1000.0 * static_cast<double>(std::clock() - firstCpu) / CLOCKS_PER_SEC;
    std::vector<double> passes;
    for (int i = 0; i < 5; ++i) {
        passes.push_back(Milliseconds(pass()));
    }
    std::sort(passes.begin(), passes.end());
    const std::string longWord(300, 'q');
    const auto longStart = Clock::now();
    const std::string longIpa = transcriber.Transcribe("supercalifragilistic" + longWord);
    const auto longTime = Clock::now() - longStart;
    std::printf("items: %zu\n", words.size());
    std::printf("first pass, every word new (lexicon set up on the way): %.1f ms, %.1f ms of "
                "processor time\n",
                Milliseconds(first), firstCpuMs);
    std::printf("best of 5: %.1f ms, median %.1f ms (%.2f us an item)\n", passes.front(),
                passes[2], passes.front() * 1000.0 / static_cast<double>(words.size()));
    std::printf("320-letter word: %.2f ms, %zu bytes of IPA\n", Milliseconds(longTime),
                longIpa.size());
    return bytes == 0 ? 1 : 0;
}
