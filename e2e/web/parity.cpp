// A scripted game on the headless machine, built natively and for the
// browser: both builds must print the same lines, for it is the same
// program.  The script is a steps file (game.steps) that the browser test
// plays through the DevTools protocol as well; the sounds printed here are
// what that game must hand to Web Audio.
//
//   vp_parity [STEPS DEFAULTS]   (the browser build has both embedded)
//
// Prints one line per picture the core presented ("picture MICROS HASH"),
// then every sound ("sound FREQUENCY MICROS tone|music START"), the two files the
// game wrote and its exit code.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/keys.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "platform/testing.h"
#include "program/program.h"

namespace hl = platform::headless;

namespace {

// The characters of a UTF-8 text, each as its own string.
std::vector<std::string> characters(const std::string& text) {
    std::vector<std::string> out;
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}

// Strips the quotes of a quoted key (" " is the space bar).
std::string unquote(const std::string& s) {
    return s.size() >= 2 && s.front() == '"' && s.back() == '"' ? s.substr(1, s.size() - 2) : s;
}

// A key as the browser names it, handed to the machine by that name, as
// the web backend does.
bool pressKey(const std::string& name, int gap) {
    if (platform::keys::bytesOfKey(name).empty()) {
        std::fprintf(stderr, "vp_parity: no game key for '%s'\n", name.c_str());
        return false;
    }
    hl::pressKey(name, gap);
    return true;
}

bool scriptSteps(const char* path) {
    std::ifstream in(path);
    if (!in) return false;
    constexpr int kDefaultGap = 1500;
    int gap = kDefaultGap;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string verb;
        words >> verb;
        if (verb[0] == '@') {
            int g = kDefaultGap;
            words >> g;
            gap = g;
            continue;
        }
        if (verb == "key") {
            const std::string rest = line.substr(4);
            if (!pressKey(unquote(rest.substr(0, rest[0] == '"' ? rest.find('"', 1) + 1 : rest.find(' '))), gap))
                return false;
        } else if (verb == "type") {
            for (const std::string& c : characters(line.substr(5))) {
                if (!pressKey(c, gap)) return false;
                gap = kDefaultGap;
            }
        } else if (verb == "click" || verb == "tap") {
            int x = 0, y = 0;
            std::string button;
            words >> x >> y >> button;
            hl::click(x, y, button == "right" ? 2 : 1, gap);
        } else {
            std::fprintf(stderr, "vp_parity: what is '%s'?\n", line.c_str());
            return false;
        }
        gap = kDefaultGap;
    }
    return true;
}

std::uint64_t pictureHash(const std::uint8_t* p) {
    std::uint64_t h = 1469598103934665603ull;  // FNV-1a
    for (int i = 0; i < platform::kScreenWidth * platform::kScreenHeight; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

std::string hexBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    for (char c; in.get(c);) {
        char b[3];
        std::snprintf(b, sizeof b, "%02x", static_cast<unsigned char>(c));
        out << b;
    }
    return out.str();
}

}  // namespace

int main(int argc, char** argv) {
    const char* steps = argc > 2 ? argv[1] : "/game.steps";
    const std::filesystem::path defaults = argc > 2 ? argv[2] : "/defaults";
    hl::start();
    if (!scriptSteps(steps)) return 2;
    char folder[] = "/tmp/vp-parity-XXXXXX";
    if (!::mkdtemp(folder)) return 2;
    for (const char* f : {"PLOXTER.SET", "PLOXTER.MAX", "ploxter.fnt"})
        std::filesystem::copy_file(defaults / f, std::filesystem::path(folder) / f);
    if (::chdir(folder) != 0) return 2;
    size_t shown = 0;
    hl::onWait([&] {
        // One line per picture presented: the frames the player saw.
        const auto& p = hl::presents();
        if (p.size() == shown) return;
        shown = p.size();
        std::printf("picture %llu %016llx\n", static_cast<unsigned long long>(p.back().micros),
                    static_cast<unsigned long long>(pictureHash(platform::framebuffer())));
    });
    static vp::GameState game;
    const int code = vp::runProgram(game);
    for (const auto& s : hl::sounds())
        std::printf("sound %.17g %llu %s %llu\n", s.frequency, static_cast<unsigned long long>(s.durationMicros),
                    s.tone ? "tone" : "music", static_cast<unsigned long long>(s.startMicros));
    for (const char* f : {"PLOXTER.SET", "PLOXTER.MAX"}) std::printf("file %s %s\n", f, hexBytes(f).c_str());
    std::printf("exit %d steps-left %zu\n", code, hl::scriptLeft());
    std::error_code ignored;  // a scratch folder left behind is no failure
    std::filesystem::remove_all(folder, ignored);
    return 0;
}
