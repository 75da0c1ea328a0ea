#include "frame/state/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace vp {

const char* const kSettingsFile = "PLOXTER.SET";
const char* const kPlayersFile = "PLOXTER.MAX";
const char* const kFontFile = "ploxter.fnt";

namespace {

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

bool readWholeFile(const char* path, Text& bytes) {
    std::FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    bytes.clear();
    char buf[8192];
    size_t n;
    // These files are a few dozen bytes; a huge one is read no further
    // than any value of it could matter.
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0 && bytes.size() < (16u << 20)) bytes.append(buf, n);
    std::fclose(f);
    return true;
}

bool writeFileAtomically(const char* path, const Text& bytes) {
    // A temporary of its own, so that two games writing at once cannot mix
    // their bytes; whichever is renamed last wins whole.
    Text temp = Text(path) + ".XXXXXX";
    int fd = ::mkstemp(temp.data());
    if (fd < 0) return false;
    bool ok = ::fchmod(fd, 0644) == 0;
    size_t done = 0;
    while (ok && done < bytes.size()) {
        ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            ok = false;
            break;
        }
        done += static_cast<size_t>(w);
    }
    ok = ok && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (ok) ok = std::rename(temp.c_str(), path) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    // The rename itself must reach the disk too, or a power cut could
    // bring back the old file after the game said it was saved.
    Text folder = path;
    const size_t slash = folder.rfind('/');
    folder = slash == Text::npos ? Text(".") : folder.substr(0, slash + 1);
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

std::optional<FileError> loadFontFile(GameState& g) {
    Text bytes;
    if (!readWholeFile(kFontFile, bytes)) return notFound(kFontFile);
    g.fontBlock.assign(kFontBlockWords, 0);
    // The header's length word says how much follows; the block holds
    // 12800 bytes, and neither a larger length nor a short file may take
    // more than there is.
    size_t length = bytes.size() >= 7 ? static_cast<unsigned char>(bytes[5]) | (static_cast<unsigned char>(bytes[6]) << 8) : 0;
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
    if (!readWholeFile(kSettingsFile, bytes)) return notFound(kSettingsFile);
    ValueReader r(std::move(bytes));
    Settings s;
    for (int i = 0; i < Settings::kCount; ++i)
        if (!r.readText(s.line(i))) return pastEnd(kSettingsFile);
    g.settings = s;
    return std::nullopt;
}

std::optional<FileError> loadPlayerSetup(GameState& g) {
    Text bytes;
    if (!readWholeFile(kPlayersFile, bytes)) return notFound(kPlayersFile);
    ValueReader r(std::move(bytes));
    std::int16_t max1, max2, count;
    Text name1, name2;
    if (!r.readNumber(max1) || !r.readNumber(max2) || !r.readNumber(count) || !r.readText(name1) ||
        !r.readText(name2))
        return pastEnd(kPlayersFile);
    g.maxNumbers = {max1, max2};
    g.playerCount = count;
    g.playerNames = {name1, name2};
    return std::nullopt;
}

bool saveSettings(const GameState& g) { return writeFileAtomically(kSettingsFile, encodeSettings(g.settings)); }

bool savePlayerSetup(const GameState& g) { return writeFileAtomically(kPlayersFile, encodePlayerSetup(g)); }

}  // namespace vp
