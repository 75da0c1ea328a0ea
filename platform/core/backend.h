// What a backend provides to the portable core, and what the core offers
// the backend in return.  Only the core and the backends include this;
// game code sees platform.h alone.
//
// A backend is a folder of platform/ (sdl/ the desktop window, web/ the
// browser page, headless/ the tests' machine) and a program entry that
// installs it.  Its duties, each checked by the conformance cases of
// tests/conformance/cases.txt, which every backend must pass:
//
//   picture   show the 640x350 colour indexes the core presents, whole and
//             exactly (on a screen at 4:3, letterboxed), with the pointer
//             drawn over them only while it is visible (present); never
//             present on its own account (a window that needs the picture
//             again asks requestPresent)
//   presents  the core presents where a frame is whole: before an input
//             call waits, at waitFrame, in pauses; a backend shows what it
//             is handed then, and waits for its display's refresh at
//             waitFrame
//   keys      name each key it sees and hand the name to the core
//             (pushNamedKey, pushNumberBlockKey, pushCharacter,
//             pushTypedText): the key table of keys.h turns names into the
//             game's bytes, a backend never does
//   pointer   map its pointer onto picture pixels at their centres, clamped
//             to the picture (movePointer), and hand every change of the
//             two buttons with where it happened (pushMouseButtons), in
//             order; a touch or a pen is the left button
//   sound     play the square waves it is handed (playSound): music
//             segments one after the other, a tone at once over them; a
//             machine without sound drops them, the core keeps the time
//   files     hand the core the machine's storage (storage(), never
//             none): the POSIX one of the core (posixStorage: the files
//             of the current directory) where files are files, or one of
//             its own that keeps them where its machine does (the page's:
//             the browser's storage, its folder made current before the
//             game starts); the core owns every call on them
//   speech    speak the texts it is handed (say) while speech is on, in
//             German, without a frame ever waiting for it, dropping what
//             is being said when a text comes `instead`; where it cannot
//             (no speech service, no German voice) say so once beside the
//             picture and stay silent.  A page fills its live region with
//             them while keyboard mode is on
//   subtitle  show the words it is handed with the picture, never on it
//             (showSubtitle): at the end of the window's title after
//             " – ", or beside a page's picture; empty takes them away
//   clock     a monotonic clock in microseconds and the wall clock's
//             seconds since midnight at the start (nowMicros,
//             startSecondsSinceMidnight); waits (pumpEvents, sleepUntil,
//             waitFrame) end at their time or, for pumpEvents, at the
//             first event
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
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

// The wait of an idle loop that times nothing: until the next event.
constexpr int kUntilEventMillis = 3600 * 1000;

// The machine's storage, one service: platform.h's file calls are its,
// each as its namesake there promises.  The core has the POSIX one
// (posixStorage); a machine that keeps files elsewhere has its own.
class Storage {
public:
    virtual ~Storage() = default;

    // The whole files.  `limit`: no more than this many bytes are read.
    // A new file written `ownerOnly` may be read by its owner alone.
    virtual ReadResult read(const char* name, const Piece& piece, Text& why, size_t limit) = 0;
    virtual Text write(const char* name, std::string_view bytes, bool ownerOnly) = 0;
    virtual Text remove(const char* name) = 0;
    virtual std::vector<std::string> namesStartingWith(const char* prefix) = 0;
    virtual void removeLeftovers(std::initializer_list<const char*> names) = 0;

    // The growing files.  An append waits for another program's lock at
    // most `lockWaitMillis` (kWaitForever: as long as it takes); Busy when
    // that was not enough, and nothing is written.  `header` goes first
    // when the file has no records yet (decided under the lock, or in the
    // storage's own transaction).
    enum class Appended { Done, Busy, Failed };
    virtual Appended append(const char* name, std::string_view bytes, std::string_view header, int lockWaitMillis,
                            Text& why) = 0;
    virtual ReadResult readGrowing(const char* name, const Piece& piece, Text& why) = 0;
    virtual Text edit(const char* name, EditKind kind, const Edit& edit, int lockWaitMillis) = 0;

