#include "program/page_inputs.h"

#include "history/calendar.h"
#include "history/page.h"
#include "platform/platform.h"

namespace vp {

std::string todayAsPrinted() {
    const platform::WallClock c = platform::wallClock();
    return history::dayText(history::daysFromCivil(c.year, c.month, c.day));
}

std::uint32_t sheetSeed() { return static_cast<std::uint32_t>(platform::systemRandomBits()); }

}  // namespace vp
