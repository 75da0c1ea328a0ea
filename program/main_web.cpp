// The program entry of the browser edition: the page's machine, then the
// game.  The program stays alive between its waits by yielding to the
// browser (ASYNCIFY), so runProgram is the same polling program as on the
// desktop.
#include "platform/web/web_backend.h"
#include "program/program.h"

int main() {
    platform::web::start();
    static vp::GameState game;  // the one program-wide record
    const int code = vp::runProgram(game);
    platform::web::finish(code);
    return code;
}
