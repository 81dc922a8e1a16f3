#pragma once

#include "PlaybackInterfaces.h"
#include "WordSpeaker.h"

namespace verbamatic {

// The real speaker as the playback sees it.
class CSpeakerForPlayback : public IPlaybackSpeaker {
public:
    explicit CSpeakerForPlayback(CWordSpeaker& speaker) : m_speaker(speaker) {}
    bool SelectEnglishVoice(std::int32_t index) override {
        return m_speaker.SelectEnglishVoice(index);
    }
    bool SpellWord(std::string_view word) override { return m_speaker.SpellWord(word); }
    void SpeakEnglish(std::string_view word) override { m_speaker.SpeakEnglish(word); }
    void ReadMeaning(std::string_view meaning, bool expandKinds) override {
        m_speaker.ReadMeaning(meaning, expandKinds);
    }
    void SpeakExample(std::string_view sentence) override {
        m_speaker.SpeakEnglishToEnd(sentence);
    }
    // A translation is read as it is written: the meaning's rewrite would take its Latin
    // letters for part-of-speech marks.
    void ReadTranslation(std::string_view translation) override {
        m_speaker.SpeakChinese(translation);
    }
    void StopSpeaking() override { m_speaker.StopSpeaking(); }
    void ResumeSpeaking() override { m_speaker.ResumeSpeaking(); }

private:
    CWordSpeaker& m_speaker;
};

}  // namespace verbamatic
