#!/usr/bin/env python3
"""Writes a Windows icon (.ico) from a one-character-per-pixel XPM: XpmToIco.py IN.xpm OUT.ico.

The image keeps the XPM's size and is stored with a 256-colour palette; "None" pixels are transparent."""
import re
import struct
import sys


def read_xpm(path):
    strings = re.findall(r'"((?:[^"\\]|\\.)*)"', open(path, encoding="ascii").read())
    width, height, count, per_pixel = (int(v) for v in strings[0].split()[:4])
    if per_pixel != 1 or count > 255:
        sys.exit(f"{path}: only 1 character a pixel and at most 255 colours are supported")
    colours = {}
    for line in strings[1:1 + count]:
        key, spec = line[0], line[1:].split()
        value = spec[spec.index("c") + 1]
        colours[key] = None if value.lower() == "none" else int(value.lstrip("#"), 16)
    rows = strings[1 + count:1 + count + height]
    if len(rows) != height or any(len(row) != width for row in rows):
        sys.exit(f"{path}: the pixel rows do not match {width} x {height}")
    return width, height, colours, rows


def ico(width, height, colours, rows):
    palette = sorted({c for c in colours.values() if c is not None})
    index = {key: (palette.index(c) if c is not None else 0) for key, c in colours.items()}
    # Rows run bottom-up; the 1-bit mask's rows are padded to 4 bytes.
    pixels = b"".join(bytes(index[k] for k in row) + bytes(-width % 4) for row in reversed(rows))
    mask_stride = (width + 31) // 32 * 4
    mask = b""
    for row in reversed(rows):
        bits = bytearray(mask_stride)
        for x, key in enumerate(row):
            if colours[key] is None:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bytes(bits)
    table = b"".join(struct.pack("<BBBB", c & 0xFF, (c >> 8) & 0xFF, c >> 16, 0) for c in palette)
    table += bytes(4 * (256 - len(palette)))
    header = struct.pack("<IiiHHIIiiII", 40, width, 2 * height, 1, 8, 0, len(pixels) + len(mask), 0, 0, 256, 0)
    image = header + table + pixels + mask
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 8, len(image), 6 + 16)
    return directory + entry + image


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: XpmToIco.py IN.xpm OUT.ico")
    data = ico(*read_xpm(sys.argv[1]))
    with open(sys.argv[2], "wb") as out:
        out.write(data)
