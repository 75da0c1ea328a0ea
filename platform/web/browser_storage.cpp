#include "platform/web/browser_storage.h"

#include <unistd.h>

#include <sys/stat.h>
#include <algorithm>
#include <cstdio>

extern "C" {
// Provided by library_storage.js on the page and by library_worker.js in
// the report worker; all but vp_growing_take and vp_chosen_read unwind
// the program and resume it later (ASYNCIFY_IMPORTS).
// 1 once the file is safely stored (onlyIfMissing: unless storage has one
// already)
int vp_persist_file(const char* path, int onlyIfMissing);
int vp_forget_file(const char* path);  // 1 once storage has the file no more
// 1 stored, 0 failed, -1 not begun within waitMillis (another tab holds
// the storage); the header goes first into a file without records
int vp_growing_append(const char* name, const char* bytes, int length, const char* header, int headerLength,
                      int waitMillis);
int vp_growing_read(const char* name);  // the length, -1 none, -2 failed
void vp_growing_take(char* to);         // the bytes just read
// 1 done, 0 another tab replaced the file since it was read, -1 failed
int vp_growing_replace(const char* name, const char* bytes, int length);
// 1 begun, with its lines kept as the file keptAs until they are in; 0
// where nothing can be begun (the report worker)
int vp_growing_begin(const char* name, const char* bytes, int length, const char* header, int headerLength,
                     int waitMillis, const char* keptAs);
// The answer of the append last begun for the file, as vp_growing_append
// answers, or -2 while it has none (waited for, with `wait`)
int vp_growing_answer(const char* name, int wait);
void vp_growing_kept_no_more(const char* name);
// 1 if another start took what this page kept for the file
int vp_growing_kept_taken(const char* name);
// Bytes of the chosen file of that place from `at` (its size at most), -1
// if unreadable.
int vp_chosen_read(int file, double at, char* to, int most);
}

namespace platform::web {

namespace {

const char* const kRefused = "vom Browser nicht gespeichert";
const char* const kLocked = "von einem anderen Tab gesperrt";
const char* const kFolder = "/ploxter";

// A record the storage holds is at most this long, as a browser's
// structured clone is.
constexpr size_t kLongestRecord = 1u << 30;

}  // namespace

ReadResult BrowserStorage::read(const char* name, const Piece& piece, Text& why, size_t limit) {
    return posixStorage().read(name, piece, why, limit);
}

Text BrowserStorage::write(const char* name, std::string_view bytes, bool ownerOnly) {
    if (Text why = posixStorage().write(name, bytes, ownerOnly); !why.empty()) return why;
    return vp_persist_file(name, 0) ? Text() : kRefused;
}

Text BrowserStorage::remove(const char* name) {
    if (Text why = posixStorage().remove(name); !why.empty()) return why;
    return vp_forget_file(name) ? Text() : kRefused;
}

std::vector<std::string> BrowserStorage::namesStartingWith(const char* prefix) {
    return posixStorage().namesStartingWith(prefix);
}

void BrowserStorage::removeLeftovers(std::initializer_list<const char*> names) {
    posixStorage().removeLeftovers(names);
}

bool BrowserStorage::keepIfMissing(const char* path) { return vp_persist_file(path, 1) != 0; }

Storage::Appended BrowserStorage::append(const char* name, std::string_view bytes, std::string_view header,
                                         int lockWaitMillis, Text& why) {
    if (bytes.size() + header.size() > kLongestRecord) {
        why = "zu lang";
        return Appended::Failed;
    }
    switch (vp_growing_append(name, bytes.data(), static_cast<int>(bytes.size()), header.data(),
                              static_cast<int>(header.size()), lockWaitMillis)) {
    case 1: return Appended::Done;
    case -1: why = kLocked; return Appended::Busy;
    default: why = kRefused; return Appended::Failed;
    }
}

bool BrowserStorage::beginAppend(const char* name, std::string_view bytes, std::string_view header, int lockWaitMillis,
                                 const char* keptAs) {
    // One too long for a record is left to append, which says so.
    if (bytes.size() + header.size() > kLongestRecord) return false;
    return vp_growing_begin(name, bytes.data(), static_cast<int>(bytes.size()), header.data(),
                            static_cast<int>(header.size()), lockWaitMillis, keptAs) != 0;
}

std::optional<Storage::Appended> BrowserStorage::appendAnswer(const char* name, bool wait, Text& why) {
    switch (vp_growing_answer(name, wait ? 1 : 0)) {
    case -2: return std::nullopt;
    case 1: return Appended::Done;
    case -1: why = kLocked; return Appended::Busy;
    default: why = kRefused; return Appended::Failed;
    }
}

void BrowserStorage::keptNoMore(const char* name) { vp_growing_kept_no_more(name); }

bool BrowserStorage::keptTaken(const char* name) { return vp_growing_kept_taken(name) != 0; }

ReadResult BrowserStorage::readGrowing(const char* name, const Piece& piece, Text& why) {
    const int length = vp_growing_read(name);
    if (length == -1) return ReadResult::NotFound;
    if (length < 0) {
        why = "vom Browser nicht gelesen";
        return ReadResult::Failed;
    }
    std::string bytes(static_cast<size_t>(length), '\0');
    vp_growing_take(bytes.data());
    if (!bytes.empty()) piece(bytes);
    return ReadResult::Ok;
}

Text BrowserStorage::edit(const char* name, EditKind kind, const Edit& edit, int /*lockWaitMillis*/) {
    // Another tab's replacement between this read and this write: the
    // edit is made again on what that one left.
    for (;;) {
        std::string current;
        Text why;
        if (readGrowing(
                name, [&](std::string_view piece) { current.append(piece); }, why) == ReadResult::Failed)
            return why;
        std::string out;
        why = edit([&](const Piece& piece) { piece(current); },
                   [&](std::string_view bytes) {
                       out.append(bytes);
                       return true;
                   });
        if (!why.empty()) return why;
        if (kind == EditKind::Append) {
            if (out.empty()) return {};
            out.insert(0, current);
        }
        if (out.size() > kLongestRecord) return "zu lang";
        const int done = vp_growing_replace(name, out.data(), static_cast<int>(out.size()));
        if (done > 0) return {};
        if (done < 0) return kRefused;
    }
}

void startReportWorker() {
    static BrowserStorage storage;
    ::mkdir(kFolder, 0700);
    if (::chdir(kFolder) != 0) std::perror("VIREZI-PLOXTER: chdir");
    installStorage(&storage);
}

ReadResult readChosenFile(int file, const Piece& piece, Text& why) {
    static char buffer[1 << 20];
    double at = 0;
    for (;;) {
        const int n = vp_chosen_read(file, at, buffer, static_cast<int>(sizeof buffer));
        if (n < 0) {
            why = "vom Browser nicht gelesen";
            return ReadResult::Failed;
        }
        if (n == 0) return ReadResult::Ok;
        piece(std::string_view(buffer, static_cast<size_t>(n)));
        at += n;
    }
}

}  // namespace platform::web
