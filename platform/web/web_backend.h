// The browser edition's machine: a canvas, Web Audio, the page's key and
// pointer events, and files kept in the browser's storage.  Only the web
// program entry chooses it; everything else talks to platform.h.
#pragma once

namespace platform::web {

// Mounts the game's folder from the browser's storage (seeding the default
// files where one is missing), makes it the current directory and installs
// the backend.  If the browser keeps nothing, the folder lives in memory
// and the page says so.
void start();
// Tells the page that the program has ended with `exitCode`.
void finish(int exitCode);

}  // namespace platform::web
