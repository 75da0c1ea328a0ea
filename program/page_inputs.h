// What a report or a practice sheet takes from the machine it is made on,
// the same in the desktop's commands and in the browser's report module:
// the day, as the person at the machine reads the clock, and the seed of a
// sheet's fresh tasks, from the operating system.
#pragma once

#include <cstdint>
#include <string>

namespace vp {

int today();                   // days since 1970-01-01
std::string todayAsPrinted();  // DD.MM.YYYY
std::uint32_t sheetSeed();

}  // namespace vp
