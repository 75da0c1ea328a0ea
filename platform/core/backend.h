// What a backend (the SDL window, the headless test machine) provides to
// the portable core, and what the core offers the backend in return.  Only
// the core and the backends include this; game code sees platform.h alone.
#pragma once

#include <cstdint>
#include <functional>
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

// appendToFile, readGrowingFile and editGrowingFile as a backend keeps
// them; each as its platform.h namesake promises.
class GrowingFiles {
public:
    virtual ~GrowingFiles() = default;
    virtual std::string append(const char* name, const Text& bytes) = 0;
    virtual ReadResult read(const char* name, Text& bytes, std::string& why) = 0;
    virtual std::string edit(const char* name, const std::function<Text(const Text&)>& edit) = 0;
};

class Backend {
public:
    virtual ~Backend() = default;

    // Monotonic time since the backend started, in microseconds.
    virtual std::uint64_t nowMicros() = 0;
    // The wall clock's seconds since midnight when the backend started.
    virtual double startSecondsSinceMidnight() = 0;

    // Takes the events that have arrived and hands them to the core
    // (pushKey, pushMouseButtons, movePointer).  If none arrived, waits up
    // to waitMillis for one; an event ends the wait at once.  Never shows
    // the picture: the core decides when a frame is whole.
    virtual void pumpEvents(int waitMillis, PumpFor purpose = PumpFor::Anything) = 0;
    // Waits until the clock reads `micros`, taking events meanwhile.  The
    // game draws nothing while it sleeps, so the backend may show pointer
    // moves with core::presentIfChanged().
    virtual void sleepUntil(std::uint64_t micros) = 0;
    // Waits for the next display refresh; the core has just presented.
    virtual void waitFrame() = 0;
    // Shows the 640x350 colour indexes with the pointer, if visible, drawn
    // over them at its position (never into them).
    virtual void present(const std::uint8_t* pixels, bool pointerVisible, int pointerX, int pointerY) = 0;

    virtual void playSound(const SoundSegment& segment) = 0;

    virtual DisplayFacts displayFacts() { return {}; }

    // The file `name` of the current directory has just been written whole
    // and put in place (writeFile).  A backend whose files live in storage
    // that is written back apart (a browser's) stores that one file here,
    // and nothing else, returning only once it is safe; false if it could
    // not be kept.
    virtual bool persistFile(const char* /*name*/) { return true; }

    // Where files that grow by appends live, if not as files of the
    // current directory (null): a browser keeps each append as a record of
    // its own, so that two tabs never rewrite what the other added.
    virtual GrowingFiles* growingFiles() { return nullptr; }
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

const std::uint8_t* pixels();

// Presents the picture if it or the pointer changed since it was last
// shown (or a present was requested).  The core calls it where a frame is
// whole: before an input call waits, at waitFrame, in pauses.
void presentIfChanged();
// The window needs the picture again (exposed, resized): shown at the
// next moment a frame is whole.
void requestPresent();

// What the process ends with when the player closes the window.
int closeExitCode();

}  // namespace core

}  // namespace platform
