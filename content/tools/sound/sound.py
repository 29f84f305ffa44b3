#!/usr/bin/env python3
"""Synthesises the game's sound bank and music from names.txt (its "sound" and "music" lines), the same bytes on
every run: numpy makes 16-bit mono waves, vorntool encodes the bank's .rtac files, oggenc the Ogg Vorbis ones
(with a fixed stream serial number, which it would otherwise draw at random).

    sound.py --names names.txt --out DIR --vorntool PATH

Each sound is chosen by its file name (weapon, hit, death of each family, pickup, menu click ...); music tracks
are short loops whose length is a whole number of bars, with the tail of the last bar folded onto the first so the
loop has no seam."""

import argparse
import os
import subprocess
import tempfile
import wave

import numpy

RATE = 22050


def seed_of(name):
    return sum((i + 1) * ord(c) for i, c in enumerate(name)) % (2 ** 32)


class Synth:
    def __init__(self, name):
        self.rng = numpy.random.default_rng(seed_of(name))

    @staticmethod
    def time(duration):
        return numpy.arange(int(duration * RATE)) / RATE

    @staticmethod
    def tone(freq, duration, shape="sine"):
        """freq: a number or an array per sample (a sweep)."""
        n = int(duration * RATE)
        f = numpy.broadcast_to(numpy.asarray(freq, dtype=float), (n,))
        phase = numpy.cumsum(f) / RATE
        if shape == "sine":
            return numpy.sin(2 * numpy.pi * phase)
        if shape == "square":
            return numpy.sign(numpy.sin(2 * numpy.pi * phase)) * 0.6
        if shape == "saw":
            return (2 * (phase % 1.0) - 1) * 0.7
        return 2 * numpy.abs(2 * (phase % 1.0) - 1) - 1   # triangle

    def noise(self, duration):
        return self.rng.uniform(-1, 1, int(duration * RATE))

    @staticmethod
    def sweep(f0, f1, duration, curve=1.0):
        x = numpy.linspace(0, 1, int(duration * RATE)) ** curve
        return f0 + (f1 - f0) * x

    @staticmethod
    def env(duration, attack=0.005, decay=None):
        t = Synth.time(duration)
        a = numpy.clip(t / max(attack, 1e-4), 0, 1)
        d = numpy.exp(-t / decay) if decay else numpy.clip((duration - t) / max(duration * 0.3, 1e-3), 0, 1)
        return a * d

    @staticmethod
    def lowpass(x, cutoff):
        k = max(1, int(RATE / max(cutoff, 1)))
        return numpy.convolve(x, numpy.ones(k) / k, mode="same")

    @staticmethod
    def highpass(x, cutoff):
        return x - Synth.lowpass(x, cutoff)

    @staticmethod
    def add(*signals):
        """The sum of signals of any lengths (the shorter ones end in silence)."""
        out = numpy.zeros(max(len(x) for x in signals))
        for x in signals:
            out[:len(x)] += x
        return out

    @staticmethod
    def at(length, parts):
        """Mixes (start seconds, signal) parts into a signal `length` seconds long."""
        out = numpy.zeros(int(length * RATE))
        for start, sig in parts:
            i = int(start * RATE)
            j = min(len(out), i + len(sig))
            out[i:j] += sig[:j - i]
        return out


