#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

extern "C" {
struct cst_track_struct;
struct cst_cg_db_struct;
}

namespace verbamatic {

// The last stage of a flite synthesis with a statistical voice (slt, rms, awb): the vocoder that
// turns the predicted speech parameters into samples. It is most of a synthesis's work, and it
// draws its noise from the C library's rand(), once a sample, so it must run in the order the
// texts are said for the samples to come out the same; everything before it (the text's
// analysis, the parameters) may run ahead on another thread.
//
// flite calls its vocoder through its own exported symbol, which this program takes over: on a
// thread that holds the stage back it keeps a copy of the parameters and gives flite an empty
// wave; on every other thread it hands the call straight to flite.
class CFliteWaveform {
public:
    // Runs `synthesize` (one flite synthesis, on this thread) with the vocoder held back. None
    // when the voice does not end with this vocoder (the wave flite gave is then the whole
    // result).
    static std::unique_ptr<CFliteWaveform> HoldBack(const std::function<void()>& synthesize);

    CFliteWaveform(const CFliteWaveform&) = delete;
    CFliteWaveform& operator=(const CFliteWaveform&) = delete;
    ~CFliteWaveform();

    // The samples flite would have given; one thread at a time, any thread. Empty if the vocoder
    // failed.
    std::vector<std::int16_t> Render(std::int32_t& sampleRate) const;

    // Called from the vocoder's symbol: false when no stage is being held back on this thread.
    static bool Hold(const cst_track_struct* params, const cst_track_struct* strengths,
                     cst_cg_db_struct* voice, int speedParameter);

private:
    CFliteWaveform() = default;

    cst_track_struct* m_params = nullptr;
    cst_track_struct* m_strengths = nullptr;
    cst_cg_db_struct* m_voice = nullptr;  // the voice's data: loaded once, never freed
    int m_speedParameter = 0;
    bool m_held = false;
};

}  // namespace verbamatic
