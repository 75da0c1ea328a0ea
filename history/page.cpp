/*
 * Builds the parts of a German HTML page as strings: its head and style, escaped text, signs,
 * numbers and days. pageStart inserts the title as it stands, so plain text goes through
 * escapeHtml first. startsAsOurPage takes its pattern from pageStart itself, so a change to the
 * head also changes which pages are recognised.
 */
#include "history/page.h"

#include <cstdio>

#include "history/calendar.h"

namespace vp::history {

std::string pageStyle(const char* style) {
    // The browser's parents' panel puts a link to save the page above it,
    // which printing leaves out.
    return std::string(style) + "#als-datei{margin:0 0 1em;text-align:right}@media print{#als-datei{display:none}}\n";
}

std::string pageStart(const std::string& title, const char* style) {
    return "<!DOCTYPE html>\n<html lang=\"de\"><head><meta charset=\"utf-8\">"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
           "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'unsafe-inline'; "
           "img-src data:\"><title>" +
           title + "</title><style>" + pageStyle(style) + "</style></head><body>\n";
}

bool startsAsOurPage(std::string_view bytes) {
    const std::string start = pageStart("", "");
    // The 7 is the length of "<title>", so the comparison ends just before the title's text. Bytes
    // shorter than this head never match.
    const std::string_view head = std::string_view(start).substr(0, start.find("<title>") + 7);
    return bytes.substr(0, head.size()) == head;
}

std::string escapeHtml(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        // One pass over the source, so the & of an entity just written is not escaped again; the
        // bytes of UTF-8 letters fall to the default unchanged.
        switch (ch) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += ch;
        }
    }
    return out;
}

std::string operatorSign(char op) {
    switch (op) {
    case '+': return "+";
    case '-': return "\u2212";
    case ':': return ":";
    default: return "\u00B7";
    }
}

std::string number(long long value) { return std::to_string(value); }

std::string dayText(int day) {
    const CivilDate c = civilFromDays(day);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", c.day, c.month, c.year);
    return buf;
}

}  // namespace vp::history
