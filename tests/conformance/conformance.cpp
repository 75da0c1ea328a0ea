/*
 * Runs a script of small cases against the platform backend, together with a driver that presses
 * keys, clicks and looks at the screen from outside. parseCases turns the script into cases, and
 * run announces each one with a "ready" line, carries it out and prints "ok" or "FAIL" with the
 * reason. The case functions that judge a result return that reason as text, and an empty text
 * means passed. Cases that wait for the driver give up after a time limit, so a silent driver
 * leads to a failure and not to a hang.
 */
#include "tests/conformance/conformance.h"

#include <cmath>
#include <sstream>

#include "platform/platform.h"

namespace vp::conformance {

namespace {

using platform::Text;

// The longest a case waits for its driver, on the backend's clock.
constexpr double kPatienceSeconds = 20;

class Clock {
public:
    Clock() : start_(platform::secondsSinceMidnight()) {}
    double elapsed() const { return platform::secondsSince(start_); }
    bool patienceLeft() const { return elapsed() < kPatienceSeconds; }

private:
    // A float still resolves about 0.008 s late in the day, finer than a clock tick of 1/18.2 s.
    float start_;
};

// Writes bytes as decimal numbers, so that control codes and zero bytes can be read in a message:
// "a" and a carriage return give [97 13]. The cast keeps codes from 128 up from coming out
// negative where char is signed.
std::string show(const Text& bytes) {
    std::string out = "[";
    for (size_t i = 0; i < bytes.size(); ++i)
        out += (i ? " " : "") + std::to_string(static_cast<unsigned char>(bytes[i]));
    return out + "]";
}

// The reverse of show: decimal words become bytes, beginning at word number from. With no words
// left the result is empty.
Text bytesOf(const std::vector<std::string>& words, size_t from) {
    Text out;
    for (size_t i = from; i < words.size(); ++i) out += static_cast<char>(std::stoi(words[i]));
    return out;
}

// The fill and the frame are presented first; the middle row, written
// through the pixel writer alone, must then be presented by the writer's
// own mark.
void drawPicture(int colour) {
    platform::fillBox(0, 0, platform::kScreenWidth - 1, platform::kScreenHeight - 1, colour);
    platform::drawBox(0, 0, platform::kScreenWidth - 1, platform::kScreenHeight - 1, 14);
    platform::waitFrame();
    const platform::PixelWriter writer;
    // Leaves out the first and last column, so the frame drawn before keeps its colour there. Row,
    // colours and frame must agree with expectedPixel.
    for (int x = 1; x < platform::kScreenWidth - 1; ++x) writer.pixels()[175 * platform::kScreenWidth + x] = 15;
}

// Waits for a key; empty if none came.
Text nextKey() {
    // The clock starts afresh with each call, so a case that waits for two keys grants the full
    // time to both.
    for (const Clock c; c.patienceLeft();)
        if (Text k = platform::readKey(); !k.empty()) return k;
    return {};
}

// The words before bytesFrom are not compared; they reach the driver through the "ready" line. If
// no bytes are listed, the case passes only when no key arrives within the time limit.
std::string keyCase(const Case& c, size_t bytesFrom) {
    const Text want = bytesOf(c.words, bytesFrom);
    const Text got = nextKey();
    return got == want ? "" : "got " + show(got) + ", want " + show(want);
}

// Words are x, y and the button; anything but "right" means the left one. Press and release share
// one time limit.
std::string clickCase(const Case& c) {
    const int x = std::stoi(c.words.at(0)), y = std::stoi(c.words.at(1));
    const int button = c.words.at(2) == "right" ? 2 : 1;
    platform::MouseState press, release;
    bool pressed = false, released = false;
    for (const Clock clock; clock.patienceLeft() && !released;) {
        const platform::MouseState m = platform::mouseState();
        // The first state with a button down is the press, and the first without one after it is
        // the release. Movement in between is not recorded.
        if (!pressed && m.buttons) {
            press = m;
            pressed = true;
        } else if (pressed && !m.buttons) {
            release = m;
            released = true;
        }
    }
    std::ostringstream why;
    if (!pressed) return "no press";
    if (press.buttons != button || press.x != x || press.y != y)
        why << "pressed " << press.buttons << " at (" << press.x << ", " << press.y << "); ";
    if (!released) why << "no release";
    else if (release.x != x || release.y != y) why << "released at (" << release.x << ", " << release.y << ")";
    return why.str();
}

std::string fileCase(const Case& c) {
    const std::string& name = c.words.at(0);
    Text bytes = "conformance\r\n";
    // All 256 byte values follow the CR LF, 269 bytes in all, so a backend that translates line
    // ends or stops at a zero or end-of-file byte is found out.
    for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
    if (std::string why = platform::writeFile(name.c_str(), bytes); !why.empty()) return "writing: " + why;
    Text back;
    std::string reason;
    if (platform::readFile(name.c_str(), back, reason) != platform::ReadResult::Ok) return "reading: " + reason;
    if (back != bytes) return "read back " + std::to_string(back.size()) + " other bytes";
    return "";
}

std::string clockCase(const Case& c) {
    const int seconds = std::stoi(c.words.at(0));
    const float before = platform::secondsSinceMidnight();
    platform::pause(seconds);
    const double took = platform::secondsSince(before);
    // The clock moves in ticks; a real machine may be a little late.
    if (took < seconds - 1 / 18.2 || took > seconds + 0.5) return "the pause took " + std::to_string(took) + " s";
    return "";
}

// Said with speech on; a backend that speaks on a thread of its own has
// a second to hand it over, in which the program goes on.
void sayCase(const Case& c) {
    // The script was split at blanks, so the sentence is joined again with single ones. There is
    // no verdict here: run reports "ok" once the call returns.
    std::string text;
    for (const std::string& w : c.words) text += (text.empty() ? "" : " ") + w;
    platform::setAccessModes({.keyboard = false, .speech = true});
    platform::say(text);
    platform::pause(1);
    platform::setAccessModes({});
}

// The driver looks at the words while they are shown and after they are
// gone, each time giving Space.
std::string subtitleCase(const Case& c) {
    platform::setSubtitle(platform::Utf8(c.words.at(0)));
    const bool shown = nextKey() == " ";
    // Taken away before the first answer is judged, so a failed case does not leave its words on
    // the screen for the next.
    platform::setSubtitle({});
    if (!shown) return "no Space while the words were shown";
    return nextKey() == " " ? "" : "no Space after the words were taken away";
}

}  // namespace

std::vector<Case> parseCases(const std::string& text) {
    std::vector<Case> out;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        // Everything from "#" on is a remark, so "#" cannot itself be a word of a case. Lines left
        // without a word are skipped.
        if (const size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        Case c;
        if (!(words >> c.kind)) continue;
        for (std::string w; words >> w;) c.words.push_back(w);
        // Rebuilt from the words, so the driver sees single blanks and no remark, however the
        // script was laid out.
        c.line = c.kind;
        for (const std::string& w : c.words) c.line += " " + w;
        out.push_back(c);
    }
    return out;
}

int expectedPixel(int colour, int x, int y) {
    // The frame comes first because row 175 meets it at both ends: (0, 175) is 14, while (1, 175)
    // is 15.
    if (x == 0 || y == 0 || x == platform::kScreenWidth - 1 || y == platform::kScreenHeight - 1) return 14;
    return y == 175 ? 15 : colour;
}

// Returns the number of failed cases. Number words must be readable as numbers and required words
// present, since the conversions and at() throw and nothing here catches that.
int run(const std::vector<Case>& cases, const std::function<void(const std::string&)>& print) {
    platform::setGraphicsMode();
    platform::mouseReset();
    int failed = 0;
    for (const Case& c : cases) {
        // Must come before "ready" is printed: the driver may answer at once, and a later flush
        // would throw its key away.
        platform::flushKeyboard();
        std::string why;
        print("ready " + c.line);
        if (c.kind == "picture") {
            drawPicture(std::stoi(c.words.at(0)));
            if (nextKey() != " ") why = "no Space after the picture";
        } else if (c.kind == "key") {
            why = keyCase(c, 1);
        } else if (c.kind == "numpad") {
            why = keyCase(c, 2);
        } else if (c.kind == "click") {
            why = clickCase(c);
        } else if (c.kind == "sound") {
            // The second word is in milliseconds and is turned into clock ticks, 18.2 to the
            // second: 500 gives 9.1.
            platform::playTone(std::stod(c.words.at(0)), std::stod(c.words.at(1)) * 18.2 / 1000);
            platform::pause(1);
        } else if (c.kind == "file") {
            why = fileCase(c);
        } else if (c.kind == "clock") {
            why = clockCase(c);
        } else if (c.kind == "say") {
            sayCase(c);
        } else if (c.kind == "subtitle") {
            why = subtitleCase(c);
        } else {
            // An unknown kind counts as failed, so a misspelt case does not go unnoticed.
            why = "no such case";
        }
        if (why.empty()) {
            print("ok " + c.line);
        } else {
            ++failed;
            print("FAIL " + c.line + ": " + why);
        }
    }
    print("done " + std::to_string(failed) + " failed");
    return failed;
}

}  // namespace vp::conformance
