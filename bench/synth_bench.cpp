// Synthesising one second of square-wave sound, against the second it
// lasts: the real window's synthesiser, fed the way the game feeds it (a
// melody of short notes and rests, and a click tone over it), rendered in
// the sound device's buffers of 512 samples.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "platform/core/square_wave.h"

namespace {

using platform::kSynthSampleRate;
using platform::SoundSegment;

void BM_SynthesiseOneSecond(benchmark::State& state) {
    platform::SquareWaveSynth synth;
    std::vector<std::int16_t> buffer(512);
    for (auto _ : state) {
        state.PauseTiming();
        // t254 l32 notes: 29.5 ms of sound, 4.2 ms of rest each.
        for (int n = 0; n < 30; ++n) {
            synth.add(SoundSegment{440.0 + 20 * n, 0, 29528, false, false});
            synth.add(SoundSegment{0, 0, 4218, false, false});
        }
        synth.add(SoundSegment{1000, 0, 20000, false, true});
        state.ResumeTiming();
        for (int done = 0; done < kSynthSampleRate; done += 512) {
            synth.render(buffer.data(), std::min(512, kSynthSampleRate - done));
            benchmark::DoNotOptimize(buffer.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * kSynthSampleRate);
}
BENCHMARK(BM_SynthesiseOneSecond)->Unit(benchmark::kMicrosecond);

}  // namespace
