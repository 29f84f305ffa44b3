"""Effects, shots, pickups, HUD and touch pads, menu icons, map tiles and plates. picture(name) draws one still,
animation(name) the frames of one engine animation; both give canvases in world units (HUD art in scale-1
pixels), reduced to the art set's scale by the caller. Names are matched by the rules below, in order."""

import math
import random

import numpy
from PIL import Image, ImageDraw, ImageFont

from canvas import Canvas, alpha, shade, SS
import creatures

FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
BLOOD = (140, 12, 22)
GLOP = (120, 200, 60)
FIRE = (255, 170, 40)

WEAPON_COLOUR = {"electricity_gun": (90, 200, 255), "electricity": (90, 200, 255), "flamer": (255, 120, 30),
                 "minigun": (200, 200, 90), "plasma": (80, 255, 160), "rail": (120, 140, 255),
                 "railgun": (120, 140, 255), "rocket": (230, 70, 50), "shotgun": (210, 160, 80),
                 "grenade": (110, 160, 70), "SMG": (180, 180, 190), "saw": (230, 230, 230), "spiral": (220, 90, 255)}


def rng_for(name):
    # A fixed seed per name: the same picture on every run, different pictures for different names.
    return random.Random(sum((i + 1) * ord(c) for i, c in enumerate(name)))


def text(cv, x, y, s, size, fill, anchor="mm"):
    font = ImageFont.truetype(FONT, int(size * SS))
    cv.draw.text(cv.px(x, y), s, font=font, fill=fill, anchor=anchor)


def gun(cv, colour, length=16):
    cv.rect(-length / 2, -2.5, length / 2, 2.5, (60, 62, 70), outline=(20, 20, 24), width=0.5, radius=1)
    cv.rect(-length / 2 + 2, -1.2, length / 2 - 3, 1.2, colour)
    cv.rect(-length / 2, 1.5, -length / 2 + 4, 6, (50, 50, 56), radius=1)       # grip
    cv.rect(length / 2 - 1, -1.5, length / 2 + 3, 1.5, (30, 30, 34))            # muzzle


def splash(cv, rng, colour, r, n=12):
    cv.circle(0, 0, r * 0.55, colour)
    for _ in range(n):
        a = rng.uniform(0, 2 * math.pi)
        d = rng.uniform(0.3, 1.0) * r
        cv.circle(d * math.sin(a), d * math.cos(a), rng.uniform(0.1, 0.3) * r, colour)


def seamless_noise(size, rng, octaves=((2, 0.5), (5, 0.3), (11, 0.2))):
    """Noise in 0..1 that wraps at the edges: a sum of whole-period waves."""
    y, x = numpy.mgrid[0:size, 0:size] / size * 2 * math.pi
    out = numpy.zeros((size, size))
    for freq, amp in octaves:
        for _ in range(3):
            fx, fy = rng.randint(-freq, freq), rng.randint(-freq, freq)
            out += amp * numpy.sin(fx * x + fy * y + rng.uniform(0, 6.3))
    out -= out.min()
    return out / max(out.max(), 1e-6)


# The tiles of one world, by the start of their names: they share one ground (the noise below), so any tile meets any
# other without a seam; each tile adds its own detail and features away from its edges.
TILE_WORLDS = ("gfx/background_", "gfx/m_background_", "gfx/bg_ship_", "gfx/bg_ice_")


def tile_world(name):
    for world in TILE_WORLDS:
        if name.startswith(world):
            return world
    return name


