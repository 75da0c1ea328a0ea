// The three files of the current directory: "PLOXTER.SET" (the settings),
// "PLOXTER.MAX" (the players) and "ploxter.fnt" (a 16x24 font block).
#pragma once

#include <optional>

#include "state/game_state.h"

namespace vp {

extern const char* const kSettingsFile;
extern const char* const kPlayersFile;
extern const char* const kFontFile;

// A reason the program cannot go on: the message names the file and holds
// "Datei nicht gefunden", "Eingabe nach Dateiende" or, for a file that
// could not be read to its end, "Lesefehler".
struct FileError {
    Text message;
};

std::optional<FileError> loadFontFile(GameState& g);
std::optional<FileError> loadSettings(GameState& g);
std::optional<FileError> loadPlayerSetup(GameState& g);

// Both write a whole new file and only then put it in place of the old
// one, so a crash or a full disk never leaves half a file.  False if the
// file could not be written (the reason goes to stderr); the old one then
// stays as it was.
bool saveSettings(const GameState& g);
bool savePlayerSetup(const GameState& g);

// The text reader of these files, apart for tests: values one per line,
// lines ended by CR LF (LF or CR alone are read too).
class ValueReader {
public:
    explicit ValueReader(Text bytes);
    // False at the end of the file.
    bool readNumber(std::int16_t& value);
    bool readText(Text& value);

private:
    bool nextLine(Text& line);
    Text bytes_;
    size_t pos_ = 0;
};

Text encodeNumberLine(int value);  // " 100 " and the line end
Text encodeTextLine(const Text& value);
Text encodeSettings(const Settings& s);
Text encodePlayerSetup(const GameState& g);

}  // namespace vp