    // An append begun without the program waiting for it, for a machine
    // whose program has no thread to wait on (a page): false where the
    // storage has no such way, and the caller appends itself.  Until its
    // answer says the lines are in (or failed), they are kept as the whole
    // file `keptAs` would be (the header, then the lines), where they
    // outlive the program, for its next start to find beside the growing
    // file; after a Busy answer, until keptNoMore or the next append
    // begun for the file (which carries them too).
    virtual bool beginAppend(const char* /*name*/, std::string_view /*bytes*/, std::string_view /*header*/,
                             int /*lockWaitMillis*/, const char* /*keptAs*/) {
        return false;
    }
    // The answer of the append last begun for `name`; none while it has
    // none yet, unless `wait`.
    virtual std::optional<Appended> appendAnswer(const char* /*name*/, bool /*wait*/, Text& /*why*/) {
        return Appended::Failed;
    }
    virtual void keptNoMore(const char* /*name*/) {}
    // After a Busy answer: whether another start has taken the lines kept
    // for `name` (a storage that cannot tell a living page from one that
    // is gone), which are then on their way into the file already.
    virtual bool keptTaken(const char* /*name*/) { return false; }
};

// The files of the current directory as the operating system keeps them.
Storage& posixStorage();

class Backend {
public:
    virtual ~Backend() = default;

    // Monotonic time since the backend started, in microseconds.
    virtual std::uint64_t nowMicros() = 0;
    // The wall clock's seconds since midnight when the backend started.
    virtual double startSecondsSinceMidnight() = 0;

    // Takes the events that have arrived and hands them to the core
    // (pushKey, pushMouseButtons, movePointer).  If none arrived, waits up
    // to waitMillis for one (kUntilEventMillis: as long as nothing comes);
    // an event ends the wait at once, and a backend may end it earlier for
    // work of its own.  Never shows the picture: the core decides when a
    // frame is whole.
    virtual void pumpEvents(int waitMillis) = 0;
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

    // Where the machine keeps its files.
    virtual Storage& storage() = 0;

    // The wall clock and the operating system's random bits.  The defaults
    // ask the operating system; the tests' machine fixes them.
    virtual WallClock wallClock();
    virtual std::uint64_t systemRandomBits();
    // Whether the core may run slow file work (an append made durable) on
    // a thread of its own; a page has none, and the tests' machine keeps
    // every step in one order.
    virtual bool workerThreads() { return false; }
    // A message outside the picture (platform::sayAside); the default
    // writes it to stderr.
    virtual void sayAside(const Utf8& message);

    // A text to speak (platform::say), handed over only while a mode of
    // accessModes() is on; see the speech duty above.
    virtual void say(const std::string& /*text*/, bool /*instead*/) {}
    // In keyboard mode: whether Tab past the last place (Shift+Tab before
    // the first) leaves the picture for controls around it, rather than
    // going round to the first (the last).  A page has such controls.
    virtual bool tabLeavesPicture() { return false; }
    // The places shown now and the one the pointer is on (-1: none yet,
    // or Tab has left the picture), after every change.
    virtual void placesChanged(int /*count*/, int /*index*/) {}
    // The words shown with the picture (platform::setSubtitle), in the
    // window's title or beside the picture; never drawn into it.
    virtual void showSubtitle(const Utf8& /*subtitle*/) {}
    // The page's switch for practice rounds (platform::practiceRoundsAsked).
    virtual bool practiceRoundsAsked() { return false; }
};

// Installs the backend the core talks to and resets the whole machine:
// screen, text screen, keys, pointer, music state and random state.
void installBackend(Backend* backend);
Backend* currentBackend();
// The storage of a program without a machine of its own (the desktop's
// commands have the POSIX one without asking; the page's report worker
// installs the browser's).  An installed backend's storage comes first.
void installStorage(Storage* storage);

namespace core {

// A key the backend saw, named as the key table (keys.h) names it, queued
// as the game's bytes; one the game has no use for is dropped.  Each
// returns the bytes it queued.
// Shift matters to the keyboard mode's Tab alone, which it turns back.
Text pushNamedKey(std::string_view name, bool shift = false);
Text pushNumberBlockKey(std::string_view name, bool numLock);
Text pushCharacter(char32_t character);
// Typed text, each character a key of its own.
void pushTypedText(std::string_view utf8);
// In keyboard mode, the keys came back into the picture by Tab (by
// Shift+Tab) from the controls around it: the pointer goes to the first
// place (the last), whichever it was on when they left.
void enterPlaces(bool backwards);
// The game's bytes of one key as they are (a script's).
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

// The events being taken are for readKey: a backend may hold back those
// that fall due while it waits, for the pointer poll that follows in the
// same pass (the headless machine does).
bool readingKeys();

}  // namespace core

}  // namespace platform
