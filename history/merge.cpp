/*
 * Edits the history through the records LineReader hands out: Merge appends lines of other sources
 * that are new, and forgetInHistory builds a text without one child. know() goes over the existing
 * history before add(), because it fills known_ and notes whether there are bytes and which came
 * last. add() keeps all three current, so several sources can follow one another.
 */
#include "history/merge.h"

#include <set>

#include "platform/platform.h"

namespace vp::history {

bool Merge::knownBefore(const Row& r) {
    // Player 1 has bits 0-3 and player 2 bits 4-7: player 2, task 3 gives 1 * 4 + 2, bit 6. One
    // byte is enough only while player is 1 or 2 and task 1-4.
    const auto bit = static_cast<std::uint8_t>(1u << ((r.player - 1) * 4 + (r.task - 1)));
    std::uint8_t& lines = known_[r.game];
    const bool known = (lines & bit) != 0;
    lines = static_cast<std::uint8_t>(lines | bit);
    return known;
}

void Merge::know(const Pieces& history) {
    LineReader reader([&](LineKind kind, const Row* r, std::string_view) {
        if (kind == LineKind::Row) knownBefore(*r);
    });
    history([&](std::string_view piece) {
        if (piece.empty()) return;
        empty_ = false;
        last_ = piece.back();
        reader.feed(piece);
    });
    reader.finish();
}

bool Merge::add(const Pieces& source, MergeCounts& c, const Put& put) {
    bool header = false, content = false;
    c = {};
    LineReader reader([&](LineKind kind, const Row* r, std::string_view) {
        header = header || kind == LineKind::Header;
        content = content || kind != LineKind::Blank;
        if (kind == LineKind::Damaged) ++c.damaged;
        if (kind != LineKind::Row) return;
        // Asking also marks the line, so one repeated within the same source is put once and then
        // counted as known.
        if (knownBefore(*r)) {
            ++c.known;
            return;
        }
        if (empty_) put(headerLine().bytes());
        else put(platform::lineEndAfter(last_));
        empty_ = false;
        last_ = '\n';
        put(encodeRow(*r).bytes());
        ++c.added;
    });
    source([&](std::string_view piece) { reader.feed(piece); });
    reader.finish();
    // Blank lines alone, or a header alone, still pass; damaged lines with neither header nor good
    // line do not.
    return !(content && !header && c.added + c.known == 0);
}

std::string forgetInHistory(std::string_view current, const std::string& name, ForgetCounts& c) {
    c = {};
    std::set<std::string> games;
    std::string next;
    // A damaged line with its Rest, if it is too long to come in one.
    std::string damaged;
    // A damaged line is judged only once its Rest has been joined to it, since the name may lie
    // across the cut.
    auto settle = [&] {
        if (nameOccursIn(damaged, name)) ++c.damaged;
        else next += damaged;
        damaged.clear();
    };
    forEachLine(current, [&](LineKind kind, const Row* r, std::string_view raw) {
        if (kind == LineKind::Rest) {
            damaged += raw;
            return;
        }
        settle();
        if (kind == LineKind::Row && r->name == name) {
            ++c.own;
            if (games.insert(r->game).second) ++c.games;
        } else if (kind == LineKind::Row && r->opponent == name) {
            ++c.opponent;
            next += withoutOpponent(raw);
        } else if (kind == LineKind::Damaged) {
            damaged = raw;
        } else {
            next += raw;
        }
    });
    settle();
    return next;
}

}  // namespace vp::history
