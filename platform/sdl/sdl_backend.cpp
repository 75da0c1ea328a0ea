#include "platform/sdl/sdl_backend.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <ctime>
#include <memory>

#include "platform/core/backend.h"
#include "platform/core/picture.h"
#include "platform/core/square_wave.h"
#include "platform/sdl/sdl_keys.h"
#include "platform/sdl/sdl_speech.h"

namespace platform::sdl {

namespace {

constexpr std::uint64_t kFrameMicros = 16667;
constexpr const char* kTitle = "VIREZI-PLOXTER";
// An open SDL sound device runs its thread and writes silence even while
// paused; after this long without a sound it is closed, and the next sound
// opens it again.
constexpr std::uint64_t kSilenceBeforeCloseMicros = 3000000;

class Window final : public Backend {
public:
    bool open() {
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            std::fprintf(stderr, "VIREZI-PLOXTER: kein Bildschirm: %s\n", SDL_GetError());
            return false;
        }
        // Full screen on the whole desktop.  Without a window manager a
        // full-screen window keeps the place and size it was made with, so
        // it is made at the desktop's size and origin from the start.
        SDL_DisplayMode desktop{};
        int w = 960, h = 720;
        if (SDL_GetDesktopDisplayMode(0, &desktop) == 0 && desktop.w > 0 && desktop.h > 0) {
            w = desktop.w;
            h = desktop.h;
        }
        window_ = SDL_CreateWindow(
            kTitle, 0, 0, w, h,
            SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window_) {
            std::fprintf(stderr, "VIREZI-PLOXTER: kein Fenster: %s\n", SDL_GetError());
            return false;
        }
        renderer_ = SDL_CreateRenderer(window_, -1, 0);
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer_) {
            std::fprintf(stderr, "VIREZI-PLOXTER: keine Ausgabe ins Fenster: %s\n", SDL_GetError());
            return false;
        }
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, kScreenWidth,
                                     kScreenHeight);
        SDL_ShowWindow(window_);
        SDL_ShowCursor(SDL_DISABLE);
        SDL_StartTextInput();
        start_ = std::chrono::steady_clock::now();
        openAudio();
        std::time_t t = std::time(nullptr);
        std::tm local{};
        localtime_r(&t, &local);
        auto sub = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
        startSeconds_ =
            local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + (sub - static_cast<long long>(sub));
        return true;
    }

    void close() {
        speech_.reset();
        closeAudio();
        if (texture_) SDL_DestroyTexture(texture_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        SDL_Quit();
    }

    std::uint64_t nowMicros() override {
        return static_cast<std::uint64_t>(
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start_).count());
    }
    double startSecondsSinceMidnight() override { return startSeconds_; }
    // The history's appends are made durable while the game goes on.
    Storage& storage() override { return posixStorage(); }
    bool workerThreads() override { return true; }
    void showSubtitle(const Utf8& subtitle) override {
        if (subtitle.empty()) {
            SDL_SetWindowTitle(window_, kTitle);
            return;
        }
        // X converts a title by the C library's character type, which is
        // ASCII alone until a program sets it; a UTF-8 one is set for this
        // call only, so that the window keeps its plain name as tools know
        // it, and typing stays as it was.
        const std::string title = kTitle + std::string(" \u2013 ") + subtitle.bytes();
        const std::string before = std::setlocale(LC_CTYPE, nullptr);
        std::setlocale(LC_CTYPE, "C.UTF-8");
        SDL_SetWindowTitle(window_, title.c_str());
        std::setlocale(LC_CTYPE, before.c_str());
    }

    void pumpEvents(int waitMillis) override {
        SDL_Event e;
        bool any = false;
        while (SDL_PollEvent(&e)) {
            handle(e);
            any = true;
        }
        closeSilentAudio();
        // A wait ends in time to close the sound device when it falls
        // silent; the game's loop then simply waits again.
        if (audio_) {
            const std::uint64_t now = nowMicros(), due = soundUntil_ + kSilenceBeforeCloseMicros;
            waitMillis = std::min<std::uint64_t>(waitMillis, due > now ? (due - now) / 1000 + 1 : 1);
        }
        if (!any && waitMillis > 0 && SDL_WaitEventTimeout(&e, waitMillis)) {
            handle(e);
            while (SDL_PollEvent(&e)) handle(e);
        }
        closeSilentAudio();
    }

    void sleepUntil(std::uint64_t micros) override {
        for (;;) {
            pumpEvents(0);
            core::presentIfChanged();  // the pointer moves while the game sleeps
            std::uint64_t now = nowMicros();
            if (now >= micros) return;
            std::uint64_t left = micros - now;
            int ms = static_cast<int>(std::min<std::uint64_t>(left / 1000, 10));
            SDL_Event e;
            if (ms <= 0) {
                SDL_Delay(0);
                continue;
            }
            if (SDL_WaitEventTimeout(&e, ms)) handle(e);
        }
    }

    void waitFrame() override {
        std::uint64_t target = lastFrame_ + kFrameMicros;
        std::uint64_t now = nowMicros();
        if (now + kFrameMicros < target || target < now) target = now;  // fell behind: do not catch up
        sleepUntil(target);
        lastFrame_ = std::max(target, now);
    }

    void present(const std::uint8_t* pixels, bool pointer, int px, int py) override {
        void* raw;
        int pitch;
        if (SDL_LockTexture(texture_, nullptr, &raw, &pitch) != 0) return;
        composePicture(pixels, pointer, px, py, static_cast<std::uint32_t*>(raw), pitch / 4,
                       [](std::uint32_t rgb) { return 0xFF000000u | rgb; });
        SDL_UnlockTexture(texture_);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        SDL_Rect a = area();
        SDL_RenderCopy(renderer_, texture_, nullptr, &a);
        SDL_RenderPresent(renderer_);
    }

    void playSound(const SoundSegment& s) override {
        if (!soundAvailable_) return;
        if (!audio_) openAudioDevice();
        if (!audio_) return;
        synth_.add(s);
        soundUntil_ = std::max(soundUntil_, s.startMicros + s.durationMicros);
        if (log_ && !loggedFirstNote_) {
            loggedFirstNote_ = true;
            firstNoteStart_ = std::max(s.startMicros, nowMicros());
        }
    }

    void say(const std::string& text, bool instead) override {
        if (!accessModes().speech) return;
        if (!speech_) speech_ = std::make_unique<Speech>();
        speech_->say(text, instead);
    }

