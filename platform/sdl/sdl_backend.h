// The real machine: an SDL window with square-wave sound.  Only the
// program entry chooses it; everything else talks to platform.h.
#pragma once

namespace platform::sdl {

// Opens the window (full screen, the picture letterboxed at 4:3) and the
// sound device if there is one, and installs the backend.  False if no
// window could be opened; the reason is on stderr.
bool start();
// Closes window and sound.
void stop();

}  // namespace platform::sdl
