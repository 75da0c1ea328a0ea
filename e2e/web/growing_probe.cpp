// A stand-in for the history in the browser: appends, replaces or reads
// the growing file HISTORY.TXT through the web backend's storage, as two
// tabs of the browser test do at once.
//
//   growing_probe WHO COUNT append|edit|read
//
// append: COUNT lines "WHO i"; edit: COUNT replacements that each keep what
// they read and add "WHO i"; read: prints every line.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/core/backend.h"
#include "platform/platform.h"
#include "platform/web/web_backend.h"

namespace {

// An append of the page's storage, the one the game's appends make.
std::string appended(const char* name, const std::string& line) {
    platform::Text why;
    return platform::currentBackend()->storage().append(name, line, {}, platform::kWaitForever, why) ==
                   platform::Storage::Appended::Done
               ? std::string()
               : why;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) return 2;
    platform::web::start();
    const std::string who = argv[1], mode = argv[3];
    const int count = std::atoi(argv[2]);
    const char* const name = "HISTORY.TXT";
    int failures = 0;
    for (int i = 0; i < count && mode != "read"; ++i) {
        const std::string line = who + " " + std::to_string(i) + "\r\n";
        // An edit that keeps what it read and adds its line, as a merge does.
        const std::string why =
            mode == "append" ? appended(name, line)
                             : platform::editGrowingFile(name, platform::EditKind::Replace,
                                                         [&](const platform::Pieces& now, const platform::Put& put) {
                                                             now([&](std::string_view piece) { put(piece); });
                                                             put(line);
                                                             return platform::Text();
                                                         });
        if (!why.empty()) {
            std::printf("failed %s\n", why.c_str());
            ++failures;
        }
    }
    std::string bytes;
    platform::Text why;
    const platform::ReadResult r = platform::readGrowingFile(
        name, [&](std::string_view piece) { bytes.append(piece); }, why);
    std::printf("read %d %s\n", static_cast<int>(r), why.c_str());
    for (size_t at = 0; mode == "read" && at < bytes.size();) {
        const size_t end = bytes.find("\r\n", at);
        std::printf("line %s\n", bytes.substr(at, end == std::string::npos ? end : end - at).c_str());
        if (end == std::string::npos) break;
        at = end + 2;
    }
    platform::web::finish(failures);
    // main has been unwound and resumed by now: only exit ends the runtime.
    std::exit(failures);
}
