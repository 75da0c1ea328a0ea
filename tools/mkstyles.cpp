// Writes the style sheets of the report and the practice sheet out, byte
// for byte as their pages carry them, for the browser's page: a page it
// shows from memory runs under the page's own policy, which allows these
// two by their digests (platform/web/site.cmake).
//   FOLDER/report.css  the report's
//   FOLDER/sheet.css   the sheet's
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "history/report.h"
#include "history/sheet.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: mkstyles FOLDER\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);
    for (const auto& [name, style] :
         {std::pair{"report.css", vp::history::reportStyle()}, std::pair{"sheet.css", vp::history::sheetStyle()}}) {
        std::ofstream out(dir / name, std::ios::binary);
        out << style;
        if (!out.flush()) {
            std::fprintf(stderr, "mkstyles: cannot write %s\n", (dir / name).c_str());
            return 1;
        }
    }
    return 0;
}
