#include "platform/sdl/sdl_speech.h"

#include <libspeechd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>

namespace platform::sdl {

namespace {

bool hasGermanVoice(SPDConnection* c) {
    SPDVoice** voices = spd_list_synthesis_voices(c);
    if (!voices) return false;
    bool german = false;
    for (SPDVoice** v = voices; *v && !german; ++v) {
        const char* l = (*v)->language;
        german = l && l[0] == 'd' && l[1] == 'e' && (l[2] == 0 || l[2] == '-' || l[2] == '_');
    }
    free_spd_voices(voices);
    return german;
}

void sayWhySilent(const char* why) {
    std::fprintf(stderr, "VIREZI-PLOXTER: Vorlesen geht nicht: %s. Das Spiel läuft ohne Sprache weiter.\n", why);
}

}  // namespace

struct Speech::Worker {
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable ended;
    std::deque<std::string> texts;
    bool cancel = false;  // what the service speaks is stale
    bool stop = false;
    bool done = false;  // the thread has closed the connection
    std::thread thread;

    // On the thread: the connection is made here, so that starting the
    // service never holds up a frame.
    void run() {
        SPDConnection* c = connect();
        for (;;) {
            std::unique_lock lock(mutex);
            wake.wait(lock, [&] { return stop || cancel || !texts.empty(); });
            if (stop) break;
            const bool cancelNow = cancel;
            cancel = false;
            std::deque<std::string> now;
            now.swap(texts);
            lock.unlock();
            if (!c) continue;
            if (cancelNow) spd_cancel(c);
            for (const std::string& t : now) spd_say(c, SPD_TEXT, t.c_str());
        }
        if (c) spd_close(c);
        const std::lock_guard lock(mutex);
        done = true;
        ended.notify_one();
    }

    // The service (started if it is not running), set to German; null,
    // said once, if there is none or it has no German voice.
    static SPDConnection* connect() {
        char* error = nullptr;
        SPDConnection* c = spd_open2("virezi-ploxter", "game", nullptr, SPD_MODE_SINGLE, nullptr, 1, &error);
        std::free(error);
        if (!c) {
            sayWhySilent("kein Sprachdienst (speech-dispatcher) erreichbar");
            return nullptr;
        }
        if (spd_set_language(c, "de") != 0 || !hasGermanVoice(c)) {
            sayWhySilent("keine deutsche Stimme (speech-dispatcher-espeak-ng)");
            spd_close(c);
            return nullptr;
        }
        return c;
    }
};

Speech::Speech() : worker_(std::make_shared<Worker>()) {}

Speech::~Speech() {
    Worker& w = *worker_;
    if (!w.thread.joinable()) return;
    std::unique_lock lock(w.mutex);
    w.stop = true;
    w.wake.notify_one();
    // A service that does not answer (the thread waits for it in a call of
    // its client library) must not hold up the end of the game: the thread
    // is given a moment, then left to end with the process, keeping its
    // share of the worker.
    const bool finished = w.ended.wait_for(lock, std::chrono::milliseconds(500), [&] { return w.done; });
    lock.unlock();
    if (finished) w.thread.join();
    else w.thread.detach();
}

void Speech::say(const std::string& text, bool instead) {
    Worker& w = *worker_;
    if (!w.thread.joinable()) w.thread = std::thread([worker = worker_] { worker->run(); });
    {
        const std::lock_guard lock(w.mutex);
        if (instead) {
            w.texts.clear();
            w.cancel = true;
        }
        w.texts.push_back(text);
    }
    w.wake.notify_one();
}

}  // namespace platform::sdl
