// The 640x350 indexed framebuffer and every raster operation on it.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/core/core_state.h"
#include "platform/platform.h"
#include "platform/testing.h"

namespace platform {

namespace {

constexpr int W = kScreenWidth;
constexpr int H = kScreenHeight;

inline bool onScreen(int x, int y) { return x >= 0 && x < W && y >= 0 && y < H; }

inline void plot(int x, int y, int colour) {
    if (onScreen(x, y)) state().fb[y * W + x] = static_cast<std::uint8_t>(colour & 15);
}

}  // namespace

const std::uint8_t* framebuffer() { return state().fb.data(); }

PixelWriter::PixelWriter() : pixels_(state().fb.data()) {}

PixelWriter::~PixelWriter() { markDrawn(); }

void markDrawn() {
    state().dirty = true;
    state().inputCallsSinceDraw = 0;
}

int getPixel(int x, int y) { return onScreen(x, y) ? state().fb[y * W + x] : 0; }

void setPixel(int x, int y, int colour) {
    plot(x, y, colour);
    markDrawn();
}

void drawLine(int x1, int y1, int x2, int y2, int colour) {
    // Bresenham, both end points included, clipped pixel by pixel: the
    // game's lines are short, so a line is walked from end to end.
    long dx = std::labs(static_cast<long>(x2) - x1);
    long dy = -std::labs(static_cast<long>(y2) - y1);
    int sx = x1 < x2 ? 1 : -1;
    int sy = y1 < y2 ? 1 : -1;
    long err = dx + dy;
    long x = x1, y = y1;
    for (;;) {
        plot(static_cast<int>(x), static_cast<int>(y), colour);
        if (x == x2 && y == y2) break;
        long e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
    markDrawn();
}

void fillBox(int x1, int y1, int x2, int y2, int colour) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, W - 1);
    y2 = std::min(y2, H - 1);
    if (x1 > x2 || y1 > y2) return;
    auto& fb = state().fb;
    for (int y = y1; y <= y2; ++y) std::memset(&fb[y * W + x1], colour & 15, static_cast<size_t>(x2 - x1 + 1));
    markDrawn();
}

void drawBox(int x1, int y1, int x2, int y2, int colour) {
    drawLine(x1, y1, x2, y1, colour);
    drawLine(x2, y1, x2, y2, colour);
    drawLine(x2, y2, x1, y2, colour);
    drawLine(x1, y2, x1, y1, colour);
}

namespace {

constexpr double kTwoPi = 6.283185307179586;

double normaliseAngle(double a) {
    a = std::fmod(a, kTwoPi);
    if (a < 0) a += kTwoPi;
    return a;
}

// Is angle `a` on the arc running counter-clockwise from s to e (all in
// [0, 2pi))?  `slack` widens the arc at both ends so that its end pixels
// meet the lines that callers draw to the arc's ends.
bool onArc(double a, double s, double e, double slack) {
    double span = normaliseAngle(e - s);
    double from = normaliseAngle(a - s + slack);
    return from <= span + 2 * slack;
}

}  // namespace

