// The conformance cases in the desktop window: e2e/run_conformance.py
// starts it under Xvfb and plays the driver.
//
//   vp_conformance_sdl CASES FOLDER
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/sdl/sdl_backend.h"
#include "tests/conformance/conformance.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: vp_conformance_sdl CASES FOLDER\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    std::stringstream text;
    text << in.rdbuf();
    if (!in || ::chdir(argv[2]) != 0 || !platform::sdl::start()) return 2;
    const int failed = vp::conformance::run(vp::conformance::parseCases(text.str()), [](const std::string& line) {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    });
    platform::sdl::stop();
    return failed ? 1 : 0;
}
