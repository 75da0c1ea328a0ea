// The browser's report module, apart from the game: the report, the sheet
// and the history's edits for the page's parents' panel, run in a worker
// (platform/web/site/report-worker.js) on bytes the page read from its
// storage.  Each call leaves its answer in one buffer the worker copies
// out (vp_result, vp_result_length) before the next call.
#include <set>
#include <string>
#include <vector>

#include "history/history.h"
#include "history/merge.h"
#include "history/report.h"
#include "history/sheet.h"
#include "program/page_inputs.h"

namespace {

std::string g_result;
long g_counts[3];

std::string_view bytesOf(const char* data, int length) { return {data, static_cast<size_t>(length > 0 ? length : 0)}; }

}  // namespace

extern "C" {

const char* vp_result() { return g_result.data(); }
int vp_result_length() { return static_cast<int>(g_result.size()); }
// The counts of the last merge (added, already there, damaged) or
// forgetting (the child's lines, as Gegner, damaged).
long vp_count(int i) { return i >= 0 && i < 3 ? g_counts[i] : 0; }

// 1 and the page, 0 when the history does not know `name` (empty: all).
int vp_report(const char* bytes, int length, const char* name, const char* historyAt, const char* forgetHint) {
    vp::history::ReportRequest request;
    request.name = name;
    request.madeOn = vp::todayAsPrinted();
    request.historyAt = historyAt;
    request.forgetHint = forgetHint;
    g_result.clear();
    return vp::history::makeReport(bytesOf(bytes, length), request, g_result) ? 1 : 0;
}

int vp_sheet(const char* bytes, int length, const char* name) {
    vp::history::SheetRequest request;
    request.name = name;
    request.madeOn = vp::todayAsPrinted();
    request.seed = vp::sheetSeed();
    g_result.clear();
    return vp::history::makeSheet(bytesOf(bytes, length), request, g_result) ? 1 : 0;
}

// The children's names, each once, in the order they first come, one a
// line; the number of them.
int vp_names(const char* bytes, int length) {
    std::set<std::string> seen;
    int n = 0;
    g_result.clear();
    vp::history::readHistory(bytesOf(bytes, length), [&](const vp::history::Row& r) {
        if (!seen.insert(r.name).second) return;
        g_result += r.name + "\n";
        ++n;
    });
    return n;
}

// 1 and the merged history; 0 when `other` is not a history.
int vp_merge(const char* current, int currentLength, const char* other, int otherLength) {
    std::vector<vp::history::MergeSource> sources(1);
    g_result.clear();
    if (!vp::history::readSource(bytesOf(other, otherLength), sources[0])) return 0;
    g_result = vp::history::mergeHistories(bytesOf(current, currentLength), sources);
    g_counts[0] = sources[0].added;
    g_counts[1] = sources[0].known;
    g_counts[2] = sources[0].damaged;
    return 1;
}

// The history without the child; the number of lines it touched.
long vp_forget(const char* bytes, int length, const char* name) {
    vp::history::ForgetCounts c;
    g_result = vp::history::forgetInHistory(bytesOf(bytes, length), name, c);
    g_counts[0] = c.own;
    g_counts[1] = c.opponent;
    g_counts[2] = c.damaged;
    return c.own + c.opponent + c.damaged;
}

}  // extern "C"
