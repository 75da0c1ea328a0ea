// The machine the game runs on, as one interface.
//
// Everything the game draws, plays, reads or times goes through the calls
// below; nothing else of the operating system or of SDL is visible to game
// code.  The portable core behind this header owns the 640x350 indexed
// framebuffer and every raster operation, the 80x25 text screen, the music
// player, the random generator, the key table and queue, the pointer
// counter and the game's files.  A backend (the SDL window, the browser
// page, or the headless machine of the tests; platform/core/backend.h says
// what each must do) shows the pictures and plays the sounds the core
// hands it, reports the keys, pointer and time it sees, and keeps the
// files where its machine keeps them.
//
// Conventions: coordinates are pixels of the 640x350 screen, origin top
// left, rectangles inclusive of both corners and accepted in any corner
// order; whatever falls outside the screen is clipped.  Colours are EGA
// palette indexes 0-15.  Texts are code-page-437 byte strings.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

using Text = std::string;  // code-page-437 bytes, never UTF-8

// UTF-8 bytes: the history's lines, the report's and the sheet's pages,
// the messages beside the picture.  A type of its own, so that neither is
// ever taken for the other: utf8Text and cp437Text turn one into the
// other, and the file calls take any bytes.
class Utf8 {
public:
    Utf8() = default;
    explicit Utf8(std::string bytes) : bytes_(std::move(bytes)) {}
    const std::string& bytes() const { return bytes_; }
    bool empty() const { return bytes_.empty(); }
    Utf8& operator+=(const Utf8& more) {
        bytes_ += more.bytes_;
        return *this;
    }
    friend Utf8 operator+(Utf8 a, const Utf8& b) { return a += b; }
    friend bool operator==(const Utf8& a, const Utf8& b) = default;

private:
    std::string bytes_;
};

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 350;
constexpr int kTextColumns = 80;
constexpr int kTextRows = 25;

// ---------------------------------------------------------------- screen

void setGraphicsMode();  // 640x350 graphics, cleared to colour 0
void setTextMode();      // back to the 80x25 text screen, cleared
void clearScreen();      // clears the current screen to its background

void drawLine(int x1, int y1, int x2, int y2, int colour);
void drawBox(int x1, int y1, int x2, int y2, int colour);
void fillBox(int x1, int y1, int x2, int y2, int colour);
void setPixel(int x, int y, int colour);

// The screen's own ratio of vertical to horizontal radius.
constexpr double kScreenAspect = 0.73;
// Passed as start and end angle for a whole ellipse.
constexpr double kWholeEllipse = -1.0e9;

// Ellipse or arc around (x, y).  Angles in radians counter-clockwise from
// the positive x axis as seen on the screen; the arc runs from start to end
// counter-clockwise, wrapping past 2*pi.  With aspect < 1 the radius is the
// horizontal one (vertical = aspect * radius), otherwise the vertical one
// (horizontal = radius / aspect).
void drawCircle(int x, int y, int radius, int colour, double start = kWholeEllipse, double end = kWholeEllipse,
                double aspect = kScreenAspect);

// Paints the 4-connected region of non-border pixels around (x, y).  The
// region is decided by the pixels as they were before the fill; a seed on
// the border colour (or off the screen) paints nothing.
void floodFill(int x, int y, int paintColour, int borderColour);
// As floodFill, painting the tile pattern: 4 bytes per tile row, one per
// colour plane (blue, green, red, bright), most significant bit leftmost;
// pixel (x, y) takes row y mod rows, column x mod 8.  An empty tile paints
// black.
void floodFillTile(int x, int y, const Text& tile, int borderColour);

// A rectangle of pixels put aside by saveBlock.
struct SavedBlock {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // two pixels to a byte
};
SavedBlock saveBlock(int x1, int y1, int x2, int y2);
void restoreBlock(int x, int y, const SavedBlock& block);

