/*
 * Plays the game against a queue of scripted input and a clock that is only a number. The free
 * functions at the end append events to the current machine's queue. When the game waits for
 * input, sleeps or waits for a frame, the machine moves the clock on and pushes the events that
 * fall due into the core. Sounds, pictures and messages go into lists that the same free functions
 * read. Waiting too long on an empty queue throws ScriptExhausted out through whichever call was
 * waiting.
 */
#include "platform/headless/headless.h"

#include <algorithm>
#include <ctime>
#include <deque>
#include <memory>
#include <sstream>

#include "platform/testing.h"

namespace platform::headless {

namespace {

// At the default limit of 900 s, polls that wait at least this long can run 16071 times after the
// last delivery; the next one throws (900000000 / 56000 = 16071.4).
constexpr std::uint64_t kLongestEmptyWaitMicros = 56000;

// Which fields count depends on the kind: shift is read for Named alone, numLock for NumberBlock
// alone. A default Event is a Gap, which waitScript relies on.
struct Event {
    enum Kind { Key, Named, NumberBlock, Move, Buttons, Gap } kind = Gap;
    Text key;  // the bytes, or the name of a named key
    bool numLock = false;
    bool shift = false;
    int x = 0, y = 0, bits = 0;
    std::uint64_t gapMicros = 0;
    std::uint64_t scriptedAt = 0;
};

class Machine final : public Backend {
public:
    explicit Machine(const Config& c) : config_(c) {}

    std::uint64_t nowMicros() override { return now_; }
    double startSecondsSinceMidnight() override { return config_.startSecondsSinceMidnight; }
    DisplayFacts displayFacts() override { return config_.display; }

    WallClock wallClock() override {
        // The offset is added before gmtime_r, so the result never depends on the host's time
        // zone: the default start is 11:00 UTC, and 60 * 60 s more gives 12:00.
        const std::time_t t = static_cast<std::time_t>(
            config_.wallClockStartUtc + static_cast<std::int64_t>(now_ / 1000000u) + config_.utcOffsetMinutes * 60);
        std::tm local{};
        ::gmtime_r(&t, &local);
        return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,           local.tm_hour,
                local.tm_min,         local.tm_sec,     config_.utcOffsetMinutes};
    }

    std::uint64_t systemRandomBits() override {
        const std::uint64_t bits = randomBits_;
        // Unsigned arithmetic wraps at 64 bits, so equal configurations give equal sequences.
        randomBits_ = randomBits_ * 6364136223846793005u + 1442695040888963407u;
        return bits;
    }

    void sayAside(const Utf8& message) override { asides_.push_back(message.bytes()); }
    void showSubtitle(const Utf8& subtitle) override { subtitles_.push_back(subtitle.bytes()); }
    bool practiceRoundsAsked() override { return practiceRounds_; }
    Storage& storage() override { return posixStorage(); }

    // Events already due are handed over at once.  Events that fall due
    // while a key poll waits are handed over at the next poll instead, so
    // that a press and a key scripted together reach a loop that polls the
    // pointer first in one pass.
    void pumpEvents(int waitMillis) override {
        presentWasLast_ = false;
        // This also hands over an event at which an earlier key poll stopped the clock.
        deliverDue();
        const bool deliver = !core::readingKeys();
        if (waitMillis <= 0) {
            // A poll without a wait leaves the clock alone, so the idle limit can't catch a loop
            // made of such polls; counting them does. A changed clock or a delivery restarts the
            // count.
            if (now_ != lastPollTime_) {
                lastPollTime_ = now_;
                pollsSinceEvent_ = 0;
            } else if (++pollsSinceEvent_ > 20000000ull) {
                throw ScriptExhausted("the game polls without end while no time passes");
            }
            return;
        }
        // The observer runs before the queue is tested for being empty, so events it scripts still
        // count for this wait.
        if (observer_) observer_();
        std::uint64_t until = now_ + static_cast<std::uint64_t>(waitMillis) * 1000u;
        // With nothing left in the script, a wait for the next event moves
        // the clock on no further than a tick, so that a test may poll a
        // loop a number of times before the game counts as stuck.
        if (script_.empty()) until = std::min(until, now_ + kLongestEmptyWaitMicros);
        advanceTo(until, true, deliver);
    }