def tile(name, scale):
    """A map tile (128 x 128 units) at the set's scale: ground of its world with a few features.

    The map lays the tiles of a world side by side in any order, so every tile of a world has the same edges: the
    ground is one seamless noise of the world (the same for all its tiles, brought to 0..1 once), and a tile's own
    noise is faded out toward its edges (a window with no value and no slope there). Features keep off the edges."""
    size = int(128 * scale)
    ground = seamless_noise(size, rng_for(tile_world(name)))
    rng = rng_for(name)
    own = seamless_noise(size, rng) - 0.5
    ramp = numpy.sin(numpy.linspace(0, math.pi, size, endpoint=False) + math.pi / size / 2) ** 2
    n = numpy.clip(0.15 + 0.7 * ground + 0.5 * own * ramp[:, None] * ramp[None, :], 0, 1)
    if "ship" in name:
        base = numpy.array((92, 98, 110))
        low = numpy.array((58, 62, 72))
    elif "ice" in name:
        base = numpy.array((200, 228, 245))
        low = numpy.array((140, 180, 215))
    elif name.startswith("gfx/m_"):
        base = numpy.array((160, 160, 165))
        low = numpy.array((105, 105, 112))
    else:
        base = numpy.array((196, 110, 62))
        low = numpy.array((140, 66, 38))
    rgb = low[None, None, :] + (base - low)[None, None, :] * n[:, :, None]
    image = Image.fromarray(rgb.astype(numpy.uint8), "RGB")
    d = ImageDraw.Draw(image)
    s = scale
    inside = lambda v: min(max(v, 0.08 * size), 0.92 * size)
    if "ship" in name:
        step = size // 2
        # Panel seams, half of one on each edge, so two tiles side by side show one whole seam.
        half = max(1, int(s))
        for k in range(0, size + 1, step):
            a, b = max(0, k - half), min(size, k + half) - 1
            d.rectangle((a, 0, b, size - 1), fill=(40, 44, 52))
            d.rectangle((0, a, size - 1, b), fill=(40, 44, 52))
        for k in range(0, size, step):
            for j in range(0, size, step):
                for ox, oy in ((6, 6), (step - 6, 6), (6, step - 6), (step - 6, step - 6)):
                    r = 1.5 * s
                    d.ellipse((k + ox * s / 2 - r, j + oy * s / 2 - r, k + ox * s / 2 + r, j + oy * s / 2 + r),
                              fill=(130, 136, 150))
        if name.endswith("02.png"):
            d.rectangle((size * 0.2, size * 0.45, size * 0.8, size * 0.55), fill=(200, 170, 40))
            for k in range(6):
                x = size * 0.2 + k * size * 0.1
                d.polygon([(x, size * 0.45), (x + size * 0.05, size * 0.45), (x + size * 0.1, size * 0.55),
                           (x + size * 0.05, size * 0.55)], fill=(30, 30, 30))
    else:
        features = {"01": 4, "02": 7, "03": 12}.get(name.split("_")[-1][:2], 5)
        for _ in range(features):
            x, y = rng.uniform(0.15, 0.85) * size, rng.uniform(0.15, 0.85) * size
            r = rng.uniform(2, 7) * s
            if "ice" in name:
                pts = [(x, y)]
                for _ in range(4):
                    x = inside(x + rng.uniform(-10, 10) * s)
                    y = inside(y + rng.uniform(-10, 10) * s)
                    pts.append((x, y))
                d.line(pts, fill=(120, 160, 200), width=max(1, int(s)))
            elif name.startswith("gfx/m_"):
                d.ellipse((x - r * 1.6, y - r * 1.6, x + r * 1.6, y + r * 1.6), fill=(120, 120, 126))
                d.ellipse((x - r * 1.3, y - r * 1.2, x + r * 1.5, y + r * 1.5), fill=(92, 92, 98))
            else:
                d.ellipse((x - r, y - r * 0.7, x + r, y + r * 0.7), fill=(110, 58, 36))
                d.ellipse((x - r * 0.8, y - r * 0.7, x + r * 0.5, y + r * 0.3), fill=(160, 92, 56))
    return image


def plate(name, width, height, scale):
    """A full-screen plate of the set's background size."""
    rng = rng_for(name)
    y = numpy.linspace(0, 1, height)[:, None, None]
    top = numpy.array((8, 10, 26))
    bottom = numpy.array((70, 24, 24)) if "end" not in name else numpy.array((24, 60, 90))
    rgb = top + (bottom - top) * y + numpy.zeros((height, width, 3))
    image = Image.fromarray(rgb.astype(numpy.uint8), "RGB")
    d = ImageDraw.Draw(image)
    for _ in range(int(width * height / 3000)):
        x, yy = rng.uniform(0, width), rng.uniform(0, height * 0.7)
        c = int(rng.uniform(120, 255))
        d.point((x, yy), fill=(c, c, c))
    # a red planet on the horizon and the silhouette of a lone soldier facing a crowd of monsters
    r = min(width, height) * 0.35
    d.ellipse((width * 0.62 - r, height * 0.35 - r, width * 0.62 + r, height * 0.35 + r), fill=(150, 60, 40))
    d.ellipse((width * 0.62 - r * 0.8, height * 0.35 - r * 0.9, width * 0.62 + r * 0.7, height * 0.35 + r * 0.6),
              fill=(185, 85, 52))
    ground = [(0, height * 0.78)]
    for k in range(13):
        ground.append((width * k / 12, height * (0.74 + 0.04 * math.sin(k * 1.7 + len(name)))))
    ground += [(width, height), (0, height)]
    d.polygon(ground, fill=(20, 12, 14))
    for k in range(9):
        x = width * (0.55 + 0.05 * k) + rng.uniform(-6, 6) * scale
        s = rng.uniform(8, 14) * scale
        yb = height * 0.78
        d.ellipse((x - s, yb - 2 * s, x + s, yb), fill=(30, 14, 18))
        d.ellipse((x - s * 0.4, yb - 1.6 * s, x - s * 0.1, yb - 1.3 * s), fill=(230, 60, 40))
        d.ellipse((x + s * 0.1, yb - 1.6 * s, x + s * 0.4, yb - 1.3 * s), fill=(230, 60, 40))
    x0 = width * 0.25
    d.rectangle((x0 - 6 * scale, height * 0.78 - 44 * scale, x0 + 6 * scale, height * 0.78), fill=(12, 8, 10))
    d.ellipse((x0 - 7 * scale, height * 0.78 - 58 * scale, x0 + 7 * scale, height * 0.78 - 42 * scale), fill=(12, 8, 10))
    d.rectangle((x0, height * 0.78 - 36 * scale, x0 + 34 * scale, height * 0.78 - 31 * scale), fill=(12, 8, 10))
    # The loading screen draws its own logo, hint and prompt over its plates.
    if "loading" in name:
        return image
    font = ImageFont.truetype(FONT, max(12, int(height * (0.12 if "end" not in name else 0.06))))
    title = {"plate/end.png": "THE END?", "plate/pause.png": "PAUSED"}.get(name, "ZENTAROK")
    d.text((width / 2, height * 0.16), title, font=font, fill=(250, 210, 60), anchor="mm", stroke_width=max(1, int(2 * scale)),
           stroke_fill=(90, 20, 10))
    return image


