// The backend conformance program: the one table of cases
// (tests/conformance/cases.txt) run on whatever backend is installed.  The
// same source is built for the headless machine (a gtest), the desktop
// window and the browser page; each driver gives the input a case waits
// for and checks what the backend showed and sounded.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace vp::conformance {

struct Case {
    std::string kind;                // picture, key, numpad, click, sound, file, clock, subtitle
    std::vector<std::string> words;  // the arguments as written
    std::string line;                // the case as written, without its comment
};

// The cases of the table's text; comments and blank lines left out.
std::vector<Case> parseCases(const std::string& text);

// Runs every case in order on the installed backend, in graphics mode with
// the pointer hidden.  Prints "ready CASE" when a case is about to wait for
// its driver, then "ok CASE" or "FAIL CASE: why", and last "done N
// failed".  Returns the number of failures.
int run(const std::vector<Case>& cases, const std::function<void(const std::string&)>& print);

// The picture a picture case draws, pixel by pixel.
int expectedPixel(int colour, int x, int y);

}  // namespace vp::conformance
