#!/usr/bin/env python3
"""Draws the splash plate and the intro's opening picture as PNG files: the same bytes on every run, from the standard
library alone (zlib for the PNG stream). Usage: plates.py OUTPUT_FOLDER  (writes plate/splash.png).

The start-up's logo plate is cut from the intro's opening picture by each art set (art/generate.py), at the size the
movie shows it on that set's screen; tools/movies.py opens the intro on the same picture."""

import math
import os
import struct
import sys
import zlib

# A 5 x 7 block font for the few capitals the plates spell.
GLYPHS = {
    "Z": ["#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"],
    "E": ["#####", "#....", "#....", "####.", "#....", "#....", "#####"],
    "N": ["#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"],
    "T": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
    "A": [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "R": ["####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"],
    "O": [".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "K": ["#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"],
    "V": ["#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."],
    " ": [".....", ".....", ".....", ".....", ".....", ".....", "....."],
}


def write_png(path, width, height, rows, alpha=False):
    """rows: list of bytes objects, each width * 3 bytes of RGB (width * 4 of RGBA with alpha)."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + row for row in rows)
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6 if alpha else 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as out:
        out.write(png)


def render_rows(width, height, pixel):
    """PNG rows of pixel(x, y), which gives a tuple of 3 (RGB) or 4 (RGBA) channel values 0-255."""
    return [b"".join(bytes(pixel(x, y)) for x in range(width)) for y in range(height)]


def text_mask(text, scale):
    """The set of (x, y) pixels a text covers at a scale, and its size."""
    pixels = set()
    x0 = 0
    for ch in text:
        glyph = GLYPHS[ch]
        for gy, line in enumerate(glyph):
            for gx, cell in enumerate(line):
                if cell == "#":
                    for dy in range(scale):
                        for dx in range(scale):
                            pixels.add((x0 + gx * scale + dx, gy * scale + dy))
        x0 += 6 * scale
    return pixels, x0 - scale, 7 * scale


# The intro movie's frame, and where its logo stands in the opening picture (left, top, right, bottom).
INTRO_SIZE = (640, 400)
LOGO_BOX = (80, 100, 560, 300)


def intro_opening_rows():
    """The intro's opening picture (640 x 400): the name, a thin orange bar under it and "VORN" under the bar, on
    black, all inside LOGO_BOX."""
    width, height = INTRO_SIZE
    mask, tw, th = text_mask("ZENTAROK", 9)
    ox, oy = (width - tw) // 2, 140
    rows = []
    for y in range(height):
        row = bytearray()
        for x in range(width):
            r, g, b = 0, 0, 0
            # A thin orange bar under the name, fading out to the sides.
            if 225 <= y <= 229 and 80 <= x < 560:
                k = max(0.0, 1.0 - abs(x - width / 2) / 240)
                r, g, b = int(250 * k), int(140 * k), int(30 * k)
            if (x - ox, y - oy) in mask:
                shade = 1.0 - 0.35 * (y - oy) / th
                r, g, b = int(235 * shade), int(240 * shade), 255
            row += bytes((r, g, b))
        rows.append(bytes(row))
    # "VORN" under the bar, small.
    small, sw, sh = text_mask("VORN", 3)
    sx, sy = (width - sw) // 2, 245
    for (px, py) in small:
        row = bytearray(rows[sy + py])
        i = (sx + px) * 3
        row[i:i + 3] = bytes((160, 170, 190))
        rows[sy + py] = bytes(row)
    return rows


def draw_intro_opening(path):
    write_png(path, INTRO_SIZE[0], INTRO_SIZE[1], intro_opening_rows())


def draw_splash(path):
    # The 1280 x 800 background aspect at half size: a red planet under a starfield, the name across the top.
    width, height = 640, 400
    mask, tw, th = text_mask("ZENTAROK", 6)
    ox, oy = (width - tw) // 2, 36
    cx, cy, radius = width * 0.5, height * 1.45, height * 1.05
    stars = set()
    seed = 12345
    for _ in range(260):
        seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
        sx = seed % width
        seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
        sy = seed % height
        stars.add((sx, sy))
    rows = []
    for y in range(height):
        row = bytearray()
        sky = y / height
        for x in range(width):
            r, g, b = int(8 + 20 * sky), int(6 + 10 * sky), int(30 + 40 * sky)
            if (x, y) in stars:
                r, g, b = 210, 215, 235
            d = math.hypot(x - cx, y - cy)
            if d < radius:
                light = max(0.0, min(1.0, (radius - d) / 60.0))
                band = 0.5 + 0.5 * math.sin(y * 0.09 + math.sin(x * 0.02) * 2.0)
                pr, pg, pb = 150 + int(60 * band), 50 + int(25 * band), 25
                glow = 1.0 - light
                r = int(pr * (0.6 + 0.4 * light) + 90 * glow)
                g = int(pg * (0.6 + 0.4 * light) + 30 * glow)
                b = int(pb * (0.6 + 0.4 * light))
            elif d < radius + 12:
                k = 1.0 - (d - radius) / 12.0
                r, g, b = int(r + (255 - r) * 0.6 * k), int(g + (150 - g) * 0.6 * k), int(b + (80 - b) * 0.6 * k)
            if (x - ox, y - oy) in mask:
                r, g, b = 250, 235, 200
            elif (x - ox - 3, y - oy - 3) in mask:
                r, g, b = r // 3, g // 3, b // 3
            row += bytes((min(r, 255), min(g, 255), min(b, 255)))
        rows.append(bytes(row))
    write_png(path, width, height, rows)


def main():
    if len(sys.argv) != 2:
        sys.stderr.write("usage: plates.py OUTPUT_FOLDER\n")
        return 2
    out = sys.argv[1]
    draw_splash(os.path.join(out, "plate", "splash.png"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
