// Flood fills against a plain fill of the same pixels.  The full-screen
// fills repaint the whole 640x350 screen: no pixel is of the border colour,
// so the region is every pixel.  The field fill paints the calculation
// field's playing area around its answer boxes and lamps, as the field
// does, and its yardstick copies the tile into exactly the pixels of that
// region.  A fill that needs its screen put back first (a clear, or the
// field's panels) times the fill alone, so that the ratio compares the
// fills and not a preparation only one side makes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <deque>
#include <utility>
#include <vector>

#include "bench/bench_support.h"
#include "screens/game/answer_box.h"
#include "state/game_state.h"
#include "ui/backgrounds.h"

namespace {

using namespace platform;

constexpr size_t kScreenBytes = static_cast<size_t>(kScreenWidth) * kScreenHeight;

// Times `fill` alone, after `prepare` has set the screen up again.
template <class Prepare, class Fill>
void timeFillAlone(benchmark::State& state, Prepare&& prepare, Fill&& fill) {
    for (auto _ : state) {
        prepare();
        benchmark::ClobberMemory();
        const auto start = std::chrono::steady_clock::now();
        fill();
        benchmark::ClobberMemory();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
}

// The background 5: its tile holds the colour 7, which is the border
// here, so the region must be decided before painting.
vp::GameState backgroundFive() {
    vp::GameState g = vp::bench::defaultState();
    g.settings.background = Text("5");
    return g;
}

// The tile's rows as screen pixels, made once, for the plain copies.
std::vector<std::uint8_t> tileLines(const Text& tile, int& rows) {
    rows = static_cast<int>((tile.size() + 3) / 4);
    std::vector<std::uint8_t> lines(static_cast<size_t>(rows * kScreenWidth));
    auto plane = [&](int r, int k) { return 4 * r + k < static_cast<int>(tile.size()) ? tile[4 * r + k] : 0; };
    for (int r = 0; r < rows; ++r)
        for (int x = 0; x < kScreenWidth; ++x) {
            const int bit = 0x80 >> (x & 7);
            lines[r * kScreenWidth + x] =
                static_cast<std::uint8_t>(((plane(r, 0) & bit) ? 1 : 0) | ((plane(r, 1) & bit) ? 2 : 0) |
                                          ((plane(r, 2) & bit) ? 4 : 0) | ((plane(r, 3) & bit) ? 8 : 0));
        }
    return lines;
}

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

// The screen is cleared before each fill, outside the time.
void BM_FloodFillTileFullScreen(benchmark::State& state) {
    vp::bench::freshMachine();
    const Text tile = vp::buildBackgroundTile(backgroundFive());
    timeFillAlone(
        state, [] { fillBox(0, 0, kScreenWidth - 1, kScreenHeight - 1, 0); },
        [&] { floodFillTile(320, 175, tile, 7); });
    state.SetItemsProcessed(state.iterations() * kScreenWidth * kScreenHeight);
}
BENCHMARK(BM_FloodFillTileFullScreen)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Its yardstick: the same pattern copied straight into the screen, row
// after row.  Nothing needs clearing.
void BM_PlainTileFullScreen(benchmark::State& state) {
    vp::bench::freshMachine();
    int rows = 0;
    const std::vector<std::uint8_t> lines = tileLines(vp::buildBackgroundTile(backgroundFive()), rows);
    for (auto _ : state) {
        {
            const PixelWriter writer;
            for (int y = 0; y < kScreenHeight; ++y)
                std::memcpy(writer.pixels() + y * kScreenWidth, lines.data() + (y % rows) * kScreenWidth, kScreenWidth);
        }
        benchmark::DoNotOptimize(framebuffer()[0]);
    }
    state.SetItemsProcessed(state.iterations() * kScreenWidth * kScreenHeight);
}
BENCHMARK(BM_PlainTileFullScreen)->Unit(benchmark::kMicrosecond);

// The calculation field before its background: the two panels, then the
// eight answer boxes and lamps, whose light grey is the border of the fill
// and leaves holes in it.
std::vector<std::uint8_t> fieldWithHoles() {
    vp::bench::freshMachine();
    vp::drawPanel3D(0, 63, 639, 263, 7, 1, 1);
    vp::drawPanel3D(5, 67, 629, 255, 8, 1, 0);
    for (int box = 0; box < 8; ++box) {
        const int x = box < 4 ? 50 : 390, d = 50 * (box % 4);
        vp::drawTaskLamp(x - 20, 120 + d, 1, 1);
        vp::drawPanel3D(x, 110 + d, 200, 20, 7, 1, 0);
    }
    return {framebuffer(), framebuffer() + kScreenBytes};
}

// The rows of the region the fill at (100, 100) with border 7 covers, as
// runs of pixels: a 4-connected search over the picture as it was.
struct Run {
    int y, x1, x2;
};
std::vector<Run> regionRuns(const std::vector<std::uint8_t>& picture) {
    std::vector<std::uint8_t> in(kScreenBytes, 0);
    std::deque<std::pair<int, int>> todo{{100, 100}};
    in[100 * kScreenWidth + 100] = 1;
    while (!todo.empty()) {
        const auto [x, y] = todo.front();
        todo.pop_front();
        const std::pair<int, int> next[] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
        for (const auto& [nx, ny] : next) {
            if (nx < 0 || ny < 0 || nx >= kScreenWidth || ny >= kScreenHeight) continue;
            const size_t i = static_cast<size_t>(ny) * kScreenWidth + nx;
            if (in[i] || picture[i] == 7) continue;
            in[i] = 1;
            todo.emplace_back(nx, ny);
        }
    }
    std::vector<Run> runs;
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x) {
            if (!in[static_cast<size_t>(y) * kScreenWidth + x]) continue;
            int end = x;
            while (end + 1 < kScreenWidth && in[static_cast<size_t>(y) * kScreenWidth + end + 1]) ++end;
            runs.push_back({y, x, end});
            x = end;
        }
    return runs;
}

void copyRuns(const std::vector<Run>& runs, const std::vector<std::uint8_t>& lines, int rows) {
    const PixelWriter writer;
    for (const Run& r : runs)
        std::memcpy(writer.pixels() + r.y * kScreenWidth + r.x1, lines.data() + (r.y % rows) * kScreenWidth + r.x1,
                    static_cast<size_t>(r.x2 - r.x1 + 1));
}

// The field's own call; its panels and boxes are put back before each
// fill, outside the time.
void BM_FloodFillTileFieldWithHoles(benchmark::State& state) {
    const std::vector<std::uint8_t> picture = fieldWithHoles();
    const vp::GameState g = backgroundFive();
    // The yardstick paints the same pixels: check it once.
    int rows = 0;
    const std::vector<std::uint8_t> lines = tileLines(vp::buildBackgroundTile(g), rows);
    const std::vector<Run> runs = regionRuns(picture);
    copyRuns(runs, lines, rows);
    const std::vector<std::uint8_t> plain(framebuffer(), framebuffer() + kScreenBytes);
    std::memcpy(PixelWriter().pixels(), picture.data(), kScreenBytes);
    vp::fillBackground(g, 100, 100, 7);
    if (!std::equal(plain.begin(), plain.end(), framebuffer())) {
        state.SkipWithError("the plain copy does not paint the pixels of the fill");
        return;
    }
    size_t pixels = 0;
    for (const Run& r : runs) pixels += static_cast<size_t>(r.x2 - r.x1 + 1);

    timeFillAlone(
        state, [&] { std::memcpy(PixelWriter().pixels(), picture.data(), kScreenBytes); },
        [&] { vp::fillBackground(g, 100, 100, 7); });
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * pixels));
}
BENCHMARK(BM_FloodFillTileFieldWithHoles)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Its yardstick: the tile's rows copied into the region's runs, found once.
void BM_PlainTileFieldWithHoles(benchmark::State& state) {
    const std::vector<std::uint8_t> picture = fieldWithHoles();
    int rows = 0;
    const std::vector<std::uint8_t> lines = tileLines(vp::buildBackgroundTile(backgroundFive()), rows);
    const std::vector<Run> runs = regionRuns(picture);
    size_t pixels = 0;
    for (const Run& r : runs) pixels += static_cast<size_t>(r.x2 - r.x1 + 1);
    for (auto _ : state) {
        copyRuns(runs, lines, rows);
        benchmark::DoNotOptimize(framebuffer()[0]);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * pixels));
}
BENCHMARK(BM_PlainTileFieldWithHoles)->Unit(benchmark::kMicrosecond);

}  // namespace
