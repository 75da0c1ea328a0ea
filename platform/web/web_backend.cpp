// The browser edition's backend.  The page's events are queued by the
// project's JS library (library_ploxter.js) as they arrive and drained here,
// inside pumpEvents: no event handler ever calls into the program, which may
// be unwound (ASYNCIFY) in the middle of a polling loop.  Every wait of the
// game becomes a yield to the browser that an event ends at once.
#include "platform/web/web_backend.h"

#include <emscripten.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "platform/core/backend.h"
#include "platform/core/keys.h"
#include "platform/core/picture.h"

extern "C" {
// Provided by the page's libraries (library_*.js); the ones marked async
// unwind the program and resume it later (ASYNCIFY_IMPORTS).
double vp_start_seconds_since_midnight();
int vp_next_event(int* record);  // the kind, 0 when the queue is empty
void vp_wait_event(int millis);  // async: until an event is queued or millis pass
void vp_wait_frame();            // async: until the next animation frame
void vp_present(const std::uint32_t* rgba);
void vp_play_sound(double frequency, double startMicros, double delayMicros, double durationMicros, int tone);
int vp_open_storage();  // async: 1 if the folder is kept by the browser
// async: 1 once the file is safely stored (onlyIfMissing: unless storage
// has one already)
int vp_persist_file(const char* name, int onlyIfMissing);
// async: 1 if stored; the header goes first into a file without records
int vp_growing_append(const char* name, const char* bytes, int length, const char* header, int headerLength);
int vp_growing_read(const char* name);                                    // async: length, -1 none, -2 failed
void vp_growing_take(char* to);                                           // the bytes just read
int vp_growing_replace(const char* name, const char* bytes, int length);  // async: 1, 0 changed meanwhile, -1
void vp_key_taken(const char* bytes, int length);
void vp_say_aside(const char* text);  // a line in the page's notice, not on the picture
void vp_finished(int exitCode);
}

namespace platform::web {

namespace {

// The event records of library_ploxter.js.
enum EventKind { kKey = 1, kMove = 2, kButtons = 3, kExpose = 4 };

const char* const kFolder = "/ploxter";
const char* const kDefaults = "/defaults";

// A polling loop that never waits must still let the page breathe, or no
// event could ever reach it; this long without a yield is the most a loop
// may run.
constexpr double kLongestBusyMillis = 100;

// Hands a key the page reported to the core: a named key by its place in
// the key table (1-based, as the page's script has the table), or a typed
// character as its code point.  The bytes the game got, empty if none.
Text pressKey(int named, int codePoint) {
    const auto table = keys::named();
    if (named > 0 && named <= static_cast<int>(table.size())) return core::pushNamedKey(table[named - 1].name);
    if (named != 0) return {};
    return core::pushCharacter(static_cast<char32_t>(codePoint));
}

const char* const kRefused = "vom Browser nicht gespeichert";

// The growing files in the browser's storage, an append a record of its own
// (library_storage.js).
class KeptRecords final : public GrowingFiles {
public:
    std::string append(const char* name, const Text& bytes, const Text& header) override {
        return vp_growing_append(name, bytes.data(), static_cast<int>(bytes.size()), header.data(),
                                 static_cast<int>(header.size()))
                   ? std::string()
                   : kRefused;
    }

    ReadResult read(const char* name, Text& bytes, std::string& why) override {
        bytes.clear();
        const int length = vp_growing_read(name);
        if (length == -1) return ReadResult::NotFound;
        if (length < 0) {
            why = "vom Browser nicht gelesen";
            return ReadResult::Failed;
        }
        bytes.resize(static_cast<size_t>(length));
        vp_growing_take(bytes.data());
        return ReadResult::Ok;
    }

    std::string edit(const char* name, const std::function<Text(const Text&)>& edit) override {
        // Another tab's replacement between this read and this write: the
        // edit is made again on what that one left.
        for (;;) {
            Text current;
            std::string why;
            if (read(name, current, why) == ReadResult::Failed) return why;
            const Text next = edit(current);
            const int done = vp_growing_replace(name, next.data(), static_cast<int>(next.size()));
            if (done > 0) return {};
            if (done < 0) return kRefused;
        }
    }
};

class Page final : public Backend {
public:
    explicit Page(bool kept) : kept_(kept), startMillis_(emscripten_get_now()) {
        startSeconds_ = vp_start_seconds_since_midnight();
        lastYield_ = startMillis_;
    }