void drawCircle(int x, int y, int radius, int colour, double start, double end, double aspect) {
    if (radius < 0) radius = -radius;
    if (!(aspect > 0) || !std::isfinite(aspect)) aspect = kScreenAspect;
    long rx, ry;
    if (aspect < 1) {
        rx = radius;
        ry = std::lround(radius * aspect);
    } else {
        ry = radius;
        rx = std::lround(radius / aspect);
    }
    rx = std::min(rx, 100000L);
    ry = std::min(ry, 100000L);
    // An arc that runs a full turn or more (0 to 2 pi) is the whole
    // ellipse; start = end is the one point at that angle.
    const bool whole = start == kWholeEllipse || end == kWholeEllipse || !std::isfinite(start) || !std::isfinite(end) ||
                       std::fabs(std::fabs(end) - std::fabs(start)) >= kTwoPi - 1e-9;
    const double s = whole ? 0 : normaliseAngle(std::fabs(start));
    const double e = whole ? 0 : normaliseAngle(std::fabs(end));
    const double slack = 0.6 / static_cast<double>(std::max<long>({rx, ry, 1})) + 0.002;

    auto point = [&](long px, long py) {  // offsets from the centre
        if (!whole) {
            double a = std::atan2(-static_cast<double>(py) / std::max<long>(ry, 1),
                                  static_cast<double>(px) / std::max<long>(rx, 1));
            if (!onArc(normaliseAngle(a), s, e, slack)) return;
        }
        plot(static_cast<int>(x + px), static_cast<int>(y + py), colour);
    };
    auto four = [&](long px, long py) {
        point(px, py);
        point(-px, py);
        point(px, -py);
        point(-px, -py);
    };

    if (rx == 0 || ry == 0) {
        for (long px = -rx; px <= rx; ++px) point(px, 0);
        for (long py = -ry; py <= ry; ++py) point(0, py);
        markDrawn();
        return;
    }
    // Midpoint ellipse: region 1 steps x while the slope is shallow, region
    // 2 steps y.  Every pixel of the outline is 8-connected to the next.
    const double a2 = static_cast<double>(rx) * rx, b2 = static_cast<double>(ry) * ry;
    long px = 0, py = ry;
    double d1 = b2 - a2 * ry + 0.25 * a2;
    while (b2 * px < a2 * py) {
        four(px, py);
        if (d1 < 0) {
            d1 += b2 * (2 * px + 3);
        } else {
            d1 += b2 * (2 * px + 3) + a2 * (-2 * py + 2);
            --py;
        }
        ++px;
    }
    double d2 = b2 * (px + 0.5) * (px + 0.5) + a2 * (py - 1.0) * (py - 1.0) - a2 * b2;
    while (py >= 0) {
        four(px, py);
        if (d2 > 0) {
            d2 += a2 * (-2 * py + 3);
        } else {
            d2 += b2 * (2 * px + 2) + a2 * (-2 * py + 3);
            ++px;
        }
        --py;
    }
    markDrawn();
}

namespace {

struct Run {
    short y, l, r;
};

// The first pixel in [x, last] that is not of colour b (last + 1 if
// none), eight pixels at a time: the holes of a filled region (answer
// boxes, panels) are long runs of the border colour.
int firstNotOf(const std::uint8_t* row, int x, int last, std::uint8_t b) {
    if constexpr (std::endian::native == std::endian::little) {
        const std::uint64_t all = 0x0101010101010101ull * b;
        for (; x + 7 <= last; x += 8) {
            std::uint64_t word;
            std::memcpy(&word, row + x, 8);
            if (const std::uint64_t other = word ^ all) return x + std::countr_zero(other) / 8;
        }
    }
    while (x <= last && row[x] == b) ++x;
    return x;
}

// Shared by both fills: decides the 4-connected region of non-border pixels
// around the seed from the pixels as they are, and then hands it to
// `paint` run by run (row, first, last).  Painting only after the region
// is known keeps painted pixels that happen to have the border colour from
// stopping or widening it.  Runs are maximal, so a run is known by its
// first pixel: one mark per run, and no mask of the screen to clear.
template <typename PaintRun>
void fillRegion(int x0, int y0, int border, PaintRun paint) {
    if (!onScreen(x0, y0)) return;
    std::uint8_t* fb = state().fb.data();
    const auto b = static_cast<std::uint8_t>(border & 15);
    if (fb[y0 * W + x0] == b) return;
    // A run, once found, is marked at its first pixel together with its
    // last, so that reaching it again from the other side costs no search.
    static std::vector<std::uint16_t> mark(static_cast<size_t>(W * H), 0);
    static std::vector<std::int16_t> lastOf(static_cast<size_t>(W * H), 0);
    static std::uint16_t generation = 0;
    if (++generation == 0) {
        std::fill(mark.begin(), mark.end(), 0);
        generation = 1;
    }
    static std::vector<Run> stack, runs;
    stack.clear();
    runs.clear();
    // The run of row y that starts at l (a border pixel or the edge left of
    // it): pushed when new; its last pixel either way.
    auto reach = [&](int l, int y) {
        const size_t at = static_cast<size_t>(y * W + l);
        if (mark[at] == generation) return static_cast<int>(lastOf[at]);
        const std::uint8_t* row = fb + y * W;
        const void* end = std::memchr(row + l, b, static_cast<size_t>(W - l));
        const int r = end ? static_cast<int>(static_cast<const std::uint8_t*>(end) - row) - 1 : W - 1;
        mark[at] = generation;
        lastOf[at] = static_cast<std::int16_t>(r);
        stack.push_back({static_cast<short>(y), static_cast<short>(l), static_cast<short>(r)});
        return r;
    };
    auto leftEnd = [&](const std::uint8_t* row, int x) {
        if (x == 0 || row[x - 1] == b) return x;  // mostly: runs above each other start alike
        const void* left = memrchr(row, b, static_cast<size_t>(x));
        return left ? static_cast<int>(static_cast<const std::uint8_t*>(left) - row) + 1 : 0;
    };
    reach(leftEnd(fb + y0 * W, x0), y0);
    while (!stack.empty()) {
        const Run run = stack.back();
        stack.pop_back();
        runs.push_back(run);
        for (int ny : {run.y - 1, run.y + 1}) {
            if (ny < 0 || ny >= H) continue;
            const std::uint8_t* row = fb + ny * W;
            // Only the first run met may reach further left than this one;
            // every later one starts right after a border pixel.
            int x = firstNotOf(row, run.l, run.r, b);
            if (x > run.r) continue;
            x = reach(x == run.l ? leftEnd(row, x) : x, ny) + 2;
            while ((x = firstNotOf(row, x, run.r, b)) <= run.r) x = reach(x, ny) + 2;
        }
    }
    for (const Run& run : runs) paint(run.y, run.l, run.r);
    markDrawn();
}

}  // namespace