def pause_plate(scale):
    cv = Canvas(220, 140)
    cv.rect(-110, -70, 110, 70, (0, 0, 0, 150), radius=12)
    cv.rect(-30, -40, -10, 40, (255, 255, 255, 230), radius=3)
    cv.rect(10, -40, 30, 40, (255, 255, 255, 230), radius=3)
    return cv


# ---- stills -------------------------------------------------------------------------------------------------------

def pickup(kind):
    cv = Canvas(26, 20)
    if kind == "aid_kit":
        cv.rect(-9, -7, 9, 7, (240, 240, 240), outline=(120, 120, 120), width=0.6, radius=2)
        cv.rect(-2, -5, 2, 5, (220, 30, 30))
        cv.rect(-5, -2, 5, 2, (220, 30, 30))
    elif kind == "weapon_boost":
        cv.circle(0, 0, 8, (200, 40, 220), outline=(80, 10, 90), width=0.8)
        text(cv, 0, 0, "4x", 8, (255, 255, 255))
    elif kind == "cash":
        cv.rect(-10, -5, 10, 5, (60, 160, 60), outline=(20, 80, 20), width=0.6, radius=1)
        cv.circle(0, 0, 3.5, (140, 220, 120))
        text(cv, 0, 0, "$", 6, (20, 80, 20))
    else:
        gun(cv, WEAPON_COLOUR.get(kind, (200, 200, 200)), 18)
    return cv


def hud_picture(name):
    """HUD, touch-pad and menu pictures, in scale-1 pixels."""
    n = name.split("/")[-1][:-4]
    panel = (20, 24, 34, 200)
    edge = (150, 170, 200, 230)
    if n == "controller_bg":
        cv = Canvas(110, 110)
        cv.circle(0, 0, 54, (255, 255, 255, 60), outline=(255, 255, 255, 160), width=2)
        for a in range(0, 360, 90):
            x, y = math.sin(math.radians(a)) * 46, math.cos(math.radians(a)) * 46
            cv.circle(x, y, 3, (255, 255, 255, 140))
        return cv
    if n.startswith("controller_"):
        cv = Canvas(44, 44)
        colour = {"move": (120, 200, 255), "autoaim": (120, 255, 140), "shot": (255, 110, 90)}[n[11:]]
        cv.blob(0, 0, 19, 19, colour)
        if n != "controller_move":
            cv.circle(0, 0, 9, None, outline=(255, 255, 255), width=2)
            cv.line([(-13, 0), (13, 0)], (255, 255, 255), 1.5)
            cv.line([(0, -13), (0, 13)], (255, 255, 255), 1.5)
        return cv
    if n.endswith("_button") or n.endswith("_button_push"):
        push = n.endswith("_push")
        cv = Canvas(50, 50)
        cv.circle(0, 0, 23, (40, 44, 56, 220) if not push else (90, 100, 130, 240), outline=edge, width=2)
        what = n.split("_")[0]
        item_icon(cv, what, 0.9 if not push else 0.8)
        return cv
    if n in ("life_bar_bg", "ammo_bar_bg", "score_bar", "cash_bg", "progress_bg"):
        w, h = {"life_bar_bg": (124, 34), "ammo_bar_bg": (120, 30), "score_bar": (170, 26), "cash_bg": (130, 32),
                "progress_bg": (104, 10)}[n]
        cv = Canvas(w, h)
        cv.rect(-w / 2, -h / 2, w / 2 - 1, h / 2 - 1, panel, outline=edge, width=1, radius=min(6, h / 3))
        return cv
    if n in ("life_bar", "life_bar_white", "xp_bar", "progress", "reload"):
        w, h, c = {"life_bar": (112, 9, (220, 40, 40)), "life_bar_white": (112, 9, (255, 255, 255)),
                   "xp_bar": (112, 5, (80, 180, 255)), "progress": (96, 5, (250, 200, 40)),
                   "reload": (60, 8, (240, 240, 240))}[n]
        cv = Canvas(w, h)
        cv.rect(-w / 2, -h / 2, w / 2 - 1, h / 2 - 1, c)
        cv.rect(-w / 2, -h / 2, w / 2 - 1, -h / 6, shade(c, 1.4))
        return cv
    if n == "life_xp_ico":
        cv = Canvas(18, 32)
        heart(cv, 0, -8, 6, (230, 40, 40))
        cv.polygon([(0, 4), (6, 10), (2, 10), (2, 15), (-2, 15), (-2, 10), (-6, 10)], (80, 180, 255))
        return cv
    if n == "hit":
        cv = Canvas(120, 120)
        for k in range(12):
            cv.circle(-60, -60, 110 - k * 8, (200, 0, 0, 10 + k * 12))
        return cv
    if n.startswith("level_up"):
        cv = Canvas(48, 48) if n == "level_up_glow" else Canvas(30, 30)
        if n == "level_up_glow":
            for k in range(8):
                a = k * 45
                cv.polygon([(0, 0), (math.sin(math.radians(a - 8)) * 24, math.cos(math.radians(a - 8)) * 24),
                            (math.sin(math.radians(a + 8)) * 24, math.cos(math.radians(a + 8)) * 24)],
                           (255, 230, 90, 120))
        elif n == "level_up_arrow":
            cv = Canvas(14, 18)
            cv.polygon([(0, -9), (7, 0), (3, 0), (3, 9), (-3, 9), (-3, 0), (-7, 0)], (120, 255, 120))
        else:
            white = n.endswith("white")
            cv.circle(0, 0, 13, (255, 255, 255) if white else (250, 200, 40), outline=(120, 80, 10), width=1.2)
            text(cv, 0, 0, "UP", 9, (255, 255, 255) if white else (120, 60, 10))
        return cv
    if n == "score_ico":
        cv = Canvas(20, 20)
        star(cv, 0, 0, 9, (250, 210, 60))
        return cv
    if n == "nuke_ico":
        cv = Canvas(34, 34)
        cv.circle(0, 0, 15, (250, 210, 40), outline=(40, 40, 40), width=1.5)
        for a in (0, 120, 240):
            cv.draw.pieslice([*cv.px(-12, -12), *cv.px(12, 12)], a - 90 - 30, a - 90 + 30, fill=(30, 30, 30))
        cv.circle(0, 0, 3, (250, 210, 40))
        return cv
    if n.startswith("hud_ammo_"):
        cv = Canvas(14, 18)
        c = WEAPON_COLOUR.get(n[9:], (220, 200, 120))
        cv.rect(-3, -6, 3, 8, c, outline=shade(c, 0.5), width=0.6, radius=1)
        cv.ellipse(0, -6, 3, 3, shade(c, 1.3))
        return cv
    if n.startswith("hud_"):
        cv = Canvas(62, 26)
        w = n[4:]
        if w == "grenade":
            cv.circle(0, 2, 8, (100, 140, 60), outline=(40, 60, 20), width=1)
            cv.rect(-2, -9, 2, -5, (80, 80, 80))
        else:
            cv.image = cv.image  # noqa: the gun is drawn larger for the HUD
            big = Canvas(31, 13)
            gun(big, WEAPON_COLOUR.get(w, (200, 200, 200)), 24)
            cv.image.alpha_composite(big.image.resize(cv.image.size, Image.LANCZOS))
        return cv
    if n.endswith("_arrow"):
        cv = Canvas(9, 28)
        c = {"weapon_arrow": (250, 200, 40), "item_arrow": (120, 230, 120), "enemy_arrow": (240, 60, 50)}[n]
        cv.polygon([(0, -14), (4.5, -4), (1.5, -4), (1.5, 0), (-1.5, 0), (-1.5, -4), (-4.5, -4)], c)
        return cv
    if n.endswith("_exclamation") or n == "enemy_icon":
        cv = Canvas(18, 18)
        if n == "enemy_icon":
            cv.blob(0, 0, 7, 7, (200, 40, 40))
            cv.circle(-2.5, 1, 1.5, EYE_WHITE)
            cv.circle(2.5, 1, 1.5, EYE_WHITE)
        else:
            cv.circle(0, 0, 8, (250, 200, 40) if n.startswith("weapon") else (120, 230, 120))
            text(cv, 0, 0, "!", 12, (40, 20, 10))
        return cv
    return None