// The screen's pixels for code that paints them itself (the text
// renderer): one byte per pixel, row after row, while the writer lives.
// When it ends the picture counts as changed, to be presented at the next
// moment a frame is whole, so a write can never go unshown; the calls
// above mark the picture by themselves.
class PixelWriter {
public:
    PixelWriter();
    ~PixelWriter();
    PixelWriter(const PixelWriter&) = delete;
    PixelWriter& operator=(const PixelWriter&) = delete;

    std::uint8_t* pixels() const { return pixels_; }

private:
    std::uint8_t* pixels_;
};

// ------------------------------------------------------------ text screen

void setTextColour(int foreground, int background);
void moveCursor(int row, int column);  // 1-based
void printLine(const Text& text);      // with a line end
void printText(const Text& text);      // without

// ---------------------------------------------------------- built-in fonts
// Glyph rows top first, most significant bit leftmost.

const std::uint8_t* romFont8x8Glyph(int code);  // codes 0-127, else null
// Where the display adapter keeps its 8x14 font: 256 glyphs of 14 rows,
// glyph c at 14 * c.  The renderer asks once and keeps the answer.
const std::uint8_t* adapterFont8x14();

// ------------------------------------------------------------------ sound

// Plays a string of the music-macro notation.  "MB" strings return at once
// and play on behind; otherwise the call returns when its last note has
// sounded.  Tempo, length, octave and mode carry over to the next string.
void playMusic(const Text& music);
// One square-wave tone; duration in clock ticks of 1/18.2 s (fractions
// allowed).  It sounds at once, over any music, and does not block.
void playTone(double frequency, double ticks);

// ------------------------------------------------------ keyboard and time

// Waits whole seconds, or until a key is pressed during the wait (a key that
// was already waiting does not end it; the key stays waiting).  0 waits for
// a key.
void pause(int seconds);
// Non-blocking.  Empty if no key is waiting, one byte for an ordinary key,
// two (0 and the scan code) for an extended key.
Text readKey();
void flushKeyboard();
// The clock, advancing in PC timer ticks of 1/18.2 s.
float secondsSinceMidnight();
// The clock's seconds since it read `start`, also across midnight.
float secondsSince(float start);
// Waits for the next display refresh and presents the picture: the pace of
// animations that draw as fast as they can.
void waitFrame();

// Scan codes of the extended keys.
namespace scan {
constexpr int kUp = 72, kDown = 80, kLeft = 75, kRight = 77;
constexpr int kHome = 71, kEnd = 79, kPageUp = 73, kPageDown = 81;
constexpr int kInsert = 82, kDelete = 83;
constexpr int kF1 = 59;  // F1-F10 are 59-68
}  // namespace scan

// ---------------------------------------------------------------- random

// A number in [0, 1) from the program's generator.
double random();
// The same generator's step on a state a caller keeps (24 bits), for
// numbers of the same kind that must not move the program's own.
double randomStep(std::uint32_t& state);
// Mixes the clock into the generator (keeps bits 0-7 of its state).
void seedRandom();

// ----------------------------------------------------------------- mouse

void mouseReset();  // pointer counter -1: hidden
void mouseShow();   // counter + 1, never above 0
void mouseHide();   // counter - 1

struct MouseState {
    int buttons = 0;  // bit 0 left, bit 1 right
    int x = 0;
    int y = 0;
};
// Every press and release made while the game runs is reported once, in
// order, even if both came between two calls.  A press made during a pause
// or a foreground melody reaches the game only if it is still held when
// that is over.
MouseState mouseState();
// A wait for a fresh press begins: a press made during a pause or a
// melody and still held is not fresh, and counts only after its release.
void dropHeldPress();

// ------------------------------------------- without a mouse, and aloud
// Two ways of playing beside the mouse, both off unless switched on; off,
// nothing below changes a frame, a note or a key.
//
// Keyboard mode: Tab and Shift+Tab take the pointer to the next and the
// previous place of what is shown, Space presses the left button where the
// pointer is (a press, then a release, for the next mouse polls).  These
// keys are the mode's and never reach readKey.  Speech: what say() is given
// is spoken.  The page reads it out in a live region in keyboard mode too.

