// The history's side of a game: the lines of a game just scored, written
// as one append while the result screens go on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "history/history.h"
#include "platform/platform.h"
#include "state/game_state.h"

namespace vp::history {

// ISO 8601 local time with its offset, "2026-12-25T12:00:00+01:00".
std::string isoDate(const platform::WallClock& clock);
// A game's id, a text no spreadsheet takes for a number: the local date
// and time, then 32 random bits, "S-20261225-120000-3fa9c2d1".
std::string gameId(const platform::WallClock& clock, std::uint64_t randomBits);
// Tenths of a second, rounded half up.
int tenthsOf(double seconds);

// The lines of a game computeScores has just scored, one per task: both
// players' while two play.  A player whose operation set or a task mode
// the game does not know dealt no tasks of these rules and gets no lines.
std::vector<Row> rowsOfGame(const GameState& g, const std::string& id, const std::string& date);

// True when the marker in the current folder switches the history off.
bool switchedOff();

// Right after computeScores: the game's lines, handed over as one append
// (the header first into a new or empty file), unless switched off.  The
// date is now, the moment " Alles OK " ended the game; the id takes its
// random bits from the operating system.  The lines handed over; none
// while switched off.
std::vector<Row> recordGame(GameState& g);
// Says, once a run, that the history could not be written, and each time
// a game's lines begin to wait for a locked one.  With `wait`, after every
// append handed over is done (the end of the program).
void sayTrouble(GameState& g, bool wait);
// Appends the lines of the files the appends of earlier runs had to leave
// beside the history (kLateLinesPrefix) and removes each, saying so,
// without the lines of the games the history holds already (taken in once
// before the file could be removed, or in by another way): a file all of
// whose games are there is removed alone.  A history still locked for 3 s,
// or one that cannot be written, leaves them for the next time.
void takeInLateLines();

}  // namespace vp::history