EYE_WHITE = (250, 245, 220)


def heart(cv, x, y, r, c):
    cv.circle(x - r * 0.5, y - r * 0.2, r * 0.55, c)
    cv.circle(x + r * 0.5, y - r * 0.2, r * 0.55, c)
    cv.polygon([(x - r, y), (x + r, y), (x, y + r)], c)


def star(cv, x, y, r, c, points=5):
    pts = []
    for k in range(points * 2):
        rr = r if k % 2 == 0 else r * 0.45
        a = math.pi * k / points
        pts.append((x + rr * math.sin(a), y - rr * math.cos(a)))
    cv.polygon(pts, c, outline=shade(c, 0.5))


def item_icon(cv, what, k=1.0):
    if what in ("health", "stim-pack"):
        cv.rect(-10 * k, -8 * k, 10 * k, 8 * k, (240, 240, 240), radius=2)
        cv.rect(-2.5 * k, -6 * k, 2.5 * k, 6 * k, (220, 30, 30))
        cv.rect(-6 * k, -2.5 * k, 6 * k, 2.5 * k, (220, 30, 30))
    elif what in ("grenade", "shop_grenades"):
        cv.circle(0, 2 * k, 9 * k, (100, 140, 60), outline=(40, 60, 20), width=1)
        cv.rect(-2 * k, -10 * k, 2 * k, -5 * k, (90, 90, 90))
    elif what in ("mine", "shop_mine"):
        cv.circle(0, 0, 10 * k, (70, 70, 76), outline=(30, 30, 30), width=1)
        cv.circle(0, 0, 3 * k, (240, 40, 30))
    elif what in ("shield", "shop_shield"):
        cv.polygon([(-9 * k, -10 * k), (9 * k, -10 * k), (9 * k, 1 * k), (0, 11 * k), (-9 * k, 1 * k)],
                   (70, 140, 240), outline=(20, 50, 120))


