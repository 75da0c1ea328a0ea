// The portable core: machine state, keyboard, pointer, clock, random
// generator, text screen and the music player's timing.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/core_state.h"
#include "platform/core/keys.h"
#include "platform/fonts/font_data.h"
#include "platform/testing.h"

namespace platform {

namespace {

CoreState g_state;
Backend* g_backend = nullptr;

}  // namespace

CoreState& state() { return g_state; }

Backend& backend() { return *g_backend; }

Backend* currentBackend() { return g_backend; }

void installBackend(Backend* b) {
    g_backend = b;
    g_state = CoreState();
}

namespace {

// A picture drawn in a loop that never goes idle is still shown now and
// then, so that a long drawing is not a frozen screen.
constexpr std::uint64_t kLongestUnshownMicros = 250000;

// The clock moves in ticks of 1/18.2 s, so an idle wait up to just past
// the next tick changes nothing the game can time.
int millisToNextTick() {
    const double t = backend().startSecondsSinceMidnight() + backend().nowMicros() / 1e6;
    const double next = (std::floor(t * 18.2) + 1) / 18.2;
    const int ms = static_cast<int>(std::ceil((next - t) * 1000.0)) + 1;
    return std::clamp(ms, 1, 56);
}

// A timed wait for the length of its scope: presses made in it are
// swallowed.  What arrived before it is taken first, so that a pause and a
// melody alike leave those events queued as made before them.
class TimedWait {
public:
    TimedWait() : outer_(state().timedWait) {
        backend().pumpEvents(0);
        core::presentIfChanged();
        state().timedWait = true;
    }
    ~TimedWait() { state().timedWait = outer_; }
    TimedWait(const TimedWait&) = delete;
    TimedWait& operator=(const TimedWait&) = delete;

private:
    bool outer_;
};

// Whether the input call that pumps reads keys, for its scope.
class ReadingKeys {
public:
    explicit ReadingKeys(bool keys) : outer_(state().readingKeys) { state().readingKeys = keys; }
    ~ReadingKeys() { state().readingKeys = outer_; }
    ReadingKeys(const ReadingKeys&) = delete;
    ReadingKeys& operator=(const ReadingKeys&) = delete;

private:
    bool outer_;
};

}  // namespace

bool core::readingKeys() { return state().readingKeys; }
void queueShownButtons() {
    auto& s = state();
    const int shown = s.deviceButtons & ~(s.swallowedButtons | s.droppedButtons);
    if (shown == s.queuedButtons) return;
    s.queuedButtons = shown;
    s.mouseEvents.push_back({shown, s.pointerX, s.pointerY});
}

void pumpForInput(bool forKeys) {
    auto& s = state();
    const ReadingKeys reading(forKeys);
    const std::uint64_t keysBefore = s.keyPresses;
    const size_t pressesBefore = s.mouseEvents.size();
    backend().pumpEvents(0);
    // Input of either kind that has just come is taken by this pass.
    const bool arrived = s.keyPresses != keysBefore || s.mouseEvents.size() > pressesBefore;
    const bool pending = arrived || (forKeys ? !s.keys.empty() : !s.mouseEvents.empty());
    if (!pending && s.inputCallsSinceDraw >= 2) {
        // The loop has nothing to draw: its picture is whole.  A loop that
        // reads the clock wakes at its next tick, which is all it can see
        // change; one that does not sleeps until something happens.
        core::presentIfChanged();
        const int wait = s.inputCallsSinceClock < 2 ? millisToNextTick() : kUntilEventMillis;
        backend().pumpEvents(wait);
    } else if (s.dirty && backend().nowMicros() - s.lastPresentMicros > kLongestUnshownMicros) {
        core::presentIfChanged();
    }
    if (s.inputCallsSinceDraw < 1000) ++s.inputCallsSinceDraw;
    if (s.inputCallsSinceClock < 1000) ++s.inputCallsSinceClock;
}

// ------------------------------------------------------------ core hooks

namespace core {

void pushKey(const Text& key) {
    if (key.empty() || takenByKeyboardMode(key, false)) return;
    auto& s = state();
    // A keyboard buffer of its day held 15 keys; more are dropped.
    if (s.keys.size() < 15) s.keys.push_back(key);
    ++s.keyPresses;
}

Text pushNamedKey(std::string_view name, bool shift) {
    Text k = keys::bytesOfKey(name);
    if (takenByKeyboardMode(k, shift)) return {};
    pushKey(k);
    return k;
}

Text pushNumberBlockKey(std::string_view name, bool numLock) {
    Text k = keys::bytesOfNumberBlock(name, numLock);
    pushKey(k);
    return k;
}

Text pushCharacter(char32_t character) {
    Text k = keys::bytesOfCharacter(character);
    if (takenByKeyboardMode(k, false)) return {};
    pushKey(k);
    return k;
}

void pushTypedText(std::string_view utf8) {
    for (char c : keys::bytesOfText(utf8)) pushKey(Text(1, c));
}

void pushMouseButtons(int buttons, int x, int y) {
    auto& s = state();
    movePointer(x, y);
    const int device = buttons & 3;
    // A press made while nothing polls (a melody, a pause) would end the
    // next wait for a press at once: a child's impatient clicks would skip
    // the screens that follow.  Such a press is swallowed until released;
    // every press and release made while the game runs is kept.
    if (s.timedWait) s.swallowedButtons |= device & ~s.deviceButtons;
    s.swallowedButtons &= device;
    s.droppedButtons &= device;
    s.deviceButtons = device;
    queueShownButtons();
}

void movePointer(int x, int y) {
    auto& s = state();
    s.pointerX = std::clamp(x, 0, kScreenWidth - 1);
    s.pointerY = std::clamp(y, 0, kScreenHeight - 1);
}

int pointerX() { return state().pointerX; }
int pointerY() { return state().pointerY; }

const std::uint8_t* pixels() { return state().fb.data(); }

void presentIfChanged() {
    auto& s = state();
    const bool visible = pointerVisible();
    const bool pointerChanged = visible != s.shownPointerVisible ||
                                (visible && (s.pointerX != s.shownPointerX || s.pointerY != s.shownPointerY));
    if (!s.dirty && !pointerChanged && !s.presentRequested) return;
    s.dirty = false;
    s.presentRequested = false;
    s.shownPointerVisible = visible;
    s.shownPointerX = s.pointerX;
    s.shownPointerY = s.pointerY;
    s.lastPresentMicros = backend().nowMicros();
    backend().present(s.fb.data(), visible, s.pointerX, s.pointerY);
}

void requestPresent() { state().presentRequested = true; }

int closeExitCode() { return state().closeExitCode; }

}  // namespace core

MusicSettings musicSettings() { return state().music; }

// -------------------------------------------------------------- keyboard

Text readKey() {
    pumpForInput(true);
    auto& s = state();
    if (s.keys.empty()) return {};
    Text k = s.keys.front();
    s.keys.pop_front();
    s.inputCallsSinceDraw = 0;  // the pass will answer it: no idle wait before it draws
    return k;
}

void flushKeyboard() {
    backend().pumpEvents(0);
    state().keys.clear();
}

void pause(int seconds) {
    auto& s = state();
    const TimedWait wait;
    const std::uint64_t pressesAtStart = s.keyPresses;
    const std::uint64_t start = backend().nowMicros();
    const std::uint64_t end = start + static_cast<std::uint64_t>(std::max(seconds, 0)) * 1000000u;
    while (s.keyPresses == pressesAtStart) {
        std::uint64_t now = backend().nowMicros();
        if (seconds > 0 && now >= end) break;
        std::uint64_t until = now + 10000;
        if (seconds > 0) until = std::min(until, end);
        backend().sleepUntil(until);
    }
}

float secondsSinceMidnight() {
    state().inputCallsSinceClock = 0;
    double t = backend().startSecondsSinceMidnight() + backend().nowMicros() / 1e6;
    t = std::fmod(t, 86400.0);
    // The PC timer counts 18.2 ticks a second; the clock moves in ticks.
    return static_cast<float>(std::floor(t * 18.2) / 18.2);
}

float secondsSince(float start) {
    const float elapsed = secondsSinceMidnight() - start;
    return elapsed < 0 ? elapsed + 86400 : elapsed;
}

void waitFrame() {
    core::presentIfChanged();
    backend().waitFrame();
}

// ---------------------------------------------------------------- random

double randomStep(std::uint32_t& r) {
    r = (r * 214013u + 2531011u) & 0xFFFFFFu;
    return r / 16777216.0;
}

double random() { return randomStep(state().randomState); }

void seedRandomWith(double seconds) {
    std::uint64_t bits;
    std::memcpy(&bits, &seconds, sizeof bits);
    std::uint32_t mix = static_cast<std::uint32_t>(((bits >> 48) ^ (bits >> 32)) & 0xFFFFu);
    auto& r = state().randomState;
    r = (mix << 8) | (r & 0xFFu);
}

void seedRandom() { seedRandomWith(static_cast<double>(secondsSinceMidnight())); }

std::uint32_t randomState() { return state().randomState; }

void setRandomState(std::uint32_t v) { state().randomState = v & 0xFFFFFFu; }

// ----------------------------------------------------------------- mouse

void mouseReset() { state().pointerCounter = -1; }

void mouseShow() {
    auto& c = state().pointerCounter;
    if (c < 0) ++c;
}

void mouseHide() {
    auto& c = state().pointerCounter;
    if (c > -32768) --c;
}

int pointerCounter() { return state().pointerCounter; }

bool pointerVisible() { return state().pointerCounter == 0; }

MouseState mouseState() {
    pumpForInput(false);
    auto& s = state();
    if (!s.timedWait && s.swallowedButtons) {
        // Held past the end of a timed wait: the poll sees the button down,
        // as it would have seen it had it polled then.
        s.swallowedButtons = 0;
        queueShownButtons();
    }
    if (!s.mouseEvents.empty()) {
        const MouseState e = s.mouseEvents.front();
        s.mouseEvents.pop_front();
        s.reportedButtons = e.buttons;
        s.inputCallsSinceDraw = 0;
        return e;
    }
    return {s.reportedButtons, s.pointerX, s.pointerY};
}

void dropHeldPress() {
    auto& s = state();
    s.droppedButtons |= s.swallowedButtons;
    s.swallowedButtons = 0;
}

DisplayFacts displayFacts() { return backend().displayFacts(); }

void setCloseExitCode(int code) { state().closeExitCode = code; }

// ---------------------------------------------------------- text screen

namespace {

void drawCell(int row, int column) {
    auto& s = state();
    const std::uint8_t ch = s.cells[(row - 1) * kTextColumns + (column - 1)];
    const std::uint8_t* glyph = kAdapterFont8x14[ch];
    const int x0 = (column - 1) * 8, y0 = (row - 1) * 14;
    for (int r = 0; r < 14; ++r)
        for (int c = 0; c < 8; ++c)
            s.fb[(y0 + r) * kScreenWidth + x0 + c] =
                static_cast<std::uint8_t>((glyph[r] & (0x80 >> c)) ? s.textFg : s.textBg);
    markDrawn();
}

void scrollText() {
    auto& s = state();
    std::memmove(s.cells.data(), s.cells.data() + kTextColumns, kTextColumns * (kTextRows - 1));
    std::memset(s.cells.data() + kTextColumns * (kTextRows - 1), ' ', kTextColumns);
    std::memmove(s.fb.data(), s.fb.data() + kScreenWidth * 14, kScreenWidth * 14 * (kTextRows - 1));
    std::memset(s.fb.data() + kScreenWidth * 14 * (kTextRows - 1), s.textBg, kScreenWidth * 14);
    markDrawn();
}

void newLine() {
    auto& s = state();
    s.cursorColumn = 1;
    if (s.cursorRow == kTextRows) scrollText();
    else ++s.cursorRow;
}

void clearText() {
    auto& s = state();
    s.cells.fill(' ');
    std::memset(s.fb.data(), s.textBg, s.fb.size());
    s.cursorRow = s.cursorColumn = 1;
    markDrawn();
}

}  // namespace

void setGraphicsMode() {
    state().graphics = true;
    state().fb.fill(0);
    markDrawn();
}

void setTextMode() {
    state().graphics = false;
    state().textFg = 7;
    state().textBg = 0;
    clearText();
}

bool inGraphicsMode() { return state().graphics; }

void clearScreen() {
    if (state().graphics) {
        state().fb.fill(0);
        markDrawn();
    } else {
        clearText();
    }
}

void setTextColour(int foreground, int background) {
    state().textFg = foreground & 15;
    state().textBg = background & 7;
}

void moveCursor(int row, int column) {
    state().cursorRow = std::clamp(row, 1, kTextRows);
    state().cursorColumn = std::clamp(column, 1, kTextColumns);
}

void printText(const Text& text) {
    auto& s = state();
    if (s.graphics) return;  // the program prints only on the text screen
    for (char c : text) {
        if (c == '\n') {
            newLine();
            continue;
        }
        s.cells[(s.cursorRow - 1) * kTextColumns + (s.cursorColumn - 1)] = static_cast<std::uint8_t>(c);
        drawCell(s.cursorRow, s.cursorColumn);
        if (++s.cursorColumn > kTextColumns) newLine();
    }
}

void printLine(const Text& text) {
    printText(text);
    if (!state().graphics) newLine();
}

std::uint8_t textCellChar(int row, int column) {
    row = std::clamp(row, 1, kTextRows);
    column = std::clamp(column, 1, kTextColumns);
    return state().cells[(row - 1) * kTextColumns + (column - 1)];
}

const std::uint8_t* romFont8x8Glyph(int code) {
    if (code < 0 || code > 127) return nullptr;
    return kRomFont8x8[code];
}

const std::uint8_t* adapterFont8x14() { return kAdapterFont8x14[0]; }

// ------------------------------------------------------------------ sound

void playMusic(const Text& music) {
    auto& s = state();
    std::vector<ParsedNote> notes = parseMusic(music, s.music);
    const bool foreground = s.music.foreground;
    const std::uint64_t now = backend().nowMicros();
    std::uint64_t t = std::max(now, s.musicQueueEnd);
    for (const ParsedNote& n : notes) {
        auto total = static_cast<std::uint64_t>(std::llround(n.totalSeconds * 1e6));
        auto sound = static_cast<std::uint64_t>(std::llround(n.soundSeconds * 1e6));
        sound = std::min(sound, total);
        if (sound > 0) backend().playSound({n.frequency, t, sound, foreground, false});
        if (total > sound) backend().playSound({0, t + sound, total - sound, foreground, false});
        t += total;
    }
    s.musicQueueEnd = t;
    if (foreground) {
        const TimedWait wait;
        while (backend().nowMicros() < t) backend().sleepUntil(t);
    }
}

void playTone(double frequency, double ticks) {
    if (!(ticks > 0) || !std::isfinite(ticks) || !std::isfinite(frequency)) return;
    ticks = std::min(ticks, 18.2 * 60);
    auto micros = static_cast<std::uint64_t>(std::llround(ticks / 18.2 * 1e6));
    if (micros == 0) return;
    backend().playSound({frequency, backend().nowMicros(), micros, false, true});
}

}  // namespace platform
