// The program entry: the real window, then the game.
#include <cstdlib>

#include "platform/sdl/sdl_backend.h"
#include "program/program.h"

int main() {
    if (!platform::sdl::start()) return EXIT_FAILURE;
    static vp::GameState game;  // the one program-wide record
    const int code = vp::runProgram(game);
    platform::sdl::stop();
    return code;
}
