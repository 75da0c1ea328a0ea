#include "history/chart.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "history/calendar.h"
#include "history/page.h"

namespace vp::history {

namespace {

constexpr const char* kMonths[12] = {"Jan", "Feb", "M\u00E4r", "Apr", "Mai", "Jun",
                                     "Jul", "Aug", "Sep",      "Okt", "Nov", "Dez"};

std::string format(const char* pattern, double a, double b) {
    char buf[64];
    std::snprintf(buf, sizeof buf, pattern, a, b);
    return buf;
}

std::string svgText(double x, double y, const std::string& text, const std::string& extra = "") {
    return format("<text x=\"%.1f\" y=\"%.1f\"", x, y) + extra + ">" + text + "</text>";
}

std::string line(double x1, double y1, double x2, double y2, const std::string& style) {
    return format("<line x1=\"%.1f\" y1=\"%.1f\"", x1, y1) + format(" x2=\"%.1f\" y2=\"%.1f\" ", x2, y2) + style + "/>";
}

std::string strokeOf(int op) {
    return "stroke=\"" + std::string(kLooks[op].colour) + "\" stroke-width=\"2.2\"" +
           (*kLooks[op].dashes ? " stroke-dasharray=\"" + std::string(kLooks[op].dashes) + "\"" : "");
}

// An operation's mark: filled, or hollow where its share rests on few tasks.
std::string mark(int op, double x, double y, bool hollow = false) {
    const std::string paint =
        hollow ? "fill=\"#fff\" stroke=\"" + std::string(kLooks[op].colour) + "\" stroke-width=\"1.6\""
               : "fill=\"" + std::string(kLooks[op].colour) + "\"";
    switch (op) {
    case 0: return format("<circle cx=\"%.1f\" cy=\"%.1f\" r=\"4\" ", x, y) + paint + "/>";
    case 1: return format("<rect x=\"%.1f\" y=\"%.1f\" width=\"8\" height=\"8\" ", x - 4, y - 4) + paint + "/>";
    case 2: return format("<path d=\"M%.1f %.1fl5 9h-10z\" ", x, y - 5.5) + paint + "/>";
    default: return format("<path d=\"M%.1f %.1fl5 5-5 5-5-5z\" ", x, y - 5) + paint + "/>";
    }
}

// The plot's room and where each point of the axis stands in it; months
// and weeks apart by a gap where both are drawn.
struct Frame {
    double left = 46, right = 540, top = 14, bottom = 196;  // room on the right for the lines' signs
    // The first point stands this far right of the value labels' edge, so
    // that marks set side by side there never cover a label.
    static constexpr double kInset = 16;
    int count = 1;
    int split = 0;  // the first week after the months, 0 without months
    Frame(const std::vector<AxisPoint>& axis, double height) : bottom(height) {
        count = static_cast<int>(axis.size());
        while (split < count && axis[split].month) ++split;
        if (split == count) split = 0;
        if (split) top += 12;  // the segments' captions
    }
    double step() const { return (right - left - kInset) / std::max(1, count - 1 + (split ? 1 : 0)); }
    double x(int i) const {
        if (count == 1) return (left + right) / 2;
        return left + kInset + (i + (split && i >= split ? 1 : 0)) * step();
    }
};

bool spansYears(const std::vector<AxisPoint>& axis) { return !axis.empty() && axis.front().year != axis.back().year; }

// The labels under the axis, as many as have room, each segment's first
// and last always; each carries its year where the axis spans two.
std::string axisLabels(const Frame& f, const std::vector<AxisPoint>& axis) {
    std::string out;
    const bool years = spansYears(axis);
    constexpr double kLabelWidth = 36;  // "KW 53" and a little room
    const int every = std::max(1, static_cast<int>(std::ceil(kLabelWidth / f.step())));
    const int n = static_cast<int>(axis.size());
    std::vector<std::pair<int, int>> segments = {{0, n}};
    if (f.split) segments = {{0, f.split}, {f.split, n}};
    const std::string anchor = " font-size=\"10\" text-anchor=\"middle\"";
    for (const auto& [start, end] : segments) {
        for (int i = start; i < end; ++i) {
            // Every so many, and the last unless it would run into the one before.
            const int k = i - start;
            if (k % every != 0 && !(i + 1 == end && (k % every) * f.step() >= kLabelWidth)) continue;
            out += svgText(f.x(i), f.bottom + 16, escapeHtml(axis[i].label), anchor);
            if (years) out += svgText(f.x(i), f.bottom + 28, number(axis[i].year), anchor + " fill=\"#444\"");
        }
    }
    if (f.split) {
        const double divider = (f.x(f.split - 1) + f.x(f.split)) / 2;
        out +=
            line(divider, f.top - 12, divider, f.bottom, "stroke=\"#888\" stroke-width=\"1\" stroke-dasharray=\"3 3\"");
        const std::string caption = " font-size=\"10\" fill=\"#333\" text-anchor=\"middle\"";
        out += svgText((f.x(0) + f.x(f.split - 1)) / 2, f.top - 6, "je Monat", caption);
        out += svgText((f.x(f.split) + f.x(n - 1)) / 2, f.top - 6, "je Woche, die letzten " + number(kWeeksDrawn),
                       caption);
    }
    return out;
}

double percentY(const Frame& f, int percent) { return f.bottom - percent * (f.bottom - f.top) / 100.0; }

Share shareAt(const ChildFigures& c, const AxisPoint& p, int op) {
    Share s;
    for (int monday : p.mondays) {
        const Share& w = c.weeks.at(monday).operations[op];
        s.right += w.right;
        s.total += w.total;
    }
    return s;
}

// Where an operation's line of the chart ends, for its sign: `x` right of
// every mark set beside its own at that point.
struct LineEnd {
    double x, y;
    int op;
};

// The signs at the lines' ends, pushed apart where lines end together,
// and none below the 0 % line: lines that all end low stack upwards
// rather than out of the picture.
std::string endLabels(std::vector<LineEnd> ends, const Frame& f) {
    std::sort(ends.begin(), ends.end(), [](const LineEnd& a, const LineEnd& b) { return a.y < b.y; });
    constexpr double kLabelGap = 13;
    std::vector<double> at(ends.size());
    double floor = -1e9;
    for (size_t i = 0; i < ends.size(); ++i) floor = at[i] = std::max(ends[i].y + 4, floor + kLabelGap);
    for (size_t i = ends.size(); i-- > 0;) {
        const double lowest = i + 1 == ends.size() ? percentY(f, 0) + 4 : at[i + 1] - kLabelGap;
        at[i] = std::min(at[i], lowest);
    }
    std::string out;
    for (size_t i = 0; i < ends.size(); ++i) {
        const LineEnd& e = ends[i];
        out += svgText(e.x + 12, at[i], escapeHtml(operationHeading(e.op)),
                       " font-size=\"11\" font-weight=\"bold\" fill=\"" + std::string(kLooks[e.op].colour) + "\"");
    }
    return out;
}

// The points of every operation at each place of the axis; marks that
// would meet at one value are set side by side, so that each stays seen.
struct Point {
    bool there = false;
    double x = 0, y = 0;
    Share share;
};
using Points = std::vector<std::array<Point, 4>>;

Points pointsOf(const ChildFigures& c, const std::vector<AxisPoint>& axis, const Frame& f) {
    Points points(axis.size());
    for (size_t i = 0; i < axis.size(); ++i) {
        std::vector<int> here;
        for (int op = 0; op < 4; ++op) {
            Point& p = points[i][op];
            p.share = shareAt(c, axis[i], op);
            if (!p.share.total) continue;
            p = {true, f.x(static_cast<int>(i)), percentY(f, p.share.percent()), p.share};
            here.push_back(op);
        }
        std::sort(here.begin(), here.end(), [&](int a, int b) { return points[i][a].y < points[i][b].y; });
        constexpr double kMeet = 7;
        for (size_t from = 0; from < here.size();) {
            size_t to = from + 1;
            while (to < here.size() && points[i][here[to]].y - points[i][here[to - 1]].y < kMeet) ++to;
            for (size_t k = from; k < to; ++k)
                points[i][here[k]].x += (static_cast<double>(k - from) - (to - from - 1) / 2.0) * kMeet;
            from = to;
        }
    }
    return points;
}

std::string pointTitle(const AxisPoint& a, int op, const Share& s) {
    return "<title>" + escapeHtml(a.label) + " " + number(a.year) + ": " + escapeHtml(operationHeading(op)) + " " +
           number(s.percent()) + " % richtig (" + number(s.right) + " von " + number(s.total) + ")</title>";
}

// One operation's line over the points it was met, months and weeks
// apart, with a mark on each point; its end, if it has any point.
std::string operationLine(const Points& points, const std::vector<AxisPoint>& axis, const Frame& f, int op,
                          std::vector<LineEnd>& ends) {
    std::string lines, marks, run;
    const Point* last = nullptr;
    size_t lastAt = 0;
    auto endRun = [&] {
        if (run.find(' ') != std::string::npos)
            lines += "<polyline fill=\"none\" " + strokeOf(op) + " points=\"" + run + "\"/>";
        run.clear();
    };
    for (size_t i = 0; i < points.size(); ++i) {
        if (f.split && static_cast<int>(i) == f.split) endRun();
        const Point& p = points[i][op];
        if (!p.there) continue;
        run += format(run.empty() ? "%.1f,%.1f" : " %.1f,%.1f", p.x, p.y);
        const bool few = p.share.total < kFewTasks;
        marks += "<g>" + pointTitle(axis[i], op, p.share) + mark(op, p.x, p.y, few);
        // The count under its mark, or above it where under would be
        // below the plot, among the axis' labels.
        if (few)
            marks += svgText(p.x + 5, p.y + 12 <= f.bottom ? p.y + 12 : p.y - 7, number(p.share.total),
                             " font-size=\"8\" fill=\"" + std::string(kLooks[op].colour) + "\"");
        marks += "</g>";
        last = &p;
        lastAt = i;
    }
    endRun();
    if (!last) return "";
    double x = last->x;
    for (const Point& q : points[lastAt])
        if (q.there) x = std::max(x, q.x);
    ends.push_back({x, last->y, op});
    return lines + marks;
}

std::string chartStart(double height, const char* label) {
    return format("<svg viewBox=\"0 0 640 %.0f\" role=\"img\"", height, 0) + " aria-label=\"" + label + "\">";
}

double chartHeight(const Frame& f, const std::vector<AxisPoint>& axis) {
    return f.bottom + (spansYears(axis) ? 36 : 26);
}

}  // namespace

std::string operationHeading(int op) { return operatorSign(kOperations[op]) + " " + kLooks[op].name; }

std::vector<AxisPoint> chartAxis(const std::map<int, Week>& weeks) {
    std::vector<AxisPoint> out;
    const size_t months = weeks.size() > kWeeksDrawn ? weeks.size() - kWeeksDrawn : 0;
    size_t i = 0;
    for (const auto& [monday, w] : weeks) {
        // A week is of the year and the month of its Thursday.
        const CivilDate thursday = civilFromDays(monday + 3);
        if (i++ < months) {
            const std::string label = kMonths[thursday.month - 1];
            if (out.empty() || out.back().label != label || out.back().year != thursday.year)
                out.push_back({{}, true, label, thursday.year});
            out.back().mondays.push_back(monday);
        } else {
            out.push_back({{monday}, false, "KW\u00A0" + number(isoWeek(monday)), thursday.year});
        }
    }
    return out;
}

std::string sharesChart(const ChildFigures& c, const std::vector<AxisPoint>& axis) {
    const Frame f(axis, 196);
    std::string svg = chartStart(chartHeight(f, axis), "Anteil richtig je Woche");
    for (int p = 0; p <= 100; p += 25) {
        svg += line(f.left, percentY(f, p), f.right, percentY(f, p), "stroke=\"#d0d0d0\" stroke-width=\"1\"");
        svg += svgText(f.left - 6, percentY(f, p) + 4, number(p) + "\u00A0%", " font-size=\"10\" text-anchor=\"end\"");
    }
    svg += axisLabels(f, axis);
    const Points points = pointsOf(c, axis, f);
    std::vector<LineEnd> ends;
    for (int op = 0; op < 4; ++op) svg += operationLine(points, axis, f, op, ends);
    return svg + endLabels(ends, f) + "</svg>";
}

std::string chartLegend(const ChildFigures& c) {
    std::string out = "<p class=\"legend\">";
    for (int op = 0; op < 4; ++op) {
        if (!c.operations[op].total) continue;
        out +=
            "<span><svg viewBox=\"0 0 34 12\" class=\"line\" "
            "aria-hidden=\"true\">" +
            line(1, 6, 33, 6, strokeOf(op)) + mark(op, 17, 6) + "</svg> " + operationHeading(op) + "</span> ";
    }
    return out +
           "<span><svg viewBox=\"0 0 12 12\" class=\"mark\" "
           "aria-hidden=\"true\">" +
           mark(0, 6, 6, true) + "</svg> hohl: weniger als " + number(kFewTasks) +
           " Aufgaben, ihre Zahl daneben</span></p>";
}

std::string maximumChart(const ChildFigures& c, const std::vector<AxisPoint>& axis) {
    std::vector<int> values;
    int top = 1;
    for (const AxisPoint& p : axis) {
        // The point's last game, by its moment.
        const Week* last = nullptr;
        for (int monday : p.mondays)
            if (!last || last->last < c.weeks.at(monday).last) last = &c.weeks.at(monday);
        values.push_back(last->maximum);
        top = std::max(top, last->maximum);
    }
    const Frame f(axis, 106);
    auto y = [&](int v) { return f.bottom - std::max(v, 0) * (f.bottom - f.top) / static_cast<double>(top); };
    std::string svg = chartStart(chartHeight(f, axis), "Maximalzahl im Lauf der Zeit");
    svg += line(f.left, y(0), f.right, y(0), "stroke=\"#d0d0d0\" stroke-width=\"1\"");
    svg += line(f.left, y(top), f.right, y(top), "stroke=\"#d0d0d0\" stroke-width=\"1\"");
    svg += svgText(f.left - 6, y(0) + 4, "0", " font-size=\"10\" text-anchor=\"end\"");
    svg += svgText(f.left - 6, y(top) + 4, number(top), " font-size=\"10\" text-anchor=\"end\"");
    svg += axisLabels(f, axis);
    std::string path;
    int previous = -1;
    for (int i = 0; i < f.count; ++i) {
        const int v = values[i];
        path += format(i ? " H%.1f V%.1f" : "M%.1f %.1f", f.x(i), y(v));
        if (v != previous && v != top)
            svg += svgText(f.x(i), y(v) - 6, number(v), " font-size=\"10\" text-anchor=\"middle\" fill=\"#333\"");
        previous = v;
    }
    if (f.count == 1) path += format(" H%.1f", f.x(0) + 1, 0);
    svg += "<path d=\"" + path + "\" fill=\"none\" stroke=\"#37474f\" stroke-width=\"2.2\"/>";
    for (int i = 0; i < f.count; ++i) svg += mark(0, f.x(i), y(values[i]));
    return svg + "</svg>";
}

}  // namespace vp::history
