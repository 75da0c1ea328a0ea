// The pictures of the result screens, drawn over the tiled backdrop with the
// pointer already hidden by the caller: rows of shapes and loops.
#include "screens/evaluation/pictures.h"

#include <utility>

#include "screens/evaluation/picture_rows.h"

#include "state/game_state.h"

#include "ui/bitmap_text.h"
#include "ui/scenery.h"

namespace vp::pictures {

using platform::kWholeEllipse;

// The one point is the centre. Start and end both hold kWholeEllipse, which marks a closed curve,
// so a fill can follow in the same row.
Outline circle(int x, int y, int radius) {
    return {OutlineKind::Ellipse, {{x, y}}, radius, kWholeEllipse, kWholeEllipse, platform::kScreenAspect};
}

// A closed curve like circle(), but flattened by its own aspect. Below 1 the radius runs sideways
// and the height is radius times aspect: radius 50 at 0.32 reaches 50 pixels left and right, but
// 16 up and down.
Outline ellipse(int x, int y, int radius, double aspect) {
    return {OutlineKind::Ellipse, {{x, y}}, radius, kWholeEllipse, kWholeEllipse, aspect};
}

// Angles are radians, counter-clockwise from the right: 0 to 3.14 is the upper half, 3.14 to 0 the
// lower half, 1.57 to 4.71 the left half. An arc is open, so a fill leaks out unless other rows in
// the same colour close it first. With the screen's aspect, radius 100 is about 73 high, which is
// why the body lines of kWin3 start at y 127 and 273 around the centre at 200.
Outline arc(int x, int y, int radius, double start, double end, double aspect) {
    return {OutlineKind::Ellipse, {{x, y}}, radius, start, end, aspect};
}

// Takes the points by value and moves them in, so a braced list in a table is not copied again
// here. Nothing closes the shape: a polygon that is to be filled must end on its first point, or
// the fill escapes through the gap.
Outline line(std::vector<Point> points) {
    Outline o;
    o.kind = OutlineKind::Line;
    o.points = std::move(points);
    return o;
}

// Borrows line() to store the two corners, then changes the kind, so drawRows reads them as
// opposite corners and not as the ends of a diagonal. They are kept in the order given: one box of
// kWin7 runs from y 300 up to 260, so the drawing call has to accept either order.
Outline box(int x1, int y1, int x2, int y2) {
    Outline o = line({{x1, y1}, {x2, y2}});
    o.kind = OutlineKind::Box;
    return o;
}

// Same two corners as box(), but painted solid in the row's colour, so its row needs no flood
// fill.
Outline filledBox(int x1, int y1, int x2, int y2) {
    Outline o = box(x1, y1, x2, y2);
    o.kind = OutlineKind::FilledBox;
    return o;
}

namespace {

// Marks a row that leaves only its outline. Where a shape is built from several rows, the earlier
// ones carry this and the row that closes the shape carries the fill.
constexpr std::nullopt_t none = std::nullopt;

// Builds the key and its caption as one row, so the caption is painted straight after the key and
// lands on top of it. The caption's position is absolute, not relative to the key: "7" stands at x
// 250 on a key that starts at 248, so moving a key means moving both.
Row key(Outline shape, int colour, const platform::Text& label, int x, int y) {
    return {std::move(shape), colour, none, Label{label, x, y}};
}

// A yellow face: magenta eyes with blue pupils, a white mouth with two
// dark grey teeth, a green nose with black nostrils.
const Rows kWin1 = {
    {circle(300, 200, 149), 8, Fill{300, 200, 14, 8}},
    {circle(190, 140, 40), 2, Fill{190, 140, 5, 2}},
    {circle(210, 150, 10), 1, Fill{210, 150, 1, 1}},
    {circle(410, 140, 40), 2, Fill{410, 140, 5, 2}},
    {circle(390, 150, 10), 1, Fill{390, 150, 1, 1}},
    {arc(300, 222, 120, 3.14, 0, 0.1), 2, none},
    {arc(300, 222, 120, 3.14, 0, 0.35), 2, Fill{300, 240, 15, 2}},
    {box(260, 234, 290, 270), 0, Fill{285, 240, 8, 0}},
    {box(310, 234, 340, 270), 0, Fill{325, 240, 8, 0}},
    {ellipse(300, 200, 50, 0.32), 2, Fill{300, 200, 2, 2}},
    {circle(280, 200, 10), 1, Fill{280, 200, 0, 1}},
    {circle(320, 200, 10), 1, Fill{320, 200, 0, 1}},
};

// A green van facing right.
const Rows kWin2 = {
    {circle(150, 250, 40), 7, Fill{150, 250, 8, 7}},
    {circle(500, 250, 40), 7, Fill{500, 250, 8, 7}},
    {line({{200, 250}, {450, 250}}), 2, none},
    {arc(150, 250, 50, 0, 3.14), 2, none},
    {line({{100, 250}, {50, 250}, {50, 100}, {450, 100}, {490, 150}, {600, 200}, {600, 250}, {550, 250}}), 2, none},
    {arc(500, 250, 50, 0, 3.14), 2, Fill{300, 200, 2, 2}},
    {line({{445, 110}, {475, 150}, {380, 150}, {380, 110}, {445, 110}}), 7, Fill{390, 120, 7, 7}},
};

// A light blue fish facing left, with six bubbles.  The body's two lines
// start at the ends of the arc, which closes it for the fill.
const Rows kWin3 = {
    {arc(180, 200, 100, 1.57, 4.71), 3, none},
    {line({{180, 127}, {480, 200}}), 3, none},
    {line({{180, 273}, {480, 200}}), 3, Fill{230, 200, 9, 3}},
    {line({{480, 200}, {530, 180}, {530, 220}, {480, 200}}), 2, Fill{485, 200, 6, 2}},
    {circle(150, 170, 10), 7, Fill{150, 170, 8, 7}},
    {arc(110, 220, 50, 5, 0), 7, none},
    {arc(110, 220, 50, 5, 0, 0.25), 7, none},
    {line({{275, 150}, {370, 120}, {350, 168}, {275, 150}}), 2, Fill{330, 135, 11, 2}},
    {line({{260, 200}, {330, 220}, {310, 200}, {260, 200}}), 7, Fill{290, 205, 7, 7}},
    {circle(80, 120, 15), 15, none},
    {circle(75, 145, 10), 15, none},
    {circle(65, 170, 7), 15, none},
    {circle(65, 205, 5), 15, none},
    {circle(70, 230, 4), 15, none},
    {circle(90, 245, 2), 15, none},
};

// A square robot head.
const Rows kWin4 = {
    {box(150, 100, 450, 300), 7, Fill{200, 150, 8, 7}},
    {line({{200, 270}, {400, 270}, {400, 230}, {380, 230}, {380, 250}, {220, 250}, {220, 230}, {200, 230}, {200, 270}}),
     4, Fill{210, 260, 0, 4}},
    {box(290, 185, 310, 195), 0, Fill{292, 186, 2, 0}},
    {box(280, 180, 320, 200), 0, Fill{281, 181, 11, 0}},
    {line({{200, 130}, {250, 130}, {225, 170}, {200, 130}}), 5, Fill{225, 135, 5, 5}},
    {circle(225, 145, 10), 1, Fill{225, 145, 1, 1}},
    {line({{350, 130}, {400, 130}, {375, 170}, {350, 130}}), 5, Fill{375, 135, 5, 5}},
    {circle(375, 145, 10), 1, Fill{375, 145, 1, 1}},
    {box(110, 120, 150, 160), 7, Fill{120, 130, 3, 7}},
    {box(450, 120, 490, 160), 7, Fill{460, 130, 3, 7}},
};

// The flying disc over picture 5's star sky.
const Rows kWin5 = {
    {ellipse(250, 200, 200, 0.2), 11, Fill{250, 200, 11, 11}},
    {arc(250, 190, 100, 3.14, 0, 1.0 / 6), 12, none},
    {arc(250, 190, 100, 0, 3.14, 0.5), 12, Fill{250, 190, 7, 12}},
    {line({{200, 146}, {140, 100}}), 11, none},
    {circle(140, 100, 5), 2, Fill{139, 100, 2, 2}},
};

// A floppy disk.
const Rows kWin6 = {
    {box(150, 100, 450, 300), 8, Fill{200, 150, 8, 8}},
    {circle(300, 200, 30), 7, none},
    {circle(300, 200, 29), 7, none},
    {circle(300, 200, 28), 7, none},
    {circle(300, 200, 27), 7, none},
    {circle(300, 200, 26), 7, Fill{300, 200, 0, 7}},
    {circle(300, 200, 40), 7, none},
    {line({{290, 300}, {290, 250}}), 7, none},
    {arc(300, 250, 10, 0, 3.14), 7, none},
    {line({{310, 250}, {310, 300}, {290, 300}}), 7, Fill{300, 280, 0, 7}},
    {circle(340, 220, 5), 7, Fill{340, 220, 0, 7}},
    {arc(270, 300, 5, 0, 3.14), 7, none},
    {line({{265, 300}, {275, 300}}), 7, Fill{270, 299, 0, 7}},
    {arc(330, 300, 5, 0, 3.14), 7, none},
    {line({{325, 300}, {335, 300}}), 7, Fill{330, 299, 0, 7}},
    {box(430, 140, 450, 155), 0, Fill{435, 145, 0, 0}},
    {box(160, 107, 350, 150), 7, Fill{165, 110, 7, 7}},
    {line({{170, 120}, {340, 120}}), 0, none},
    {line({{170, 130}, {340, 130}}), 0, none},
    {line({{170, 140}, {340, 140}}), 0, none},
};

// A house.
const Rows kWin7 = {
    {box(150, 200, 450, 300), 7, Fill{200, 210, 8, 7}},
    {line({{150, 200}, {300, 110}, {450, 200}, {150, 200}}), 7, Fill{300, 150, 6, 7}},
    {line({{200, 169}, {200, 130}, {230, 130}, {230, 151}, {200, 169}}), 7, Fill{210, 140, 7, 7}},
    {box(160, 220, 220, 240), 14, Fill{170, 230, 14, 14}},
    {box(270, 220, 330, 240), 14, Fill{280, 230, 14, 14}},
    {box(380, 220, 440, 240), 14, Fill{390, 230, 14, 14}},
    {box(160, 260, 220, 280), 14, Fill{170, 270, 14, 14}},
    {box(270, 260, 330, 280), 14, Fill{280, 270, 14, 14}},
    {box(380, 300, 410, 260), 2, Fill{390, 270, 2, 2}},
};

// A triangular figure on two feet.
const Rows kWin8 = {
    {line({{300, 130}, {150, 250}, {450, 250}, {300, 130}}), 7, Fill{300, 150, 7, 7}},
    {box(250, 230, 350, 240), 1, Fill{260, 235, 1, 1}},
    {circle(250, 170, 10), 12, Fill{250, 170, 11, 12}},
    {circle(350, 170, 10), 12, Fill{350, 170, 11, 12}},
    {box(280, 190, 290, 200), 10, Fill{285, 195, 11, 10}},
    {box(310, 190, 320, 200), 10, Fill{315, 195, 11, 10}},
    {line({{250, 251}, {260, 251}, {260, 280}, {220, 280}, {220, 270}, {250, 270}, {250, 251}}), 6,
     Fill{255, 255, 5, 6}},
    {line({{340, 251}, {350, 251}, {350, 270}, {390, 270}, {390, 280}, {340, 280}, {340, 251}}), 6,
     Fill{345, 255, 5, 6}},
};

// A frog.
const Rows kWin9 = {
    {ellipse(300, 200, 150, 0.5), 7, Fill{300, 150, 2, 7}},
    {ellipse(300, 200, 100, 1.0 / 6), 7, Fill{300, 200, 1, 7}},
    {circle(200, 125, 20), 11, Fill{200, 125, 14, 11}},
    {circle(400, 125, 20), 11, Fill{400, 125, 14, 11}},
    {ellipse(100, 300, 50, 1.0 / 6), 13, Fill{100, 300, 2, 13}},
    {ellipse(500, 300, 50, 1.0 / 6), 13, Fill{500, 300, 2, 13}},
    {line({{90, 300}, {110, 300}, {170, 240}}), 7, none},
    {line({{90, 300}, {160, 230}, {170, 240}}), 7, Fill{100, 295, 9, 7}},
    {line({{510, 300}, {490, 300}, {430, 240}}), 7, none},
    {line({{510, 300}, {440, 230}, {430, 240}}), 7, Fill{500, 295, 9, 7}},
};

// A pocket calculator; its labels are white 8x14 text, dx 10.
const Rows kWin11 = {
    {box(230, 100, 410, 300), 8, none},
    {filledBox(231, 101, 409, 299), 8, none},
    key(filledBox(240, 120, 260, 132), 3, "ON", 242, 120),
    {filledBox(240, 140, 400, 160), 7, none},
    {box(380, 145, 385, 155), 0, none},
    key(filledBox(248, 200, 288, 220), 0, "7", 250, 200),
    key(filledBox(248, 230, 288, 250), 0, "4", 250, 230),
    key(filledBox(248, 260, 288, 280), 0, "1", 250, 260),
    key(filledBox(298, 200, 338, 220), 0, "8", 300, 200),
    key(filledBox(298, 230, 338, 250), 0, "5", 300, 230),
    key(filledBox(298, 260, 338, 280), 0, "2", 300, 260),
    key(filledBox(348, 200, 388, 220), 0, "9", 350, 200),
    key(filledBox(348, 230, 388, 250), 0, "6", 350, 230),
    key(filledBox(348, 260, 388, 280), 0, "3", 350, 260),
    key(filledBox(348, 170, 388, 190), 4, "AC", 350, 170),
    key(filledBox(298, 170, 338, 190), 4, "C", 300, 170),
};

// A long green fish facing left.
const Rows kWin13 = {
    {arc(110, 200, 70, 1.57, 4.71), 15, none},
    {line({{110, 148}, {400, 230}, {600, 252}}), 15, none},
    {line({{110, 252}, {600, 252}}), 15, Fill{230, 200, 2, 15}},
    {circle(80, 190, 10), 7, Fill{80, 190, 8, 7}},
    {arc(50, 200, 50, 5, 0), 15, none},
    {arc(50, 200, 50, 5, 0, 0.25), 15, none},
    {line({{200, 174}, {270, 194}, {250, 174}, {200, 174}}), 9, Fill{230, 179, 1, 9}},
};

// A wide oval creature with feelers.
const Rows kWin14 = {
    {ellipse(320, 205, 300, 1.0 / 6), 13, Fill{320, 210, 7, 13}},
    {ellipse(320, 250, 100, 1.0 / 7), 14, Fill{320, 260, 4, 14}},
    {line({{290, 249}, {350, 249}}), 8, none},
    {line({{290, 251}, {350, 251}}), 8, none},
    {circle(200, 160, 20), 14, Fill{200, 160, 0, 14}},
    {circle(440, 160, 20), 14, Fill{440, 160, 0, 14}},
    {line({{260, 155}, {250, 110}}), 15, none},
    {circle(250, 110, 5), 4, Fill{250, 110, 4, 4}},
    {line({{380, 155}, {390, 110}}), 15, none},
    {circle(390, 110, 5), 4, Fill{390, 110, 4, 4}},
};

// A red arrow bending down, and an exclamation mark.
// clang-format off
const Rows kLose1 = {
    {line({{130, 95}, {160, 95}, {160, 130}, {260, 130}, {260, 250}, {290, 250}, {245, 300}, {200, 250}, {230, 250},
           {230, 150}, {130, 150}, {130, 95}}),
     14, Fill{245, 200, 4, 14}},
    {box(430, 270, 470, 300), 14, Fill{440, 280, 2, 14}},
    {box(430, 95, 470, 240), 14, Fill{440, 100, 3, 14}},
};

// Three exclamation marks.
const Rows kLose2 = {
    {box(430, 270, 470, 300), 14, Fill{440, 280, 2, 14}},
    {box(430, 100, 470, 240), 14, Fill{440, 110, 3, 14}},
    {box(260, 270, 300, 300), 14, Fill{270, 280, 2, 14}},
    {box(260, 100, 300, 240), 14, Fill{270, 110, 3, 14}},
    {box(100, 270, 140, 300), 14, Fill{110, 280, 2, 14}},
    {box(100, 100, 140, 240), 14, Fill{110, 110, 3, 14}},
};

// One large exclamation mark.
const Rows kLose3 = {
    {line({{100, 120}, {500, 120}, {300, 270}, {100, 120}}), 11, Fill{300, 170, 4, 11}},
    {circle(300, 285, 15), 14, Fill{300, 285, 13, 14}},
};

// The balance of the draw screen; each pan is a half ellipse closed by a
// line.
const Rows kBalance = {
    {line({{100, 120}, {100, 130}, {270, 130}, {270, 298}, {220, 298}, {220, 310}, {360, 310}, {360, 298}, {310, 298},
           {310, 130}, {480, 130}, {480, 120}, {310, 120}, {290, 95}, {270, 120}, {100, 120}}),
     14, Fill{290, 300, 7, 14}},
    {line({{440, 200}, {520, 200}}), 11, none},
    {arc(480, 200, 40, 3.14, 0, 0.5), 11, Fill{480, 210, 2, 11}},
    {line({{60, 200}, {140, 200}}), 11, none},
    {arc(100, 200, 40, 3.14, 0, 0.5), 11, Fill{100, 210, 2, 11}},
    {line({{60, 200}, {100, 130}, {140, 200}}), 8, none},
    {line({{440, 200}, {480, 130}, {520, 200}}), 8, none},
    {circle(290, 125, 23), 3, Fill{290, 125, 9, 3}},
};
// clang-format on

const Rows kNone = {};

// The parts that loops draw: the star sky under picture 5's rows, and
// pictures 10 and 12, which are loops alone.

using namespace platform;

// 300 stars over lines 60 to 310; only the first is black.
void drawStarSky() { scatterStars(300, 0, 60, 640, 250); }

// Fourteen nested rectangles, a white frame with a tiled inside and twelve
// rings, ring k in colour k.
void drawRingsPicture() {
    // The largest box comes first, and each later one covers all but 10 pixels at either side of
    // the one before. Box 1 spans x 50 to 590 and box 14 spans 180 to 460. All share the same top
    // and bottom, so what stays visible is vertical stripes.
    for (int k = 1; k <= 14; ++k) fillBox(40 + 10 * k, 100, 600 - 10 * k, 310, k);
    // The frame lies inside box 14 and is the border that holds the tile fill. The tile has to go
    // in before the rings, because this fill stops only at colour 15 and would run over their
    // colour 7 outlines.
    drawBox(190, 100, 450, 310, 15);
    floodFillTile(200, 150, Text{1}, 15);
    // The rings grow outwards, so when ring k is filled, ring k - 1 already bounds it on the
    // inside and its own outline on the outside.
    for (int k = 1; k <= 12; ++k) {
        drawCircle(320, 205, 10 * k, 7);
        // The seed lies 10k - 5 pixels left of the centre, midway between two outlines. For k = 12
        // that is x 205, between the outlines at 200 and 210; for k = 1 it is x 315, inside the
        // innermost circle.
        floodFill(325 - 10 * k, 205, k, 7);
    }
}

// A clock: a thick white rim, numbers 12, 3, 6 and 9, three hands and a hub.
void drawClockPicture() {
    // Four circles of radius 149 down to 146, one pixel apart, make the thick rim.
    for (int k = 1; k <= 4; ++k) drawCircle(320, 205, 150 - k, 15);
    // The face is filled while it is still empty. The fill stops only at colour 15, so done later
    // it would wipe out the numbers and hands.
    floodFill(320, 205, 8, 15);
    drawText8x14Wide("12", 308, 102, 10, 0, 12);
    drawText8x14Wide("6", 315, 297, 10, 0, 12);
    drawText8x14Wide("9", 180, 199, 10, 0, 12);
    drawText8x14Wide("3", 446, 199, 10, 0, 12);
    // Two hands are bars three pixels thick, one reaching 135 pixels left and one 80 lines up from
    // the centre; the third is a thin black line to the lower right.
    fillBox(185, 204, 320, 206, 10);
    fillBox(319, 125, 321, 205, 11);
    drawLine(320, 205, 400, 280, 0);
    // The hub comes last to cover the point where the hands meet. Its fill stops only at colour 9,
    // and no hand uses that colour, so it paints straight across them.
    drawCircle(320, 205, 15, 9);
    floodFill(320, 205, 1, 9);
}

}  // namespace

// Picture n is entry n - 1, so the order of the table is the numbering: n = 11 takes entry 10,
// kWin11. Any other number gets an entry that draws nothing. Every entry has a rows pointer, with
// kNone for pictures made by a loop alone, so callers may follow it without a check. The tables
// are static, so the returned reference stays valid after the call.
const Picture& winPicture(int n) {
    static const Picture table[] = {
        {nullptr, &kWin1},     {nullptr, &kWin2},          {nullptr, &kWin3},  {nullptr, &kWin4},
        {drawStarSky, &kWin5}, {nullptr, &kWin6},          {nullptr, &kWin7},  {nullptr, &kWin8},
        {nullptr, &kWin9},     {drawRingsPicture, &kNone}, {nullptr, &kWin11}, {drawClockPicture, &kNone},
        {nullptr, &kWin13},    {nullptr, &kWin14},
    };
    // No loop and an empty row list, not a null one, so that an unknown number takes the normal
    // drawing path.
    static const Picture nothing{nullptr, &kNone};
    return n >= 1 && n <= 14 ? table[n - 1] : nothing;
}

// The table holds pointers, so no rows are copied and the reference leads to the original list. A
// number outside 1 to 3 gives the empty list, and drawRows then does nothing.
const Rows& loseRows(int n) {
    static const Rows* const table[] = {&kLose1, &kLose2, &kLose3};
    return n >= 1 && n <= 3 ? *table[n - 1] : kNone;
}

const Rows& balanceRows() { return kBalance; }

// Runs the rows strictly in list order, and within a row the outline, the fill and the label.
// Points are read without a check, so an ellipse needs at least one and a box two; the builder
// functions above supply them. Reordering a table changes the picture, because later rows paint
// over earlier ones.
void drawRows(const Rows& rows) {
    for (const Row& row : rows) {
        const Outline& o = row.outline;
        switch (o.kind) {
        case OutlineKind::Ellipse:
            // Whole curves and arcs share this call; only the start and end values tell them
            // apart.
            platform::drawCircle(o.points[0].x, o.points[0].y, o.radius, row.colour, o.start, o.end, o.aspect);
            break;
        case OutlineKind::Line:
            // Starts at 1 because each step joins a point to the one before it: four points with
            // the first repeated give the three sides of a triangle. A list with fewer than two
            // points draws nothing.
            for (size_t i = 1; i < o.points.size(); ++i)
                platform::drawLine(o.points[i - 1].x, o.points[i - 1].y, o.points[i].x, o.points[i].y, row.colour);
            break;
        case OutlineKind::Box:
            platform::drawBox(o.points[0].x, o.points[0].y, o.points[1].x, o.points[1].y, row.colour);
            break;
        case OutlineKind::FilledBox:
            platform::fillBox(o.points[0].x, o.points[0].y, o.points[1].x, o.points[1].y, row.colour);
            break;
        }
        // Has to follow the outline, which is often the last piece of the border. The fill stops
        // only at its border colour and covers everything else. In kWin4 the inner box (290 to
        // 310) is filled with 2 first; the fill with 11 in the box around it (280 to 320) then
        // stops at the inner box's colour 0 outline, so the middle keeps its 2.
        if (row.fill) platform::floodFill(row.fill->x, row.fill->y, row.fill->paint, row.fill->border);
        // Comes last so that neither the key nor a fill can cover the text. Spacing and colour are
        // the same for every label.
        if (row.label) drawText8x14(row.label->text, row.label->x, row.label->y, 10, 0, 15);
    }
}

}  // namespace vp::pictures

namespace vp {

// A number outside 1 to 14 leaves the screen as it was.
void drawWinPicture(int n) {
    const pictures::Picture& p = pictures::winPicture(n);
    // The loop goes first because it is the background: picture 5's stars would otherwise land on
    // the disc. For pictures 10 and 12 the row list that follows is empty.
    if (p.loop) p.loop();
    pictures::drawRows(*p.rows);
}

// Only numbers 1 to 3 draw something; any other leaves the backdrop unchanged.
void drawLosePicture(int n) { pictures::drawRows(pictures::loseRows(n)); }

// The frame is outlined and filled first and the disc at (290, 125) comes last. The disc's fill
// stops only at colour 3, so it covers the parts of beam and post inside it, colour 14 edges
// included.
void drawBalancePicture() { pictures::drawRows(pictures::balanceRows()); }

}  // namespace vp
