#!/usr/bin/env python3
"""Writes PNGs of any colour type, bit depth and interlacing with random pixels, using only zlib: an encoder
independent of libpng, for the loader tests.  make_png.py (OUT TYPE DEPTH INTERLACE TRNS WIDTH HEIGHT SEED)..."""
import random, struct, sys, zlib

def make(out, ctype, depth, interlace, trns, width, height, seed):
    ctype, depth, interlace, trns, width, height = map(int, (ctype, depth, interlace, trns, width, height))
    rng = random.Random(int(seed))
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[ctype]
    top = (1 << depth) - 1
    palette = [(rng.randrange(256), rng.randrange(256), rng.randrange(256)) for _ in range(1 << min(depth, 8))] if ctype == 3 else None
    pixels = [[tuple(rng.randrange(top + 1) for _ in range(channels)) for _ in range(width)] for _ in range(height)]
    if trns and ctype in (0, 2):
        # make sure the transparent colour occurs
        key = pixels[0][0]
        for y in range(0, height, 3):
            pixels[y][(y * 7) % width] = key

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    def pack_row(row):
        if depth < 8:
            bits, acc, n, out_bytes = depth, 0, 0, bytearray()
            for (v,) in row:
                acc = (acc << bits) | v
                n += bits
                if n == 8:
                    out_bytes.append(acc); acc = 0; n = 0
            if n:
                out_bytes.append(acc << (8 - n))
            return bytes(out_bytes)
        fmt = ">" + ("H" if depth == 16 else "B") * channels
        return b"".join(struct.pack(fmt, *px) for px in row)

    def filtered(rows):
        raw = bytearray()
        for i, r in enumerate(rows):
            raw.append(i % 2)  # filter types None and Sub alternate
            data = pack_row(r)
            if i % 2:
                bpp = max(1, channels * depth // 8)
                data = bytes((data[j] - (data[j - bpp] if j >= bpp else 0)) & 255 for j in range(len(data)))
            raw += data
        return bytes(raw)

    if interlace:
        passes = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]
        raw = b""
        for x0, y0, dx, dy in passes:
            rows = [[pixels[y][x] for x in range(x0, width, dx)] for y in range(y0, height, dy)]
            rows = [r for r in rows if r]
            if rows:
                raw += filtered(rows)
    else:
        raw = filtered(pixels)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, ctype, 0, 0, interlace))
    if palette:
        png += chunk(b"PLTE", b"".join(bytes(c) for c in palette))
    if trns:
        if ctype == 3:
            png += chunk(b"tRNS", bytes(rng.randrange(256) for _ in range(len(palette) // 2 + 1)))
        elif ctype == 0:
            png += chunk(b"tRNS", struct.pack(">H", pixels[0][0][0]))
        elif ctype == 2:
            png += chunk(b"tRNS", struct.pack(">HHH", *pixels[0][0]))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    open(out, "wb").write(png)


args = sys.argv[1:]
for i in range(0, len(args), 8):
    make(*args[i:i + 8])
