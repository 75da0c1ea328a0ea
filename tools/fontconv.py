#!/usr/bin/env python3
"""Build the two built-in bitmap fonts from their Debian sources.

    tools/fontconv.py [--out-dir DIR]

Reads
  /usr/share/grafx2/skins/font_Classic.png                 (package grafx2)
  /usr/share/fonts/X11/misc/ter-u14b_unicode.pcf.gz        (package xfonts-terminus)
  shared/notes/cp437-unicode.tsv                           (code page 437 -> Unicode)
and writes platform/fonts/font_8x8.cpp and platform/fonts/font_8x14.cpp.  The build only
compiles the generated files, so the packages are needed here and nowhere
else.  Standard library only, so that it runs on any machine with Python 3.
"""

import argparse
import gzip
import os
import struct
import sys
import unicodedata
import zlib

SHEET_PNG = "/usr/share/grafx2/skins/font_Classic.png"
PCF_FONT = "/usr/share/fonts/X11/misc/ter-u14b_unicode.pcf.gz"
HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
CP437_TABLE_CANDIDATES = [
    os.path.join(ROOT, "..", "shared", "notes", "cp437-unicode.tsv"),
    "/work/shared/notes/cp437-unicode.tsv",
]

# The sheet has the editor's own line-break mark (a return arrow) at code 10;
# put the code page's inverse circle back, drawn as the inverse of code 9
# the way the sheet's code 8 is the inverse of its code 7.
HAND_DRAWN_8X8 = {
    0x0A: [  # inverse white circle
        "#######.",
        "##...##.",
        "#.###.#.",
        "#.###.#.",
        "#.###.#.",
        "##...##.",
        "#######.",
        "........",
    ],
}

# Glyphs the 14-pixel source does not have, drawn here in the same row format
# the data file uses, keyed by code page 437 code.  The source covers all of
# code page 437 today; the converter stops if one goes missing, and also if
# an entry here turns out to be in the source after all.
HAND_DRAWN_8X14 = {
}


# --------------------------------------------------------------------------
# PNG

