// The browser's report module, apart from the game: the report, the sheet
// and the history's edits for the page's parents' panel, run in a worker
// (platform/web/site/report-worker.js).  The report and the sheet are made
// from bytes the page read from its storage; the edits are the desktop's
// own, on the page's storage through messages, so that there is one edit
// of the history and it is this C++.  Each call leaves its answer in one
// buffer the worker copies out (vp_result, vp_result_length) before the
// next call.
#include <set>
#include <string>
#include <vector>

#include "history/history.h"
#include "history/merge.h"
#include "history/report.h"
#include "history/sheet.h"
#include "platform/web/browser_storage.h"
#include "program/history_edits.h"
#include "program/page_inputs.h"
#include "program/practice.h"

namespace {

std::string g_result;
long g_counts[3];
// The page's game's facts for its practice rounds, read once, and what
// their reading said.
vp::history::PracticeBook g_practice;
std::string g_practiceNote;

std::string_view bytesOf(const char* data, int length) { return {data, static_cast<size_t>(length > 0 ? length : 0)}; }

}  // namespace

// The worker's machine, made when the module loads.
int main() {
    platform::web::startReportWorker();
    return 0;
}

extern "C" {

const char* vp_result() { return g_result.data(); }
int vp_result_length() { return static_cast<int>(g_result.size()); }
// The counts of the last import (added, already there, damaged) or
// forgetting (the child's lines, as Gegner, damaged).
long vp_count(int i) { return i >= 0 && i < 3 ? g_counts[i] : 0; }

// 1 and the page, 0 when the history does not know `name` (empty: all).
// The history is in this browser's storage, which the page's switch may
// have turned off; `shortReport`: each child's summary page only.
int vp_report(const char* bytes, int length, const char* name, const char* forgetHint, int shortReport,
              int recordingOff) {
    vp::history::ReportRequest request;
    request.name = name;
    request.today = vp::today();
    request.forgetHint = forgetHint;
    request.shortReport = shortReport != 0;
    request.recordingOff = recordingOff != 0;
    platform::Utf8 html;
    const bool made = vp::history::makeReport(bytesOf(bytes, length), request, html);
    g_result = html.bytes();
    return made ? 1 : 0;
}

int vp_sheet(const char* bytes, int length, const char* name) {
    vp::history::SheetRequest request;
    request.name = name;
    request.madeOn = vp::todayAsPrinted();
    request.seed = vp::sheetSeed();
    platform::Utf8 html;
    const bool made = vp::history::makeSheet(bytesOf(bytes, length), request, html);
    g_result = html.bytes();
    return made ? 1 : 0;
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

// The files the page chose (vpChoose), named in `shownAs` one after the
// other with "/" between them (a file's name holds none), gathered into
// the history in one edit, as the desktop's --import gathers several; 1
// and what was taken of each, a line each, or 0 and why nothing was.
int vp_import(const char* shownAs) {
    std::vector<vp::ImportFile> files;
    for (std::string_view names = shownAs;;) {
        const size_t end = names.find('/');
        const int index = static_cast<int>(files.size());
        files.push_back({std::string(names.substr(0, end)),
                         [index](const platform::Piece& piece, platform::Text& why) {
                             return platform::web::readChosenFile(index, piece, why);
                         },
                         {}});
        if (end == std::string_view::npos) break;
        names.remove_prefix(end + 1);
    }
    const bool done = vp::importInto(files, g_result) == vp::Imported::Done;
    g_counts[0] = g_counts[1] = g_counts[2] = 0;
    for (const vp::ImportFile& f : files) {
        if (done) g_result += (g_result.empty() ? "" : "\n") + vp::importedText(f);
        g_counts[0] += f.counts.added;
        g_counts[1] += f.counts.known;
        g_counts[2] += f.counts.damaged;
    }
    return done ? 1 : 0;
}

// The history as "Verlauf herunterladen" saves it: no field that starts
// like a formula left bare, also in a damaged line.
int vp_download(const char* bytes, int length) {
    g_result = vp::history::forDownload(bytesOf(bytes, length));
    return 1;
}

// What deleting the child would take from the history (bytes): the
// question the panel asks, and the counts (the child's lines, as Gegner,
// damaged); the number of the child's lines.
int vp_forget_question(const char* bytes, int length, const char* name) {
    vp::history::ForgetCounts c;
    vp::history::forgetInHistory(bytesOf(bytes, length), name, c);
    g_result = vp::forgetQuestion(name, c);
    g_counts[0] = c.own;
    g_counts[1] = c.opponent;
    g_counts[2] = c.damaged;
    return static_cast<int>(c.own);
}

// The history without the child; 1 and what was done, or 0 and why not.
int vp_forget(const char* name) {
    vp::history::ForgetCounts c;
    const platform::Text why = vp::removeChild(name, c);
    g_result = why.empty()
                   ? vp::forgottenText(name, c)
                   : std::string("Der Verlauf wurde nicht geschrieben (") + platform::utf8Text(why).bytes() + ").";
    g_counts[0] = c.own;
    g_counts[1] = c.opponent;
    g_counts[2] = c.damaged;
    return why.empty() ? 1 : 0;
}

// A question of the page's game about its practice rounds
// (program/practice.h); the first "open" reads the history from the page's
// storage, waiting for it.  The answer in the result; always 1.
int vp_practice(const char* question) {
    g_result = vp::page_practice::answer(g_practice, g_practiceNote, question);
    return 1;
}

}  // extern "C"