private:
    void openAudio() {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;  // silent, durations kept by the clock
        if (const char* path = SDL_getenv("VP_AUDIO_LOG")) log_ = std::fopen(path, "w");
        // The disk driver records the whole run into one file, which a
        // reopened device would start afresh: it stays open.
        const char* driver = SDL_GetCurrentAudioDriver();
        closeWhenSilent_ = !(driver && SDL_strcmp(driver, "disk") == 0);
        openAudioDevice();
        soundAvailable_ = audio_ != 0;
    }

    void openAudioDevice() {
        SDL_AudioSpec want{}, have{};
        want.freq = kSynthSampleRate;
        want.format = AUDIO_S16SYS;
        want.channels = 1;
        want.samples = 512;
        want.callback = [](void* self, Uint8* stream, int len) {
            static_cast<Window*>(self)->renderSound(reinterpret_cast<std::int16_t*>(stream), len / 2);
        };
        want.userdata = this;
        firstSoundMicros_ = 0;
        soundSamples_ = 0;
        loggedFirstNote_ = false;
        audio_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (!audio_) return;
        SDL_PauseAudioDevice(audio_, 0);
        if (!log_) return;
        // Flushed at once: a test watches for the opening while the device plays.
        std::fprintf(log_, "open %llu\n", static_cast<unsigned long long>(nowMicros()));
        std::fflush(log_);
    }

    // On the sound device's thread.
    void renderSound(std::int16_t* out, int count) {
        synth_.render(out, count);
        if (!log_) return;
        int sounding = 0;
        for (int i = 0; i < count; ++i) sounding += out[i] != 0;
        if (sounding && firstSoundMicros_.load() == 0) firstSoundMicros_.store(nowMicros());
        soundSamples_.fetch_add(sounding);
    }

    void closeAudio() {
        if (!audio_) return;
        SDL_CloseAudioDevice(audio_);
        audio_ = 0;
        // The device log, for the tests: how late the first note after an
        // opening came out, and how many sounding samples the opening played.
        if (!log_) return;
        const std::uint64_t first = firstSoundMicros_.load();
        std::fprintf(log_, "close %llu first-note-late %lld sounding-samples %llu\n",
                     static_cast<unsigned long long>(nowMicros()),
                     first ? static_cast<long long>(first) - static_cast<long long>(firstNoteStart_) : -1LL,
                     static_cast<unsigned long long>(soundSamples_.load()));
        std::fflush(log_);
    }

    void closeSilentAudio() {
        if (audio_ && closeWhenSilent_ && nowMicros() > soundUntil_ + kSilenceBeforeCloseMicros) closeAudio();
    }

    // The 4:3 area of the window that shows the picture, in output pixels.
    SDL_Rect area() {
        int ww = 0, wh = 0;
        SDL_GetRendererOutputSize(renderer_, &ww, &wh);
        SDL_Rect r;
        if (static_cast<long>(ww) * 3 >= static_cast<long>(wh) * 4) {
            r.h = wh;
            r.w = (4 * wh + 1) / 3;
        } else {
            r.w = ww;
            r.h = (3 * ww + 2) / 4;
        }
        r.x = (ww - r.w) / 2;
        r.y = (wh - r.h) / 2;
        return r;
    }

    // Window coordinates of an event to screen pixels, at pixel centres.
    void toScreen(int wx, int wy, int& lx, int& ly) {
        int winW = 1, winH = 1, outW = 1, outH = 1;
        SDL_GetWindowSize(window_, &winW, &winH);
        SDL_GetRendererOutputSize(renderer_, &outW, &outH);
        long sx = static_cast<long>(wx) * outW / std::max(winW, 1);
        long sy = static_cast<long>(wy) * outH / std::max(winH, 1);
        SDL_Rect a = area();
        long x = ((2 * (sx - a.x) + 1) * kScreenWidth) / (2L * std::max(a.w, 1));
        long y = ((2 * (sy - a.y) + 1) * kScreenHeight) / (2L * std::max(a.h, 1));
        if (sx < a.x) x = 0;
        if (sy < a.y) y = 0;
        lx = static_cast<int>(std::clamp(x, 0L, static_cast<long>(kScreenWidth - 1)));
        ly = static_cast<int>(std::clamp(y, 0L, static_cast<long>(kScreenHeight - 1)));
    }

    void handle(const SDL_Event& e) {
        switch (e.type) {
        case SDL_QUIT:
            // Closing the window ends the game at once; the files are only
            // ever written whole, so nothing is lost.
            close();
            std::exit(core::closeExitCode());
        case SDL_WINDOWEVENT: core::requestPresent(); break;
        case SDL_MOUSEMOTION: {
            int x, y;
            toScreen(e.motion.x, e.motion.y, x, y);
            core::movePointer(x, y);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            int bit = e.button.button == SDL_BUTTON_LEFT ? 1 : e.button.button == SDL_BUTTON_RIGHT ? 2 : 0;
            if (!bit) break;
            if (e.type == SDL_MOUSEBUTTONDOWN) buttons_ |= bit;
            else buttons_ &= ~bit;
            int x, y;
            toScreen(e.button.x, e.button.y, x, y);
            core::pushMouseButtons(buttons_, x, y);
            break;
        }
        case SDL_TEXTINPUT: core::pushTypedText(e.text.text); break;
        case SDL_KEYDOWN: keyDown(e.key.keysym); break;
        default: break;
        }
    }

    void keyDown(const SDL_Keysym& k) {
        const bool alt = (k.mod & KMOD_ALT) != 0;
        if (k.sym == SDLK_F11 || (alt && (k.sym == SDLK_RETURN || k.sym == SDLK_KP_ENTER))) {
            toggleFullscreen();
            return;
        }
        pressKey(k.sym, k.mod);
    }

    void toggleFullscreen() {
        bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        if (full) {
            SDL_SetWindowSize(window_, 960, 720);
            SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
        }
        core::requestPresent();
    }

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    SDL_AudioDeviceID audio_ = 0;
    bool soundAvailable_ = false;  // a device could be opened at the start
    bool closeWhenSilent_ = true;
    std::uint64_t soundUntil_ = 0;  // on the core's clock: the end of the last sound handed over
    std::FILE* log_ = nullptr;
    bool loggedFirstNote_ = false;
    std::uint64_t firstNoteStart_ = 0;
    std::atomic<std::uint64_t> firstSoundMicros_{0};
    std::atomic<std::uint64_t> soundSamples_{0};
    SquareWaveSynth synth_;
    std::unique_ptr<Speech> speech_;
    std::chrono::steady_clock::time_point start_;
    double startSeconds_ = 0;
    int buttons_ = 0;
    std::uint64_t lastFrame_ = 0;
};

std::unique_ptr<Window> g_window;

}  // namespace

bool start() {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    auto w = std::make_unique<Window>();
    if (!w->open()) return false;
    installBackend(w.get());
    g_window = std::move(w);
    return true;
}

void stop() {
    if (g_window) g_window->close();
    g_window.reset();
}

}  // namespace platform::sdl