def effect(stem):
    """The wave of one sound of the bank, by its file name."""
    s = Synth(stem)
    name = stem.split(".")[0]
    digit = int(name[-1]) if name[-1].isdigit() else 1

    def boom(d, pitch=60, bright=900):
        return (s.lowpass(s.noise(d), bright) * 3 * s.env(d, 0.002, d / 4) +
                s.tone(s.sweep(pitch * 2, pitch * 0.5, d), d) * s.env(d, 0.002, d / 5))

    def grunt(d, f0, f1, rough=0.4):
        voice = s.tone(s.sweep(f0, f1, d), d, "saw") + rough * s.noise(d)
        return s.lowpass(voice, 1800) * s.env(d, 0.01)

    def blip(f0, f1, d, shape="sine"):
        return s.tone(s.sweep(f0, f1, d), d, shape) * s.env(d, 0.003, d / 3)

    def notes(freqs, step, d=None, shape="triangle"):
        d = d or step * 1.5
        return s.at(step * len(freqs) + d, [(k * step, blip(f, f, d, shape)) for k, f in enumerate(freqs)])

    def shot(d, bright, thump=80):
        return (s.highpass(s.noise(d), bright / 8) * s.env(d, 0.001, d / 6) * 1.2 +
                s.tone(s.sweep(thump * 2, thump, d), d) * s.env(d, 0.001, d / 8))

    if name.startswith("death_"):
        return grunt(0.7, 210 + 25 * digit, 55, 0.6)
    if name == "pistol_v2":
        return shot(0.25, 6000)
    if name == "minigun":
        return s.at(0.32, [(k * 0.05, shot(0.06, 7000, 110)) for k in range(6)])
    if name.startswith("reload_"):
        click = lambda f: s.add(s.highpass(s.noise(0.04), 2000) * s.env(0.04, 0.001, 0.008),
                                blip(f, f * 0.8, 0.05, "square") * 0.3)
        return s.at(0.35, [(0, click(1800 + 200 * digit)), (0.14 + 0.02 * digit, click(1300 + 150 * digit))])
    if name.startswith("shotgun_"):
        return shot(0.5, 2500 + 500 * digit, 60) * 1.3
    if name == "minigun-start":
        return s.tone(s.sweep(80, 420, 0.6), 0.6, "saw") * s.env(0.6, 0.1) * 0.6
    if name == "minigun-stop":
        return s.tone(s.sweep(420, 60, 0.6), 0.6, "saw") * s.env(0.6, 0.005, 0.25) * 0.6
    if name.startswith("electricity") or name == "shocker_burn":
        d = 0.5
        crackle = (s.noise(d) > 0.9) * s.noise(d)
        return (s.tone(60 + 3 * s.noise(d), d, "square") * 0.4 + crackle) * s.env(d, 0.01)
    if name.startswith("shocker_start"):
        return s.tone(s.sweep(40, 120, 0.4), 0.4, "square") * s.env(0.4, 0.05) * 0.5 + s.highpass(s.noise(0.4), 3000) * 0.2
    if name.startswith("gauss"):
        return blip(300, 2400, 0.45, "saw") + s.highpass(s.noise(0.45), 4000) * s.env(0.45, 0.001, 0.05)
    if name == "flamer":
        return s.lowpass(s.noise(0.7), 1200) * s.env(0.7, 0.08) * 1.6
    if name == "plasma":
        return s.tone(s.sweep(900, 180, 0.3) * (1 + 0.05 * numpy.sin(s.time(0.3) * 200)), 0.3) * s.env(0.3, 0.002, 0.1)
    if name.startswith("ripper"):
        return s.tone(1400 + 80 * numpy.sin(s.time(0.45) * 60), 0.45, "saw") * s.env(0.45, 0.005, 0.15) * 0.6
    if name.startswith("rocket"):
        return s.lowpass(s.noise(0.7), 2000) * s.env(0.7, 0.05) * 1.4 + blip(200, 500, 0.7, "saw") * 0.2
    if name.startswith("explosion") or name == "fish_explosion_2":
        return boom(1.2, 55 if name.startswith("explosion") else 80)
    if name.startswith("ricochet"):
        return blip(3200 - 300 * digit, 1500 - 150 * digit, 0.35) + s.highpass(s.noise(0.35), 3000) * s.env(0.35, 0.001, 0.02)
    if name.startswith("player_hit"):
        return grunt(0.22, 190 + 12 * digit, 130, 0.5)
    if name == "player_death_1":
        return grunt(1.0, 220, 60, 0.5)
    if name in ("tattack_1", "tattack_2", "tattack_3", "thit_1", "thit_2"):
        d = 0.22
        return s.lowpass(s.noise(d), 500 + 150 * digit) * s.env(d, 0.002, 0.05) * 2.2
    if name.startswith("tattack_popr"):
        return grunt(0.35, 300 + 30 * digit, 520 + 40 * digit, 0.8) * 0.8
    if name == "orb":
        return notes([1568, 2093, 2637], 0.05, 0.3, "sine") * 0.6
    if name == "health":
        return notes([523, 659, 784, 1047], 0.07, 0.25) * 0.7
    if name == "weaponpickup":
        return s.at(0.5, [(0, shot(0.08, 6000, 300)), (0.08, notes([880, 1320], 0.08, 0.25))])
    if name == "cash":
        return notes([1976, 2637], 0.07, 0.35, "sine") * 0.7
    if name == "quad_popr":
        return blip(110, 880, 0.9, "saw") * 0.7
    if name == "levelup":
        return notes([523, 659, 784, 1047, 1319], 0.09, 0.35, "square") * 0.5
    if name == "pickup_appear":
        return blip(400, 1200, 0.25) * 0.6
    if name == "pickup_disappear":
        return blip(1000, 300, 0.25) * 0.6
    if name.startswith("no_ammo"):
        return s.highpass(s.noise(0.05), 3000) * s.env(0.05, 0.001, 0.01)
    if name == "siren":
        d = 2.5
        f = 600 + 300 * numpy.sign(numpy.sin(2 * numpy.pi * s.time(d) * 1.6))
        return s.lowpass(s.tone(f, d, "saw"), 3000) * s.env(d, 0.05) * 0.7
    if name == "nuke":
        return boom(3.0, 40, 600) * 1.2
    if name.startswith("bite"):
        return s.at(0.25, [(0, shot(0.08, 2500, 150)), (0.09 * digit / 2, shot(0.08, 2000, 120))])
    if name.startswith("fish_death"):
        d = 0.6
        bubbles = s.tone(300 + 200 * numpy.abs(numpy.sin(s.time(d) * 40 * digit)), d)
        return bubbles * s.env(d, 0.01) * 0.6 + grunt(d, 260, 90, 0.8) * 0.5
    if name == "roller_death":
        return s.add(boom(0.8, 90, 2500), blip(900, 300, 0.5, "square") * 0.3)
    if name == "spit":
        return s.lowpass(s.noise(0.18), 2500) * s.env(0.18, 0.002, 0.04) * 1.5
    if name == "spit_prep":
        return grunt(0.5, 120, 260, 1.2) * 0.8
    if name == "shopkeeer":
        return s.at(0.6, [(0, grunt(0.18, 150, 170, 0.2)), (0.25, grunt(0.25, 170, 130, 0.2))])
    if name == "moneydrop":
        return s.at(0.6, [(k * 0.07, notes([2300 + 200 * (k % 3)], 0.05, 0.15, "sine")) for k in range(6)]) * 0.6
    if name == "teleport":
        d = 1.0
        return s.tone(s.sweep(300, 2400, d) * (1 + 0.03 * numpy.sin(s.time(d) * 90)), d) * s.env(d, 0.1) * 0.6
    if name.startswith("mine-"):
        beeps = {"mine-arm": [0, 0.15], "mine-arm2": [0], "mine-detect": [0, 0.07, 0.14, 0.21]}[name]
        return s.at(0.4, [(b, blip(1800, 1800, 0.06, "square")) for b in beeps]) * 0.5
    if name.startswith("shield") and not name.startswith("shieldhit"):
        # a one-second loop: whole numbers of cycles, no envelope, so it repeats without a click
        base = {"shield1": 110, "shield2": 147, "shield3": 196, "shield4": 220}[name]
        t = s.time(1.0)
        return (numpy.sin(2 * numpy.pi * base * t) * 0.5 + numpy.sin(2 * numpy.pi * base * 2 * t) * 0.2) * \
            (0.8 + 0.2 * numpy.sin(2 * numpy.pi * 4 * t))
    if name.startswith("shieldhit"):
        return blip(1200 - 300 * digit, 200, 0.3, "square") * 0.5 + s.highpass(s.noise(0.3), 2000) * s.env(0.3, 0.001, 0.03)
    if name.startswith("floater_die"):
        return s.add(blip(200 + 100 * digit, 1200, 0.25) * 0.7, s.lowpass(s.noise(0.4), 3000) * s.env(0.4, 0.01, 0.1))
    if name == "floater_electric_die":
        return s.at(0.6, [(0, effect("electricity_v3")[:int(0.3 * RATE)]), (0.25, blip(300, 1500, 0.25))])
    if name.startswith("hound_die"):
        return grunt(0.5, 700 + 80 * digit, 250, 0.3)
    if name == "hound_shooting_die":
        return s.at(0.8, [(0, grunt(0.5, 620, 200, 0.3)), (0.2, boom(0.6, 120, 3000) * 0.6)])
    if name.startswith("gui_back"):
        return blip(700, 400, 0.08, "square") * 0.4
    if name.startswith("gui_rotate"):
        return s.lowpass(s.noise(0.5), 900) * s.env(0.5, 0.15) + blip(200, 400, 0.5) * 0.3
    if name == "gui_select_small":
        return blip(1500, 1500, 0.04, "square") * 0.3
    if name.startswith("gui_select"):
        return blip(900, 1300, 0.09, "square") * 0.4
    if name.startswith("gui_popup"):
        long_ = "long" in name
        up = "open" in name
        f = [523, 784] if up else [784, 523]
        if long_:
            f = f + ([1047] if up else [392])
        return notes(f, 0.06, 0.15) * 0.5
    if name.startswith("gui_zoom"):
        return blip(300, 900, 0.3, "triangle") * 0.5
    if name.startswith("gui_buy"):
        return s.at(0.6, [(0, shot(0.06, 6000, 400) * 0.5), (0.06, notes([1319, 1760, 2637], 0.06, 0.3, "sine"))])
    if name == "gwiazdki":
        return s.at(0.8, [(k * 0.06, blip(2000 + 400 * (k % 4), 2600 + 400 * (k % 4), 0.15)) for k in range(8)]) * 0.5
    if name == "level_up_menu":
        return notes([392, 523, 659, 784, 1047], 0.1, 0.4, "square") * 0.5
    raise SystemExit("sound.py: no recipe for %s" % stem)


