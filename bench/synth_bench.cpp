// Synthesising one second of square-wave sound, against the second it
// lasts.  The synthesiser of the real window lives inside the SDL backend,
// out of reach of a program without a window; this is a copy of its render
// loop (platform/sdl_backend.cpp, Synth::render) with the same data, lock
// and arithmetic, fed the way the game feeds it: a melody of short notes
// and rests, and now and then a click tone over it.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

namespace {

constexpr int kSampleRate = 44100;

class SynthCopy {
public:
    struct Piece {
        double frequency = 0;
        std::uint64_t samples = 0;
    };
    void addMusic(double f, std::uint64_t micros) {
        std::lock_guard<std::mutex> lock(mutex_);
        music_.push_back({f, micros * kSampleRate / 1000000});
    }
    void addTone(double f, std::uint64_t micros) {
        std::lock_guard<std::mutex> lock(mutex_);
        tone_ = {f, micros * kSampleRate / 1000000};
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
            if (f >= 20 && f < kSampleRate / 2) {
                phase_ += f / kSampleRate;
                if (phase_ >= 1) phase_ -= static_cast<long>(phase_);
                out[i] = phase_ < 0.5 ? 6000 : -6000;
            }
        }
    }

private:
    void step() {
        if (music_.front().samples <= 1) music_.pop_front();
        else --music_.front().samples;
    }
    std::mutex mutex_;
    std::deque<Piece> music_;
    Piece tone_;
    double phase_ = 0;
};

// One second of sound, rendered in the device's buffers of 512 samples.
void BM_SynthesiseOneSecond(benchmark::State& state) {
    SynthCopy synth;
    std::vector<std::int16_t> buffer(512);
    for (auto _ : state) {
        state.PauseTiming();
        // t254 l32 notes: 29.5 ms of sound, 4.2 ms of rest each.
        for (int n = 0; n < 30; ++n) {
            synth.addMusic(440.0 + 20 * n, 29528);
            synth.addMusic(0, 4218);
        }
        synth.addTone(1000, 20000);
        state.ResumeTiming();
        for (int done = 0; done < kSampleRate; done += 512) {
            synth.render(buffer.data(), std::min(512, kSampleRate - done));
            benchmark::DoNotOptimize(buffer.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * kSampleRate);
}
BENCHMARK(BM_SynthesiseOneSecond)->Unit(benchmark::kMicrosecond);

}  // namespace
