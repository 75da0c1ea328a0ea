#include "history/figures.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>

namespace vp::history {

namespace {

bool digits(std::string_view s, size_t at, size_t count, int& out) {
    if (at + count > s.size()) return false;
    out = 0;
    for (size_t i = at; i < at + count; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        out = out * 10 + (s[i] - '0');
    }
    return true;
}

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar.
int daysFromCivil(int y, int m, int d) {
    y -= m <= 2;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void civilFromDays(int z, int& y, int& m, int& d) {
    z += 719468;
    const int era = (z >= 0 ? z : z - 146096) / 146097;
    const int doe = z - era * 146097;
    const int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp + (mp < 10 ? 3 : -9);
    y = yoe + era * 400 + (m <= 2);
}

}  // namespace

bool parseDate(std::string_view s, long long& instant, int& localDay) {
    int y, mo, d, h, mi, se;
    if (s.size() < 20 || s[4] != '-' || s[7] != '-' || s[10] != 'T' || s[13] != ':' || s[16] != ':') return false;
    if (!digits(s, 0, 4, y) || !digits(s, 5, 2, mo) || !digits(s, 8, 2, d) || !digits(s, 11, 2, h) ||
        !digits(s, 14, 2, mi) || !digits(s, 17, 2, se))
        return false;
    if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || se > 60) return false;
    int offset = 0;
    const std::string_view zone = s.substr(19);
    if (zone != "Z") {
        int oh, om;
        if (zone.size() != 6 || (zone[0] != '+' && zone[0] != '-') || zone[3] != ':' || !digits(zone, 1, 2, oh) ||
            !digits(zone, 4, 2, om))
            return false;
        offset = (oh * 60 + om) * 60 * (zone[0] == '-' ? -1 : 1);
    }
    localDay = daysFromCivil(y, mo, d);
    instant = static_cast<long long>(localDay) * 86400 + h * 3600 + mi * 60 + se - offset;
    return true;
}

std::string dayText(int day) {
    int y, m, d;
    civilFromDays(day, y, m, d);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", d, m, y);
    return buf;
}

// 1970-01-01 was a Thursday.
int weekStart(int day) { return day - ((day % 7 + 7 + 3) % 7); }

int isoWeek(int day) {
    const int thursday = weekStart(day) + 3;
    int y, m, d;
    civilFromDays(thursday, y, m, d);
    return (thursday - daysFromCivil(y, 1, 1)) / 7 + 1;
}

int operationIndex(char op) {
    switch (op) {
    case '+': return 0;
    case '-': return 1;
    case ':': return 2;
    default: return 3;
    }
}

int modeIndex(std::string_view mode) { return mode == "L1" ? 1 : mode == "L2" ? 2 : 0; }

std::uint64_t factKey(char op, int first, int second) {
    if ((op == '+' || op == '*') && first > second) std::swap(first, second);
    return (static_cast<std::uint64_t>(operationIndex(op)) << 62) ^
           (static_cast<std::uint64_t>(static_cast<std::uint32_t>(first)) << 31) ^ static_cast<std::uint32_t>(second);
}

size_t FactTable::home(std::uint64_t key) const {
    // Spread the packed numbers over the table (a 64-bit mix).
    key ^= key >> 33;
    key *= 0xff51afd7ed558ccdULL;
    key ^= key >> 33;
    return static_cast<size_t>(key) & (slots_.size() - 1);
}

Fact* FactTable::find(std::uint64_t key) {
    if (slots_.empty()) return nullptr;
    for (size_t i = home(key);; i = (i + 1) & (slots_.size() - 1)) {
        Slot& s = slots_[i];
        if (!s.used) return nullptr;
        if (s.key == key) return &s.fact;
    }
}

Fact& FactTable::at(std::uint64_t key) {
    if ((count_ + 1) * 4 > slots_.size() * 3) grow();
    for (size_t i = home(key);; i = (i + 1) & (slots_.size() - 1)) {
        Slot& s = slots_[i];
        if (s.used && s.key == key) return s.fact;
        if (!s.used) {
            s.used = true;
            s.key = key;
            s.fact = Fact();
            ++count_;
            return s.fact;
        }
    }
}

void FactTable::grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.empty() ? 64 : old.size() * 2, Slot());
    for (Slot& s : old) {
        if (!s.used) continue;
        size_t i = home(s.key);
        while (slots_[i].used) i = (i + 1) & (slots_.size() - 1);
        slots_[i] = s;
    }
}

