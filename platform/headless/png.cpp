/*
 * Turns a picture of one colour index per byte into a PNG file and back. The writer sends header,
 * palette, compressed pixels and end mark through one chunk helper; the reader walks the same
 * chunk layout, gathers the compressed bytes and unpacks them after the walk. Both rely on one raw
 * layout, h rows of w + 1 bytes with the filter type first, so a change to it must be made on both
 * sides.
 */
#include "platform/headless/png.h"

#include <zlib.h>

#include <cstdio>
#include <cstring>

#include "platform/core/backend.h"
#include "platform/core/palette.h"

namespace platform {

namespace {

void put32(std::vector<std::uint8_t>& v, std::uint32_t x) {
    // Most significant byte first, as PNG stores numbers: 640 becomes 0, 0, 2, 128.
    for (int s = 24; s >= 0; s -= 8) v.push_back(static_cast<std::uint8_t>(x >> s));
}

void chunk(std::FILE* f, const char* type, const std::vector<std::uint8_t>& data) {
    std::vector<std::uint8_t> out;
    put32(out, static_cast<std::uint32_t>(data.size()));
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    // The checksum covers type and data but not the length, hence the start 4 bytes in.
    uLong crc = crc32(0, out.data() + 4, static_cast<uInt>(data.size() + 4));
    put32(out, static_cast<std::uint32_t>(crc));
    std::fwrite(out.data(), 1, out.size(), f);
}

std::uint32_t get32(const std::uint8_t* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

}  // namespace

bool writePng(const std::string& path, const std::uint8_t* idx, int w, int h) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    static const std::uint8_t sig[8] = {137, 80, 78, 71, 13, 10, 26, 10};
    std::fwrite(sig, 1, 8, f);
    std::vector<std::uint8_t> ihdr;
    put32(ihdr, static_cast<std::uint32_t>(w));
    put32(ihdr, static_cast<std::uint32_t>(h));
    ihdr.insert(ihdr.end(), {8, 3, 0, 0, 0});  // 8-bit indexes, palette
    chunk(f, "IHDR", ihdr);
    std::vector<std::uint8_t> plte;
    for (std::uint32_t c : kPalette) {
        plte.push_back(static_cast<std::uint8_t>(c >> 16));
        plte.push_back(static_cast<std::uint8_t>(c >> 8));
        plte.push_back(static_cast<std::uint8_t>(c));
    }
    chunk(f, "PLTE", plte);
    std::vector<std::uint8_t> raw;
    raw.reserve(static_cast<size_t>((w + 1) * h));
    for (int y = 0; y < h; ++y) {
        // Filter type 0: the row's bytes stand unfiltered, the one form readPng accepts.
        raw.push_back(0);
        for (int x = 0; x < w; ++x) raw.push_back(idx[y * w + x] & 15);
    }
    // The worst-case size; compress2 then sets len to the bytes really used, and z is cut to that.
    uLongf len = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> z(len);
    compress2(z.data(), &len, raw.data(), static_cast<uLong>(raw.size()), 9);
    z.resize(len);
    chunk(f, "IDAT", z);
    chunk(f, "IEND", {});
    return std::fclose(f) == 0;
}

bool headless::writeScreenPng(const std::string& path) {
    return writePng(path, core::pixels(), kScreenWidth, kScreenHeight);
}

// On false, w, h and even the pixels may already be changed.
bool readPng(const std::string& path, std::vector<std::uint8_t>& out, int& w, int& h) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::vector<std::uint8_t> file;
    std::uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) file.insert(file.end(), buf, buf + n);
    std::fclose(f);
    if (file.size() < 8) return false;
    std::vector<std::uint8_t> z;
    size_t p = 8;
    w = h = 0;
    // Length, type and checksum take 12 bytes, the whole of a chunk without data such as IEND.
    while (p + 12 <= file.size()) {
        std::uint32_t len = get32(&file[p]);
        if (p + 12 + len > file.size()) return false;
        const char* type = reinterpret_cast<const char*>(&file[p + 4]);
        const std::uint8_t* data = &file[p + 8];
        if (!std::memcmp(type, "IHDR", 4)) {
            w = static_cast<int>(get32(data));
            h = static_cast<int>(get32(data + 4));
            if (data[8] != 8 || data[9] != 3) return false;
        } else if (!std::memcmp(type, "IDAT", 4)) {
            // One zlib stream may be split over several IDAT chunks, so they are joined before
            // unpacking.
            z.insert(z.end(), data, data + len);
        }
        p += 12 + len;
    }
    // Also catches a file without IHDR, where both are still 0; the cap keeps the int products
    // below in range.
    if (w <= 0 || h <= 0 || w > 4096 || h > 4096) return false;
    std::vector<std::uint8_t> raw(static_cast<size_t>((w + 1) * h));
    uLongf rawLen = static_cast<uLongf>(raw.size());
    // The size must match exactly: 640x350 needs 641 * 350 = 224350 bytes.
    if (uncompress(raw.data(), &rawLen, z.data(), static_cast<uLong>(z.size())) != Z_OK || rawLen != raw.size())
        return false;
    out.resize(static_cast<size_t>(w * h));
    for (int y = 0; y < h; ++y) {
        if (raw[static_cast<size_t>(y * (w + 1))] != 0) return false;  // only what writePng writes
        std::memcpy(&out[static_cast<size_t>(y * w)], &raw[static_cast<size_t>(y * (w + 1) + 1)],
                    static_cast<size_t>(w));
    }
    return true;
}

}  // namespace platform
