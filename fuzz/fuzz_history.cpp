// "verlauf.csv" as any bytes: the reader never stops, its pieces put
// together give the file back, every good line written again reads back
// the same, and a line whose opponent is emptied stays a good line with
// an empty opponent.  Read in pieces of any size, with a filter that
// turns nothing away, the same lines come as read whole.  The download
// changes nothing of a file without damaged lines and only adds to one
// with them.
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "history/history.h"

using namespace vp;

namespace {

bool sameRow(const history::Row& a, const history::Row& b) {
    return a.game == b.game && a.date == b.date && a.player == b.player && a.task == b.task && a.name == b.name &&
           a.opponent == b.opponent && a.maximum == b.maximum && a.mode == b.mode && a.op == b.op &&
           a.first == b.first && a.second == b.second && a.result == b.result && a.answered == b.answered &&
           (!a.answered || a.answer == b.answer) && a.right == b.right && a.tenths == b.tenths &&
           a.outcome == b.outcome && a.practice == b.practice;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::string whole, kinds, header;
    long rows = 0, damaged = 0;
    history::forEachLine(bytes, [&](history::LineKind kind, const history::Row* row, std::string_view raw) {
        whole += raw;
        if (kind != history::LineKind::Rest) kinds += static_cast<char>('0' + static_cast<int>(kind));
        kinds += raw;
        VP_FUZZ_CHECK(!raw.empty());
        if (kind == history::LineKind::Damaged) ++damaged;
        if (kind == history::LineKind::Header) header.assign(raw);
        if (kind != history::LineKind::Row) return;
        ++rows;
        VP_FUZZ_CHECK(row != nullptr);
        // Written again as this version writes it, the line reads back the same.
        const std::string again = history::encodeRow(*row).bytes();
        long back = 0;
        history::readHistory(again, [&](const history::Row& r) {
            VP_FUZZ_CHECK(sameRow(r, *row));
            ++back;
        });
        VP_FUZZ_CHECK(back == 1);
        VP_FUZZ_CHECK(row->name.empty() || history::nameOccursIn(raw, row->name));
        // A row whose opponent has been emptied, by bytes, is still a row
        // (under the header it stood under, which may name more columns).
        const std::string without = history::withoutOpponent(raw);
        long kept = 0;
        history::forEachLine(header + without, [&](history::LineKind k, const history::Row* r, std::string_view) {
            if (k != history::LineKind::Row) return;
            VP_FUZZ_CHECK(r->opponent.empty() && r->game == row->game && r->name == row->name);
            ++kept;
        });
        VP_FUZZ_CHECK(kept == 1);
    });
    VP_FUZZ_CHECK(whole == bytes);
    for (size_t size : {size_t{1}, size_t{2}, size_t{3}, size_t{7}, size_t{64}}) {
        std::string again;
        history::LineReader reader(
            [&](history::LineKind kind, const history::Row*, std::string_view raw) {
                if (kind != history::LineKind::Rest) again += static_cast<char>('0' + static_cast<int>(kind));
                again += raw;
            },
            [](std::string_view) { return true; });
        for (size_t at = 0; at < bytes.size(); at += size) reader.feed(std::string_view(bytes).substr(at, size));
        reader.finish();
        VP_FUZZ_CHECK(again == kinds);
    }
    const history::ReadCounts counts = history::readHistory(bytes, [](const history::Row&) {});
    VP_FUZZ_CHECK(counts.rows == rows && counts.damaged == damaged);
    const std::string download = history::forDownload(bytes);
    VP_FUZZ_CHECK(damaged == 0 ? download == bytes : download.size() >= bytes.size());
    return 0;
}
