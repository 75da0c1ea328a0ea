/*
 * Combines the platform's wall clock and random bits with the history's calendar functions; the
 * seed is converted to 32 bits.
 */
#include "program/page_inputs.h"

#include "history/calendar.h"
#include "history/page.h"
#include "platform/platform.h"

namespace vp {

int today() {
    const platform::WallClock c = platform::wallClock();
    return history::daysFromCivil(c.year, c.month, c.day);
}

std::string todayAsPrinted() { return history::dayText(today()); }

std::uint32_t sheetSeed() { return static_cast<std::uint32_t>(platform::systemRandomBits()); }

}  // namespace vp
