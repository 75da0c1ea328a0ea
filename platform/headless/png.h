// Indexed PNG pictures of the screen in the EGA palette: for golden images,
// tours and screenshots.  Not used by the game itself.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

bool writePng(const std::string& path, const std::uint8_t* indexes, int width, int height);
// The screen as it is now.  Apart from the headless machine's scripting,
// so that the machine builds where zlib is not (the browser).
namespace headless {
bool writeScreenPng(const std::string& path);
}
// Reads a PNG written by writePng back into colour indexes.
bool readPng(const std::string& path, std::vector<std::uint8_t>& indexes, int& width, int& height);

}  // namespace platform