struct AccessModes {
    bool keyboard = false;
    bool speech = false;
};
void setAccessModes(const AccessModes& modes);
AccessModes accessModes();

// A place the pointer goes to in keyboard mode: a hit rectangle of the
// screen (corners included) and what is said when the pointer gets there
// (German, UTF-8).
struct Place {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    std::string spoken;
};

// The places of what is shown, in reading order, while the object lives,
// and what it is called (said on coming back to it, sayWhereWeAre).  A
// pop-up's hide those below it until it closes; the pointer then returns
// where it was when the pop-up opened.
class Places {
public:
    enum class Kind { Screen, Popup };
    explicit Places(std::vector<Place> places, Kind kind = Kind::Screen, std::string name = {});
    ~Places();
    Places(const Places&) = delete;
    Places& operator=(const Places&) = delete;
    // The same places as the screen now shows them (a choice changed what
    // is said); the pointer stays on the place it is on.  The places are
    // the machine's: this object only stands for them.
    void update(std::vector<Place> places) const;

private:
    size_t depth_;
};

// Says a German text (UTF-8, plain words) after what is being said; with
// `instead`, what is being said and waiting goes first: what is shown no
// longer fits it.  Nothing while neither mode is on.
void say(std::string_view text, bool instead = false);
// Says, instead of what is being said, where one is back after a pop-up
// or a box closed: the name of what is shown and, in keyboard mode, the
// place the pointer is back on ("Rechenfeld, Hilfe").  Nothing where the
// places shown have neither.
void sayWhereWeAre();

// ----------------------------------------------------------------- files
// The files of the current directory (a name may also be a path), kept by
// the machine's storage: on the desktop the folder itself, on a page the
// browser's storage.  Two kinds: the game's files, read and written whole,
// and files that grow by appends and that several writers share (the
// history), each call of which holds the file's lock for its whole work
// and opens the file afresh, so that no writer ever loses another's lines.
// Bytes are handed on as they are; a reason is German.

enum class ReadResult { Ok, NotFound, Failed };
// A file's bytes as they are read, in order, a piece at a time.
using Piece = std::function<void(std::string_view piece)>;

// Reads the file, handed to `piece` as it is read, so that a long one is
// never held whole.  A missing file is not found with `why` empty; so is
// anything there that is not a regular file (a folder, a FIFO, a device),
// with `why` saying what it is, so that reading never blocks; a file that
// is there but cannot be opened or read to its end (Failed) comes with a
// reason, and the pieces so far are not all of it.
ReadResult readFile(const char* name, const Piece& piece, Text& why);
// The same into `bytes`, for the game's small files: of a huge one only
// as much as any value of it could matter (16 MB).
ReadResult readFile(const char* name, std::string& bytes, Text& why);
// Puts `bytes` in place of the file as a whole new file: written beside it,
// made durable, then renamed over it, so that a crash, a kill or a full
// disk leaves the old file or the new one, never a part.  A symbolic link
// is written through to its target; the file keeps its permission bits,
// and a new one gets those a new file gets, or, `ownerOnly`, may be read
// by its owner alone (a page showing what the history holds).  Empty on
// success, else the reason; the old file then stays as it was.
Text writeFile(const char* name, std::string_view bytes, bool ownerOnly = false);
// Removes the file; one that is not there is no failure.
Text removeFile(const char* name);
// The names of the files of the current directory that begin with
// `prefix`, in no particular order.
std::vector<std::string> filesStartingWith(const char* prefix);
// Removes what writers of these files left behind when they were killed
// mid-write (their temporaries in the current directory), and nothing else.
void removeLeftoverTemporaries(std::initializer_list<const char*> names);

// A growing file that is new is made readable by its owner alone.  Every
// append adds whole lines; where the file's last line was torn, what
// lineEndAfter says goes first, so the new lines start on a line of their
// own.

// What goes between a file's last byte and lines added after it: nothing
// after a line end ('\n' also stands for an empty file), "\n" after a CR
// torn from its LF, else "\r\n".
std::string_view lineEndAfter(char lastByte);
// Reads all of it, appends in order, with no size limit; as readFile
// otherwise.  The lock waits for an append under way, so that no torn half
// of one is read.
ReadResult readGrowingFile(const char* name, const Piece& piece, Text& why);

