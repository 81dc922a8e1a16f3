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
    void StopSpeaking() override { m_speaker.StopSpeaking(); }
    void ResumeSpeaking() override { m_speaker.ResumeSpeaking(); }

private:
    CWordSpeaker& m_speaker;
};

}  // namespace verbamatic
