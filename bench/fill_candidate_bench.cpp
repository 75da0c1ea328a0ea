// A span fill that would bring the flood fill near the plain fill: runs of
// non-border pixels are maximal, so a run is known by its first pixel
// (one mark per run instead of a mask of the screen to clear and to set),
// rows are searched with memchr, and the runs are painted after the region
// is known (so painted pixels of the border colour change nothing).  It is
// here to show what a platform/raster.cpp fill could reach; the benchmark
// first checks that it paints exactly what platform::floodFill paints.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench/bench_support.h"
#include "game/calculation_field.h"
#include "game/task_generator.h"
#include "ui/backgrounds.h"

namespace {

using namespace platform;
constexpr int W = kScreenWidth, H = kScreenHeight;

struct Run {
    short y, l, r;
};

template <class PaintRun>
void spanFill(int x0, int y0, int border, PaintRun paint) {
    if (x0 < 0 || y0 < 0 || x0 >= W || y0 >= H) return;
    std::uint8_t* fb = framebuffer();
    const auto b = static_cast<std::uint8_t>(border & 15);
    if (fb[y0 * W + x0] == b) return;
    static std::vector<std::uint16_t> mark(static_cast<size_t>(W * H), 0);
    static std::uint16_t generation = 0;
    if (++generation == 0) {
        std::fill(mark.begin(), mark.end(), 0);
        generation = 1;
    }
    static std::vector<Run> stack, runs;
    stack.clear();
    runs.clear();
    // The maximal run through (x, y), which is not border.
    auto runAt = [&](int x, int y) {
        const std::uint8_t* row = fb + y * W;
        const void* left = x > 0 ? memrchr(row, b, static_cast<size_t>(x)) : nullptr;
        const void* right = std::memchr(row + x, b, static_cast<size_t>(W - x));
        const int l = left ? static_cast<int>(static_cast<const std::uint8_t*>(left) - row) + 1 : 0;
        const int r = right ? static_cast<int>(static_cast<const std::uint8_t*>(right) - row) - 1 : W - 1;
        return Run{static_cast<short>(y), static_cast<short>(l), static_cast<short>(r)};
    };
    auto push = [&](const Run& run) {
        std::uint16_t& m = mark[run.y * W + run.l];
        if (m == generation) return;
        m = generation;
        stack.push_back(run);
    };
    push(runAt(x0, y0));
    while (!stack.empty()) {
        const Run run = stack.back();
        stack.pop_back();
        runs.push_back(run);
        for (int ny : {run.y - 1, run.y + 1}) {
            if (ny < 0 || ny >= H) continue;
            const std::uint8_t* row = fb + ny * W;
            int x = run.l;
            while (x <= run.r) {
                if (row[x] == b) {
                    ++x;
                    continue;
                }
                const Run next = runAt(x, ny);
                push(next);
                x = next.r + 2;
            }
        }
    }
    for (const Run& run : runs) paint(run.y, run.l, run.r);
    markDrawn();
}

void candidateFill(int x, int y, int paint, int border) {
    std::uint8_t* fb = framebuffer();
    spanFill(x, y, border, [&](int row, int l, int r) {
        std::memset(fb + row * W + l, paint & 15, static_cast<size_t>(r - l + 1));
    });
}

void candidateFillTile(int x, int y, const Text& tile, int border) {
    const int rows = tile.empty() ? 1 : static_cast<int>((tile.size() + 3) / 4);
    std::vector<std::uint8_t> line(static_cast<size_t>(rows) * (W + 8), 0);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < W + 8; ++c)
            for (int k = 0; k < 4; ++k) {
                const size_t i = static_cast<size_t>(4 * r + k);
                if (i < tile.size() && (static_cast<std::uint8_t>(tile[i]) & (0x80 >> (c & 7))))
                    line[static_cast<size_t>(r) * (W + 8) + c] |= static_cast<std::uint8_t>(1 << k);
            }
    std::uint8_t* fb = framebuffer();
    spanFill(x, y, border, [&](int row, int l, int r) {
        std::memcpy(fb + row * W + l, line.data() + static_cast<size_t>(row % rows) * (W + 8) + l,
                    static_cast<size_t>(r - l + 1));
    });
}

// Both fills on the calculation field, from many seeds, with many borders:
// the candidate must paint exactly what the platform's fill paints.
void checkAgainstThePlatform() {
    static bool checked = false;
    if (checked) return;
    checked = true;
    vp::GameState g = vp::bench::defaultState();
    g.settings.background = "5";
    const Text tile = [&] {
        vp::bench::freshMachine();
        return Text("\x55\xAA\x0F\xF0\xAA\x55\xF0\x0F\x07\x07\x07\x07", 12);
    }();
    std::vector<std::uint8_t> before(W * H), want(W * H);
    unsigned seed = 1;
    for (int round = 0; round < 200; ++round) {
        vp::bench::freshMachine();
        vp::generateTaskSheets(g);
        vp::bench::untilItWaits([&] { vp::runCalculationField(g); });
        seed = seed * 1103515245u + 12345u;
        const int x = static_cast<int>(seed >> 8) % W, y = static_cast<int>(seed >> 4) % H;
        const int border = static_cast<int>(seed >> 20) % 16, paint = static_cast<int>(seed >> 24) % 16;
        std::memcpy(before.data(), framebuffer(), before.size());
        if (round % 2) floodFillTile(x, y, tile, border);
        else floodFill(x, y, paint, border);
        std::memcpy(want.data(), framebuffer(), want.size());
        std::memcpy(framebuffer(), before.data(), before.size());
        if (round % 2) candidateFillTile(x, y, tile, border);
        else candidateFill(x, y, paint, border);
        if (std::memcmp(want.data(), framebuffer(), want.size()) != 0) {
            std::fprintf(stderr, "the candidate fill differs at round %d\n", round);
            std::abort();
        }
    }
}

void BM_CandidateFloodFillFullScreen(benchmark::State& state) {
    checkAgainstThePlatform();
    vp::bench::freshMachine();
    int c = 1;
    for (auto _ : state) {
        candidateFill(320, 175, c, 15);
        c = c % 14 + 1;
        benchmark::DoNotOptimize(framebuffer()[0]);
    }
    state.SetItemsProcessed(state.iterations() * W * H);
}
BENCHMARK(BM_CandidateFloodFillFullScreen)->Unit(benchmark::kMicrosecond);

void BM_CandidateFloodFillTileFullScreen(benchmark::State& state) {
    checkAgainstThePlatform();
    vp::bench::freshMachine();
    vp::GameState g = vp::bench::defaultState();
    g.settings.background = "5";
    const Text tile = vp::buildBackgroundTile(g);
    for (auto _ : state) {
        fillBox(0, 0, W - 1, H - 1, 0);
        candidateFillTile(320, 175, tile, 7);
        benchmark::DoNotOptimize(framebuffer()[0]);
    }
    state.SetItemsProcessed(state.iterations() * W * H);
}
BENCHMARK(BM_CandidateFloodFillTileFullScreen)->Unit(benchmark::kMicrosecond);

}  // namespace
