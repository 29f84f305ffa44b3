"""The player and the monster families, drawn from above facing screen-down at phase t (0..1) of an animation.
Each family keeps one silhouette through all its animations and colours so that it reads at a glance:
the player a helmeted soldier with a rifle, tentaclers round heads trailing six arms, squeezers armoured
rolling balls, fish finned bodies with a tail, floaters translucent domes with hanging threads, hounds
four-legged long bodies (the shooting one with a back cannon)."""

import math

import numpy

from canvas import Canvas, alpha, shade

# Canvas size (world units) of one frame per family, and the colours of each kind.
SIZE = {"player": 40, "tentacler": 40, "squeezer": 36, "fish": 44, "floater": 44, "hound": 48}
PALETTE = {
    "player": (88, 112, 64), "tentacler": (70, 170, 60), "tentacler2": (200, 50, 45), "tentacler3": (140, 70, 190),
    "squeezer": (190, 45, 40), "squeezer2": (220, 185, 40), "fish": (120, 60, 160), "fish2": (225, 110, 170),
    "floater": (90, 200, 220), "floater2": (235, 225, 90), "hound": (150, 100, 60), "hound2": (95, 110, 135),
}
FAMILY = {"player": "player", "tentacler": "tentacler", "tentacler2": "tentacler", "tentacler3": "tentacler",
          "squeezer": "squeezer", "squeezer2": "squeezer", "fish": "fish", "fish2": "fish",
          "floater": "floater", "floater2": "floater", "hound": "hound", "hound2": "hound"}

SKIN = (225, 180, 140)
EYE = (250, 245, 200)


def wave(t, k=1.0):
    return math.sin(2 * math.pi * t * k)


def player(cv, anim, t, col):
    step = wave(t)
    # feet swing forward and back along the facing direction
    cv.ellipse(-4.5, 3 + 5 * step, 2.6, 3.5, (50, 45, 35))
    cv.ellipse(4.5, 3 - 5 * step, 2.6, 3.5, (50, 45, 35))
    cv.blob(0, 0, 9.5, 6.5, col)                       # shoulders
    cv.rect(-1.4, 2, 1.4, 15, (40, 40, 46), outline=(20, 20, 24), width=0.4)   # rifle barrel forward
    cv.ellipse(3.2, 6 + 0.8 * step, 2.2, 2.2, SKIN)     # hands on the rifle
    cv.ellipse(-3.2, 5 - 0.8 * step, 2.2, 2.2, SKIN)
    cv.blob(0, -0.5, 5.5, 5.5, shade(col, 0.8))        # helmet
    cv.rect(-3, 3.2, 3, 4.4, (30, 200, 230))           # visor towards the front


def tentacler(cv, anim, t, col):
    reach = 0.0
    if anim == "Attack":
        reach = math.sin(math.pi * t)
    for i in range(6):
        base = -150 + i * 60 + (30 if i >= 3 else 0) * 0
        ang = math.radians(base + 180 * 0)
        sway = wave(t + i / 6) * 14
        pts = []
        forward = i in (0, 5)
        for s in range(6):
            r = 6 + s * 2.6 * (1 + (0.8 * reach if forward else 0))
            a = ang + math.radians(sway * s / 5 + (i - 2.5) * 4 * s / 5)
            if forward:
                a = math.radians((-35 if i == 0 else 35) * (1 - reach * 0.7) + sway * 0.3 * s / 5)
            pts.append((r * math.sin(a), r * math.cos(a) if forward else -abs(r * math.cos(a)) * 0.4 + r * math.cos(a)))
        cv.line(pts, shade(col, 0.6), width=2.6 - 0.2 * 0)
        cv.line(pts, shade(col, 0.9), width=1.4)
    cv.blob(0, -1, 9, 10, col)
    for sx in (-3.5, 3.5):
        cv.circle(sx, 5, 2.4, EYE)
        cv.circle(sx, 5.6, 1.1, (20, 10, 10))
    if anim == "Attack":
        cv.ellipse(0, 8, 2.5, 1 + 2 * reach, (60, 10, 20))


