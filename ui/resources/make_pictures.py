#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Draws the program's pictures: the 32 x 32 16-colour application icon (PNG
and the same design as SVG) and the two 18 x 18 button glyphs (a green check
mark and a red cross on a transparent background).

Only the standard library is used, so the pictures can be drawn again on any
machine: python3 ui/resources/make_pictures.py (writes beside this script).
"""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def write_indexed_png(path, pixels, palette):
    """pixels: rows of palette indexes (4 bits per pixel), palette: 16 RGB triples."""
    height, width = len(pixels), len(pixels[0])
    raw = b""
    for row in pixels:
        packed = bytearray()
        for x in range(0, width, 2):
            packed.append((row[x] << 4) | (row[x + 1] if x + 1 < width else 0))
        raw += b"\x00" + bytes(packed)
    out = b"\x89PNG\r\n\x1a\n"
    out += png_chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 4, 3, 0, 0, 0))
    out += png_chunk(b"PLTE", b"".join(bytes(c) for c in palette))
    out += png_chunk(b"IDAT", zlib.compress(raw, 9))
    out += png_chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(out)


def write_rgba_png(path, pixels):
    """pixels: rows of (r, g, b, a)."""
    height, width = len(pixels), len(pixels[0])
    raw = b"".join(b"\x00" + b"".join(bytes(p) for p in row) for row in pixels)
    out = b"\x89PNG\r\n\x1a\n"
    out += png_chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    out += png_chunk(b"IDAT", zlib.compress(raw, 9))
    out += png_chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(out)


# The 16 colours of the classic VGA palette: the icon uses only these.
VGA = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, DARK_RED, DARK_GREEN, OLIVE, NAVY, PURPLE, TEAL, SILVER = range(8)
GREY, RED, GREEN, YELLOW, BLUE, MAGENTA, CYAN, WHITE = range(8, 16)


def icon_pixels():
    """A pipe seen from the side, cut open: water (blue) flows from the left
    through an orifice plate (the dark bar with its bore) and leaves as a
    narrow jet. The background is white."""
    p = [[WHITE] * 32 for _ in range(32)]

    def rect(x0, y0, x1, y1, c):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                p[y][x] = c

    # pipe walls
    rect(1, 8, 30, 9, GREY)
    rect(1, 22, 30, 23, GREY)
    rect(1, 10, 30, 10, SILVER)
    rect(1, 21, 30, 21, SILVER)
    # water inside the pipe
    rect(1, 11, 30, 20, CYAN)
    # after the plate the water is turbulent: a darker band around the jet
    rect(17, 11, 30, 20, TEAL)
    rect(17, 14, 30, 17, CYAN)
    # the plate: two halves leaving a bore in the middle
    rect(14, 5, 16, 13, NAVY)
    rect(14, 18, 16, 26, NAVY)
    rect(15, 5, 15, 13, BLUE)
    rect(15, 18, 15, 26, BLUE)
    # flanges that hold the plate
    rect(12, 4, 13, 27, BLACK)
    rect(17, 4, 18, 27, BLACK)
    # flow arrow
    rect(3, 15, 7, 16, NAVY)
    for i in range(4):
        rect(7 + i, 12 + i, 7 + i, 19 - i, NAVY)
    return p


ICON_SVG = """<?xml version="1.0" encoding="UTF-8"?>
<!-- SPDX-License-Identifier: MIT -->
<!-- The application icon: water flows through an orifice plate held between
     two flanges in a pipe. Same design as orifice.png, drawn on a 32 x 32 grid. -->
<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32">
  <rect width="32" height="32" fill="#ffffff"/>
  <rect x="1" y="8" width="30" height="2" fill="#808080"/>
  <rect x="1" y="22" width="30" height="2" fill="#808080"/>
  <rect x="1" y="10" width="30" height="1" fill="#c0c0c0"/>
  <rect x="1" y="21" width="30" height="1" fill="#c0c0c0"/>
  <rect x="1" y="11" width="30" height="10" fill="#00ffff"/>
  <rect x="17" y="11" width="14" height="10" fill="#008080"/>
  <rect x="17" y="14" width="14" height="4" fill="#00ffff"/>
  <rect x="14" y="5" width="3" height="9" fill="#000080"/>
  <rect x="14" y="18" width="3" height="9" fill="#000080"/>
  <rect x="15" y="5" width="1" height="9" fill="#0000ff"/>
  <rect x="15" y="18" width="1" height="9" fill="#0000ff"/>
  <rect x="12" y="4" width="2" height="24" fill="#000000"/>
  <rect x="17" y="4" width="2" height="24" fill="#000000"/>
  <rect x="3" y="15" width="5" height="2" fill="#000080"/>
  <polygon points="7,12 11,16 7,20" fill="#000080"/>
</svg>
"""


def glyph(draw):
    """An 18 x 18 RGBA picture; draw(x, y) gives a colour or None."""
    rows = []
    for y in range(18):
        row = []
        for x in range(18):
            c = draw(x, y)
            row.append((0, 0, 0, 0) if c is None else (*c, 255))
        rows.append(row)
    return rows


def distance_to_segment(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / float(dx * dx + dy * dy)))
    cx, cy = ax + t * dx, ay + t * dy
    return ((px - cx) ** 2 + (py - cy) ** 2) ** 0.5


def check_mark(x, y):
    # two strokes: down from the left, then up to the top right
    cx, cy = x + 0.5, y + 0.5
    d = min(distance_to_segment(cx, cy, 3, 9, 7, 13.5), distance_to_segment(cx, cy, 7, 13.5, 15, 4))
    if d <= 1.2:
        return (0, 128, 0)
    if d <= 1.9:
        return (0, 96, 0)
    return None


def cross(x, y):
    cx, cy = x + 0.5, y + 0.5
    d = min(distance_to_segment(cx, cy, 4, 4, 14, 14), distance_to_segment(cx, cy, 14, 4, 4, 14))
    if d <= 1.2:
        return (224, 0, 0)
    if d <= 1.9:
        return (160, 0, 0)
    return None


if __name__ == "__main__":
    write_indexed_png(os.path.join(HERE, "orifice.png"), icon_pixels(), VGA)
    with open(os.path.join(HERE, "orifice.svg"), "w", encoding="utf-8") as f:
        f.write(ICON_SVG)
    write_rgba_png(os.path.join(HERE, "glyph-ok.png"), glyph(check_mark))
    write_rgba_png(os.path.join(HERE, "glyph-cancel.png"), glyph(cross))
