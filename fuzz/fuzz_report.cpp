// A history as any bytes: the report of every child, of one child and that
// child's practice sheet are made without fault; the report has a section
// for each child it lists and nothing of script, the sheet twenty tasks on
// each of its two pages.
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "history/calendar.h"
#include "history/history.h"
#include "history/report.h"
#include "history/sheet.h"

using namespace vp;

namespace {

size_t count(const std::string& text, std::string_view what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string first;
    long rows = 0;
    history::readHistory(bytes, [&](const history::Row& r) {
        ++rows;
        if (first.empty()) first = r.name;  // an empty name asks for every child
    });
    platform::Utf8 page;
    const std::string& html = page.bytes();
    VP_FUZZ_CHECK(history::makeReport(bytes, {"", "verlauf.csv", history::daysFromCivil(2027, 1, 1), ""}, page));
    VP_FUZZ_CHECK(html.find("<script") == std::string::npos);
    VP_FUZZ_CHECK((count(html, "<section class=\"child\">") == 0) == (rows == 0));
    if (first.empty()) {
        if (rows == 0) VP_FUZZ_CHECK(!history::makeSheet(bytes, {"Lea", "01.01.2027", 1}, page));
        return 0;
    }
    VP_FUZZ_CHECK(history::makeReport(bytes, {first, "verlauf.csv", history::daysFromCivil(2027, 1, 1), ""}, page));
    VP_FUZZ_CHECK(count(html, "<section class=\"child\">") == 1);
    VP_FUZZ_CHECK(history::makeSheet(bytes, {first, "01.01.2027", 7}, page));
    VP_FUZZ_CHECK(count(html, "<li>") == 2 * history::kSheetTasks);
    return 0;
}