Share ChildFigures::lastTen() const {
    Share s;
    for (const auto& g : lastGames) {
        s.right += g.right;
        s.total += g.tasks;
    }
    return s;
}

int ChildFigures::weakestOperation() const {
    int weakest = -1;
    for (int i = 0; i < 4; ++i) {
        const Share& s = operations[i];
        if (!s.total) continue;
        const Share& w = weakest < 0 ? s : operations[weakest];
        // Widened: a class's merged history may hold more tasks than the
        // product of two counts fits in an int.
        if (weakest < 0 || std::int64_t{s.right} * w.total < std::int64_t{w.right} * s.total) weakest = i;
    }
    return weakest;
}

int ChildFigures::medianTenths(int operation) const {
    long count = 0;
    for (std::uint32_t n : tenths[operation]) count += n;
    for (const auto& [t, n] : longTenths[operation]) count += n;
    if (!count) return -1;
    // The lower middle for an even count: a time that was measured.
    const long want = (count - 1) / 2;
    long seen = 0;
    for (size_t t = 0; t < tenths[operation].size(); ++t) {
        seen += tenths[operation][t];
        if (seen > want) return static_cast<int>(t);
    }
    for (const auto& [t, n] : longTenths[operation]) {
        seen += n;
        if (seen > want) return t;
    }
    return -1;
}

std::vector<WrongAnswer> ChildFigures::wrongAnswers(const Fact& f) const {
    std::vector<WrongAnswer> out;
    for (int at = f.firstWrong; at >= 0; at = wrongKept[at].next) out.push_back(wrongKept[at].answer);
    return out;
}

const Fact* ChildFigures::fact(char op, int first, int second) const { return facts.find(factKey(op, first, second)); }

std::vector<const Fact*> ChildFigures::missedFacts() const {
    std::vector<const Fact*> out;
    facts.forEach([&](const Fact& f) {
        if (f.misses) out.push_back(&f);
    });
    std::sort(out.begin(), out.end(), [](const Fact* x, const Fact* y) {
        if (x->misses != y->misses) return x->misses > y->misses;
        if (x->lastMiss.instant != y->lastMiss.instant) return x->lastMiss.instant > y->lastMiss.instant;
        return x->lastMiss.line < y->lastMiss.line;
    });
    return out;
}

void Gatherer::closeGame(ChildFigures& c) {
    if (!c.inGame) return;
    c.inGame = false;
    GameFigures& g = c.current;
    ++c.games;
    auto& week = c.weekMaximum[weekStart(g.day)];
    if (week.first < g.when || week.first.line == 0) week = {g.when, g.maximum};
    // The ten latest by time, oldest first.
    const ChildFigures::Played played{g.when, g.right, g.tasks};
    auto at = std::upper_bound(c.lastGames.begin(), c.lastGames.end(), g.when,
                               [](const When& w, const ChildFigures::Played& x) { return w < x.when; });
    c.lastGames.insert(at, played);
    if (c.lastGames.size() > 10) c.lastGames.erase(c.lastGames.begin());
    if (!g.opponent.empty()) {
        Duel& d = c.duels[g.opponent];
        if (g.outcome == "gewonnen") ++d.won;
        else if (g.outcome == "verloren") ++d.lost;
        else ++d.draws;
    }
    // Swapped, not copied: the next game's lines overwrite what was latest.
    if (c.games == 1 || c.latest.when < g.when) std::swap(c.latest, g);
}