def squeezer(cv, anim, t, col):
    squash = 1.0
    if anim == "Bounce":
        squash = 1 + 0.25 * math.sin(math.pi * 6 * t) * (1 - t)
    if anim == "Idle":
        squash = 1 + 0.06 * wave(t)
    rx, ry = 11 * squash, 11 / squash
    cv.blob(0, 0, rx, ry, col)
    # armour bands: they travel down the ball while it rolls
    roll = t if anim == "Wheelie" else 0
    for k in range(4):
        y = -ry + ((k / 4 + roll) % 1.0) * 2 * ry
        half = math.sqrt(max(0.0, 1 - (y / ry) ** 2)) * rx
        cv.line([(-half, y), (half, y)], shade(col, 0.45), width=1.2)
    cv.circle(0, 0, 3, shade(col, 0.5))
    if anim == "Bite":
        open_ = math.sin(math.pi * t)
        cv.ellipse(0, ry - 2, 6, 1 + 4 * open_, (40, 5, 10))
        for k in range(5):
            x = -4 + 2 * k
            cv.polygon([(x - 0.8, ry - 2 - 2 * open_), (x + 0.8, ry - 2 - 2 * open_), (x, ry - 2 + 1)], (240, 240, 220))
    for sx in (-4, 4):
        cv.circle(sx, ry * 0.55, 1.6, (255, 230, 120) if anim != "Bounce" else (255, 255, 255))


