// The browser's storage, for the page and for its report worker: the
// game's files in a folder in memory, each save then kept in the
// browser's storage (one record a file), and the growing files as records
// of the browser's storage, one an append, so that two tabs never rewrite
// what the other added.  On the page the records are its own
// (library_storage.js); the report worker reaches the page's through
// messages (library_worker.js), so that one tab keeps one storage.
#pragma once

#include "platform/core/backend.h"

namespace platform::web {

class BrowserStorage final : public Storage {
public:
    ReadResult read(const char* name, const Piece& piece, Text& why, size_t limit) override;
    Text write(const char* name, std::string_view bytes, bool ownerOnly) override;
    Text remove(const char* name) override;
    std::vector<std::string> namesStartingWith(const char* prefix) override;
    void removeLeftovers(std::initializer_list<const char*> names) override;

    Appended append(const char* name, std::string_view bytes, std::string_view header, int lockWaitMillis,
                    Text& why) override;
    ReadResult readGrowing(const char* name, const Piece& piece, Text& why) override;
    Text edit(const char* name, EditKind kind, const Edit& edit, int lockWaitMillis) override;
    // The page's own: its game never waits for the storage (the report
    // worker begins nothing, and appends itself).
    bool beginAppend(const char* name, std::string_view bytes, std::string_view header, int lockWaitMillis,
                     const char* keptAs) override;
    std::optional<Appended> appendAnswer(const char* name, bool wait, Text& why) override;
    void keptNoMore(const char* name) override;
    bool keptTaken(const char* name) override;

    // Keeps the file of the folder in memory unless storage has one of
    // that name already (a first visit's default files); false if it
    // could not.
    bool keepIfMissing(const char* path);
};

// The report worker's machine: no picture, no sound, no input, and the
// page's storage through messages, installed as the program's.
void startReportWorker();

// One of the files the page chose to import (by its place in the choice),
// in the report worker: read as it is read, never held whole.
ReadResult readChosenFile(int file, const Piece& piece, Text& why);

}  // namespace platform::web
