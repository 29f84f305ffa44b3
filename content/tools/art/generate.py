#!/usr/bin/env python3
"""The art generator: draws every picture and animation of names.txt for one art set and writes the set's folder
(atlases of the start-up job, loose plates, animation files, fonts, pivot.db, and the maps' objects: iso set
files written by vorntool with their pictures under gfx/assets/isoset/, and the animated sets' lists), the same
bytes on every run.

    generate.py --set retina|android|normal --names names.txt --out DIR --vorntool PATH [--sheets DIR]

Pictures are drawn in world units (HUD art in scale-1 pixels) at canvas.SS pixels per unit and reduced to the
set's scale. Frames that look alike are drawn once: an atlas may name one rectangle under many keys, so a
12-frame walk cycle of four poses costs four pictures per direction. --sheets also writes the contact sheets (one
per monster family and the player, one for effects, one for the map objects) that the content test compares
against its goldens."""

import argparse
import math
import os
import random
import subprocess
import sys

import numpy
from PIL import Image, ImageDraw, ImageFont

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(1, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import creatures  # noqa: E402
import effects  # noqa: E402
import props  # noqa: E402
import plates  # noqa: E402
from canvas import rotated, to_scale  # noqa: E402

SETS = {"retina": (2, 2.0, (1280, 800)), "android": (1, 1.5, (1024, 480)), "normal": (0, 1.0, (480, 320))}
ATLAS_WIDTH = 2048
PADDING = 2

# Which atlas holds each group, per resolution class: only atlases the start-up job loads for that class. What one
# frame of play draws shares as few textures as fit, since every change of texture ends a batch: the floor (tiles,
# decals, map objects), the player, the effects and the monsters most levels bring go into "atlas", so the
# depth-sorted walk of the world draws from one texture; the menus and the HUD keep "atlas-menu". On the retina
# class everything does not fit one texture (the packer stops at 4096 rows), so the floaters and hounds, which
# the first world never brings, share "atlas-fish". The other atlases of a class are written empty (see pack).
# The keys keep their names whichever atlas holds them.
_ONE_ATLAS = {group: "atlas" for group in ("fx", "hole", "player", "tentacler", "tentacler3", "tentacler2", "fish",
                                           "fish2", "squeezer", "squeezer2", "hound", "hound2", "floater",
                                           "floater2", "bg")}
ATLAS_OF = {
    0: dict(_ONE_ATLAS, menu="atlas-menu"),
    1: dict(_ONE_ATLAS, menu="atlas-menu"),
    2: dict(_ONE_ATLAS, menu="atlas-menu", floater="atlas-fish", floater2="atlas-fish", hound="atlas-fish",
            hound2="atlas-fish"),
}

LOOPING_POSES = {"Walk", "Wheelie", "Idle", "Rage"}
# Pictures the code places by fixed pixel numbers rather than by the game scale: the off-screen arrows (pivot
# (4.5, 14) at scale 1, (9, 28) above it) and the achievement icons (a 35-pixel strip on small screens, a 70-pixel
# one from 800 pixels up, which the android class reaches too). Above scale 1 they are drawn at twice their size.
DOUBLED_ABOVE_ONE = ("gfx/hud/weapon_arrow.png", "gfx/hud/item_arrow.png", "gfx/hud/enemy_arrow.png",
                     "menu/gfx/achiev_")
FONTS = {"font_big": 16, "font_small": 11, "font_small_green": 11}
INFINITY = 0x221E


# The screen each set's logo plate is cut for: the screen of its class the game is made for (the default one,
# 1024 x 600, for the retina class).
LOGO_SCREENS = {"retina": (1024, 600), "android": (800, 480), "normal": (480, 320)}


def direction_names(count):
    if count == 1:
        return ["000"]
    return ["%03d" % int(k * 360.0 / count) for k in range(count)]


def group_of(path):
    parts = path.split("/")
    if path.startswith("gfx/assets/"):
        return "bg"
    if path.startswith("menu/") or path.startswith("gfx/hud/"):
        return "menu"
    if len(parts) > 2 and parts[1] in creatures.FAMILY:
        return parts[1]
    name = parts[-1]
    if name.startswith(("background_", "m_background_", "bg_ship_", "bg_ice_")):
        return "bg"
    if name.startswith(("splat_", "glop_spot_", "exp_hole")):
        return "hole"
    return "fx"


class Art:
    """What one art set holds: pictures (shared by key), their names, pivots and loose files."""

    def __init__(self, scale):
        self.scale = scale
        self.pictures = {}   # key -> scaled image
        self.names = {}      # picture path -> key
        self.groups = {}     # key -> group
        self.pivots = {}     # pivot key -> (x, y)
        self.files = {}      # loose path -> bytes
        self.pivot_of = {}   # key of a trimmed frame -> its pivot
        self.isosets = {}    # set file path -> its description for vorntool
        self.objects = []    # (name, [base and element composed, per frame]) for the contact sheet

    def picture(self, key, group, make):
        if key not in self.pictures:
            self.pictures[key] = make()
            self.groups[key] = group
        return self.pictures[key]

    def name(self, path, key):
        self.names.setdefault(path, key)

    def add(self, path, make, group=None):
        image = self.picture(("still", path), group or group_of(path), make)
        self.name(path, ("still", path))
        return image


def trimmed(image):
    """The picture cut down to its visible pixels, and where the cut-out stood in it: frames are stored trimmed
    (about half the atlas area) and placed back by their pivots or animation offsets."""
    box = image.getchannel("A").getbbox() or (0, 0, 1, 1)
    return image.crop(box), box[0], box[1]


def scaled(canvas, scale, degrees=0):
    return to_scale(rotated(canvas.image, degrees), scale)


def animation_xml(frames, loop):
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', '<animation loop="%s">' % ("true" if loop else "false")]
    for image, ms, x, y in frames:
        lines.append('  <frame image="%s" time="%d" x="%d" y="%d"/>' % (image, ms, x, y))
    lines.append("</animation>")
    return ("\n".join(lines) + "\n").encode()


def write_animation(art, path, frames, loop, centre, group=None):
    """frames: (image, ms) at the set's scale; every frame becomes the picture <path less .ani>_NN.png."""
    entries = []
    stem = path[:-4]
    for i, (image, ms) in enumerate(frames):
        picture = "%s_%02d.png" % (stem, i + 1)
        x, y = 0, 0
        if centre:
            # trimmed, with the offset that keeps the untrimmed frame's middle on the drawing point
            cut, left, top = trimmed(image)
            x, y = left - image.width // 2, top - image.height // 2
            image = cut
        art.picture(("still", picture), group or group_of(path), lambda image=image: image)
        art.name(picture, ("still", picture))
        entries.append((picture + "@linear", ms, x, y))
    art.files[path] = animation_xml(entries, loop)
    return frames[0][0]


def add_dirset(art, base, directions, frames):
    kind = base.split("/")[1]
    anim = base.split("_")[-1] if "_" in base.split("/")[-1] else base.split("/")[-1]
    poses = min(frames, 6 if frames >= 20 else 4)
    group = kind if kind != "player" else "player"
    for d in direction_names(directions):
        for k in range(1, frames + 1):
            pose = (k - 1) * poses // frames
            t = pose / poses if anim in LOOPING_POSES else pose / max(1, poses - 1)
            key = (kind, anim, d, pose)
            if key not in art.pictures:
                full = scaled(creatures.draw(kind, anim, t), art.scale, int(d))
                image, left, top = trimmed(full)
                art.picture(key, group, lambda: image)
                art.pivot_of[key] = (full.width / 2 - left, full.height / 2 - top)
            path = "%s_%s_%03d.png" % (base, d, k)
            art.name(path, key)
            art.pivots[path + ".pivot"] = art.pivot_of[key]


def add_death(art, path):
    kind = path.split("/")[1]
    stem = path.split("/")[-1][:-4]
    direction = int(stem[-3:])
    fire = "Fire" in stem
    second = "Death2" in stem
    seed = sum(ord(c) for c in kind) + (17 if second else 0)
    frames = []
    for k in range(6):
        cv = creatures.corpse(kind, k / 5, fire, random.Random(seed))
        frames.append((scaled(cv, art.scale, direction), 50 if k < 5 else 400))
    write_animation(art, path, frames, False, True, group=kind)


def add_player_death(art, path):
    frames = [(scaled(cv, art.scale, 45), ms) for cv, ms in effects.player_death(path)]
    write_animation(art, path, frames, False, True, group="player")


def logo_plate(screen):
    """The start-up's logo plate: the logo of the intro's opening picture (tools/plates.py) at the size the movie
    shows it on this screen (as large as fits, centred). The start-up draws the plate at its natural size, centred,
    so there the intro's first pictures take over from it without a jump."""
    width, height = plates.INTRO_SIZE
    f = min(screen[0] / width, screen[1] / height)
    opening = Image.frombytes("RGB", (width, height), b"".join(plates.intro_opening_rows()))
    left, top, right, bottom = plates.LOGO_BOX
    return opening.crop(plates.LOGO_BOX).resize((round((right - left) * f), round((bottom - top) * f)),
                                                Image.BILINEAR)


def still_image(path, art, background):
    if path.startswith("plate/"):
        full = path if not path.endswith(".") else path + "png"
        if full == "plate/pause.png":
            return full, scaled(effects.pause_plate(art.scale), art.scale)
        w, h = background
        if full == "plate/end.png":
            h *= 2
        return full, effects.plate(full, w, h, art.scale)
    if path.startswith("gfx/assets/"):
        return path, scaled(props.ground(path.split("/")[-1][:-4]), art.scale)
    if group_of(path) == "bg":
        return path, effects.tile(path, art.scale)
    cv = effects.still(path)
    if cv is None:
        raise SystemExit("generate.py: no drawing rule for %s" % path)
    doubled = art.scale > 1 and path.startswith(DOUBLED_ABOVE_ONE)
    return path, scaled(cv, 2.0 if doubled else art.scale)


def add_iso_set(art, stem, image_name, t):
    """One iso set: the object's picture at phase t as the element (one record reaching down to its foot line),
    its shadow as the base, and the set file gfx/assets/<image name less its extension>.isoset. Set files count
    half world units, so they are the same in every art set. Answers base and element composed, for the sheet."""
    element, foot, base = props.prop(stem, t)
    w, h = element.w, element.h
    element_image, base_image = scaled(element, art.scale), scaled(base, art.scale)
    base_name = stem + "_base.png"
    art.files["gfx/assets/isoset/" + image_name] = png_bytes(element_image)
    art.files["gfx/assets/isoset/" + base_name] = png_bytes(base_image)
    # the shadow is centred on the foot line
    art.isosets["gfx/assets/%s.isoset" % image_name[:-4]] = (
        "element %s\nbase %s\noffset 0 %d\nrecord 0 0 %d %d %d\n" % (image_name, base_name, 2 * foot - base.h,
                                                                      2 * w, 2 * h, 2 * foot))
    whole = Image.new("RGBA", element_image.size, (0, 0, 0, 0))
    offset = int(round((foot - base.h / 2) * art.scale))
    whole.alpha_composite(base_image.convert("RGBA"), (0, min(offset, whole.height - base_image.height)))
    whole.alpha_composite(element_image.convert("RGBA"))
    return whole


def add_iso_animation(art, name):
    """An animated iso set: gfx/assets/<name> lists one iso set per frame (<stem>_NN.png), for ever in turn."""
    stem = name[:-4]
    count, ms = props.ANIMATED[stem]
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', "<isoanimation>"]
    frames = []
    for k in range(count):
        image_name = "%s_%02d.png" % (stem, k + 1)
        frames.append(add_iso_set(art, stem, image_name, k / count))
        lines.append('  <frame image="%s" time="%d"/>' % (image_name, ms))
    lines.append("</isoanimation>")
    art.files["gfx/assets/" + name] = ("\n".join(lines) + "\n").encode()
    art.objects.append((stem, frames))


def strip_options(name):
    return name.split("@")[0]


def build(entries, set_name):
    klass, scale, background = SETS[set_name]
    art = Art(scale)
    for kind, name, args in entries:
        if name == "plate/logo.":
            art.files["plate/logo.png"] = png_bytes(logo_plate(LOGO_SCREENS[set_name]))
        elif kind == "dirset":
            add_dirset(art, name, int(args[0]), int(args[1]))
        elif kind == "isoanim":
            add_iso_animation(art, name)
        elif kind == "isoset":
            art.objects.append((name[:-4], [add_iso_set(art, name[:-4], name, 0.0)]))
        elif kind == "anim":
            path = strip_options(name)
            if path.startswith("gfx/player/Death"):
                add_player_death(art, path)
            elif "/Enemy" in path and "_Death" in path:
                add_death(art, path)
            else:
                made = effects.animation(path)
                if made is None:
                    raise SystemExit("generate.py: no drawing rule for %s" % path)
                frames, loop, centre = made
                write_animation(art, path, [(scaled(cv, scale), ms) for cv, ms in frames], loop, centre)
        elif kind == "image" or kind == "pivot":
            path = strip_options(name)
            if path.endswith(".pivot"):
                path = path[:-6]
            if path.endswith(".ani"):
                # a drawn animation with a pivot: its middle (frames have no offsets of their own)
                first = effects.animation(path)[0][0][0]
                image = scaled(first, scale)
                art.pivots[path + ".pivot"] = (image.width / 2, image.height / 2)
                continue
            if path.startswith("plate/") or group_of(path) == "bg":
                full, image = still_image(path, art, background)
                if path.startswith("plate/"):
                    art.files[full] = png_bytes(image)
                else:
                    art.add(full, lambda image=image: image)
            else:
                image = art.add(path, lambda path=path: still_image(path, art, background)[1])
            if kind == "pivot":
                art.pivots[path + ".pivot"] = (image.width / 2, image.height / 2)
    return klass, art


def png_bytes(image, level=6):
    from io import BytesIO
    out = BytesIO()
    image.save(out, "PNG", compress_level=level)
    return out.getvalue()


# Ground tiles lie in their atlas inside a frame of their own pixels, continued as the tile repeats (every tile of
# a world has the same edges). The drawing samples a little past a tile's edge: the batcher's shaders place and map
# a quad at medium precision, which is not exact to the texel in a 2048-pixel atlas; there it must find ground that
# goes on, not the transparent gap between pictures, which drew a dark line along the tile's edge.
TILE_FRAME = 2


def is_tile(paths):
    return any(path.startswith(effects.TILE_WORLDS) for path in paths)


def pack(art, klass, loaded=()):
    """Shelf-packs every picture into the atlas of its group; returns {atlas: (image, [(id, x, y, w, h)])}. Every
    atlas of loaded that no group fills is written empty (one clear pixel, no keys): the start-up job loads it."""
    by_atlas = {atlas: [] for atlas in loaded}
    for key, image in art.pictures.items():
        by_atlas.setdefault(ATLAS_OF[klass][art.groups[key]], []).append(key)
    keys_of = {}
    for path, key in art.names.items():
        keys_of.setdefault(key, []).append(path)
    frame_of = {key: TILE_FRAME if is_tile(keys_of.get(key, [])) else 0 for key in art.pictures}
    result = {}
    for atlas, keys in sorted(by_atlas.items()):
        size = {k: (art.pictures[k].width + 2 * frame_of[k], art.pictures[k].height + 2 * frame_of[k]) for k in keys}
        keys.sort(key=lambda k: (-size[k][1], -size[k][0], repr(k)))
        x = y = shelf = 0
        places = {}
        for key in keys:
            w, h = size[key]
            if x + w + PADDING > ATLAS_WIDTH:
                x, y, shelf = 0, y + shelf + PADDING, 0
            places[key] = (x, y)
            x += w + PADDING
            shelf = max(shelf, h)
        height = y + shelf
        width = ATLAS_WIDTH if y else x
        if height > 4096:
            raise SystemExit("generate.py: %s is %d pixels high, more than a texture holds" % (atlas, height))
        sheet = Image.new("RGBA", (max(1, width), max(1, height)), (0, 0, 0, 0))
        rects = []
        for key in keys:
            image = art.pictures[key].convert("RGBA")
            px, py = places[key]
            f = frame_of[key]
            if f:
                wrapped = numpy.pad(numpy.asarray(image), ((f, f), (f, f), (0, 0)), mode="wrap")
                sheet.paste(Image.fromarray(wrapped, "RGBA"), (px, py))
            else:
                sheet.paste(image, (px, py))
            for path in sorted(keys_of.get(key, [])):
                rects.append((path, px + f, py + f, image.width, image.height))
        result[atlas] = (sheet, sorted(rects))
    return result


def write_fonts(out, vorntool, scale):
    for font, size in FONTS.items():
        target = os.path.join(out, "gfx", "font", font)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        subprocess.run([vorntool, "font", "make", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", target,
                        "--size=%d" % int(round(size * scale)), "--first=32", "--last=126",
                        "--extra=%d" % INFINITY], check=True, stdout=subprocess.DEVNULL)
        if font.endswith("_green"):
            # the greyscale sheet becomes green glyphs whose alpha is the coverage
            cover = Image.open(target + ".png").convert("L")
            green = Image.new("RGBA", cover.size, (110, 255, 110, 0))
            green.putalpha(cover)
            green.save(target + ".png", compress_level=6)


def write_set(out, klass, art, vorntool, loaded=()):
    for path, data in sorted(art.files.items()):
        target = os.path.join(out, path)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        with open(target, "wb") as f:
            f.write(data)
    # every set file in one run of the tool, from descriptions written beside them and removed afterwards
    pairs = []
    for path, description in sorted(art.isosets.items()):
        source = os.path.join(out, path + ".txt")
        with open(source, "w") as f:
            f.write(description)
        pairs += [source, os.path.join(out, path)]
    if pairs:
        subprocess.run([vorntool, "isoset", "create"] + pairs, check=True)
        for source in pairs[::2]:
            os.remove(source)
    for atlas, (sheet, rects) in pack(art, klass, loaded).items():
        sheet.save(os.path.join(out, atlas + ".png"), compress_level=6)
        lines = ['<?xml version="1.0" encoding="UTF-8"?>', "<atlas>"]
        for path, x, y, w, h in rects:
            lines.append('  <rect id="%s" x="%d" y="%d" width="%d" height="%d"/>' % (path, x, y, w, h))
        lines.append("</atlas>")
        with open(os.path.join(out, atlas + ".xml"), "w") as f:
            f.write("\n".join(lines) + "\n")
    with open(os.path.join(out, "pivot.db"), "w") as f:
        for key in sorted(art.pivots):
            x, y = art.pivots[key]
            f.write("%s\n%g\n%g\n" % (key, x, y))
    write_fonts(out, vorntool, art.scale)


def draw_sheet(folder, family, rows, font):
    """A sheet of labelled rows of pictures, each fitted into its cell."""
    cell = 80
    per_row = 16
    lines = []
    for label, images in sorted(rows.items()):
        for k in range(0, len(images), per_row):
            lines.append((label if k == 0 else "", images[k:k + per_row]))
    sheet = Image.new("RGB", (180 + per_row * cell, max(1, len(lines)) * cell), (46, 44, 50))
    d = ImageDraw.Draw(sheet)
    for r, (label, images) in enumerate(lines):
        d.text((6, r * cell + cell // 2), label, font=font, fill=(230, 230, 230), anchor="lm")
        for c, image in enumerate(images):
            image = image.convert("RGBA")
            if image.width > cell or image.height > cell:
                k = cell / max(image.width, image.height)
                image = image.resize((max(1, int(image.width * k)), max(1, int(image.height * k))), Image.LANCZOS)
            x = 180 + c * cell + (cell - image.width) // 2
            y = r * cell + (cell - image.height) // 2
            sheet.paste(image, (x, y), image)
    sheet.save(os.path.join(folder, "sheet_%s.png" % family), compress_level=9)


def contact_sheets(art, folder):
    """One sheet per family (every animation's poses facing down, then the walk in its directions, then the
    deaths) and one for effects, on a dark floor, labelled."""
    os.makedirs(folder, exist_ok=True)
    font = ImageFont.truetype(effects.FONT, 12)
    families = {}
    for key in art.pictures:
        if key[0] != "still":
            families.setdefault(creatures.FAMILY[key[0]], []).append(key)
    for path, key in art.names.items():
        g = group_of(path)
        if g in creatures.FAMILY and "Death" in path and ("_000_" in path or g == "player"):
            families.setdefault(creatures.FAMILY[g], []).append(key)
    for path, key in art.names.items():
        if group_of(path) in ("fx", "hole") and (path.startswith("gfx/impact/") or path.startswith("gfx/fx/") or
                                                 path.startswith("gfx/projectiles/") or path.startswith("gfx/items/")
                                                 or path.startswith("gfx/splat")):
            families.setdefault("effects", []).append(key)
    for family, keys in sorted(families.items()):
        rows = {}
        for key in sorted(set(keys), key=repr):
            if key[0] == "still":
                label = key[1].split("/")[1] + " " + key[1].split("/")[-1].rsplit("_", 1)[0][:28]
                if family == "effects":
                    label = "/".join(key[1].split("/")[1:-1]) or "decals"
            else:
                kind, anim, d, pose = key
                if d != "000" and not (anim in ("Walk", "Wheelie") and pose == 0):
                    continue
                label = "%s %s" % (kind, anim if d == "000" else anim + " directions")
            rows.setdefault(label, []).append(art.pictures[key])
        draw_sheet(folder, family, rows, font)
    # the map objects, every frame of the animated ones
    objects = {name: frames for name, frames in art.objects}
    objects["~ground marks"] = [art.pictures[key] for key in sorted(art.pictures, key=repr)
                                if key[0] == "still" and key[1].startswith("gfx/assets/")]
    draw_sheet(folder, "objects", objects, font)


def read_names(path):
    entries = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            words = line.split()
            if not words or words[0].startswith("#"):
                continue
            entries.append((words[0], words[1], words[2:]))
    return entries


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--set", required=True, choices=sorted(SETS))
    parser.add_argument("--names", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--vorntool", required=True)
    parser.add_argument("--sheets")
    args = parser.parse_args()
    names = read_names(args.names)
    entries = [e for e in names if e[0] in ("dirset", "anim", "image", "pivot", "isoanim", "isoset")]
    klass, art = build(entries, args.set)
    # "atlas NAME CLASSES": the atlases the start-up job loads for this class
    loaded = [name.split(".xml")[0] for kind, name, args_ in names
              if kind == "atlas" and str(klass) in args_[0].split(",")]
    os.makedirs(args.out, exist_ok=True)
    write_set(args.out, klass, art, args.vorntool, loaded)
    if args.sheets:
        contact_sheets(art, args.sheets)


if __name__ == "__main__":
    main()