# ---- music --------------------------------------------------------------------------------------------------------

TRACKS = {   # tempo, root (MIDI), scale, bars, lead shape, mood
    "menu": (96, 45, (0, 3, 5, 7, 10), 8, "triangle"),
    "survival": (138, 40, (0, 1, 3, 5, 7, 8, 10), 8, "square"),
    "story-mars": (120, 43, (0, 2, 3, 5, 7, 8, 10), 8, "saw"),
    "story-ufo": (110, 47, (0, 2, 4, 6, 7, 9, 11), 8, "triangle"),
    "story-moon": (126, 42, (0, 3, 5, 6, 7, 10), 8, "square"),
    "story-ice": (100, 50, (0, 2, 3, 7, 8), 8, "sine"),
}


def midi(n):
    return 440.0 * 2 ** ((n - 69) / 12.0)


def music(track):
    tempo, root, scale, bars, lead = TRACKS[track]
    s = Synth(track)
    beat = 60.0 / tempo
    length = bars * 4 * beat
    n = int(length * RATE)
    out = numpy.zeros(n + RATE * 2)

    def put(start, sig, gain):
        i = int(start * RATE)
        out[i:i + len(sig)] += sig[:len(out) - i] * gain

    progression = [0, 5, 3, 4] if len(scale) > 5 else [0, 3, 2, 4]
    rng = numpy.random.default_rng(seed_of(track))
    for bar in range(bars):
        degree = progression[bar % 4]
        chord_root = root + scale[degree % len(scale)] + 12 * (degree // len(scale))
        t0 = bar * 4 * beat
        # bass: root on the beats, fifth on the off-beats
        for b in range(4):
            for half, interval in ((0, 0), (0.5, 7)):
                d = beat * 0.45
                f = midi(chord_root - 12 + interval)
                put(t0 + (b + half) * beat, s.lowpass(s.tone(f, d, "saw"), 900) * s.env(d, 0.005, d / 2), 0.35)
        # pad: the chord held through the bar
        for interval in (0, scale[2 % len(scale)], 7):
            d = 4 * beat
            put(t0, s.lowpass(s.tone(midi(chord_root + interval), d, "saw"), 1500) * s.env(d, 0.3), 0.06)
        # lead: a phrase of eighths from the scale, repeated every second bar with a change at its end
        if bar % 2 == 0:
            phrase = [int(rng.integers(0, len(scale))) for _ in range(8)]
            rests = rng.random(8) < 0.3
        for k in range(8):
            if rests[k] or (bar % 2 and k >= 6 and rng.random() < 0.5):
                continue
            d = beat * 0.45
            f = midi(root + 24 + scale[phrase[k]])
            put(t0 + k * beat / 2, s.tone(f, d, lead) * s.env(d, 0.01, d / 2), 0.13)
        # drums: kick on 1 and 3, snare on 2 and 4, hats on the eighths
        for b in range(4):
            tb = t0 + b * beat
            if b % 2 == 0:
                put(tb, s.tone(s.sweep(120, 40, 0.2), 0.2) * s.env(0.2, 0.001, 0.06), 0.6)
            else:
                put(tb, s.highpass(s.noise(0.15), 800) * s.env(0.15, 0.001, 0.04), 0.3)
            for half in (0, 0.5):
                put(tb + half * beat, s.highpass(s.noise(0.04), 6000) * s.env(0.04, 0.001, 0.01), 0.12)
    # the tail that rings past the last bar sounds at the start of the next round of the loop
    tail = out[n:]
    looped = out[:n].copy()
    looped[:len(tail)] += tail[:n]
    return looped


# ---- files --------------------------------------------------------------------------------------------------------

# Loudness. Every sound is set to one level while it sounds: the power of its blocks of 512 samples that rise above
# -60 dBFS, which is how the game's loudness is measured from its mix. At the default volume settings the game
# mixes music 12 dB down (a quarter of full scale) and a sound played without a place 6 dB down; a sound placed
# at the player's feet is 3 dB down (the centred pan), but its tail and the far-off sounds around it (ricochets,
# hits) bring a stream of such sounds down by about as much again. So music and effects meet at about -26 dBFS in
# the mix, where the movies' sound stands too (tools/movies.py). Peaks above the knee are rounded off below the
# ceiling, so a loud beat does not clip.
MUSIC_LEVEL = -14.0
EFFECT_LEVEL = -20.0
GATE_BLOCK = 512
GATE = -60.0
KNEE, CEILING = 0.6, 0.95


def sounding_level(x):
    """dBFS of the power of the blocks above the gate."""
    n = len(x) // GATE_BLOCK
    if n == 0:
        return 10 * numpy.log10(max(numpy.mean(x ** 2), 1e-20)) if len(x) else GATE
    power = (x[:n * GATE_BLOCK].reshape(n, GATE_BLOCK) ** 2).mean(axis=1)
    power = power[power > 10 ** (GATE / 10)]
    return 10 * numpy.log10(power.mean()) if len(power) else GATE


def round_peaks(x):
    a = numpy.abs(x)
    over = a > KNEE
    y = x.copy()
    y[over] = numpy.sign(x[over]) * (KNEE + (CEILING - KNEE) * numpy.tanh((a[over] - KNEE) / (CEILING - KNEE)))
    return y


def at_level(signal, level):
    """The signal at the given sounding level; rounding the peaks takes a little off, so a few rounds settle it."""
    x = signal / (numpy.max(numpy.abs(signal)) or 1.0)
    for _ in range(8):
        x = round_peaks(x * 10 ** ((level - sounding_level(x)) / 20))
    return x


def write_wave(path, signal, level):
    data = numpy.clip(at_level(signal, level), -1, 1)
    pcm = (data * 32767).astype("<i2").tobytes()
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(pcm)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--names", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--vorntool", required=True)
    args = parser.parse_args()
    jobs = []
    with open(args.names, encoding="utf-8") as f:
        for line in f:
            words = line.split()
            if len(words) >= 2 and words[0] in ("sound", "music"):
                jobs.append((words[0], words[1].split("@")[0]))
    with tempfile.TemporaryDirectory() as scratch:
        rtac, ogg = [], []
        for kind, path in jobs:
            stem = os.path.basename(path)[:-5] if path.endswith(".rtac") else os.path.basename(path)[:-4]
            signal = effect(stem) if kind == "sound" else music(stem)
            wav = os.path.join(scratch, stem + ".wav")
            write_wave(wav, signal, EFFECT_LEVEL if kind == "sound" else MUSIC_LEVEL)
            target = os.path.join(args.out, path)
            os.makedirs(os.path.dirname(target), exist_ok=True)
            (ogg if path.endswith(".ogg") else rtac).append((wav, target))
        # one run of the tool for the whole bank; the Ogg encoders two at a time
        subprocess.run([args.vorntool, "sound", "encode-rtac"] + [w for pair in rtac for w in pair], check=True)
        running = []
        for wav, target in ogg:
            running.append(subprocess.Popen(["oggenc", "--quiet", "-q", "1", "--serial", "20261214", "-o", target,
                                             wav]))
            if len(running) == 2:
                if running.pop(0).wait() != 0:
                    raise SystemExit("sound.py: oggenc failed")
        for process in running:
            if process.wait() != 0:
                raise SystemExit("sound.py: oggenc failed")


if __name__ == "__main__":
    main()
