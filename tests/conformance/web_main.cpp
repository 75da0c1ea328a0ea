// The conformance cases on a page: the browser test (e2e/web/run_web.py
// conformance) loads it into conformance.html and plays the driver.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/web/web_backend.h"
#include "tests/conformance/conformance.h"

int main() {
    platform::web::start();
    std::ifstream in("/conformance.cases");
    std::stringstream text;
    text << in.rdbuf();
    const int failed = vp::conformance::run(vp::conformance::parseCases(text.str()), [](const std::string& line) {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    });
    platform::web::finish(failed ? 1 : 0);
    return failed ? 1 : 0;
}
