#!/usr/bin/env python3
"""Draw every glyph of the two built-in fonts into a PNG, to look at.

    tools/fontsheet.py [OUT.png]        (default /tmp/fontsheet.png)

Reads the generated platform/fonts/font_8x8.cpp and platform/fonts/font_8x14.cpp, so
what is seen is what gets compiled.  Standard library only.
"""

import os
import re
import struct
import sys
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SCALE = 3
GAP = 2            # unscaled pixels between cells
PER_ROW = 32
SAMPLE = ["Rechne schnell: 7 + 8 = 15   12 - 5 = 7   6 * 9 = 54",
          "Prima! Gr\u00fc\u00dfe an \u00c4nne, \u00d6mer und \u00dclf - "
          "\u00e4 \u00f6 \u00fc \u00df  \u2663\u2660\u25ba\u25c4\u2665\u2666",
          "\u2554\u2550\u2550\u2566\u2550\u2550\u2557 \u250c\u2500\u252c\u2510 "
          "\u2591\u2592\u2593\u2588 \u00bd \u00bc \u00b1 \u2264 \u2265 \u00f7"]

INK, PAPER, GRID = 230, 0, 60


def cp437_encoder():
    """Unicode -> code page 437 code, from the same table the fonts use
    (Python's cp437 codec has no symbols for codes 1-31)."""
    table = {}
    for path in (os.path.join(ROOT, "..", "shared", "notes", "cp437-unicode.tsv"),
                 "/work/shared/notes/cp437-unicode.tsv"):
        if os.path.exists(path):
            break
    for line in open(path, encoding="utf-8"):
        f = line.rstrip("\n").split("\t")
        if line.startswith("#") or f[0] == "code":
            continue
        for point in [f[1]] + (f[3].split() if len(f) > 3 else []):
            table.setdefault(int(point[2:], 16), int(f[0], 16))
    return lambda text: [table.get(ord(ch), ord("?")) for ch in text]


def parse_font(path):
    glyphs = []
    current = None
    for line in open(path, encoding="utf-8"):
        m = re.match(r"\s*// 0x([0-9A-F]{2}) ", line)
        if m:
            current = []
            glyphs.append(current)
            assert int(m.group(1), 16) == len(glyphs) - 1
            continue
        m = re.match(r"\s*0b([01]{8}),", line)
        if m and current is not None:
            current.append(int(m.group(1), 2))
    return glyphs


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [bytearray([PAPER]) * w for _ in range(h)]

    def fill(self, x, y, w, h, v):
        for yy in range(max(0, y), min(self.h, y + h)):
            self.px[yy][max(0, x):min(self.w, x + w)] = \
                bytes([v]) * (min(self.w, x + w) - max(0, x))

    def glyph(self, x, y, rows, scale):
        for gy, bits in enumerate(rows):
            for gx in range(8):
                if bits & (0x80 >> gx):
                    self.fill(x + gx * scale, y + gy * scale, scale, scale, INK)

    def png(self, path):
        raw = b"".join(b"\0" + bytes(r) for r in self.px)

        def chunk(t, d):
            return (struct.pack(">I", len(d)) + t + d
                    + struct.pack(">I", zlib.crc32(t + d) & 0xFFFFFFFF))

        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n"
                    + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h,
                                                 8, 0, 0, 0, 0))
                    + chunk(b"IDAT", zlib.compress(raw, 9))
                    + chunk(b"IEND", b""))


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "/tmp/fontsheet.png"
    fonts = [parse_font(os.path.join(ROOT, "platform", "fonts", n))
             for n in ("font_8x8.cpp", "font_8x14.cpp")]
    assert [len(f) for f in fonts] == [128, 256]
    cell_w = (8 + GAP) * SCALE
    width = PER_ROW * cell_w + GAP * SCALE
    sections = []
    y = GAP * SCALE
    for font in fonts:
        h = len(font[0])
        rows = (len(font) + PER_ROW - 1) // PER_ROW
        sections.append((y, font))
        y += rows * (h + GAP) * SCALE + 4 * SCALE
    sample_top = y
    # the sample lines at 2x, once per font, natural spacing (no gaps)
    for font in fonts:
        y += len(SAMPLE) * len(font[0]) * 2 + 4 * SCALE
    c = Canvas(width, y)
    for top, font in sections:
        h = len(font[0])
        for code, rows in enumerate(font):
            cx = GAP * SCALE + (code % PER_ROW) * cell_w
            cy = top + (code // PER_ROW) * (h + GAP) * SCALE
            c.fill(cx - SCALE, cy - SCALE, (8 + 2) * SCALE, (h + 2) * SCALE, GRID)
            c.fill(cx, cy, 8 * SCALE, h * SCALE, PAPER)
            c.glyph(cx, cy, rows, SCALE)
    y = sample_top
    encode = cp437_encoder()
    for font in fonts:
        h = len(font[0])
        for text in SAMPLE:
            codes = encode(text)
            for i, code in enumerate(codes):
                if code < len(font):
                    c.glyph(GAP * SCALE + i * 16, y, font[code], 2)
            y += h * 2
        y += 4 * SCALE
    c.png(out)
    print(out)


if __name__ == "__main__":
    main()