def menu_picture(name):
    n = name.split("/")[-1][:-4]
    if n in ("vibration_on", "light_dark"):
        cv = Canvas(14, 14)
        lit = n == "vibration_on"
        cv.circle(0, 0, 6, (250, 220, 80) if lit else (60, 60, 70), outline=(30, 30, 30), width=1)
        if lit:
            cv.circle(-1.5, -1.5, 2, (255, 255, 220))
        return cv
    if n == "zentarok_logo":
        cv = Canvas(200, 56)
        text(cv, 0, 0, "ZENTAROK", 34, (250, 210, 60))
        return cv
    if n in ("shop_mine", "stim-pack", "shop_grenades", "shop_shield"):
        cv = Canvas(30, 30)
        item_icon(cv, n, 1.2)
        return cv
    if n == "complete":
        # A tick stamped on the corner of a mission banner's icon: it keeps left of the banner's text.
        cv = Canvas(22, 16)
        cv.rect(-11, -8, 10, 7, (40, 150, 60), outline=(255, 255, 255), radius=4)
        cv.line([(-5, 0), (-1, 4), (6, -4)], (255, 255, 255), width=2.5)
        return cv
    if n.startswith("ico_") or n.startswith("achiev_"):
        cv = Canvas(28, 28)
        if n == "ico_armory":
            gun(cv, (200, 200, 200), 20)
        elif n == "ico_cash":
            cv.rect(-11, -6, 11, 6, (60, 160, 60), radius=1)
            text(cv, 0, 0, "$", 9, (20, 80, 20))
        elif n == "ico_orb":
            orb(cv, 0, 0, 10, 0)
        elif n == "achiev_rank":
            cv.polygon([(-10, -12), (10, -12), (10, 4), (0, 12), (-10, 4)], (160, 40, 40), outline=(250, 210, 60))
            star(cv, 0, -2, 6, (250, 210, 60))
        else:
            stars = int(n[-2:])
            for k in range(stars):
                star(cv, (k - (stars - 1) / 2) * 6.5, 0, 5, (250, 210, 60))
        return cv
    return None


def orb(cv, x, y, r, t):
    cv.glow(x, y, r * 1.6, (120, 200, 255, 200))
    cv.circle(x, y, r * 0.7, (170, 230, 255))
    a = t * 2 * math.pi
    cv.circle(x + math.sin(a) * r * 0.3, y - math.cos(a) * r * 0.3, r * 0.25, (255, 255, 255))


def projectile(n):
    c = {"bullet": (255, 230, 120), "shotgun": (255, 200, 90), "minigun": (255, 240, 160),
         "gauss_gun": (140, 180, 255), "flamer": (255, 150, 40)}
    red = n.endswith("_red")
    base = n[:-4] if red else n
    if base in ("bullet", "shotgun", "minigun", "gauss_gun"):
        col = (255, 90, 70) if red else c[base]
        length = {"bullet": 9, "shotgun": 5, "minigun": 11, "gauss_gun": 16}[base]
        width = {"bullet": 2.2, "shotgun": 2.6, "minigun": 2, "gauss_gun": 3}[base]
        cv = Canvas(width * 3, length + 4)
        cv.ellipse(0, 0, width * 1.3, length / 2 + 1, alpha(col, 90))
        cv.ellipse(0, 0, width / 2, length / 2, col)
        cv.ellipse(0, -length / 4, width / 3, length / 4, (255, 255, 255))
        return cv
    if base == "flamer":
        cv = Canvas(12, 12)
        cv.glow(0, 0, 6, (255, 90, 90, 255) if red else (255, 150, 40, 255))
        return cv
    if base == "grenade":
        cv = Canvas(8, 8)
        cv.blob(0, 0, 3, 3, (100, 140, 60))
        return cv
    if base == "hound_shot":
        cv = Canvas(14, 14)
        cv.glow(0, 0, 7, (255, 140, 40, 255))
        cv.circle(0, 0, 2.5, (255, 240, 180))
        return cv
    if base in ("mine_07", "mine_08"):
        cv = Canvas(12, 12)
        cv.circle(0, 0, 5, (70, 70, 76), outline=(30, 30, 30), width=0.6)
        cv.circle(0, 0, 1.6, (255, 60, 40) if base == "mine_07" else (90, 30, 30))
        return cv
    return None


# Soft round lights and shadows: canvas size, radius (units) and colour.
GLOWS = {"nuke_shadow": (64, 30, (0, 0, 0, 200)), "health_glow": (36, 17, (100, 255, 120, 200)),
         "geiser": (12, 6, (230, 230, 230, 200)), "rocket_shadow": (12, 6, (255, 140, 40, 255)),
         "flare": (8, 4, (255, 230, 180, 255)), "heat": (10, 5, (128, 128, 128, 255))}


