/*
 * Wraps a sound sink so that a clip is measured and logged before it goes on to the inner sink.
 * Two wrappers can share one open file, which closes when the last holder of it is gone.
 */
#include "SoundLogSink.h"

#include <cstdlib>

namespace verbamatic {

namespace {

// Above the noise floor, as the scripts count it in the device's file.
constexpr int kLoud = 1000;

}  // namespace

CSoundLogSink::CSoundLogSink(std::unique_ptr<ISoundSink> inner, std::string voice,
                             std::shared_ptr<std::FILE> log)
    : m_inner(std::move(inner)), m_voice(std::move(voice)), m_log(std::move(log)) {}

std::shared_ptr<std::FILE> CSoundLogSink::OpenLog(const std::string& file) {
    std::FILE* log = std::fopen(file.c_str(), "a");
    // A shared_ptr made from null with a deleter would still run the deleter, so a failed open
    // returns before one is made.
    if (log == nullptr) {
        return nullptr;
    }
    return std::shared_ptr<std::FILE>(log, [](std::FILE* f) { std::fclose(f); });
}

void CSoundLogSink::LogBoth(std::unique_ptr<ISoundSink>& chinese,
                            std::unique_ptr<ISoundSink>& english, const std::string& file) {
    if (file.empty()) {
        return;
    }
    if (const auto log = OpenLog(file)) {
        chinese = std::make_unique<CSoundLogSink>(std::move(chinese), "chinese", log);
        english = std::make_unique<CSoundLogSink>(std::move(english), "english", log);
    }
}

void CSoundLogSink::Play(const std::vector<std::int16_t>& samples, std::int32_t sampleRate,
                         bool wait) {
    // An empty clip gets no line, and a rate of zero would break the division below; both are
    // still passed on.
    if (m_log && !samples.empty() && sampleRate > 0) {
        std::size_t loud = 0;
        for (const std::int16_t sample : samples) {
            // The sample is widened to int first, so -32768 has a valid absolute value. 11025 loud
            // samples at 22050 Hz are logged as 0.500.
            loud += std::abs(sample) > kLoud;
        }
        // stdio locks the stream for each call: lines from two voices do not mix.
        std::fprintf(m_log.get(), "%s %.3f\n", m_voice.c_str(),
                     static_cast<double>(loud) / sampleRate);
        std::fflush(m_log.get());
    }
    m_inner->Play(samples, sampleRate, wait);
}

}  // namespace verbamatic