    std::uint64_t nowMicros() override {
        return static_cast<std::uint64_t>(std::max(0.0, (emscripten_get_now() - startMillis_) * 1000.0));
    }
    double startSecondsSinceMidnight() override { return startSeconds_; }

    void pumpEvents(int waitMillis) override {
        if (drain()) return;
        if (waitMillis > 0) {
            yieldFor(waitMillis);
        } else if (emscripten_get_now() - lastYield_ > kLongestBusyMillis) {
            yieldFor(0);
        }
    }

    void sleepUntil(std::uint64_t micros) override {
        for (;;) {
            drain();
            core::presentIfChanged();  // the pointer moves while the game sleeps
            const std::uint64_t now = nowMicros();
            if (now >= micros) return;
            yieldFor(static_cast<int>((micros - now + 999) / 1000));
        }
    }

    void waitFrame() override {
        vp_wait_frame();
        lastYield_ = emscripten_get_now();
    }

    void present(const std::uint8_t* pixels, bool pointer, int px, int py) override {
        // ImageData holds bytes R, G, B, A: on a little-endian word that is
        // A B G R from the top.
        composePicture(pixels, pointer, px, py, rgba_.data(), kScreenWidth, [](std::uint32_t rgb) {
            return 0xFF000000u | ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
        });
        vp_present(rgba_.data());
    }

    void playSound(const SoundSegment& s) override {
        const double delay = static_cast<double>(s.startMicros) - static_cast<double>(nowMicros());
        vp_play_sound(s.frequency, static_cast<double>(s.startMicros), delay, static_cast<double>(s.durationMicros),
                      s.tone ? 1 : 0);
    }

    // A browser that keeps nothing was told once, on the page, at start;
    // the game is not made to repeat it at every save.  A browser that
    // keeps the files but fails to store this one now has lost a save.
    bool persistFile(const char* name) override { return !kept_ || vp_persist_file(name, 0) != 0; }

    GrowingFiles* growingFiles() override { return &records_; }

    void sayAside(const std::string& message) override { vp_say_aside(message.c_str()); }

private:
    void yieldFor(int millis) {
        vp_wait_event(millis);
        lastYield_ = emscripten_get_now();
        drain();
    }

    // Hands every queued event to the core; true if there was one.
    bool drain() {
        int r[3];
        bool any = false;
        for (int kind; (kind = vp_next_event(r)) != 0;) {
            any = true;
            switch (kind) {
            case kKey: {
                const Text k = pressKey(r[0], r[1]);
                if (!k.empty()) vp_key_taken(k.data(), static_cast<int>(k.size()));
                break;
            }
            case kMove: core::movePointer(r[0], r[1]); break;
            case kButtons: core::pushMouseButtons(r[0], r[1], r[2]); break;
            case kExpose: core::requestPresent(); break;
            default: break;
            }
        }
        return any;
    }

    bool kept_;
    KeptRecords records_;
    double startMillis_;
    double startSeconds_ = 0;
    double lastYield_ = 0;
    std::array<std::uint32_t, kScreenWidth * kScreenHeight> rgba_{};
};

std::unique_ptr<Page> g_page;

// Copies each default file the folder lacks: a first visit starts from the
// files of a fresh installation, later visits keep what the game wrote.
// Stored only where storage still has none, so that a tab opened beside
// a first one never writes its defaults over that one's saves.
void seedMissingFiles(bool kept) {
    namespace fs = std::filesystem;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(kDefaults, ec)) {
        const fs::path target = fs::path(kFolder) / entry.path().filename();
        if (fs::exists(target, ec)) continue;
        if (!fs::copy_file(entry.path(), target, ec))
            std::fprintf(stderr, "VIREZI-PLOXTER: cannot copy %s\n", entry.path().c_str());
        else if (kept) vp_persist_file(target.c_str(), 1);
    }
}

}  // namespace

void start() {
    // The page's machine starts with a mask that grants nothing, so that a
    // file the game makes could never be read back: files get what they
    // get on a desktop.
    ::umask(022);
    const bool kept = vp_open_storage() != 0;
    seedMissingFiles(kept);
    if (::chdir(kFolder) != 0) std::perror("VIREZI-PLOXTER: chdir");
    g_page = std::make_unique<Page>(kept);
    installBackend(g_page.get());
}

void finish(int exitCode) { vp_finished(exitCode); }

}  // namespace platform::web
