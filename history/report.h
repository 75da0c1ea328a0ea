// The report for parents and teachers: what each child has learned, as
// one self-contained HTML page (no script, nothing fetched; inline style
// and pictures) that reads on a phone and prints on A4: a first page with
// the overview, then for each child a summary page and its detail pages
// (the short report stops at the summaries).  Made from the history's bytes
// alone (read as they come), with no file and no clock, so that every
// edition makes the same page from the same bytes.
#pragma once

#include <string>
#include <string_view>

#include "history/history.h"

namespace vp::history {

struct ReportRequest {
    std::string name;  // only this child; empty: every child
    // Where the history is, as a parent says it, for the privacy note;
    // empty: in the browser's storage.
    std::string historyAt;
    int today = 0;              // the day the report is made, local, in days since 1970-01-01
    std::string forgetHint;     // how to delete a child's lines, as shown
    bool recordingOff = false;  // no game is added to the history now
    bool shortReport = false;   // each child's summary page only
};

// The text of the report's <style>, the same on every report (pageStyle).
std::string reportStyle();

// False when `request.name` is a child the history does not know.
bool makeReport(const Pieces& history, const ReportRequest& request, platform::Utf8& html);
bool makeReport(std::string_view history, const ReportRequest& request, platform::Utf8& html);

}  // namespace vp::history
