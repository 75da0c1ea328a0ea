/*
 * Edits a history held in memory as bytes and gives the result back as a new string. Other
 * histories go through readSource first, which collects their good rows for mergeHistories to
 * append. Lines that stay are copied as they stand, not encoded anew.
 */
#include "history/merge.h"

#include <set>
#include <tuple>

namespace vp::history {

bool readSource(std::string_view bytes, MergeSource& source) {
    bool header = false, content = false;
    forEachLine(bytes, [&](LineKind kind, const Row* r, std::string_view) {
        header = header || kind == LineKind::Header;
        content = content || kind != LineKind::Blank;
        if (kind == LineKind::Row) source.rows.push_back(*r);
        if (kind == LineKind::Damaged) ++source.damaged;
    });
    // Empty bytes and a bare header pass as a history; damaged lines alone, with no header, do
    // not.
    return !(content && !header && source.rows.empty());
}

std::string mergeHistories(std::string_view current, std::vector<MergeSource>& sources) {
    using Key = std::tuple<std::string, int, int>;
    std::set<Key> there;
    readHistory(current, [&](const Row& r) { there.insert({r.game, r.player, r.task}); });
    std::string next(current);
    // Without the line end added here, the first new row would run into an unfinished last line.
    if (next.empty()) next = headerLine();
    else if (next.back() != '\n') next += "\r\n";
    for (MergeSource& s : sources) {
        s.added = s.known = 0;
        for (const Row& r : s.rows) {
            // The set grows with the rows taken, so a row found in two sources is appended once.
            if (!there.insert({r.game, r.player, r.task}).second) {
                ++s.known;
                continue;
            }
            next += encodeRow(r);
            ++s.added;
        }
    }
    return next;
}

std::string forgetInHistory(std::string_view current, const std::string& name, ForgetCounts& c) {
    c = {};
    std::string next;
    forEachLine(current, [&](LineKind kind, const Row* r, std::string_view raw) {
        if (kind == LineKind::Row && r->name == name) {
            ++c.own;
        } else if (kind == LineKind::Row && r->opponent == name) {
            ++c.opponent;
            next += withoutOpponent(raw);
        } else if (kind == LineKind::Damaged && lineHoldsName(raw, name)) {
            ++c.damaged;
        } else {
            next += raw;
        }
    });
    return next;
}

}  // namespace vp::history
