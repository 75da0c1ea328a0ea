// The desktop's speech: the texts the game says go to speech-dispatcher,
// the speech service of the desktop's screen readers, in German, with the
// service's own voice and rate.
#pragma once

#include <memory>
#include <string>

namespace platform::sdl {

// Connects on a thread of its own at the first text, and speaks there, so
// that the game never waits for the service.  Without a service or a
// German voice it says so once on stderr and drops every text.
class Speech {
public:
    Speech();
    ~Speech();  // waits a moment for the thread
    Speech(const Speech&) = delete;
    Speech& operator=(const Speech&) = delete;

    // After what is being said; `instead`: what is being said and waiting
    // is cancelled first.
    void say(const std::string& text, bool instead);

private:
    struct Worker;
    std::shared_ptr<Worker> worker_;  // the thread's too
};

}  // namespace platform::sdl
