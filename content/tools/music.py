#!/usr/bin/env python3
"""Writes the main menu's music as a WAV file (the build turns it into Ogg Vorbis): an eight-second loop, a slow
minor arpeggio over a soft pad, the same bytes on every run, from the standard library alone.
Usage: music.py OUTPUT.wav"""

import math
import struct
import sys
import wave

RATE = 22050
BEAT = 0.5                     # seconds per arpeggio note
BARS = [                       # (root of the pad, arpeggio notes) as MIDI numbers, two seconds each
    (45, [57, 60, 64, 60]),    # A minor
    (41, [53, 57, 60, 57]),    # F major
    (43, [55, 59, 62, 59]),    # G major
    (40, [52, 56, 59, 64]),    # E major, back to the start
]


def freq(note):
    return 440.0 * 2.0 ** ((note - 69) / 12.0)


def main():
    if len(sys.argv) != 2:
        sys.stderr.write("usage: music.py OUTPUT.wav\n")
        return 2
    seconds = len(BARS) * 4 * BEAT
    total = int(RATE * seconds)
    samples = bytearray()
    for i in range(total):
        t = i / RATE
        bar = BARS[min(int(t / (4 * BEAT)), len(BARS) - 1)]
        root, notes = bar
        note = notes[int(t / BEAT) % 4]
        since = t % BEAT
        pluck = math.exp(-since * 5.0) * math.sin(2 * math.pi * freq(note) * t)
        pluck += 0.3 * math.exp(-since * 7.0) * math.sin(2 * math.pi * freq(note + 12) * t)
        pad = sum(math.sin(2 * math.pi * freq(root + k) * t) for k in (0, 7, 12)) / 3.0
        # The pad swells in each bar and never clicks at the loop's seam.
        swell = 0.5 - 0.5 * math.cos(2 * math.pi * (t % (4 * BEAT)) / (4 * BEAT))
        value = 0.32 * pluck + 0.18 * pad * (0.4 + 0.6 * swell)
        samples += struct.pack("<h", int(max(-1.0, min(1.0, value)) * 30000))
    with wave.open(sys.argv[1], "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(bytes(samples))
    return 0


if __name__ == "__main__":
    sys.exit(main())
