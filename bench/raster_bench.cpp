// Flood fills over the whole screen against a plain fill of the same
// pixels.  Each fill repaints the full 640x350 screen: no pixel is of the
// border colour, so the region is every pixel.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/bench_support.h"
#include "frame/state/game_state.h"
#include "ui/backgrounds.h"

namespace {

using namespace platform;

void BM_PlainFillFullScreen(benchmark::State& state) {
    vp::bench::freshMachine();
    int c = 1;
    for (auto _ : state) {
        fillBox(0, 0, kScreenWidth - 1, kScreenHeight - 1, c);
        c = c % 14 + 1;
        benchmark::DoNotOptimize(framebuffer()[0]);
    }
    state.SetItemsProcessed(state.iterations() * kScreenWidth * kScreenHeight);
}
BENCHMARK(BM_PlainFillFullScreen)->Unit(benchmark::kMicrosecond);

void BM_FloodFillFullScreen(benchmark::State& state) {
    vp::bench::freshMachine();
    int c = 1;
    for (auto _ : state) {
        floodFill(320, 175, c, 15);
        c = c % 14 + 1;
        benchmark::DoNotOptimize(framebuffer()[0]);
    }
    state.SetItemsProcessed(state.iterations() * kScreenWidth * kScreenHeight);
}
BENCHMARK(BM_FloodFillFullScreen)->Unit(benchmark::kMicrosecond);

// The tile of background 5 (it holds the colour 7, which is the border
// here, so the region must be decided before painting).
void BM_FloodFillTileFullScreen(benchmark::State& state) {
    vp::bench::freshMachine();
    vp::GameState g = vp::bench::defaultState();
    g.settings.background = "5";
    const Text tile = vp::buildBackgroundTile(g);
    for (auto _ : state) {
        fillBox(0, 0, kScreenWidth - 1, kScreenHeight - 1, 0);
        floodFillTile(320, 175, tile, 7);
        benchmark::DoNotOptimize(framebuffer()[0]);
    }
    state.SetItemsProcessed(state.iterations() * kScreenWidth * kScreenHeight);
}
BENCHMARK(BM_FloodFillTileFullScreen)->Unit(benchmark::kMicrosecond);

// The baseline of the tile fill: the clear it starts with, and the same
// pattern copied straight into the screen, row after row, from rows made
// once beforehand.
void BM_PlainTileFullScreen(benchmark::State& state) {
    vp::bench::freshMachine();
    vp::GameState g = vp::bench::defaultState();
    g.settings.background = "5";
    const Text tile = vp::buildBackgroundTile(g);
    const int rows = static_cast<int>(tile.size() / 4);
    std::vector<std::uint8_t> lines(static_cast<size_t>(rows * kScreenWidth));
    for (int r = 0; r < rows; ++r)
        for (int x = 0; x < kScreenWidth; ++x) {
            const int bit = 0x80 >> (x & 7);
            lines[r * kScreenWidth + x] = static_cast<std::uint8_t>(
                ((tile[4 * r] & bit) ? 1 : 0) | ((tile[4 * r + 1] & bit) ? 2 : 0) |
                ((tile[4 * r + 2] & bit) ? 4 : 0) | ((tile[4 * r + 3] & bit) ? 8 : 0));
        }
    for (auto _ : state) {
        fillBox(0, 0, kScreenWidth - 1, kScreenHeight - 1, 0);
        std::uint8_t* fb = framebuffer();
        for (int y = 0; y < kScreenHeight; ++y)
            std::memcpy(fb + y * kScreenWidth, lines.data() + (y % rows) * kScreenWidth, kScreenWidth);
        markDrawn();
        benchmark::DoNotOptimize(framebuffer()[0]);
    }
    state.SetItemsProcessed(state.iterations() * kScreenWidth * kScreenHeight);
}
BENCHMARK(BM_PlainTileFullScreen)->Unit(benchmark::kMicrosecond);

}  // namespace
