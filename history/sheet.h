// A practice sheet for one child, to print on A4: twenty tasks from the
// child's own mistakes, written as German worksheets write them, and the
// answers on a sheet of their own (on the screen behind "Lösungen
// zeigen").  Made from the history's bytes alone, with no
// file and no clock: the day to print and the seed of the fresh tasks are
// handed in.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "history/figures.h"
#include "history/history.h"

namespace vp::history {

inline constexpr int kSheetTasks = 20;

struct SheetTask {
    TaskAsked task;
    bool fresh = false;  // drawn anew, not a mistake of the child
};

// The tasks of the child's sheet: the facts a practice round would deal
// (dueFacts: missed, most misses first, then the newest miss first, ties by
// the order of the lines; a learnt fact and one the game would not deal for
// the maximum of the child's latest game left out), each as it was last
// missed.  Filled up to twenty by tasks drawn by the game's own rules
// with the operations, mode and maximum of the child's latest game.  False
// when the history does not know the child.
bool planSheet(const Pieces& history, const std::string& name, std::uint32_t seed, std::vector<SheetTask>& tasks);
bool planSheet(std::string_view history, const std::string& name, std::uint32_t seed, std::vector<SheetTask>& tasks);

struct SheetRequest {
    std::string name;
    std::string madeOn;  // the day, as printed
    std::uint32_t seed = 1;
};

// The text of the sheet's <style>, the same on every sheet (pageStyle).
std::string sheetStyle();

bool makeSheet(const Pieces& history, const SheetRequest& request, platform::Utf8& html);
bool makeSheet(std::string_view history, const SheetRequest& request, platform::Utf8& html);

}  // namespace vp::history