def still(name):
    """Any still picture of the contract except tiles and plates: a canvas, or None when no rule draws it."""
    rng = rng_for(name)
    n = name.split("/")[-1][:-4]
    glow = GLOWS.get("heat" if name.startswith("gfx/heat/") else n)
    if glow:
        cv = Canvas(glow[0], glow[0])
        cv.glow(0, 0, glow[1], glow[2])
        return cv
    if name.startswith("gfx/hud/"):
        return hud_picture(name)
    if name.startswith("menu/"):
        return menu_picture(name)
    if name.startswith("gfx/items/pickup_"):
        return pickup(n[7:])
    if name.startswith("gfx/items/glow/"):
        k = int(n[-2:])
        cv = Canvas(34, 20)
        c = (120, 200, 255) if n.startswith("items") else (255, 210, 80)
        pulse = 0.75 + 0.25 * math.sin(2 * math.pi * k / 12)
        cv.ellipse(0, 0, 15 * pulse, 8 * pulse, alpha(c, 70))
        cv.ellipse(0, 0, 11 * pulse, 5.5 * pulse, alpha(c, 110))
        return cv
    if name.startswith("gfx/projectiles/"):
        if n.startswith("electricity"):
            cv = Canvas(8, 5)
            col = (170, 220, 255) if "_2_" not in n else (255, 120, 220)
            pts = [(rng.uniform(-1.5, 1.5), -2.5 + k * 1.25) for k in range(5)]
            cv.line(pts, alpha(col, 160), 1.6)
            cv.line(pts, (255, 255, 255), 0.5)
            return cv
        if n.startswith("saw"):
            cv = Canvas(14, 14)
            blue = n.endswith("_blue")
            frame = int(n.split("_")[-2 if blue else -1])
            stage = 0 if "no_blood" in n else (2 if "more" in n else 1)
            teeth = []
            for k in range(24):
                a = math.radians(k * 15 + frame * 5)
                r = 6.5 if k % 2 == 0 else 5
                teeth.append((r * math.sin(a), r * math.cos(a)))
            cv.polygon(teeth, (200, 210, 230) if not blue else (110, 160, 255))
            cv.circle(0, 0, 1.5, (60, 60, 70))
            for _ in range(stage * 4):
                a = rng.uniform(0, 2 * math.pi)
                cv.circle(5 * math.sin(a), 5 * math.cos(a), rng.uniform(0.8, 1.6), BLOOD)
            return cv
        return projectile(n)
    if n.startswith("splat_"):
        cv = Canvas(48, 48)
        splash(cv, rng, alpha(BLOOD, 230), 18, 14)
        return cv
    if n.startswith("glop_spot"):
        cv = Canvas(24, 24)
        splash(cv, rng, alpha(GLOP, 200), 8, 7)
        return cv
    if n == "exp_hole":
        cv = Canvas(48, 48)
        cv.glow(0, 0, 22, (20, 14, 10, 255))
        cv.circle(0, 0, 9, (25, 18, 14, 230))
        return cv
    if n == "shadow":
        cv = Canvas(14, 10)
        cv.ellipse(0, 0, 6.5, 4.5, (0, 0, 0, 60))
        cv.ellipse(0, 0, 5, 3.3, (0, 0, 0, 70))
        return cv
    if n == "nuke":
        cv = Canvas(18, 44)
        cv.polygon([(-7, -20), (7, -20), (3, -13), (-3, -13)], (70, 70, 70))
        cv.blob(0, 2, 7, 17, (90, 100, 80))
        cv.rect(-7, -3, 7, 0, (250, 210, 40))
        return cv
    if n.startswith("health_particle"):
        cv = Canvas(8, 8)
        k = 1 + int(n[-1]) * 0.15
        cv.rect(-1 * k, -3 * k, 1 * k, 3 * k, (120, 255, 140))
        cv.rect(-3 * k, -1 * k, 3 * k, 1 * k, (120, 255, 140))
        return cv
    if n.startswith("target_"):
        if n == "target_arrow":
            cv = Canvas(6, 10)
            cv.polygon([(-3, -5), (3, -5), (0, 5)], (255, 60, 40))
            return cv
        cv = Canvas(34, 34)
        if n == "target_circle":
            cv.circle(0, 0, 15, None, outline=(255, 60, 40, 220), width=1.5)
        else:
            for a in (0, 90, 180, 270):
                x, y = math.sin(math.radians(a)), math.cos(math.radians(a))
                cv.line([(x * 8, y * 8), (x * 16, y * 16)], (255, 60, 40, 220), 1.2)
        return cv
    if n == "enemy_mass_spawn_06":
        cv = Canvas(64, 64)
        cv.glow(0, 0, 30, (200, 60, 255, 160))
        cv.circle(0, 0, 26, None, outline=(240, 140, 255, 200), width=1.5)
        return cv
    if n == "laser":
        cv = Canvas(4, 16)
        cv.rect(-1.5, -8, 1.5, 8, (255, 40, 40, 110))
        cv.rect(-0.5, -8, 0.5, 8, (255, 200, 200, 230))
        return cv
    if n == "laser_grad":
        cv = Canvas(4, 8)
        for k in range(8):
            cv.rect(-1.5, -4 + k, 1.5, -3 + k, (255, 60, 60, 200 - k * 25))
        return cv
    if n.startswith("gib_"):
        cv = Canvas(10, 10)
        pts = [(rng.uniform(2, 4) * math.sin(a), rng.uniform(2, 4) * math.cos(a)) for a in
               [k * 2 * math.pi / 6 for k in range(6)]]
        cv.polygon(pts, (150, 30, 40), outline=(70, 10, 15))
        cv.circle(rng.uniform(-1, 1), rng.uniform(-1, 1), 1, (220, 140, 140))
        return cv
    return None


# ---- animations ---------------------------------------------------------------------------------------------------

def burst(colour, t, r, rng, sparks=8, ring=True):
    cv = Canvas(r * 2.4, r * 2.4)
    fade = 1 - t
    if ring:
        cv.circle(0, 0, r * (0.3 + 0.7 * t), None, outline=alpha(colour, 255 * fade), width=1.2)
    cv.glow(0, 0, r * (0.4 + 0.4 * t), alpha(colour, 255 * fade))
    for k in range(sparks):
        a = rng.uniform(0, 2 * math.pi)
        d = r * (0.2 + 0.9 * t) * rng.uniform(0.6, 1.0)
        cv.circle(d * math.sin(a), d * math.cos(a), 0.8 + 0.8 * fade, alpha(shade(colour, 1.4), 255 * fade))
    return cv


def stain(colour, t, r, rng, decal=True):
    """An impact that leaves its last frame as a stain on the floor."""
    cv = Canvas(r * 2.4, r * 2.4)
    grow = min(1.0, 0.3 + t)
    for _ in range(8):
        a = rng.uniform(0, 2 * math.pi)
        d = r * grow * rng.uniform(0.2, 1.0)
        cv.circle(d * math.sin(a), d * math.cos(a), rng.uniform(0.6, 2.0) * grow, alpha(colour, 230))
    if t < 0.6:
        cv.glow(0, 0, r * 0.8, alpha(shade(colour, 1.6), 200 * (1 - t / 0.6)))
    return cv


