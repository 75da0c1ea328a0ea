#include "state/files.h"

#include <algorithm>
#include <cstdio>

#include "platform/platform.h"

namespace vp {

const char* const kSettingsFile = "PLOXTER.SET";
const char* const kPlayersFile = "PLOXTER.MAX";
const char* const kFontFile = "ploxter.fnt";

namespace {

// The letters the name entry takes.
constexpr size_t kNameLimit = 8;

FileError notFound(const char* name) { return {Text("Datei nicht gefunden: ") + name}; }
FileError pastEnd(const char* name) { return {Text("Eingabe nach Dateiende: ") + name}; }

// Ends a value at a comma, as the reading rule of these files has it; a
// value in double quotes runs to the closing quote.
Text cutValue(const Text& s) {
    if (!s.empty() && s[0] == '"') {
        size_t end = s.find('"', 1);
        return s.substr(1, end == Text::npos ? Text::npos : end - 1);
    }
    return s.substr(0, s.find(','));
}

}  // namespace

ValueReader::ValueReader(Text bytes) : bytes_(std::move(bytes)) {
    // A DOS editor may leave an end-of-file mark; nothing after it counts.
    size_t eof = bytes_.find('\x1a');
    if (eof != Text::npos) bytes_.resize(eof);
}

bool ValueReader::nextLine(Text& line) {
    if (pos_ >= bytes_.size()) return false;
    size_t end = bytes_.find_first_of("\r\n", pos_);
    if (end == Text::npos) {
        line = bytes_.substr(pos_);
        pos_ = bytes_.size();
        return true;
    }
    line = bytes_.substr(pos_, end - pos_);
    pos_ = end + 1;
    if (bytes_[end] == '\r' && pos_ < bytes_.size() && bytes_[pos_] == '\n') ++pos_;
    return true;
}

bool ValueReader::readNumber(std::int16_t& value) {
    Text line;
    for (;;) {
        if (!nextLine(line)) return false;
        size_t i = line.find_first_not_of(' ');
        if (i != Text::npos) {
            Text token = cutValue(line.substr(i));
            token = token.substr(0, token.find(' '));
            value = numericValue(token);
            return true;
        }
    }
}

bool ValueReader::readText(Text& value) {
    Text line;
    if (!nextLine(line)) return false;
    size_t i = line.find_first_not_of(' ');
    value = i == Text::npos ? Text() : cutValue(line.substr(i));
    return true;
}

Text encodeNumberLine(int value) { return signedNumberText(value) + " \r\n"; }

Text encodeTextLine(const Text& value) { return value + "\r\n"; }

Text encodeSettings(const Settings& s) {
    Text out;
    for (int i = 0; i < Settings::kCount; ++i) out += encodeTextLine(s.line(i));
    return out;
}

Text encodePlayerSetup(const GameState& g) {
    return encodeNumberLine(g.maxNumbers[0]) + encodeNumberLine(g.maxNumbers[1]) + encodeNumberLine(g.playerCount) +
           encodeTextLine(g.playerNames[0]) + encodeTextLine(g.playerNames[1]);
}

namespace {

// Reads a file of the game, or says why the program cannot go on.
std::optional<FileError> readGameFile(const char* name, Text& bytes) {
    std::string why;
    switch (platform::readFile(name, bytes, why)) {
    case platform::ReadResult::Ok: return std::nullopt;
    case platform::ReadResult::NotFound: return notFound(name);
    case platform::ReadResult::Failed: break;
    }
    return FileError{Text("Lesefehler in Datei: ") + name + " (" + why + ")"};
}

bool saveGameFile(const char* name, const Text& bytes) {
    const std::string why = platform::writeFile(name, bytes);
    if (why.empty()) return true;
    std::fprintf(stderr, "VIREZI-PLOXTER: %s nicht gespeichert: %s\n", name, platform::utf8Text(why).bytes().c_str());
    return false;
}

}  // namespace

std::optional<FileError> loadFontFile(GameState& g) {
    Text bytes;
    if (auto e = readGameFile(kFontFile, bytes)) return e;
    g.fontBlock.assign(kFontBlockWords, 0);
    // The header's length word says how much follows; the block holds
    // 12800 bytes, and neither a larger length nor a short file may take
    // more than there is.
    size_t length =
        bytes.size() >= 7 ? static_cast<unsigned char>(bytes[5]) | (static_cast<unsigned char>(bytes[6]) << 8) : 0;
    const size_t present = bytes.size() > 7 ? bytes.size() - 7 : 0;
    length = std::min({length, static_cast<size_t>(kFontBlockWords * 2), present});
    for (size_t i = 0; i < length; ++i) {
        auto b = static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[7 + i]));
        g.fontBlock[i / 2] = static_cast<std::uint16_t>(g.fontBlock[i / 2] | (i % 2 ? b << 8 : b));
    }
    return std::nullopt;
}

std::optional<FileError> loadSettings(GameState& g) {
    Text bytes;
    if (auto e = readGameFile(kSettingsFile, bytes)) return e;
    ValueReader r(std::move(bytes));
    Settings s;
    for (int i = 0; i < Settings::kCount; ++i)
        if (!r.readText(s.line(i))) return pastEnd(kSettingsFile);
    g.settings = s;
    return std::nullopt;
}

std::optional<FileError> loadPlayerSetup(GameState& g) {
    Text bytes;
    if (auto e = readGameFile(kPlayersFile, bytes)) return e;
    ValueReader r(std::move(bytes));
    std::int16_t max1, max2, count;
    Text name1, name2;
    if (!r.readNumber(max1) || !r.readNumber(max2) || !r.readNumber(count) || !r.readText(name1) || !r.readText(name2))
        return pastEnd(kPlayersFile);
    // A hand-edited file is brought into range as the dialogs would have
    // it: the count dialog shows any count but 1 as two players chosen, no
    // maximum is below 0 (one above 10000 the maximum entry cuts itself),
    // and the name entry takes 8 letters.  The next save writes these.
    g.maxNumbers = {std::max<std::int16_t>(max1, 0), std::max<std::int16_t>(max2, 0)};
    g.playerCount = count == 1 ? 1 : 2;
    g.playerNames = {name1.substr(0, kNameLimit), name2.substr(0, kNameLimit)};
    return std::nullopt;
}

bool saveSettings(const GameState& g) { return saveGameFile(kSettingsFile, encodeSettings(g.settings)); }

bool savePlayerSetup(const GameState& g) { return saveGameFile(kPlayersFile, encodePlayerSetup(g)); }

}  // namespace vp