void Gatherer::add(const Row& r) {
    if (!only_.empty() && r.name != only_) return;
    ++line_;
    ChildFigures* c = last_;
    if (!c || c->name != r.name) {
        auto [it, added] = children_.try_emplace(r.name);
        c = &it->second;
        if (added) c->name = r.name;
        last_ = c;
    }
    if (r.date != c->lastDate) {
        // A date that does not read keeps the moment of the child's line
        // before it, so that the order of the file decides, and a child's
        // figures are the same whether the others' lines are read or not.
        long long instant;
        int day;
        if (parseDate(r.date, instant, day)) {
            c->lastInstant = static_cast<std::uint32_t>(std::clamp<long long>(instant, 0, UINT32_MAX));
            c->lastDay = day;
        }
        c->lastDate = r.date;
    }
    const When when{c->lastInstant, line_};
    if (!c->inGame || c->current.id != r.game || c->current.player != r.player) {
        closeGame(*c);
        GameFigures& g = c->current;
        g.id = r.game;
        g.player = r.player;
        g.when = when;
        g.day = c->lastDay;
        g.date = r.date;
        g.maximum = r.maximum;
        g.mode = modeIndex(r.mode);
        g.opponent = r.opponent;
        g.outcome = r.outcome;
        g.right = g.tasks = 0;
        g.operations = {};
        c->inGame = true;
        c->currentWeek = &c->weeks[weekStart(g.day)];
    }
    GameFigures& g = c->current;
    ++g.tasks;
    g.right += r.right;
    g.operations[r.task - 1] = r.op;
    const int op = operationIndex(r.op);
    const int mode = modeIndex(r.mode);
    c->all.add(r.right);
    c->operations[op].add(r.right);
    c->modes[mode].add(r.right);
    (*c->currentWeek)[op].add(r.right);
    if (r.tenths > 0 && r.tenths < ChildFigures::kTenthsCounted) {
        auto& counts = c->tenths[op];
        if (counts.size() <= static_cast<size_t>(r.tenths)) counts.resize(r.tenths + 1);
        ++counts[r.tenths];
    } else if (r.tenths > 0) {
        ++c->longTenths[op][r.tenths];
    }

    Fact& f = c->facts.at(factKey(r.op, r.first, r.second));
    if (!f.share.total) {
        f.op = r.op;
        f.a = r.first;
        f.b = r.second;
        if ((r.op == '+' || r.op == '*') && f.a > f.b) std::swap(f.a, f.b);
    }
    f.share.add(r.right);
    // The three latest meetings, newest first; the file is mostly in order
    // of time, so a line is nearly always the newest.
    int at = 0;
    while (at < f.recentCount && when < f.recentWhen[at]) ++at;
    if (at < 3) {
        for (int i = std::min(f.recentCount, 2); i > at; --i) {
            f.recentWhen[i] = f.recentWhen[i - 1];
            f.recentRight[i] = f.recentRight[i - 1];
        }
        f.recentWhen[at] = when;
        f.recentRight[at] = r.right;
        f.recentCount = std::min(f.recentCount + 1, 3);
    }
    if (!r.right) {
        const TaskAsked asked{r.op, r.first, r.second, r.result, mode};
        if (!f.misses || f.lastMiss < when) {
            f.lastMiss = when;
            f.lastMissed = asked;
        }
        ++f.misses;
        // A wrong result of 8 * 7 is the same slip as of 7 * 8.
        TaskAsked slip = asked;
        if (mode == 0 && (r.op == '+' || r.op == '*') && slip.first > slip.second) std::swap(slip.first, slip.second);
        int* link = &f.firstWrong;
        while (*link >= 0) {
            WrongAnswer& w = c->wrongKept[*link].answer;
            if (w.task == slip && w.answered == r.answered && w.answer == r.answer) break;
            link = &c->wrongKept[*link].next;
        }
        if (*link >= 0) {
            ++c->wrongKept[*link].answer.count;
        } else if (f.wrongCount < static_cast<int>(kWrongKept)) {
            *link = static_cast<int>(c->wrongKept.size());
            c->wrongKept.push_back({{slip, r.answered, r.answer, 1}, -1});
            ++f.wrongCount;
        }
    }
}

std::vector<ChildFigures*> Gatherer::finish() {
    std::vector<ChildFigures*> out;
    for (auto& [name, c] : children_) {
        closeGame(c);
        out.push_back(&c);
    }
    std::sort(out.begin(), out.end(), [](const ChildFigures* x, const ChildFigures* y) { return x->name < y->name; });
    return out;
}

std::string pageStart(const std::string& title, const char* style) {
    return "<!DOCTYPE html>\n<html lang=\"de\"><head><meta charset=\"utf-8\">"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
           "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'unsafe-inline'; "
           "img-src data:\"><title>" +
           title + "</title><style>" + style + "</style></head><body>\n";
}

bool startsAsOurPage(std::string_view bytes) {
    const std::string start = pageStart("", "");
    const std::string_view head = std::string_view(start).substr(0, start.find("<title>") + 7);
    return bytes.substr(0, head.size()) == head;
}

std::string escapeHtml(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        switch (ch) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += ch;
        }
    }
    return out;
}

std::string operatorSign(char op) {
    switch (op) {
    case '+': return "+";
    case '-': return "\u2212";
    case ':': return ":";
    default: return "\u00B7";
    }
}

}  // namespace vp::history
