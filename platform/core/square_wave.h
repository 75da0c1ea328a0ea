// The speaker as the audio callback plays it: square waves, music segments
// one after the other and a tone that sounds over them for its length.
// Portable, so that its cost can be measured without a sound device.
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>

#include "platform/core/backend.h"

namespace platform {

constexpr int kSynthSampleRate = 44100;

class SquareWaveSynth {
public:
    void add(const SoundSegment& s) {
        std::lock_guard<std::mutex> lock(mutex_);
        Piece p{s.frequency, static_cast<std::uint64_t>(s.durationMicros * kSynthSampleRate / 1000000)};
        if (s.tone) tone_ = p;
        else music_.push_back(p);
    }

    void render(std::int16_t* out, int count) {
        std::lock_guard<std::mutex> lock(mutex_);
        for (int i = 0; i < count; ++i) {
            double f = 0;
            if (tone_.samples > 0) {
                f = tone_.frequency;
                --tone_.samples;
                if (!music_.empty()) step();
            } else if (!music_.empty()) {
                f = music_.front().frequency;
                step();
            }
            out[i] = 0;
            if (f >= 20 && f < kSynthSampleRate / 2) {
                // Flip the sign every half period, as a speaker cone does.
                phase_ += f / kSynthSampleRate;
                if (phase_ >= 1) phase_ -= static_cast<long>(phase_);
                out[i] = phase_ < 0.5 ? 6000 : -6000;
            }
        }
    }

private:
    struct Piece {
        double frequency = 0;
        std::uint64_t samples = 0;
    };
    void step() {
        if (music_.front().samples <= 1) music_.pop_front();
        else --music_.front().samples;
    }
    std::mutex mutex_;
    std::deque<Piece> music_;
    Piece tone_;
    double phase_ = 0;
};

}  // namespace platform