void floodFill(int x, int y, int paintColour, int borderColour) {
    std::uint8_t* fb = state().fb.data();
    const int c = paintColour & 15;
    fillRegion(x, y, borderColour,
               [&](int row, int l, int r) { std::memset(fb + row * W + l, c, static_cast<size_t>(r - l + 1)); });
}

void floodFillTile(int x, int y, const Text& tile, int borderColour) {
    // The tile expanded once into whole screen lines, one per tile row: its
    // eight pixels, repeated across the line.
    const int rows = tile.empty() ? 1 : static_cast<int>((tile.size() + 3) / 4);
    static std::vector<std::uint8_t> lines;
    lines.resize(static_cast<size_t>(rows) * W);
    for (int r = 0; r < rows; ++r) {
        std::uint8_t eight[8] = {};
        for (int k = 0; k < 4; ++k) {
            const size_t i = static_cast<size_t>(4 * r + k);
            if (i >= tile.size()) continue;
            const auto plane = static_cast<std::uint8_t>(tile[i]);
            for (int c = 0; c < 8; ++c)
                if (plane & (0x80 >> c)) eight[c] = static_cast<std::uint8_t>(eight[c] | (1 << k));
        }
        for (int c = 0; c < W; c += 8) std::memcpy(&lines[static_cast<size_t>(r) * W + c], eight, 8);
    }
    std::uint8_t* fb = state().fb.data();
    fillRegion(x, y, borderColour, [&](int row, int l, int r) {
        std::memcpy(fb + row * W + l, lines.data() + static_cast<size_t>(row % rows) * W + l,
                    static_cast<size_t>(r - l + 1));
    });
}

SavedBlock saveBlock(int x1, int y1, int x2, int y2) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    SavedBlock b;
    b.width = std::min(x2, x1 + 4 * W) - x1 + 1;
    b.height = std::min(y2, y1 + 4 * H) - y1 + 1;
    b.pixels.assign(static_cast<size_t>(b.width * b.height + 1) / 2, 0);
    const auto& fb = state().fb;
    for (int y = 0; y < b.height; ++y) {
        const int sy = y1 + y;
        if (sy < 0 || sy >= H) continue;  // off the screen: saved as 0
        for (int x = std::max(0, -x1); x < b.width && x1 + x < W; ++x) {
            const int i = y * b.width + x;
            const std::uint8_t p = fb[sy * W + x1 + x];
            b.pixels[i / 2] |= static_cast<std::uint8_t>(i % 2 ? p : p << 4);
        }
    }
    return b;
}

void restoreBlock(int x, int y, const SavedBlock& b) {
    auto& fb = state().fb;
    for (int j = 0; j < b.height; ++j) {
        const int sy = y + j;
        if (sy < 0 || sy >= H) continue;
        for (int i = std::max(0, -x); i < b.width && x + i < W; ++i) {
            const int k = j * b.width + i;
            const std::uint8_t v = b.pixels[k / 2];
            fb[sy * W + x + i] = k % 2 ? v & 15 : v >> 4;
        }
    }
    markDrawn();
}

}  // namespace platform
