#!/usr/bin/env python3
# Turns console fonts (PSF version 1, gzipped or not) into the editable text
# pictures of fonts/: 256 code page 437 glyphs, each picked by its Unicode point.
#
# usage: psf2txt.py ROWS OUT.txt FONT[=CODEPAGE] [FONT[=CODEPAGE] ...]
# Fonts are tried in order for each code. A font without a Unicode table needs
# =CODEPAGE (a Python codec such as cp865) to say which code page it is laid out in.
import gzip
import struct
import sys

# Code page 437 shows control codes as these symbols.
CONTROL_SYMBOLS = "☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"


def code_page_points(codec):
    points = [0x20] + [ord(c) for c in CONTROL_SYMBOLS]
    points += list(range(0x20, 0x7F)) + [0x2302]
    points += [ord(bytes([b]).decode(codec)) for b in range(0x80, 0x100)]
    return points


def load_psf(path, codec):
    raw = open(path, "rb").read()
    data = gzip.decompress(raw) if raw[:2] == b"\x1f\x8b" else raw
    if data[:2] != b"\x36\x04":
        sys.exit(f"{path}: not a version 1 PSF font")
    mode, height = data[2], data[3]
    count = 512 if mode & 1 else 256
    glyphs = [data[4 + i * height:4 + (i + 1) * height] for i in range(count)]
    by_point = {}
    if codec:
        for index, point in enumerate(code_page_points(codec)):
            by_point.setdefault(point, index)
    elif mode & 2:
        table, pos, index = data[4 + count * height:], 0, 0
        while index < count and pos + 2 <= len(table):
            (value,) = struct.unpack_from("<H", table, pos)
            pos += 2
            if value == 0xFFFF:
                index += 1
            elif value != 0xFFFE:
                by_point.setdefault(value, index)
    else:
        sys.exit(f"{path}: no Unicode table; name its code page as FONT=CODEPAGE")
    return height, glyphs, by_point


def main():
    if len(sys.argv) < 4:
        sys.exit("usage: psf2txt.py ROWS OUT.txt FONT[=CODEPAGE] ...")
    rows, out = int(sys.argv[1]), sys.argv[2]
    fonts = []
    for arg in sys.argv[3:]:
        path, _, codec = arg.partition("=")
        height, glyphs, by_point = load_psf(path, codec)
        if height < rows:
            sys.exit(f"{path}: {height} rows, {rows} wanted")
        fonts.append((glyphs, by_point))
    lines = []
    for code, point in enumerate(code_page_points("cp437")):
        glyph = next((g[m[point]] for g, m in fonts if point in m), None)
        if glyph is None:
            print(f"warning: no glyph for 0x{code:02X} U+{point:04X}; left blank", file=sys.stderr)
            glyph = bytes(rows)
        shown = chr(point) if point > 0x20 and point != 0xA0 else ""
        lines.append(f"0x{code:02X} U+{point:04X} {shown}".rstrip())
        for row in glyph[:rows]:
            lines.append("".join("#" if row >> (7 - bit) & 1 else "." for bit in range(8)))
        lines.append("")
    with open(out, "w", encoding="utf-8") as f:
        f.write("\n".join(lines))


if __name__ == "__main__":
    main()