    void sleepUntil(std::uint64_t micros) override {
        presentWasLast_ = false;
        if (observer_) observer_();
        if (micros > now_) advanceTo(micros, false);
        else deliverDue();
    }

    void waitFrame() override {
        // The flag is set only straight after a present; a poll or a sleep in between clears it,
        // and that picture is then not the frame's.
        if (presentWasLast_) presents_.back().atFrame = true;
        presentWasLast_ = false;
        if (observer_) observer_();
        ++frames_;
        advanceTo(now_ + 16667, false);
    }

    void present(const std::uint8_t*, bool pointer, int, int) override {
        presents_.push_back({now_, frames_, false, pointer});
        presentWasLast_ = true;
    }

    void playSound(const SoundSegment& s) override { sounds_.push_back(s); }

    void say(const std::string& text, bool instead) override { said_.push_back({text, instead}); }
    bool tabLeavesPicture() override { return tabLeaves_; }
    void placesChanged(int count, int index) override { places_ = {count, index}; }

    void add(Event e, int gapMillis) {
        e.gapMicros = static_cast<std::uint64_t>(gapMillis < 0 ? config_.defaultGapMillis : gapMillis) * 1000u;
        // An event scripted late counts its gap from now: last delivery at 1 s, scripted at 5 s,
        // gap 40 ms, due at 5.04 s.
        e.scriptedAt = now_;
        script_.push_back(std::move(e));
    }

    Config config_;
    std::deque<Event> script_;
    std::vector<SoundSegment> sounds_;
    std::uint64_t now_ = 0;
    std::uint64_t lastDelivery_ = 0;
    std::uint64_t pollsSinceEvent_ = 0;
    std::uint64_t lastPollTime_ = 0;
    int frames_ = 0;
    std::vector<Present> presents_;
    bool presentWasLast_ = false;
    std::function<void()> observer_;
    // Initialised from config_, which must therefore stay declared above it.
    std::uint64_t randomBits_ = config_.systemRandomBits;
    std::vector<std::string> asides_;
    std::vector<Said> said_;
    PlacesShown places_;
    bool tabLeaves_ = false;
    std::vector<std::string> subtitles_;
    bool practiceRounds_ = false;

private:
    // The queue must not be empty. A late delivery moves all later events back too, since their
    // gaps count from the actual delivery.
    std::uint64_t nextDue() const {
        const Event& e = script_.front();
        return std::max(lastDelivery_, e.scriptedAt) + e.gapMicros;
    }

    void deliverDue() {
        while (!script_.empty() && nextDue() <= now_) deliver();
    }

    void deliver() {
        Event e = script_.front();
        script_.pop_front();
        lastDelivery_ = now_;
        pollsSinceEvent_ = 0;
        switch (e.kind) {
        case Event::Key: core::pushKey(e.key); break;
        case Event::Named: core::pushNamedKey(e.key, e.shift); break;
        case Event::NumberBlock: core::pushNumberBlockKey(e.key, e.numLock); break;
        case Event::Move: core::movePointer(e.x, e.y); break;
        // The position is the pointer's at delivery, not at scripting, so a move queued earlier
        // has already taken effect.
        case Event::Buttons: core::pushMouseButtons(e.bits, core::pointerX(), core::pointerY()); break;
        case Event::Gap: break;
        }
    }