def read_png(path):
    """Return (width, height, rows, palette) for an indexed or grey PNG.

    rows[y][x] is the sample value (palette index for colour type 3)."""
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG")
    pos = 8
    ihdr = None
    palette = []
    idat = bytearray()
    while pos < len(data):
        length, ctype = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if ctype == b"IHDR":
            ihdr = struct.unpack(">IIBBBBB", body)
        elif ctype == b"PLTE":
            palette = [tuple(body[i:i + 3]) for i in range(0, len(body), 3)]
        elif ctype == b"IDAT":
            idat += body
        elif ctype == b"IEND":
            break
    width, height, depth, colour, _comp, _filt, interlace = ihdr
    # The sheet is indexed; grey would do as well.  Anything else would need
    # a real colour model, which a two-colour font sheet never has.
    if colour not in (0, 3) or interlace != 0 or depth not in (1, 2, 4, 8):
        raise ValueError(f"{path}: colour type {colour}, depth {depth}, "
                         f"interlace {interlace} not handled")
    raw = zlib.decompress(bytes(idat))
    stride = (width * depth + 7) // 8
    bpp = max(1, depth // 8)  # filter distance in bytes
    rows = []
    prev = bytearray(stride)
    p = 0
    for _ in range(height):
        ftype = raw[p]
        line = bytearray(raw[p + 1:p + 1 + stride])
        p += 1 + stride
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if ftype == 1:
                line[i] = (line[i] + a) & 255
            elif ftype == 2:
                line[i] = (line[i] + b) & 255
            elif ftype == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif ftype == 4:
                pa, pb, pc = abs(b - c), abs(a - c), abs(a + b - 2 * c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + pred) & 255
            elif ftype != 0:
                raise ValueError(f"{path}: bad filter {ftype}")
        prev = line
        per_byte = 8 // depth
        mask = (1 << depth) - 1
        row = []
        for x in range(width):
            byte = line[x // per_byte]
            shift = 8 - depth * (x % per_byte + 1)
            row.append((byte >> shift) & mask)
        rows.append(row)
    return width, height, rows, palette


def font_from_sheet(path):
    """Cut the 32x8 cells of 8x8 pixels out of the sheet; codes 0-127."""
    width, height, rows, palette = read_png(path)
    if (width, height) != (256, 64):
        raise ValueError(f"{path}: expected 256x64, got {width}x{height}")
    # The background is whatever colour fills most of the sheet; every
    # other colour counts as ink.  Cross-check with the palette: the ink
    # must be the brighter one (light letters on a dark skin background).
    counts = {}
    for row in rows:
        for v in row:
            counts[v] = counts.get(v, 0) + 1
    background = max(counts, key=counts.get)
    if palette:
        def lum(i):
            return sum(palette[i])
        for v in counts:
            if v != background and lum(v) <= lum(background):
                raise ValueError(f"{path}: ink {v} not brighter than "
                                 f"background {background}")
    glyphs = []
    for code in range(128):
        cx, cy = (code % 32) * 8, (code // 32) * 8
        glyph = []
        for y in range(8):
            bits = 0
            for x in range(8):
                bits = (bits << 1) | (rows[cy + y][cx + x] != background)
            glyph.append(bits)
        glyphs.append(glyph)
    info = {"colours": counts, "background": background, "palette": palette}
    return glyphs, info


# --------------------------------------------------------------------------
# PCF

PCF_PROPERTIES = 1 << 0
PCF_ACCELERATORS = 1 << 1
PCF_METRICS = 1 << 2
PCF_BITMAPS = 1 << 3
PCF_BDF_ENCODINGS = 1 << 5
PCF_BDF_ACCELERATORS = 1 << 8

PCF_FORMAT_MASK = 0xFFFFFF00
PCF_DEFAULT_FORMAT = 0x000
PCF_ACCEL_W_INKBOUNDS = 0x100
PCF_COMPRESSED_METRICS = 0x100
PCF_BYTE_MSB = 1 << 2
PCF_BIT_MSB = 1 << 3


class Table:
    """One PCF table, read in the byte order its own format word says."""

    def __init__(self, blob, offset):
        self.blob = blob
        (self.format,) = struct.unpack_from("<I", blob, offset)
        self.end = ">" if self.format & PCF_BYTE_MSB else "<"
        self.pos = offset + 4

    def read(self, fmt):
        fmt = self.end + fmt
        values = struct.unpack_from(fmt, self.blob, self.pos)
        self.pos += struct.calcsize(fmt)
        return values if len(values) > 1 else values[0]


def _metric(t, compressed):
    if compressed:
        lsb, rsb, width, ascent, descent = (v - 0x80 for v in t.read("5B"))
    else:
        lsb, rsb, width, ascent, descent, _attr = t.read("5hH")
    return {"lsb": lsb, "rsb": rsb, "width": width,
            "ascent": ascent, "descent": descent}


def read_pcf(path):
    blob = gzip.open(path, "rb").read()
    if blob[:4] != b"\x01fcp":
        raise ValueError(f"{path}: not a PCF font")
    (count,) = struct.unpack_from("<I", blob, 4)
    toc = {}
    for i in range(count):
        ttype, fmt, size, offset = struct.unpack_from("<IIII", blob, 8 + 16 * i)
        toc[ttype] = (fmt, size, offset)

    # Font-wide ascent and descent, to place each glyph in its cell.
    accel = toc.get(PCF_BDF_ACCELERATORS) or toc[PCF_ACCELERATORS]
    t = Table(blob, accel[2])
    t.read("8B")
    font_ascent, font_descent = t.read("ii")

    t = Table(blob, toc[PCF_METRICS][2])
    compressed = bool(t.format & PCF_COMPRESSED_METRICS)
    n = t.read("H" if compressed else "I")
    metrics = [_metric(t, compressed) for _ in range(n)]

    t = Table(blob, toc[PCF_BITMAPS][2])
    fmt = t.format
    n = t.read("I")
    offsets = [t.read("I") for _ in range(n)]
    sizes = [t.read("I") for _ in range(4)]
    pad = 1 << (fmt & 3)
    unit = 1 << ((fmt >> 4) & 3)
    data = bytearray(blob[t.pos:t.pos + sizes[fmt & 3]])
    # Bring the bitmap into "leftmost pixel = most significant bit of the
    # first byte": reverse bits if stored LSB first, then swap bytes within
    # each scan unit if byte order and bit order disagree.
    if not fmt & PCF_BIT_MSB:
        data = bytearray(int(f"{b:08b}"[::-1], 2) for b in data)
    if bool(fmt & PCF_BYTE_MSB) != bool(fmt & PCF_BIT_MSB) and unit > 1:
        for i in range(0, len(data) - unit + 1, unit):
            data[i:i + unit] = data[i:i + unit][::-1]

    t = Table(blob, toc[PCF_BDF_ENCODINGS][2])
    min2, max2, min1, max1, default_char = t.read("5h")
    encoding = {}
    for b1 in range(min1, max1 + 1):
        for b2 in range(min2, max2 + 1):
            idx = t.read("H")
            if idx != 0xFFFF:
                encoding[(b1 << 8) | b2] = idx

    def glyph(index):
        m = metrics[index]
        w = m["rsb"] - m["lsb"]
        h = m["ascent"] + m["descent"]
        stride = ((w + 7) // 8 + pad - 1) // pad * pad
        rows = []
        for y in range(h):
            start = offsets[index] + y * stride
            value = int.from_bytes(data[start:start + stride], "big")
            # keep the leftmost w pixels
            rows.append((value >> (stride * 8 - w)) if w else 0)
        return m, w, rows

    return {"ascent": font_ascent, "descent": font_descent,
            "encoding": encoding, "glyph": glyph, "count": len(metrics)}


def cell_from_pcf(font, index, cell_w=8, cell_h=14):
    """Place a PCF glyph in the cell by its bearing and the font ascent."""
    m, w, rows = font["glyph"](index)
    if m["width"] != cell_w:
        raise ValueError(f"glyph {index} advances {m['width']}, not {cell_w}")
    cell = [0] * cell_h
    top = font["ascent"] - m["ascent"]
    for y, bits in enumerate(rows):
        cy = top + y
        for x in range(w):
            if bits >> (w - 1 - x) & 1:
                cx = m["lsb"] + x
                if 0 <= cx < cell_w and 0 <= cy < cell_h:
                    cell[cy] |= 0x80 >> cx
                else:
                    raise ValueError(f"glyph {index} pixel ({cx},{cy}) "
                                     "outside the cell")
    return cell


# --------------------------------------------------------------------------
# code page 437

def read_cp437_table():
    for path in CP437_TABLE_CANDIDATES:
        if os.path.exists(path):
            break
    else:
        raise FileNotFoundError("cp437-unicode.tsv not found")
    table = {}
    for line in open(path, encoding="utf-8"):
        if line.startswith("#") or line.startswith("code"):
            continue
        fields = line.rstrip("\n").split("\t")
        code = int(fields[0], 16)
        points = [int(fields[1][2:], 16)]
        if len(fields) > 3 and fields[3].strip():
            points += [int(p[2:], 16) for p in fields[3].split()]
        table[code] = points
    if sorted(table) != list(range(256)):
        raise ValueError(f"{path}: codes missing")
    return table


def describe(code, point):
    if code == 0:
        return "blank"
    ch = chr(point)
    name = unicodedata.name(ch, f"U+{point:04X}")
    if ch.isprintable() and not ch.isspace():
        return f"'{ch}' {name}"
    return name


# --------------------------------------------------------------------------
# output

def rows_to_bits(rows, height):
    assert len(rows) == height and all(len(r) == 8 for r in rows), rows
    return [int(r.replace("#", "1").replace(".", "0"), 2) for r in rows]


def glyph_block(code, rows, label):
    lines = [f"    // 0x{code:02X} {code:3d}  {label}", "    {"]
    for bits in rows:
        pattern = "".join("#" if bits & (0x80 >> x) else "." for x in range(8))
        lines.append(f"        0b{bits:08b},  // {pattern}")
    lines.append("    },")
    return "\n".join(lines)


def write_cpp(path, header, array, count, height, glyphs, labels):
    out = [header.rstrip("\n"), "",
           '#include "platform/fonts/font_data.h"', "",
           "namespace platform {", "",
           f"const std::uint8_t {array}[{count}][{height}] = {{"]
    for code in range(count):
        out.append(glyph_block(code, glyphs[code], labels[code]))
    out += ["};", "", "}  // namespace platform", ""]
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(out))


def comment(text):
    return "\n".join(("// " + line).rstrip() for line in text.strip("\n").split("\n"))


HEADER_8X8 = """\
8x8 font: code page 437, codes 0-127 (0-31 the graphic symbols).

Source: Debian package grafx2, file /usr/share/grafx2/skins/font_Classic.png
(a 256x64 sheet of 32x8 cells, 8x8 pixels each, in code page 437 order);
codes 0-127, {ink} pixels as ink.
Replaced by hand (the sheet has the editor's line-break arrow there): {hand}.

Copyright: 2007-2021 Adrien Destugues <pulkomandy@gmail.com>
           2008-2019 Yves Rizoud <yrizoud@gmail.com>
           2008-2019 Markus Weiss <mweiss@id-architekten.de> (AROS port)
           2008-2019 Rusback <rusback@wanadoo.fr>
           2008-2019 Luc Schrijvers <begasus@skynet.be>
           2017-2019 Thomas Bernard
           2008-2009 Peter Gordon <pete@petergordon.org.uk>
           1996-2001 Sunset Design (Guillaume Dorme & Karl Maritaud <k.maritaud@laposte.net>)
           2003 Karl Bartel
           2008 Franck Charlet <hitchhikr@australia.edu>

Licence: GPL-2.0-or-later.  This data is free software; you can
redistribute it and/or modify it under the terms of the GNU General Public
License as published by the Free Software Foundation; either version 2 of
the License, or (at your option) any later version.  It is distributed in
the hope that it will be useful, but WITHOUT ANY WARRANTY; without even the
implied warranty of MERCHANTABILITY or FITNESS FOR A PARTICULAR PURPOSE.
See LICENSES/README.

Generated by tools/fontconv.py; do not edit by hand.
Rows top first, most significant bit the leftmost pixel.
"""

HEADER_8X14 = """\
8x14 font: code page 437, codes 0-255.

Source: derived from the xfonts-terminus package's 14-pixel bold font,
file /usr/share/fonts/X11/misc/ter-u14b_unicode.pcf.gz: each code page 437
code mapped to Unicode by shared/notes/cp437-unicode.tsv (preferred code
point, then the fall-backs) and the glyph placed in the 8x14 cell by the
font's ascent ({ascent}) and descent ({descent}).  Code 0 is blank.
{fallbacks}
Hand-drawn (missing from the source): {hand}.

Copyright (c) 2010-2014 Dimitar Toshkov Zhekov,
with Reserved Font Name "Terminus Font".

Licence: SIL Open Font License, Version 1.1; the full text, with the
copyright notice above, is in LICENSES/OFL-1.1.txt.  This modified version
is not named after the original font; it is simply the program's "8x14 font".

Generated by tools/fontconv.py; do not edit by hand.
Rows top first, most significant bit the leftmost pixel.
"""


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--out-dir", default=os.path.join(ROOT, "platform", "fonts"))
    args = ap.parse_args()
    cp437 = read_cp437_table()

    # 8x8
    glyphs8, info = font_from_sheet(SHEET_PNG)
    ink = [v for v in info["colours"] if v != info["background"]]
    ink_desc = ", ".join(
        f"palette index {v} (#{bytes(info['palette'][v]).hex()})" for v in ink)
    for code, rows in HAND_DRAWN_8X8.items():
        glyphs8[code] = rows_to_bits(rows, 8)
    hand8 = ", ".join(f"0x{c:02X} {chr(cp437[c][0])}" for c in sorted(HAND_DRAWN_8X8))
    labels8 = [describe(c, cp437[c][0]) for c in range(128)]
    write_cpp(os.path.join(args.out_dir, "font_8x8.cpp"),
              comment(HEADER_8X8.format(ink=ink_desc, hand=hand8)),
              "kRomFont8x8", 128, 8, glyphs8, labels8)
    print(f"8x8: colours {info['colours']}, background {info['background']}",
          file=sys.stderr)

    # 8x14
    font = read_pcf(PCF_FONT)
    if font["ascent"] + font["descent"] != 14:
        raise ValueError("source font is not 14 pixels high")
    glyphs14, labels14, hand, fallbacks = [], [], [], []
    for code in range(256):
        points = cp437[code]
        label_point = points[0]
        if code == 0:
            glyphs14.append([0] * 14)
            labels14.append(describe(0, 0))
            continue
        for point in points:
            if point in font["encoding"]:
                glyphs14.append(cell_from_pcf(font, font["encoding"][point]))
                if point != points[0]:
                    fallbacks.append(f"0x{code:02X} as U+{point:04X}")
                label_point = point
                break
        else:
            if code not in HAND_DRAWN_8X14:
                raise ValueError(f"code 0x{code:02X}: no glyph for "
                                 + ", ".join(f"U+{p:04X}" for p in points))
            glyphs14.append(rows_to_bits(HAND_DRAWN_8X14[code], 14))
            hand.append(f"0x{code:02X} {chr(points[0])}")
        labels14.append(describe(code, label_point))
    unused = sorted(set(HAND_DRAWN_8X14) - {int(h[2:4], 16) for h in hand})
    if unused:
        raise ValueError("hand-drawn glyphs the source has after all: "
                         + ", ".join(f"0x{c:02X}" for c in unused))
    fb = ("Fall-backs used: " + ", ".join(fallbacks) + ".") if fallbacks else ""
    write_cpp(os.path.join(args.out_dir, "font_8x14.cpp"),
              comment(HEADER_8X14.format(ascent=font["ascent"],
                                         descent=font["descent"],
                                         fallbacks=fb,
                                         hand=", ".join(hand) or "none")),
              "kAdapterFont8x14", 256, 14, glyphs14, labels14)
    print(f"8x14: ascent {font['ascent']} descent {font['descent']}, "
          f"{font['count']} glyphs; hand-drawn {hand or 'none'}; "
          f"fall-backs {fallbacks or 'none'}", file=sys.stderr)


if __name__ == "__main__":
    main()
