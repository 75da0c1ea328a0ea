// The browser edition's machine: a canvas, Web Audio, the page's key and
// pointer events, and files kept in the browser's storage.  Only the web
// program entry chooses it; everything else talks to platform.h.
#pragma once

#include <string>

namespace platform::web {

// Mounts the game's folder from the browser's storage (seeding the default
// files where one is missing), makes it the current directory and installs
// the backend.  If the browser keeps nothing, the folder lives in memory
// and the page says so.
void start();
// Tells the page that the program has ended with `exitCode`.
void finish(int exitCode);

// A question for the page's report module, which the page runs in a worker
// of its own, loaded with the first question (the history's code there is
// the desktop's, and none of it comes with the game's download).  Waits
// for the answer, the game's loop unwound meanwhile.
std::string askReportModule(const std::string& question);
// The same with no answer to wait for; questions keep their order.
void tellReportModule(const std::string& message);

}  // namespace platform::web
