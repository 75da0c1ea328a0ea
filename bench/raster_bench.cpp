// Flood fills over the whole screen against a plain fill of the same
// pixels.  Each fill repaints the full 640x350 screen: no pixel is of the
// border colour, so the region is every pixel.
#include <benchmark/benchmark.h>

#include "bench/bench_support.h"
#include "frame/game_state.h"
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
// pattern written straight into the screen.
void BM_PlainTileFullScreen(benchmark::State& state) {
    vp::bench::freshMachine();
    vp::GameState g = vp::bench::defaultState();
    g.settings.background = "5";
    const Text tile = vp::buildBackgroundTile(g);
    const int rows = static_cast<int>(tile.size() / 4);
    for (auto _ : state) {
        fillBox(0, 0, kScreenWidth - 1, kScreenHeight - 1, 0);
        std::uint8_t* fb = framebuffer();
        for (int y = 0; y < kScreenHeight; ++y) {
            const int r = (y % rows) * 4;
            std::uint8_t row[8];
            for (int x = 0; x < 8; ++x) {
                const int bit = 0x80 >> x;
                row[x] = static_cast<std::uint8_t>(((tile[r] & bit) ? 1 : 0) | ((tile[r + 1] & bit) ? 2 : 0) |
                                                   ((tile[r + 2] & bit) ? 4 : 0) | ((tile[r + 3] & bit) ? 8 : 0));
            }
            for (int x = 0; x < kScreenWidth; ++x) fb[y * kScreenWidth + x] = row[x & 7];
        }
        markDrawn();
        benchmark::DoNotOptimize(framebuffer()[0]);
    }
    state.SetItemsProcessed(state.iterations() * kScreenWidth * kScreenHeight);
}
BENCHMARK(BM_PlainTileFullScreen)->Unit(benchmark::kMicrosecond);

}  // namespace