// An edit of a growing file, made while its lock is held from the read to
// the write, so that no append can fall between them.  `current` hands
// the file as it stands (a missing file is empty); `put` takes the edit's
// bytes, a piece at a time, false once they can no longer be written.  An
// edit that returns a reason is given up, and nothing of it stays.
using Pieces = std::function<void(const Piece& piece)>;
using Put = std::function<bool(std::string_view bytes)>;
using Edit = std::function<Text(const Pieces& current, const Put& put)>;
// What `put` takes: lines to go after the file's bytes as they stand, or
// the whole new file.
enum class EditKind { Append, Replace };
// How long a writer waits for another program's lock.
constexpr int kWaitForever = -1;
// Empty on success, else the reason (the edit's own, or the storage's);
// on a failure the file stays as it was.  A browser makes the edit again,
// from the start, if another tab replaced the file meanwhile.
Text editGrowingFile(const char* name, EditKind kind, const Edit& edit, int lockWaitMillis = kWaitForever);

// Appends whole lines as one record, creating the file if it is missing,
// with `header` first when the file is new or empty (as seen under the
// lock), and without the caller waiting for it: the machine hands the
// append to a worker of its own, or a page begins it in its storage and
// takes the answer later.  A write that fails or stops short (a full disk)
// takes the file back to its length before, under the lock, so the lines
// are there whole or not at all.  Appends happen one after another in the
// order handed over.  One that finds the file locked
// by another program for 3 s waits and goes with the next append to the
// file; what still waits at the end of the program (also by closing the
// window) waits 3 s more and then goes whole into a file of its own beside
// it, named `spillPrefix`, the moment and the file's extension, and the
// person at the machine is told.
void appendToFileSoon(const char* name, const Utf8& bytes, const Utf8& header, const char* spillPrefix);
// What went wrong with the appends handed over since the last call, each
// as "name: reason", one line each; empty if nothing.  With `wait`, once
// all are done, and what waits has gone into its own file: the end of the
// program.
struct AppendFailures {
    Utf8 failed;   // not written: their lines are not in the file
    Utf8 waiting;  // locked: their lines wait for the next append
};
AppendFailures appendFailures(bool wait);

// ------------------------------------------------------------- the world

// The wall clock as the person at the machine reads it: local time and its
// distance from UTC.  For dates kept in files, never for timing the game.
struct WallClock {
    int year = 1970, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0;
    int utcOffsetMinutes = 0;
};
WallClock wallClock();
// Bits from the operating system's random source, never from random():
// for names of things that must not change what the game deals next.
std::uint64_t systemRandomBits();
// A message for the person at the machine, never on the picture: stderr
// on the desktop; a page may show it beside the picture.
void sayAside(const Utf8& message);
// A word or two that the surroundings show with the picture, never on it,
// for as long as they are set: the desktop window's title ends with " – "
// and them, a page shows them beside the picture.  Empty: none.
void setSubtitle(const Utf8& subtitle);
// Whether the person at the machine asked, outside the game, for practice
// rounds: a page's parents' panel keeps that switch in the page's storage.
// Asked before every game; false on a machine without such a switch (the
// desktop asks on its command line).
bool practiceRoundsAsked();
// Why a call on a file failed, in German, for an errno value.
Text errorReason(int error);
// Code-page-437 text as UTF-8, for what goes to a terminal (stderr), and
// UTF-8 (a folder's name) as code-page-437 text, '?' where it has none.
Utf8 utf8Text(const Text& text);
Text cp437Text(const Utf8& utf8);

// The exit code of the process if the player closes the window now; 0
// unless set.
void setCloseExitCode(int code);

// --------------------------------------------------------------- display

struct DisplayFacts {
    int controllerPort = 980;  // 948 monochrome, 980 colour
    int characterHeight = 14;
};
DisplayFacts displayFacts();

}  // namespace platform
