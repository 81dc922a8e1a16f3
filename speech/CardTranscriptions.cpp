/*
 * Picks the one or two transcriptions a card shows for a word. CardTranscriptions splits each
 * meaning into parts, asks the transcriber about each and keeps the first that has IPA, then at
 * most one that differs in both sound and part of speech. MarkOf supplies the label shown beside
 * each.
 */
#include "CardTranscriptions.h"

#include "GbkCodec.h"
#include "PartOfSpeech.h"

namespace verbamatic {

namespace {

// "vt." of " vt. 邀请": the part's first letters up to their dot.
std::string MarkOf(std::string_view part) {
    // Decoded first, so the scan and the returned mark are UTF-8. "adj&adv." is kept whole, while
    // letters with no dot after them give an empty mark.
    const std::string text = GbkToUtf8(part);
    std::size_t start = text.find_first_not_of(' ');
    if (start == std::string::npos) {
        return {};
    }
    std::size_t end = start;
    while (end < text.size() && ((text[end] >= 'a' && text[end] <= 'z') ||
                                 (text[end] >= 'A' && text[end] <= 'Z') || text[end] == '&')) {
        ++end;
    }
    return end > start && end < text.size() && text[end] == '.' ? text.substr(start, end + 1 - start)
                                                                 : std::string();
}

}  // namespace

std::vector<PartTranscription> CardTranscriptions(const ITranscriber& transcriber,
                                                  std::string_view word,
                                                  const std::vector<std::string>& meanings) {
    std::vector<PartTranscription> shown;
    for (const std::string& meaning : meanings) {
        for (const std::string& part : MeaningParts(meaning)) {
            PartTranscription made{MarkOf(part), transcriber.TranscribeItem(word, part)};
            // Skipped before it can take the first place, which later parts are compared with.
            if (made.sounds.ipa.empty()) {
                continue;
            }
            if (shown.empty()) {
                shown.push_back(std::move(made));
            } else if (made.sounds.ipa != shown.front().sounds.ipa &&
                       FirstPartOfSpeech(part) != FirstPartOfSpeech(meanings.front())) {
                shown.push_back(std::move(made));
                return shown;
            }
        }
    }
    // Reached with nothing found when there are no meanings or no part gave IPA. The result can
    // still be empty.
    if (shown.empty()) {
        if (Transcription own = transcriber.TranscribeItem(word, {}); !own.ipa.empty()) {
            shown.push_back({std::string(), std::move(own)});
        }
    }
    return shown;
}

}  // namespace verbamatic