def explosion(t, rng, r=26):
    cv = Canvas(r * 2.2, r * 2.2)
    fire = 1 - t
    for k in range(10):
        a = rng.uniform(0, 2 * math.pi)
        d = r * 0.6 * t * rng.uniform(0.3, 1.0)
        rr = r * (0.2 + 0.35 * t) * rng.uniform(0.7, 1.0)
        smoke = int(70 + 40 * rng.random())
        cv.circle(d * math.sin(a), d * math.cos(a), rr, (smoke, smoke, smoke, int(200 * (1 - t * t))))
    cv.glow(0, 0, r * (0.5 + 0.4 * t), (255, int(120 + 100 * fire), 40, int(255 * fire)))
    cv.circle(0, 0, r * 0.3 * fire, (255, 250, 200, int(255 * fire)))
    return cv


def centred(frames):
    return [(cv, ms, True) for cv, ms in frames]


def animation(name):
    """(frames, loop, centred): frames a list of (canvas, milliseconds); centred frames get the offset that puts
    their middle on the drawing point, the others are placed by the code that draws them (pivot or position)."""
    rng = rng_for(name)
    n = name.split("/")[-1].split(".")[0]

    def seq(count, ms, fn):
        return [(fn(k / max(1, count - 1), k), ms) for k in range(count)]

    def loopseq(count, ms, fn):
        return [(fn(k / count, k), ms) for k in range(count)]

    if name.startswith("gfx/impact/"):
        if n == "explosion":
            return seq(8, 45, lambda t, k: explosion(t, random.Random(k + 7))), False, True
        if n.startswith("bullet"):
            col = (255, 220, 120) if n == "bullet1_exp" else (255, 160, 80)
            return seq(4, 35, lambda t, k: burst(col, t, 6, random.Random(k), 6, False)), False, True
        if n.startswith("blood"):
            r = 6 + int(n[-1]) * 2
            return seq(5, 40, lambda t, k: stain(BLOOD, t, r, random.Random(3))), False, True
        if n == "plasma_exp":
            return seq(5, 40, lambda t, k: stain((60, 230, 140), t, 9, random.Random(5))), False, True
        if n == "fish_hit":
            return seq(5, 40, lambda t, k: stain(GLOP, t, 9, random.Random(6))), False, True
        if n == "dualizer_exp":
            return seq(5, 40, lambda t, k: burst((220, 90, 255), t, 10, random.Random(k))), False, True
    if name.startswith("gfx/projectiles/"):
        if n == "mine":
            def unfold(t, k):
                cv = Canvas(12, 12)
                cv.circle(0, 0, 2 + 3 * t, (70, 70, 76), outline=(30, 30, 30), width=0.6)
                cv.circle(0, 0, 1.4, (255, 60, 40) if k % 2 else (90, 30, 30))
                return cv
            return seq(8, 62, unfold), False, False
        colour = {"plasma": (80, 255, 160), "plasma_blue": (90, 160, 255), "rocket": (200, 200, 210),
                  "rocket_red": (230, 80, 70), "fish_projectile": GLOP, "dualizer_projectile": (220, 90, 255),
                  "dualizer_projectile_red": (255, 80, 80)}[n]

        def shot(t, k):
            if n.startswith("rocket"):
                cv = Canvas(8, 20)
                cv.polygon([(0, -9), (2.5, -5), (2.5, 5), (-2.5, 5), (-2.5, -5)], colour)
                cv.polygon([(2.5, 3), (4, 7), (-4, 7), (-2.5, 3)], (80, 80, 90))
                cv.glow(0, 7.5, 2 + k % 2, (255, 180, 60, 255))
                return cv
            cv = Canvas(12, 12)
            cv.glow(0, 0, 5 + (k % 2), alpha(colour, 255))
            cv.circle(0, 0, 1.8, (255, 255, 255))
            return cv
        return loopseq(3, 60, shot), True, False
    if name.startswith("gfx/shot/"):
        col = (255, 220, 120) if n == "shot" else (80, 255, 160)

        def flash(t, k):
            cv = Canvas(12, 16)
            s = 1 - t * 0.6
            cv.polygon([(0, 8 * s), (3 * s, 0), (0, -3), (-3 * s, 0)], alpha(col, 230))
            cv.glow(0, 0, 4 * s, (255, 255, 255, 255))
            return cv
        return seq(3, 30, flash), False, True
    if name.startswith("gfx/hud/"):
        if n.startswith("weapon_arrow"):
            side = 1 if n.endswith("_r") else -1

            def arrow(t, k):
                cv = Canvas(10, 14)
                x = side * 1.5 * math.sin(2 * math.pi * t)
                cv.polygon([(x + side * 4, 0), (x - side * 3, -6), (x - side * 3, 6)], (250, 210, 60))
                return cv
            return loopseq(4, 90, arrow), True, False
        if n == "reload_fill":
            def fill(t, k):
                cv = Canvas(60, 8)
                cv.rect(-30, -4, 29, 3, (250, 200, 40, int(150 + 100 * math.sin(2 * math.pi * t))))
                return cv
            return loopseq(4, 80, fill), True, False
        if n == "reload_end":
            def end(t, k):
                cv = Canvas(60, 8)
                cv.rect(-30, -4, 29, 3, (255, 255, 255, int(255 * (1 - t))))
                return cv
            return seq(4, 50, end), False, False
        if n == "nuke_active":
            def blink(t, k):
                cv = Canvas(34, 34)
                cv.circle(0, 0, 15, (255, 60, 40) if k % 2 else (250, 210, 40), outline=(40, 40, 40), width=1.5)
                text(cv, 0, 0, "!", 18, (30, 30, 30))
                return cv
            return loopseq(2, 200, blink), True, False
    if n == "nuke_exp":
        return seq(6, 50, lambda t, k: burst((255, 250, 200), t, 14, random.Random(k), 10)), False, True
    if n in ("health", "money", "quad_skull"):
        col = {"health": (100, 255, 120), "money": (120, 230, 120), "quad_skull": (220, 90, 255)}[n]

        def up(t, k):
            cv = Canvas(30, 40)
            cv.glow(0, 8 - 20 * t, 10, alpha(col, 255 * (1 - t)))
            if n == "health":
                cv.rect(-2, 4 - 20 * t, 2, 12 - 20 * t, (255, 255, 255, int(255 * (1 - t))))
                cv.rect(-4, 6 - 20 * t, 4, 10 - 20 * t, (255, 255, 255, int(255 * (1 - t))))
            else:
                text(cv, 0, 8 - 20 * t, "$" if n == "money" else "4x", 10, (255, 255, 255, int(255 * (1 - t))))
            return cv
        return seq(8, 50, up), False, True
    if n in ("quad", "rage_loop", "rage_face", "sq_stars") or n.startswith("shield_"):
        def loopfx(t, k):
            if n == "sq_stars":
                cv = Canvas(24, 12)
                for j in range(3):
                    a = 2 * math.pi * (t + j / 3)
                    star(cv, 8 * math.sin(a), 3 * math.cos(a), 2.5, (255, 240, 90))
                return cv
            if n.startswith("shield_"):
                c = {"r": (255, 70, 60), "y": (255, 220, 60), "g": (90, 255, 110), "b": (80, 160, 255)}[n[-1]]
                cv = Canvas(44, 44)
                cv.circle(0, 0, 19, alpha(c, 50), outline=alpha(c, 150 + 60 * math.sin(2 * math.pi * t)), width=1.5)
                a = 2 * math.pi * t
                cv.circle(17 * math.sin(a), 17 * math.cos(a), 2.5, (255, 255, 255, 200))
                return cv
            if n == "rage_face":
                cv = Canvas(20, 20)
                cv.circle(0, 0, 8, (230, 40, 30, 200))
                cv.polygon([(-5, -2), (-1, 0), (-5, 1)], (255, 240, 90))
                cv.polygon([(5, -2), (1, 0), (5, 1)], (255, 240, 90))
                cv.rect(-4, 3, 4, 4.5 + 1.5 * math.sin(2 * math.pi * t), (60, 0, 0))
                return cv
            c = (220, 90, 255) if n == "quad" else (255, 50, 30)
            cv = Canvas(40, 40)
            cv.glow(0, 0, 16 + 3 * math.sin(2 * math.pi * t), alpha(c, 150))
            return cv
        return loopseq(6, 70, loopfx), True, True
    if n == "orb":
        def orbf(t, k):
            cv = Canvas(20, 20)
            orb(cv, 0, 0, 6, t)
            return cv
        return loopseq(6, 80, orbf), True, True
    if n == "teleport":
        def tele(t, k):
            cv = Canvas(40, 60)
            w = 12 * math.sin(math.pi * t)
            cv.rect(-w, -28, w, 18, (120, 220, 255, int(160 * (1 - t * 0.5))))
            cv.glow(0, 10, 14, (200, 255, 255, int(255 * (1 - t))))
            return cv
        return seq(10, 50, tele), False, True
    if n == "enemy_spawn":
        return seq(6, 50, lambda t, k: burst((200, 60, 255), t, 14, random.Random(k), 6)), False, True
    if name.startswith("gfx/items/glow/"):
        col = (120, 200, 255) if n.startswith("item") else (255, 210, 80)

        def glowf(t, k):
            cv = Canvas(34, 34)
            if "collect" in n:
                cv.circle(0, 0, 4 + 12 * t, None, outline=alpha(col, 255 * (1 - t)), width=1.5)
            elif "appear" in n and "dis" not in n:
                cv.glow(0, 0, 14 * t + 2, alpha(col, 255 * (1 - t * 0.5)))
            else:
                cv.glow(0, 0, 14 * (1 - t) + 2, alpha(col, 255 * (1 - t)))
            return cv
        return seq(6, 40, glowf), False, True
    return None


def player_death(name):
    """The player's fall (Death_045), its corpse (first frame of Death_045_012) and the white corpse."""
    rng = random.Random(45)
    if name.endswith("_white.ani"):
        def white(t, k):
            cv = creatures.corpse("player", 1.0, False, random.Random(45))
            arr = numpy.asarray(cv.image).copy()
            arr[:, :, :3] = 255
            cv.image = Image.fromarray(arr, "RGBA")
            return cv
        return [(white(0, 0), 100)]
    if name.endswith("_012.ani"):
        return [(creatures.corpse("player", 1.0, False, random.Random(45)), 100)]
    return [(creatures.corpse("player", k / 7, False, random.Random(45)), 60) for k in range(8)]
