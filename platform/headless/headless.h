// The headless machine: the whole game runs on it with no window, no sound
// device and no real time.  Tests and tools script keys, pointer moves and
// button presses; a virtual clock advances only while the game waits, so a
// two-second pause or a foreground melody costs nothing; every sound is
// recorded; the picture can be read or written as PNG.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/backend.h"

namespace platform::headless {

struct Config {
    double startSecondsSinceMidnight = 43200.0;  // noon
    DisplayFacts display{};
    // The game counts as stuck when the script is used up and it has waited
    // this long (virtual time) for input.
    double idleLimitSeconds = 900.0;
    // Gap before each scripted event unless one is given.
    int defaultGapMillis = 40;
    // The wall clock at the start, in seconds since 1970 UTC, and the
    // local time's distance from UTC; it runs on with the virtual clock.
    // The default is noon of 2026-12-25 in Central Europe.
    std::int64_t wallClockStartUtc = 1798196400;
    int utcOffsetMinutes = 60;
    // The operating system's random bits: this value first, then the next
    // values of a generator of the machine's own (never the game's).
    std::uint64_t systemRandomBits = 0x3fa9c2d1u;
};

// Thrown out of the game when it waits for input that the script never
// gives; tests catch it to end a run at a chosen point.
struct ScriptExhausted : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Installs a fresh headless machine and resets the platform.
void start(const Config& config = {});

// ------------------------------------------------------------- scripting
// Each event is delivered `gapMillis` of virtual time after the previous
// one was delivered, or after the moment it was scripted if that is later
// (-1: the configured default), once the game looks.

// The game's bytes of a key, as they are.
void key(const Text& key, int gapMillis = -1);
void typeText(const Text& text, int gapMillis = -1);  // one key per byte
void extendedKey(int scanCode, int gapMillis = -1);
// A key by its name in the key table (platform/core/keys.h), as a
// keyboard's backend names it: a named key ("Enter", "F1") or a typed
// character in UTF-8; or a key of the number block with NumLock off or on.
void pressKey(const std::string& name, int gapMillis = -1);
void pressNumberBlock(const std::string& name, bool numLock, int gapMillis = -1);
// A named key with Shift held: the keyboard mode's Shift+Tab.
void pressShifted(const std::string& name, int gapMillis = -1);
void move(int x, int y, int gapMillis = -1);
void buttons(int bits, int gapMillis = -1);                    // bit 0 left, bit 1 right
void click(int x, int y, int button = 1, int gapMillis = -1);  // move, press, release
void waitScript(int millis);                                   // a gap with no event
bool scriptEmpty();
size_t scriptLeft();

// ------------------------------------------------------------- observing

std::uint64_t now();  // virtual microseconds since start
const std::vector<SoundSegment>& sounds();
void clearSounds();
int framesWaited();
// Every picture the core presented: when, after how many frames, whether
// it was the picture of a waitFrame, and with the pointer or without.
struct Present {
    std::uint64_t micros = 0;
    int framesBefore = 0;
    bool atFrame = false;
    bool pointer = false;
};
const std::vector<Present>& presents();
// Every message said beside the picture (platform::sayAside), in order.
const std::vector<std::string>& asides();
// Every text handed over to be spoken (platform::say), in order.
struct Said {
    std::string text;
    bool instead = false;
};
const std::vector<Said>& said();
void clearSaid();
// The places last reported shown and the one the pointer is on.
struct PlacesShown {
    int count = 0;
    int index = -1;
};
PlacesShown placesShown();
// Whether Tab leaves the picture at the ends of its places, as on a page
// (default: it goes round, as on the desktop).
void setTabLeavesPicture(bool leaves);
// Every subtitle set (platform::setSubtitle), in order, and the one shown
// now (empty: none).
const std::vector<std::string>& subtitles();
std::string subtitle();
// The switch for practice rounds flipped, as a parents' panel would.
void askPracticeRounds(bool on);
// Called whenever the game waits (a pause, a melody, an idle poll, a
// frame): lets a test look at a screen that is gone when the run ends.
void onWait(std::function<void()> observer);

}  // namespace platform::headless
