#include "program/page_inputs.h"

#include <cstdio>

#include "platform/platform.h"

namespace vp {

std::string todayAsPrinted() {
    const platform::WallClock c = platform::wallClock();
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", c.day, c.month, c.year);
    return buf;
}

std::uint32_t sheetSeed() { return static_cast<std::uint32_t>(platform::systemRandomBits()); }

}  // namespace vp
