/*
 * Keeps what the speech interfaces are told in public fields, which also hold the replies, so a
 * caller can set up an outcome and read the record afterwards. The Chinese voice logs its calls
 * and texts under a mutex. The English engine does the same for texts, and throws from some
 * methods while an error code is set.
 */
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "SpeechEngines.h"

namespace verbamatic::test {

// Records what it is asked to say; speaks instantly.
class FakeChineseVoice : public IChineseVoice {
public:
    explicit FakeChineseVoice(std::vector<std::string> ids = {"sit/cmn-Latn-pinyin"})
        : voiceIds(std::move(ids)) {}

    std::vector<std::string> ListVoiceIds() override { return voiceIds; }
    // Takes an id that is not in voiceIds too.
    void SelectVoice(const std::string& id) override {
        std::lock_guard lock(mutex);
        selected = id;
        calls.push_back("select " + id);
    }
    void Purge() override {
        std::lock_guard lock(mutex);
        calls.push_back("purge");
    }
    void Speak(const std::string& text) override {
        std::lock_guard lock(mutex);
        spoken.push_back(text);
    }
    void SetRate(std::int32_t value) override { rate = value; }
    std::int32_t GetRate() override { return rate; }
    // The format is kept even when the answer is a refusal.
    bool SetOutputFormat(const WaveFormat& value) override {
        format = value;
        return acceptFormats;
    }
    bool HasSound() override { return sound; }

    std::vector<std::string> voiceIds;
    std::mutex mutex;
    std::string selected;
    // Selections and purges in order, such as "select x", "purge"; spoken texts are not among
    // them.
    std::vector<std::string> calls;
    std::vector<std::string> spoken;  // UTF-8
    std::int32_t rate = 0;
    std::optional<WaveFormat> format;
    bool acceptFormats = true;
    bool sound = true;
};

class FakeEnglishEngine : public IEnglishEngine {
public:
    void Speak(const std::string& text) override {
        // Thrown before recording, so a failed text never reaches spoken.
        if (failWith) {
            throw EngineError(*failWith, "engine failed");
        }
        std::lock_guard lock(mutex);
        spoken.push_back(text);
    }
    std::int32_t VoiceCount() override { return static_cast<std::int32_t>(names.size()); }
    std::string VoiceName(std::int32_t index) override {
        if (failWith) {
            throw EngineError(*failWith, "engine failed");
        }
        // Voices count from 1: index 1 gives "kal", while 0 or 4 makes at() throw
        // std::out_of_range.
        return names.at(static_cast<std::size_t>(index - 1));
    }
    bool SelectVoice(std::int32_t index) override {
        // A refused index leaves the current voice as it was.
        if (index < 1 || index > VoiceCount()) {
            return false;
        }
        voice = index;
        return true;
    }
    std::int32_t Speed() override { return speed; }
    std::int32_t MinSpeed() override { return 50; }
    std::int32_t MaxSpeed() override { return 250; }
    void SetSpeed(std::int32_t value) override {
        if (failWith) {
            throw EngineError(*failWith, "engine failed");
        }
        // Not clamped to MinSpeed and MaxSpeed.
        speed = value;
    }
    bool HasSound() override { return sound; }

    std::mutex mutex;
    bool sound = true;
    std::vector<std::string> names = {"kal", "awb", "slt"};
    std::vector<std::string> spoken;
    std::int32_t voice = 1;
    std::int32_t speed = 100;
    // Tested for presence, so a code of 0 throws too; it stays in force until reset.
    std::optional<std::int32_t> failWith;
};

}  // namespace verbamatic::test
