// The report's pictures of a child's weeks, as inline SVG: the share right
// of each operation and the maximum over time.  A long history is drawn as
// months with its last weeks beside them, so that a year still reads.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "history/figures.h"

namespace vp::history {

// What tells the four operations apart besides their colour.
struct Look {
    const char* colour;
    const char* dashes;
    const char* name;
};
inline constexpr Look kLooks[4] = {
    {"#1565c0", "", "Plus"},
    {"#c0392b", "7 4", "Minus"},
    {"#2e7d32", "2 4", "Geteilt"},
    {"#7b1fa2", "10 4 2 4", "Mal"},
};
// "− Minus": the sign and the name, by operationIndex.
std::string operationHeading(int op);

// More weeks than this are drawn as months, with this many last weeks
// beside them.
inline constexpr size_t kWeeksDrawn = 12;

// A place on the time axis: a week, or a month of the weeks before the
// last kWeeksDrawn (a week in the month of its Thursday).
struct AxisPoint {
    std::vector<int> mondays;
    bool month = false;
    std::string label;  // "KW 10", "Mär"
    int year = 0;       // the week's or the month's
};
std::vector<AxisPoint> chartAxis(const std::map<int, Week>& weeks);

// The share right per operation at each point of the axis.
std::string sharesChart(const ChildFigures& c, const std::vector<AxisPoint>& axis);
// The marks and dashes of the operations the child met, as the chart draws them.
std::string chartLegend(const ChildFigures& c);
// The maximum of the last game at each point of the axis.
std::string maximumChart(const ChildFigures& c, const std::vector<AxisPoint>& axis);

}  // namespace vp::history