def fish(cv, anim, t, col):
    wag = wave(t) * 4
    lunge = math.sin(math.pi * t) if anim in ("Attack", "Throw") else 0
    rage = anim == "Rage"
    body = shade(col, 1.0) if not rage else (min(255, col[0] + 70), col[1] // 2, col[2] // 2)
    cv.polygon([(0, -10), (-7 + wag, -19), (7 + wag, -19)], shade(body, 0.7))          # tail
    cv.polygon([(-8, -2), (-15, -6 + wag), (-9, 4)], shade(body, 0.75))                  # fins
    cv.polygon([(8, -2), (15, -6 - wag), (9, 4)], shade(body, 0.75))
    cv.blob(0, 1 + 3 * lunge, 8, 13, body)
    for sx in (-4, 4):
        cv.circle(sx, 8 + 3 * lunge, 2.2, EYE)
        cv.circle(sx, 8.6 + 3 * lunge, 1.0, (10, 10, 10))
    if anim in ("Attack", "Rage", "Throw"):
        cv.ellipse(0, 12 + 3 * lunge, 3.5, 1 + 2.5 * max(lunge, 0.4 if rage else 0), (70, 10, 40))
    if anim == "Throw":
        cv.circle(0, 17 + 4 * lunge, 2.5 * lunge, (140, 230, 80))
    if rage:
        cv.ellipse(0, 1, 10, 15, None, outline=(255, 60, 40, 180), width=0.8)


def floater(cv, anim, t, col, electric=False):
    bob = wave(t) * 1.5
    for k in range(7):
        a = -60 + k * 20
        sway = wave(t + k / 7) * 3
        pts = [(math.sin(math.radians(a)) * (8 + s * 1.5) + sway * s / 4, -math.cos(math.radians(a)) * 4 - s * 2.8)
               for s in range(5)]
        cv.line(pts, alpha(shade(col, 0.8), 200), width=1.0)
    dome = alpha(col, 190)
    cv.ellipse(0, bob, 13, 11, alpha(shade(col, 0.4), 220))
    cv.ellipse(0, bob, 12, 10, dome)
    cv.ellipse(-3, bob - 3, 6, 4, alpha(shade(col, 1.5), 200))
    cv.circle(0, bob + 2, 3.5, alpha(shade(col, 0.5), 230))
    if anim.startswith("Attack"):
        strength = math.sin(math.pi * t)
        spark = (255, 255, 180) if electric or anim == "Attack" else (150, 255, 230)
        for k in range(5):
            a = -50 + k * 25
            x, y = math.sin(math.radians(a)), math.cos(math.radians(a))
            pts = [(x * (11 + s * 3 * strength) + (1.2 if s % 2 else -1.2) * y, bob + y * (9 + s * 3 * strength))
                   for s in range(4)]
            cv.line(pts, alpha(spark, 60 + 190 * strength), width=0.8)


def hound(cv, anim, t, col, shooter=False):
    step = wave(t)
    bite = math.sin(math.pi * t) if anim == "Attack" else 0
    for sx, ph in ((-8, 1), (8, -1)):
        cv.line([(sx * 0.6, 6), (sx, 7 + 4 * step * ph)], shade(col, 0.5), width=2.0)
        cv.line([(sx * 0.6, -8), (sx, -8 - 4 * step * ph)], shade(col, 0.5), width=2.0)
        cv.ellipse(sx, 7 + 4 * step * ph, 2.2, 2.6, shade(col, 0.4))
        cv.ellipse(sx, -8 - 4 * step * ph, 2.2, 2.6, shade(col, 0.4))
    cv.line([(0, -12), (3 * step, -19)], shade(col, 0.6), width=1.6)       # tail
    cv.blob(0, -1, 7, 12, col)
    cv.blob(0, 12 + 3 * bite, 5.5, 6, shade(col, 1.1))                     # head
    cv.polygon([(-5, 9 + 3 * bite), (-8, 5 + 3 * bite), (-3, 7 + 3 * bite)], shade(col, 0.6))   # ears
    cv.polygon([(5, 9 + 3 * bite), (8, 5 + 3 * bite), (3, 7 + 3 * bite)], shade(col, 0.6))
    for sx in (-2.2, 2.2):
        cv.circle(sx, 14 + 3 * bite, 1.2, (255, 80, 40))
    if bite:
        cv.ellipse(0, 18 + 3 * bite, 3, 0.8 + 2.5 * bite, (60, 5, 5))
    if shooter:
        recoil = -3 * math.sin(math.pi * t) if anim == "Shot" else 0
        cv.rect(-2.2, -6 + recoil, 2.2, 10 + recoil, (60, 60, 70), outline=(25, 25, 30), width=0.4)
        cv.circle(0, -2 + recoil, 3.5, (80, 80, 95))
        if anim == "Shot" and t < 0.5:
            cv.circle(0, 12 + recoil, 3 * (1 - 2 * t) + 1, (255, 220, 90, 220))


def draw(kind, anim, t):
    """A canvas with kind's frame of anim at phase t, facing screen-down."""
    fam = FAMILY[kind]
    cv = Canvas(SIZE[fam], SIZE[fam])
    col = PALETTE[kind]
    if fam == "player":
        player(cv, anim, t, col)
    elif fam == "tentacler":
        tentacler(cv, anim, t, col)
    elif fam == "squeezer":
        squeezer(cv, anim, t, col)
    elif fam == "fish":
        fish(cv, anim, t, col)
    elif fam == "floater":
        floater(cv, anim, t, col, electric=kind == "floater2")
    else:
        hound(cv, anim, t, col, shooter=kind == "hound2")
    return cv


def corpse(kind, t, fire, seed_rng):
    """A death frame: the body sinks and flattens into a stain (t = 1 is the decal left on the floor)."""
    fam = FAMILY[kind]
    base = draw(kind, "Walk" if fam != "squeezer" else "Idle", 0.0)
    size = SIZE[fam]
    cv = Canvas(size * 1.5, size * 1.5)
    blood = (120, 10, 20) if fam not in ("fish", "floater") else ((110, 190, 60) if fam == "fish" else (90, 160, 200))
    # a splash that grows and stays
    grow = min(1.0, t * 1.6)
    rng = seed_rng
    for k in range(9):
        a = rng.uniform(0, 360)
        r = rng.uniform(4, 12) * grow
        x, y = math.sin(math.radians(a)) * r, math.cos(math.radians(a)) * r
        cv.circle(x, y, rng.uniform(2, 5) * (0.4 + grow), alpha(blood, 220))
    # the body shrinks and darkens, flattened
    from PIL import Image
    k = 1 - 0.45 * t
    body = base.image.resize((max(1, int(base.image.width * k)), max(1, int(base.image.height * k * (1 - 0.35 * t)))),
                             Image.BICUBIC)
    dark = 1 - 0.5 * t if not fire else 1 - 0.8 * t
    arr = numpy.asarray(body).astype(numpy.float32)
    arr[:, :, :3] *= dark
    body = Image.fromarray(arr.astype(numpy.uint8), "RGBA")
    cv.image.alpha_composite(body, ((cv.image.width - body.width) // 2, (cv.image.height - body.height) // 2))
    if fire and t < 0.85:
        for k2 in range(6):
            a = rng.uniform(0, 360)
            r = rng.uniform(0, 8)
            x, y = math.sin(math.radians(a)) * r, math.cos(math.radians(a)) * r
            cv.circle(x, y, rng.uniform(2, 4) * (1 - t), (255, int(rng.uniform(120, 220)), 40, 200))
    return cv
