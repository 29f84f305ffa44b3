#!/usr/bin/env python3
"""Draws the loading screen's pictures as PNG files, the same bytes on every run, from the standard library alone:
three background plates (plate/loading.png, loading_2.png, loading_3.png at the 1280 x 800 background aspect, half
size), the logo (menu/gfx2/zentarok_logo.png) and the lit and dark progress dots (menu/gfx/vibration_on.png,
menu/gfx/light_dark.png). Usage: loading.py OUTPUT_FOLDER"""

import math
import os
import sys

from plates import render_rows, text_mask, write_png


def scatter(count, width, height, seed):
    """count pseudo-random points, the same on every run."""
    points = set()
    for _ in range(count):
        seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
        x = seed % width
        seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
        points.add((x, seed % height))
    return points


def clamp(v):
    return max(0, min(255, int(v)))


# The plates keep their right part (where the logo, the hint and the dots stand) dark and quiet.
def plate_nebula(x, y, w, h, stars):
    """A violet nebula drifting over a starfield."""
    u, v = x / w, y / h
    cloud = 0.5 + 0.5 * math.sin(u * 7.0 + math.sin(v * 5.0) * 1.7) * math.cos(v * 6.0 - u * 2.0)
    fade = max(0.0, 1.0 - u * 1.4)
    r, g, b = 10 + 70 * cloud * fade, 6 + 20 * cloud * fade, 28 + 90 * cloud * fade
    if (x, y) in stars:
        r, g, b = 220, 220, 240
    return r, g, b


def plate_dunes(x, y, w, h, stars):
    """Red dunes under a dusky sky, a small moon high on the left."""
    u, v = x / w, y / h
    ridge = 0.72 + 0.06 * math.sin(u * 9.0) + 0.03 * math.sin(u * 23.0 + 1.0)
    if v > ridge:
        depth = (v - ridge) / (1.0 - ridge + 1e-6)
        stripe = 0.5 + 0.5 * math.sin(v * 80.0 + math.sin(u * 12.0) * 3.0)
        r, g, b = 120 - 50 * depth + 20 * stripe, 40 - 15 * depth + 8 * stripe, 22
    else:
        r, g, b = 24 + 40 * v, 10 + 14 * v, 26 + 10 * v
        if (x, y) in stars:
            r, g, b = 200, 190, 180
    d = math.hypot(x - w * 0.18, y - h * 0.22)
    if d < 28:
        shade = 0.6 + 0.4 * (1.0 - d / 28.0)
        r, g, b = 210 * shade, 200 * shade, 180 * shade
    return r, g, b


def plate_ice(x, y, w, h, stars):
    """A frozen plain seen from above: cold cracks over deep blue."""
    u, v = x / w, y / h
    crack = abs(math.sin(u * 13.0 + math.sin(v * 11.0) * 2.0)) * abs(math.sin(v * 17.0 - u * 5.0))
    line = 1.0 if crack < 0.05 else 0.0
    fade = max(0.15, 1.0 - u)
    r, g, b = 12 + 30 * fade + 80 * line * fade, 26 + 50 * fade + 110 * line * fade, 48 + 70 * fade + 120 * line * fade
    return r, g, b


def draw_plate(path, shade, seed):
    width, height = 640, 400
    stars = scatter(220, width, height, seed)

    def pixel(x, y):
        r, g, b = shade(x, y, width, height, stars)
        return clamp(r), clamp(g), clamp(b)

    write_png(path, width, height, render_rows(width, height, pixel))


def draw_logo(path):
    """The name in pale steel over an orange bar, on a transparent ground."""
    width, height = 420, 130
    mask, tw, th = text_mask("ZENTAROK", 8)
    ox, oy = (width - tw) // 2, 24

    def pixel(x, y):
        if (x - ox, y - oy) in mask:
            shade = 1.0 - 0.35 * (y - oy) / th
            return int(235 * shade), int(240 * shade), 255, 255
        if (x - ox - 3, y - oy - 3) in mask:
            return 0, 0, 0, 180
        if 92 <= y <= 97:
            k = max(0.0, 1.0 - abs(x - width / 2) / (width / 2))
            return 250, 140, 30, int(255 * k)
        return 0, 0, 0, 0

    write_png(path, width, height, render_rows(width, height, pixel), alpha=True)


def draw_dot(path, lit):
    size = 22
    c = (size - 1) / 2.0

    def pixel(x, y):
        d = math.hypot(x - c, y - c)
        edge = max(0.0, min(1.0, 10.5 - d))
        if lit:
            core = max(0.0, 1.0 - d / 10.5)
            return 255, clamp(150 + 100 * core), clamp(40 + 160 * core), clamp(255 * edge)
        ring = 1.0 if d > 7.5 else 0.55
        return 70, 74, 90, clamp(255 * edge * ring)

    write_png(path, size, size, render_rows(size, size, pixel), alpha=True)


def main():
    if len(sys.argv) != 2:
        sys.stderr.write("usage: loading.py OUTPUT_FOLDER\n")
        return 2
    out = sys.argv[1]
    draw_plate(os.path.join(out, "plate", "loading.png"), plate_nebula, 4242)
    draw_plate(os.path.join(out, "plate", "loading_2.png"), plate_dunes, 777)
    draw_plate(os.path.join(out, "plate", "loading_3.png"), plate_ice, 31337)
    draw_logo(os.path.join(out, "menu", "gfx2", "zentarok_logo.png"))
    draw_dot(os.path.join(out, "menu", "gfx", "vibration_on.png"), True)
    draw_dot(os.path.join(out, "menu", "gfx", "light_dark.png"), False)
    return 0


if __name__ == "__main__":
    sys.exit(main())
