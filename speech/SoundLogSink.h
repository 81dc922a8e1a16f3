#pragma once

#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

#include "SoundSink.h"

namespace verbamatic {

// Passes a voice's clips on and notes each one in a log, for scripts that watch the trainer from
// outside: both voices share one device, and the log says whose sound it carried. One line per
// clip: the voice's name and the seconds of loud sound in it.
class CSoundLogSink : public ISoundSink {
public:
    // The file is appended to; several sinks may share it.
    CSoundLogSink(std::unique_ptr<ISoundSink> inner, std::string voice,
                  std::shared_ptr<std::FILE> log);
    static std::shared_ptr<std::FILE> OpenLog(const std::string& file);

    bool SetFormat(const WaveFormat& format) override { return m_inner->SetFormat(format); }
    bool IsAvailable() override { return m_inner->IsAvailable(); }
    void Play(const std::vector<std::int16_t>& samples, std::int32_t sampleRate,
              bool wait) override;
    void Interrupt() override { m_inner->Interrupt(); }
    void Resume() override { m_inner->Resume(); }

    // Puts both voices' sinks behind one log in `file`; leaves them as they are when `file` is
    // empty or cannot be opened.
    static void LogBoth(std::unique_ptr<ISoundSink>& chinese, std::unique_ptr<ISoundSink>& english,
                        const std::string& file);

private:
    std::unique_ptr<ISoundSink> m_inner;
    const std::string m_voice;
    const std::shared_ptr<std::FILE> m_log;
};

}  // namespace verbamatic
