// The 640x350 indexed framebuffer and every raster operation on it.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/core_state.h"
#include "platform/platform.h"

namespace platform {

namespace {

constexpr int W = kScreenWidth;
constexpr int H = kScreenHeight;

inline bool onScreen(int x, int y) { return x >= 0 && x < W && y >= 0 && y < H; }

inline void plot(int x, int y, int colour) {
    if (onScreen(x, y)) state().fb[y * W + x] = static_cast<std::uint8_t>(colour & 15);
}

}  // namespace

std::uint8_t* framebuffer() { return state().fb.data(); }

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
    // Bresenham, both end points included.  Far-off end points are walked
    // only as far as needed: clipping is per pixel, lines are short.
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
        if (e2 >= dy) { err += dy; x += sx; }
        if (e2 <= dx) { err += dx; y += sy; }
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
    for (int y = y1; y <= y2; ++y)
        std::memset(&fb[y * W + x1], colour & 15, static_cast<size_t>(x2 - x1 + 1));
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
    const bool whole = start == kWholeEllipse || end == kWholeEllipse ||
                       !std::isfinite(start) || !std::isfinite(end);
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

// Shared by both fills: decides the 4-connected region of non-border pixels
// around the seed from the pixels as they are, and hands every pixel of it
// to `paint` exactly once.  A visited mask keeps painted pixels that happen
// to have the border colour from stopping or widening the region.
template <typename Paint>
void fillRegion(int x0, int y0, int border, Paint paint) {
    if (!onScreen(x0, y0)) return;
    auto& fb = state().fb;
    border &= 15;
    if (fb[y0 * W + x0] == border) return;
    static std::vector<std::uint8_t> visited;
    static std::vector<std::pair<short, short>> stack;
    visited.assign(static_cast<size_t>(W * H), 0);
    stack.clear();
    auto open = [&](int x, int y) {
        int i = y * W + x;
        return !visited[i] && fb[i] != border;
    };
    stack.emplace_back(static_cast<short>(x0), static_cast<short>(y0));
    while (!stack.empty()) {
        auto [sx, sy] = stack.back();
        stack.pop_back();
        int x = sx, y = sy;
        if (!open(x, y)) continue;
        int left = x, right = x;
        while (left > 0 && open(left - 1, y)) --left;
        while (right < W - 1 && open(right + 1, y)) ++right;
        for (int i = left; i <= right; ++i) visited[y * W + i] = 1;
        for (int ny : {y - 1, y + 1}) {
            if (ny < 0 || ny >= H) continue;
            bool inRun = false;
            for (int i = left; i <= right; ++i) {
                bool o = open(i, ny);
                if (o && !inRun) stack.emplace_back(static_cast<short>(i), static_cast<short>(ny));
                inRun = o;
            }
        }
        for (int i = left; i <= right; ++i) paint(i, y);
    }
    markDrawn();
}

}  // namespace

void floodFill(int x, int y, int paintColour, int borderColour) {
    auto& fb = state().fb;
    const auto c = static_cast<std::uint8_t>(paintColour & 15);
    fillRegion(x, y, borderColour, [&](int px, int py) { fb[py * W + px] = c; });
}

void floodFillTile(int x, int y, const Text& tile, int borderColour) {
    // Expand the tile once into colours: rows x 8 columns.
    const int rows = tile.empty() ? 1 : static_cast<int>((tile.size() + 3) / 4);
    std::vector<std::uint8_t> colours(static_cast<size_t>(rows) * 8, 0);
    for (int r = 0; r < rows; ++r)
        for (int k = 0; k < 4; ++k) {
            size_t i = static_cast<size_t>(4 * r + k);
            if (i >= tile.size()) continue;
            auto plane = static_cast<std::uint8_t>(tile[i]);
            for (int c = 0; c < 8; ++c)
                if (plane & (0x80 >> c)) colours[r * 8 + c] |= static_cast<std::uint8_t>(1 << k);
        }
    auto& fb = state().fb;
    fillRegion(x, y, borderColour,
               [&](int px, int py) { fb[py * W + px] = colours[(py % rows) * 8 + (px & 7)]; });
}

SavedBlock saveBlock(int x1, int y1, int x2, int y2) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    SavedBlock b;
    b.width = std::min(x2, 100000) - x1 + 1;
    b.height = std::min(y2, 100000) - y1 + 1;
    b.pixels.assign(static_cast<size_t>(b.width * b.height + 1) / 2, 0);
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x) {
            int i = y * b.width + x;
            auto p = static_cast<std::uint8_t>(getPixel(x1 + x, y1 + y));
            b.pixels[i / 2] |= static_cast<std::uint8_t>(i % 2 ? p : p << 4);
        }
    return b;
}

void restoreBlock(int x, int y, const SavedBlock& b) {
    for (int j = 0; j < b.height; ++j)
        for (int i = 0; i < b.width; ++i) {
            int k = j * b.width + i;
            std::uint8_t v = b.pixels[k / 2];
            plot(x + i, y + j, k % 2 ? v & 15 : v >> 4);
        }
    markDrawn();
}

}  // namespace platform