    // Moves the clock to `target`, delivering the events that fall due on
    // the way; an idle wait stops early at the first delivered event.
    void advanceTo(std::uint64_t target, bool stopAtEvent, bool deliverEvents = true) {
        while (true) {
            if (!script_.empty() && nextDue() <= target) {
                // An overdue event has a due time in the past; the maximum keeps the clock from
                // running backwards.
                now_ = std::max(now_, nextDue());
                if (!deliverEvents) return;  // handed over at the next pointer poll
                deliver();
                deliverDue();
                if (stopAtEvent) return;
                continue;
            }
            now_ = target;
            break;
        }
        // Sleeps and frames count as idle time too, measured from the last delivery, or from zero
        // if there was none.
        if (script_.empty() && now_ - lastDelivery_ > static_cast<std::uint64_t>(config_.idleLimitSeconds * 1e6)) {
            std::ostringstream m;
            m << "the game waits for input that the script never gives (virtual time " << now_ / 1e6 << " s)";
            throw ScriptExhausted(m.str());
        }
    }
};

std::unique_ptr<Machine> g_machine;

// Scripting or observing before start() creates a machine with the default configuration.
Machine& m() {
    if (!g_machine) start();
    return *g_machine;
}

}  // namespace

void start(const Config& config) {
    auto next = std::make_unique<Machine>(config);
    // The old machine is destroyed by the assignment below, after the new one is installed, so the
    // core is not left with a pointer to a freed machine.
    installBackend(next.get());
    g_machine = std::move(next);
}

void key(const Text& k, int gap) {
    Event e;
    e.kind = Event::Key;
    e.key = k;
    m().add(e, gap);
}

void pressKey(const std::string& name, int gap) {
    Event e;
    e.kind = Event::Named;
    e.key = name;
    m().add(e, gap);
}

void pressNumberBlock(const std::string& name, bool numLock, int gap) {
    Event e;
    e.kind = Event::NumberBlock;
    e.key = name;
    e.numLock = numLock;
    m().add(e, gap);
}

void pressShifted(const std::string& name, int gap) {
    Event e;
    e.kind = Event::Named;
    e.key = name;
    e.shift = true;
    m().add(e, gap);
}

// The gap applies to every byte: five bytes at 40 ms take 200 ms.
void typeText(const Text& text, int gap) {
    for (char c : text) key(Text(1, c), gap);
}

// The braces build a two-byte string that keeps its leading zero; 72 gives the bytes 0 and 72.
void extendedKey(int scanCode, int gap) { key(Text{'\0', static_cast<char>(scanCode)}, gap); }

void move(int x, int y, int gap) {
    Event e;
    e.kind = Event::Move;
    e.x = x;
    e.y = y;
    m().add(e, gap);
}

void buttons(int bits, int gap) {
    Event e;
    e.kind = Event::Buttons;
    e.bits = bits;
    m().add(e, gap);
}

// With a 40 ms gap the move and the press both fall due at 40 ms and the release at 50 ms. Any
// button other than 2 presses the left one.
void click(int x, int y, int button, int gap) {
    move(x, y, gap);
    buttons(button == 2 ? 2 : 1, 0);
    buttons(0, 10);
}

// The gap adds to that of the next event: waitScript(500) and then a key with 40 puts the key 540
// ms on.
void waitScript(int millis) { m().add(Event{}, millis); }

bool scriptEmpty() { return m().script_.empty(); }
size_t scriptLeft() { return m().script_.size(); }
std::uint64_t now() { return m().now_; }
// The reference is to the machine's own list: it shows later sounds as well, and start()
// invalidates it.
const std::vector<SoundSegment>& sounds() { return m().sounds_; }
void clearSounds() { m().sounds_.clear(); }
int framesWaited() { return m().frames_; }
const std::vector<Present>& presents() { return m().presents_; }
const std::vector<std::string>& asides() { return m().asides_; }
const std::vector<Said>& said() { return m().said_; }
void clearSaid() { m().said_.clear(); }
PlacesShown placesShown() { return m().places_; }
void setTabLeavesPicture(bool leaves) { m().tabLeaves_ = leaves; }
const std::vector<std::string>& subtitles() { return m().subtitles_; }
std::string subtitle() { return m().subtitles_.empty() ? std::string() : m().subtitles_.back(); }
void askPracticeRounds(bool on) { m().practiceRounds_ = on; }

void onWait(std::function<void()> observer) { m().observer_ = std::move(observer); }

}  // namespace platform::headless
