// The result pictures as data, inside screens/evaluation/pictures.cpp: one
// row per shape, executed top to bottom.
// A row draws its outline in the row's colour, then (if it has one) runs its
// flood fill, so later fills are bounded by earlier outlines and later
// shapes paint over earlier ones.
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "platform/platform.h"

namespace vp::pictures {

struct Point {
    int x = 0;
    int y = 0;
};

enum class OutlineKind { Ellipse, Line, Box, FilledBox };

// An ellipse or arc around points[0] (whole when start and end are
// kWholeEllipse), a line through all points, or a box with the corners
// points[0] and points[1].
struct Outline {
    OutlineKind kind = OutlineKind::Line;
    std::vector<Point> points;
    int radius = 0;
    double start = platform::kWholeEllipse;
    double end = platform::kWholeEllipse;
    double aspect = platform::kScreenAspect;
};

// floodFill(x, y, paint, border).
struct Fill {
    int x = 0;
    int y = 0;
    int paint = 0;
    int border = 0;
};

// A key label of the calculator, drawn right after its key.
struct Label {
    platform::Text text;
    int x = 0;
    int y = 0;
};

struct Row {
    Row(Outline shape, int rowColour, std::optional<Fill> rowFill = std::nullopt,
        std::optional<Label> rowLabel = std::nullopt)
        : outline(std::move(shape)), colour(rowColour), fill(rowFill), label(std::move(rowLabel)) {}

    Outline outline;
    int colour = 0;
    std::optional<Fill> fill;
    std::optional<Label> label;
};

using Rows = std::vector<Row>;

// "circle": the screen's own aspect.
Outline circle(int x, int y, int radius);
Outline ellipse(int x, int y, int radius, double aspect);
Outline arc(int x, int y, int radius, double start, double end, double aspect = platform::kScreenAspect);
Outline line(std::vector<Point> points);  // a polygon repeats its first point
Outline box(int x1, int y1, int x2, int y2);
Outline filledBox(int x1, int y1, int x2, int y2);

// A picture: what a loop draws first (none for most), then its rows.
struct Picture {
    void (*loop)() = nullptr;
    const Rows* rows = nullptr;
};

// Winner picture n (1-14): picture 5's rows follow its star sky, pictures
// 10 (nested rectangles and rings) and 12 (a clock) are loops alone.
const Picture& winPicture(int n);
const Rows& loseRows(int n);  // 1-3
const Rows& balanceRows();

// Draws the rows in order.
void drawRows(const Rows& rows);

}  // namespace vp::pictures
