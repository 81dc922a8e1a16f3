/*
 * Splits a flite synthesis so that its vocoder can run later. HoldBack marks the current thread
 * and runs the synthesis; when flite reaches mlsa_resynthesis, Hold copies the vocoder's input
 * into the marked object and flite gets an empty wave. Render later passes that input to flite's
 * own vocoder. Calls that Hold declines go straight through to it.
 */
#include "FliteWaveform.h"

#include <dlfcn.h>

#include <cstring>

extern "C" {
#include <flite/cst_audio.h>
#include <flite/cst_cg.h>
#include <flite/cst_track.h>
#include <flite/cst_wave.h>
}

namespace verbamatic {

namespace {

using Vocoder = cst_wave* (*)(const cst_track*, const cst_track*, cst_cg_db*,
                              cst_audio_streaming_info*, int);

// flite's own vocoder, behind the symbol this program defines.
Vocoder FliteVocoder() {
    // RTLD_NEXT searches past the object making the call; a plain lookup could find this program's
    // own definition, which would then call itself without end. The lookup runs once, and its
    // result is null if no other definition exists.
    static const Vocoder vocoder =
        reinterpret_cast<Vocoder>(dlsym(RTLD_NEXT, "mlsa_resynthesis"));
    return vocoder;
}

// Null except while HoldBack runs on this thread; it doesn't own the object.
thread_local CFliteWaveform* t_holding = nullptr;

// A deep copy, sharing no memory with flite's track, so it can outlive the synthesis. A null track
// stays null.
cst_track* CopyTrack(const cst_track* track) {
    if (track == nullptr) {
        return nullptr;
    }
    cst_track* copy = new_track();
    cst_track_resize(copy, track->num_frames, track->num_channels);
    if (track->num_frames > 0) {
        std::memcpy(copy->times, track->times,
                    sizeof(float) * static_cast<std::size_t>(track->num_frames));
        // Frames are reached through a pointer per row, so each row is copied by itself.
        for (int frame = 0; frame < track->num_frames; ++frame) {
            std::memcpy(copy->frames[frame], track->frames[frame],
                        sizeof(float) * static_cast<std::size_t>(track->num_channels));
        }
    }
    return copy;
}

}  // namespace

std::unique_ptr<CFliteWaveform> CFliteWaveform::HoldBack(const std::function<void()>& synthesize) {
    std::unique_ptr<CFliteWaveform> waveform(new CFliteWaveform);
    // The previous holder is put back on both the normal and the throwing path, so calls can nest
    // and no pointer to a destroyed object stays behind.
    CFliteWaveform* const outer = t_holding;
    t_holding = waveform.get();
    try {
        synthesize();
    } catch (...) {
        t_holding = outer;
        throw;
    }
    t_holding = outer;
    if (!waveform->m_held) {
        waveform.reset();
    }
    return waveform;
}

bool CFliteWaveform::Hold(const cst_track* params, const cst_track* strengths, cst_cg_db* voice,
                          int speedParameter) {
    CFliteWaveform* const waveform = t_holding;
    // Only the first vocoder call of a run is kept. Without a real vocoder nothing is held,
    // because Render calls it unchecked.
    if (waveform == nullptr || waveform->m_held || FliteVocoder() == nullptr) {
        return false;
    }
    waveform->m_params = CopyTrack(params);
    waveform->m_strengths = CopyTrack(strengths);
    waveform->m_voice = voice;
    waveform->m_speedParameter = speedParameter;
    waveform->m_held = true;
    return true;
}

CFliteWaveform::~CFliteWaveform() {
    if (m_params != nullptr) {
        delete_track(m_params);
    }
    if (m_strengths != nullptr) {
        delete_track(m_strengths);
    }
}

std::vector<std::int16_t> CFliteWaveform::Render(std::int32_t& sampleRate) const {
    std::vector<std::int16_t> samples;
    // Set beforehand so that the caller has a usable rate even if the vocoder returns null.
    sampleRate = m_voice->sample_rate;
    cst_wave* wave = FliteVocoder()(m_params, m_strengths, m_voice, nullptr, m_speedParameter);
    if (wave == nullptr) {
        return samples;
    }
    sampleRate = wave->sample_rate;
    if (wave->num_samples > 0 && wave->num_channels == 1) {
        samples.assign(wave->samples, wave->samples + wave->num_samples);
    }
    delete_wave(wave);
    return samples;
}

}  // namespace verbamatic

// flite's statistical voices call their vocoder through this symbol (its PLT entry), so the
// definition in the program comes first. Streamed synthesis (a callback per chunk) is never held
// back.
extern "C" cst_wave* mlsa_resynthesis(const cst_track* params, const cst_track* strengths,
                                      cst_cg_db* voice, cst_audio_streaming_info* streaming,
                                      int speedParameter) {
    if (streaming == nullptr &&
        verbamatic::CFliteWaveform::Hold(params, strengths, voice, speedParameter)) {
        // The wave must not be null, since ClipOf in the engine treats a null wave as a failed
        // synthesis.
        cst_wave* empty = new_wave();
        empty->sample_rate = voice->sample_rate;
        return empty;
    }
    const auto vocoder = verbamatic::FliteVocoder();
    return vocoder != nullptr ? vocoder(params, strengths, voice, streaming, speedParameter)
                              : nullptr;
}
