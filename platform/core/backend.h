// What a backend (the SDL window, the headless test machine) provides to
// the portable core, and what the core offers the backend in return.  Only
// the core and the backends include this; game code sees platform.h alone.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace platform {

// One sound segment handed to the backend: a square wave of `frequency`
// Hz (0 = silence) lasting `durationMicros`.  Music segments play one after
// the other in the order given; a tone plays at once over the music.
struct SoundSegment {
    double frequency = 0;
    std::uint64_t startMicros = 0;  // on the core's clock
    std::uint64_t durationMicros = 0;
    bool foreground = false;  // the string that made it blocks the game
    bool tone = false;        // from playTone rather than playMusic
};

// What an input call is after: a backend may use it to keep events that
// arrive together in one polling pass.
enum class PumpFor { Anything, Keys, Pointer };

class Backend {
public:
    virtual ~Backend() = default;

    // Monotonic time since the backend started, in microseconds.
    virtual std::uint64_t nowMicros() = 0;
    // The wall clock's seconds since midnight when the backend started.
    virtual double startSecondsSinceMidnight() = 0;

    // Takes the events that have arrived and hands them to the core
    // (pushKey, pushMouseButton, movePointer).  If none arrived, waits up
    // to waitMillis for one.  May present the picture.
    virtual void pumpEvents(int waitMillis, PumpFor purpose = PumpFor::Anything) = 0;
    // How long an input call that finds nothing waits for an event.  An
    // event ends the wait at once, so a long wait costs no latency.
    virtual int idleWaitMillis() { return 4; }
    // Waits until the clock reads `micros`, taking events meanwhile.
    virtual void sleepUntil(std::uint64_t micros) = 0;
    // Waits for the next display refresh, presenting the picture.
    virtual void waitFrame() = 0;

    virtual void playSound(const SoundSegment& segment) = 0;

    virtual DisplayFacts displayFacts() { return {}; }
};

// Installs the backend the core talks to and resets the whole machine:
// screen, text screen, keys, pointer, music state and random state.
void installBackend(Backend* backend);
Backend* currentBackend();

namespace core {

void pushKey(const Text& key);
// A change of the button bits at a position; queued so no press is lost.
void pushMouseButtons(int buttons, int x, int y);
void movePointer(int x, int y);
int pointerX();
int pointerY();

// True if anything was drawn since the last call (and clears the flag).
bool takeDirty();
bool isDirty();
const std::uint8_t* pixels();

// The pointer counter is 0: the backend draws the pointer.
bool pointerVisible();

}  // namespace core

}  // namespace platform
