// The reasons the game gives for a file it could not read or write.
#include <cerrno>
#include <string>

#include "platform/core/cp437.h"
#include "platform/platform.h"

namespace platform {

// The phrases are code page 437 bytes, umlauts written as escapes, so they must pass through
// utf8Text before joining UTF-8 text.
Text errorReason(int error) {
    switch (error) {
    case EACCES:
    case EPERM: return "keine Berechtigung";
    case ENOENT: return "nicht vorhanden";
    case EISDIR: return "ist ein Ordner";
    case ENOTDIR: return "kein Ordner";
    case ENOTEMPTY: return "Ordner ist nicht leer";
    case ELOOP: return "Schleife symbolischer Verkn\x81pfungen";
    case ENOSPC:
    case EDQUOT: return "Datentr\x84ger voll";
    case EFBIG: return "Datei zu gro\xE1";
    case EROFS: return "nur lesbar eingeh\x84ngt";
    case EIO: return "Ein-/Ausgabefehler";
    case EEXIST: return "ist schon vorhanden";
    case ENAMETOOLONG: return "Name zu lang";
    case EXDEV: return "auf einem anderen Datentr\x84ger";
    case EBUSY:
    case ETXTBSY: return "wird gerade benutzt";
    case EWOULDBLOCK: return "gerade gesperrt";
    case EMFILE:
    case ENFILE: return "zu viele offene Dateien";
    case ENOMEM: return "zu wenig Speicher";
    case ENXIO:
    case ENODEV: return "kein solches Ger\x84t";
    case EINVAL: return "ung\x81ltiger Name oder Vorgang";
    case EBADF: return "Datei nicht offen";
    case EINTR: return "unterbrochen";
    case ENOLCK: return "keine Sperre m\x94glich";
    case ESTALE: return "Netzwerkdatei nicht mehr g\x81ltig";
    case ETIMEDOUT:
        // The literal is split because a hex escape takes in every hex digit that follows: the b
        // of the next word would become part of it.
        return "Zeit\x81"
               "berschreitung";
    // Zero lands here too and reads as error number 0, so call this only after a failure.
    default: break;
    }
    // Every message is German: one the game has no words for names the
    // system's number.
    return "Fehler Nr. " + std::to_string(error) + " des Systems";
}

Utf8 utf8Text(const Text& text) {
    std::string out;
    // Unsigned, since a negative char would index before the table.
    for (unsigned char b : text) {
        const char32_t u = b < 0x80 ? b : kCp437ToUnicode[b];
        if (u < 0x80) {
            out += static_cast<char>(u);
        } else if (u < 0x800) {
            // Byte 0x81 is U+00FC and becomes C3 BC.
            out += static_cast<char>(0xC0 | (u >> 6));
            out += static_cast<char>(0x80 | (u & 0x3F));
        } else {
            // Byte 0xC4 is U+2500 and becomes E2 94 80. Three bytes are enough, as code page 437
            // has nothing above U+FFFF.
            out += static_cast<char>(0xE0 | (u >> 12));
            out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (u & 0x3F));
        }
    }
    return Utf8(std::move(out));
}

Text cp437Text(const Utf8& utf8) {
    Text out;
    forEachCharacter(utf8.bytes(), [&](char32_t u) {
        // ASCII skips the lookup, which has no answer for control characters: a newline would
        // otherwise turn into a question mark, as malformed UTF-8 does through U+FFFD.
        const int c = u < 0x80 ? static_cast<int>(u) : unicodeToCp437(u);
        out += c < 0 ? '?' : static_cast<char>(c);
    });
    return out;
}

}  // namespace platform
