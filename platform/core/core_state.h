// The portable core's one machine state, shared by its source files.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/core/backend.h"
#include "platform/core/music.h"

namespace platform {

struct CoreState {
    CoreState() { cells.fill(' '); }

    std::array<std::uint8_t, kScreenWidth * kScreenHeight> fb{};
    // Drawn since the picture was last presented.
    bool dirty = true;
    bool presentRequested = true;
    std::uint64_t lastPresentMicros = 0;
    // The pointer as last presented.
    bool shownPointerVisible = false;
    int shownPointerX = -1, shownPointerY = -1;
    // Input calls since the last drawing: a loop that draws between its
    // polls (two a pass) is never made to wait, and its half-drawn picture
    // is never shown.
    int inputCallsSinceDraw = 0;
    // Input calls since the clock was last read.  A loop that read it in
    // its last pass (a key read and a pointer read) times something, and
    // its idle waits end at the clock's ticks.
    int inputCallsSinceClock = 0;
    bool graphics = false;

    // text screen
    std::array<std::uint8_t, kTextColumns * kTextRows> cells{};
    int textFg = 7, textBg = 0;
    int cursorRow = 1, cursorColumn = 1;

    // keyboard
    std::deque<Text> keys;
    std::uint64_t keyPresses = 0;

    // pointer
    int pointerCounter = -1;
    int pointerX = 0, pointerY = 0;
    int reportedButtons = 0;
    std::deque<MouseState> mouseEvents;  // each change of the buttons, where it happened
    // The buttons as the device has them and as queued for the game.  A
    // press made during a timed wait is held back (swallowed): released
    // during it, neither reaches the game; still held when the wait is
    // over, the next poll sees it, unless a wait for a fresh press drops it
    // until its release (dropped).
    int deviceButtons = 0;
    int queuedButtons = 0;
    int swallowedButtons = 0;
    int droppedButtons = 0;
    // A pause or a foreground melody is running: nothing polls.
    bool timedWait = false;
    // readKey is taking events (rather than mouseState or a wait).
    bool readingKeys = false;

    // keyboard mode and speech
    AccessModes modes;
    // The places of what is shown, a pop-up's over those of the screen
    // under it; the last is the one Tab moves in.
    struct PlaceSet {
        std::vector<Place> places;
        int index = -1;  // the place the pointer went to; -1 none
        Places::Kind kind = Places::Kind::Screen;
        int pointerX = 0, pointerY = 0;  // where the pointer was when it opened
        std::string name;
    };
    std::vector<PlaceSet> placeSets;

    // music
    MusicSettings music;
    std::uint64_t musicQueueEnd = 0;

    // random
    std::uint32_t randomState = 327680;

    int closeExitCode = 0;
};

CoreState& state();
Backend& backend();

// The picture has changed: it is presented at the next moment a frame is
// whole, and the loop that drew it is not idle.
void markDrawn();

// Takes pending events; when nothing is pending for the caller (keys, or
// pointer events) and nothing was drawn during the last two input calls (a
// polling pass reads the keys and the pointer once each), waits briefly so
// that an idle polling loop sleeps.
void pumpForInput(bool forKeys);
// Queues the buttons as the game may see them, if they changed.
void queueShownButtons();

// A key the keyboard mode takes (Tab, Space) is done here and true; any
// other key, or any key while the mode is off, is left to the queue.
bool takenByKeyboardMode(const Text& key, bool shift);

}  // namespace platform
