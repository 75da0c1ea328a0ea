// What the report and the practice sheet write alike: a page of their own
// with nothing fetched, its texts escaped, and numbers, days and signs in
// one form.
#pragma once

#include <string>
#include <string_view>

namespace vp::history {

// Text for HTML: & < > " ' escaped.
std::string escapeHtml(std::string_view text);
// The start of a self-contained German page up to its <body>: nothing may
// be fetched, only its own style and pictures made of data run.  `title`
// is HTML already; `style` the page's own rules.
std::string pageStart(const std::string& title, const char* style);
// The text of the page's one <style>: `style` and what every page has.
// The browser's page names each such text by its digest in its policy, as
// a page it shows from memory runs under that policy (tools/mkstyles).
std::string pageStyle(const char* style);
// Whether `bytes` begin as a page of pageStart does, up to its title: a
// report or sheet of the program's, which a new one may replace.
bool startsAsOurPage(std::string_view bytes);
// "7 · 8", "56 : 7", "12 − 5", "3 + 4" in a worksheet's signs.
std::string operatorSign(char op);
// A whole number as the pages print it.
std::string number(long long value);
// Days since 1970-01-01 as the pages print a day: "02.03.2026".
std::string dayText(int day);

}  // namespace vp::history
