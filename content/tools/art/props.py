"""Static map objects: the iso sets the maps place in their static layer, still or animated, and the flat ground
marks of their background layer. Objects are drawn in the game's top-down view leaning back (front faces below
their lids), standing on a foot line: a set's element is the upright object, sorted against actors at that line,
and its base is the shadow under it, drawn flat beneath everything.

prop(name, t) draws one object at phase t (0 <= t < 1) and answers (element canvas, foot y, base canvas); every
object is W x H world units with W and H even, so that its set file's values (half world units) stay whole at every
scale. ANIMATED gives each animated object's frame count and frame time; STILL lists the still objects; GROUND the
flat marks."""

import math

from canvas import Canvas, alpha, shade

# name: (frames, milliseconds per frame). The first twenty-two are the animations that maps get in place of
# their still pictures; every map may also place them by name.
ANIMATED = {
    "ventilator": (4, 70), "tank": (2, 600), "piston": (4, 150), "monitior": (3, 260), "monitior_b": (4, 200),
    "engine": (3, 110), "cage": (3, 330), "cristal_01a": (3, 220), "cristal_01d": (3, 300),
    "cristal_02a": (3, 220), "cristal_02d": (3, 300), "hand": (4, 260), "neon": (3, 140),
    "meteor_new": (3, 160), "bulldozer": (2, 400), "fighter": (2, 500), "fridge": (3, 240), "silo": (4, 180),
    "technical_A": (4, 120), "technical_D": (2, 450), "ice_light": (3, 170), "tree": (4, 280),
}
STILL = ["technical_B", "technical_C", "technical_E", "rock_01", "rock_02", "rock_03", "moon_rock_01",
         "moon_rock_02", "crate_01", "barrel_01", "ice_block_01", "ice_block_02"]
GROUND = ["crater_01", "crater_02", "moon_crater_01", "oil_stain_01", "ice_crack_01", "geiser_vent"]

METAL = (120, 128, 140)
DARK_METAL = (70, 74, 86)
RUST = (150, 84, 50)
SCREEN = (40, 220, 120)


class Obj:
    """A canvas of w x h world units addressed from its top-left corner, the foot line `foot` units down."""

    def __init__(self, w, h, foot):
        self.cv = Canvas(w, h)
        self.w, self.h, self.foot = w, h, foot

    def p(self, x, y):
        return (x - self.w / 2, y - self.h / 2)

    def box(self, x0, x1, top, lid, colour):
        """An upright box from x0 to x1 standing on the foot line, its front `top` units high and its lid `lid`
        units deep above the front."""
        f = self.foot
        self.rect(x0, f - top, x1, f, shade(colour, 0.8), outline=shade(colour, 0.4))
        self.rect(x0, f - top - lid, x1, f - top, shade(colour, 1.2), outline=shade(colour, 0.45))

    def cylinder(self, cx, r, top, colour, base=None):
        f = self.foot if base is None else base
        self.ellipse(cx, f, r, r * 0.4, shade(colour, 0.5))
        self.rect(cx - r, f - top, cx + r, f, shade(colour, 0.85))
        # a highlight down the left of the front
        self.rect(cx - r * 0.7, f - top, cx - r * 0.4, f, shade(colour, 1.15))
        self.ellipse(cx, f - top, r, r * 0.4, shade(colour, 1.25), outline=shade(colour, 0.5))

    def rect(self, x0, y0, x1, y1, fill, outline=None, radius=0):
        a, b = self.p(x0, y0)
        c, d = self.p(x1, y1)
        self.cv.rect(a, b, c, d, fill, outline=outline, width=0.5, radius=radius)

    def ellipse(self, x, y, rx, ry, fill, outline=None):
        a, b = self.p(x, y)
        self.cv.ellipse(a, b, rx, ry, fill, outline=outline, width=0.5)

    def poly(self, points, fill, outline=None):
        self.cv.polygon([self.p(x, y) for x, y in points], fill, outline)

    def line(self, points, fill, width=1.0):
        self.cv.line([self.p(x, y) for x, y in points], fill, width)

    def glow(self, x, y, r, colour):
        a, b = self.p(x, y)
        self.cv.glow(a, b, r, colour)


def shadow(w, depth):
    """The base: a soft dark oval w wide and depth high."""
    cv = Canvas(w, depth)
    for k in range(5):
        cv.ellipse(0, 0, w / 2 * (1 - k * 0.12), depth / 2 * (1 - k * 0.12), (0, 0, 0, 40))
    return cv


def blink(t, phases=2):
    return int(t * phases) % 2 == 0


def ventilator(o, t):
    o.box(4, 36, 16, 22, METAL)
    o.ellipse(20, 15, 12, 8, (30, 32, 38))
    for k in range(3):
        a = math.radians(t * 120 + k * 120)
        o.line([(20, 15), (20 + 11 * math.cos(a), 15 + 7 * math.sin(a))], (170, 176, 190), 3)
    o.ellipse(20, 15, 2.5, 2, (210, 60, 40))


def tank(o, t):
    o.cylinder(20, 15, 30, (170, 176, 60))
    o.rect(8, 20, 32, 24, (60, 60, 30))
    o.glow(30, 12, 4, (255, 60, 40, 255) if blink(t) else (90, 30, 20, 200))


def piston(o, t):
    o.box(4, 32, 10, 10, DARK_METAL)
    lift = 4 + 12 * (0.5 - 0.5 * math.cos(2 * math.pi * t))
    o.rect(14, 28 - lift - 14, 22, 28, (200, 204, 214), outline=(60, 62, 70))
    o.rect(10, 28 - lift - 18, 26, 28 - lift - 12, (230, 160, 40), outline=(90, 60, 10))


def monitior(o, t):
    o.rect(16, 26, 20, 36, DARK_METAL)
    o.rect(6, 4, 30, 26, (36, 38, 44), outline=(10, 10, 12), radius=1)
    o.rect(8, 6, 28, 23, (6, 30, 16))
    for k in range(5):
        y = 8 + ((k * 3 + t * 15) % 15)
        o.line([(10, y), (10 + (k * 7 + 5) % 16, y)], SCREEN, 0.8)


def monitior_b(o, t):
    o.box(2, 46, 26, 8, DARK_METAL)
    o.rect(6, 10, 42, 30, (4, 22, 14))
    a = 2 * math.pi * t
    o.ellipse(24, 20, 9, 9, None, outline=(30, 140, 80))
    o.line([(24, 20), (24 + 9 * math.cos(a), 20 + 9 * math.sin(a))], (120, 255, 150), 1)
    o.ellipse(24 + 5 * math.cos(a - 0.4), 20 + 5 * math.sin(a - 0.4), 1.5, 1.5, (255, 80, 60))


def engine(o, t):
    o.box(2, 52, 20, 14, (96, 90, 100))
    for k in range(3):
        o.cylinder(12 + 15 * k, 5, 8, METAL, base=18)
    heat = (0.6 + 0.4 * math.sin(2 * math.pi * t))
    o.rect(6, 26, 48, 32, (int(255 * heat), int(120 * heat), 30), outline=(60, 20, 10))


def cage(o, t):
    o.box(4, 40, 30, 10, (60, 56, 52))
    o.rect(6, 12, 38, 34, (24, 20, 22))
    x = 12 + 18 * (0.5 - 0.5 * math.cos(2 * math.pi * t))
    o.ellipse(x, 28, 6, 5, (120, 150, 70))
    o.ellipse(x - 2, 26, 1.3, 1.3, (250, 240, 120))
    o.ellipse(x + 2, 26, 1.3, 1.3, (250, 240, 120))
    for k in range(7):
        o.rect(6 + k * 5, 12, 7 + k * 5, 34, (150, 150, 158))


def crystal(o, t, tall, colour):
    pulse = 0.75 + 0.25 * math.sin(2 * math.pi * t)
    c = tuple(int(v * pulse) for v in colour)
    shards = [(18, 26, 5), (10, 16, 4), (26, 18, 4)] if tall else [(12, 14, 5), (24, 18, 6), (34, 12, 4), (20, 9, 3)]
    o.glow(o.w / 2, o.foot - 8, o.w / 2, alpha(colour, 110 * pulse))
    for x, height, r in shards:
        f = o.foot
        o.poly([(x - r, f), (x - r * 0.7, f - height), (x, f - height - r * 1.5), (x + r * 0.7, f - height),
                (x + r, f)], c, outline=shade(c, 0.45))
        o.poly([(x - r * 0.2, f - 1), (x - r * 0.1, f - height), (x, f - height - r * 1.2), (x + r * 0.5, f - height),
                (x + r * 0.4, f - 1)], shade(c, 1.4))


def hand(o, t):
    o.box(10, 30, 6, 8, DARK_METAL)
    o.rect(18, 10, 22, 32, METAL, outline=(40, 42, 50))
    grip = 0.5 - 0.5 * math.cos(2 * math.pi * t)
    for side in (-1, 1):
        x = 20 + side * (4 + 5 * grip)
        o.line([(20, 10), (x, 4), (x - side * 3 * (1 - grip), 0.5)], (200, 170, 60), 2)


def neon(o, t):
    o.rect(2, 4, 46, 22, (28, 20, 36), outline=(10, 8, 12), radius=2)
    o.rect(22, 22, 26, 32, DARK_METAL)
    on = int(t * 3) != 1
    colour = (255, 70, 200) if on else (90, 40, 80)
    if on:
        o.glow(24, 13, 20, (255, 70, 200, 90))
    o.line([(7, 18), (12, 8), (17, 18)], colour, 1.4)          # a monster's grin
    o.line([(20, 8), (28, 8), (24, 18), (20, 8)], colour, 1.4)
    o.ellipse(37, 13, 5, 5, None, outline=colour)


def meteor_new(o, t):
    o.ellipse(20, 28, 18, 7, (60, 34, 24))
    o.ellipse(20, 22, 12, 10, (70, 60, 58), outline=(30, 24, 22))
    o.ellipse(17, 19, 5, 4, (100, 90, 86))
    for k in range(4):
        s = (t + k / 4) % 1
        o.ellipse(24 + 4 * math.sin(k * 2.1), 12 - 12 * s, 3 + 4 * s, 2 + 3 * s, (110, 104, 100, int(170 * (1 - s))))
    o.glow(20, 27, 6, (255, 110, 30, 200))


def bulldozer(o, t):
    o.box(10, 50, 12, 14, (230, 170, 30))
    o.rect(2, 20, 10, 34, (150, 150, 156), outline=(60, 60, 64))           # blade
    o.box(26, 44, 10, 8, (210, 150, 30))                                 # cab
    o.rect(28, 10, 42, 14, (120, 170, 200))
    o.rect(10, 30, 50, 34, (30, 30, 32))                                 # track
    o.glow(35, 4, 4, (255, 140, 20, 255) if blink(t) else (120, 70, 20, 160))


def fighter(o, t):
    o.poly([(30, 4), (38, 22), (58, 30), (38, 32), (30, 38), (22, 32), (2, 30), (22, 22)], (150, 160, 178),
           outline=(50, 54, 62))
    o.poly([(30, 10), (34, 22), (26, 22)], (60, 150, 220))
    on = blink(t)
    o.glow(3, 30, 3, (255, 50, 50, 255) if on else (90, 30, 30, 150))
    o.glow(57, 30, 3, (50, 255, 80, 255) if not on else (30, 90, 40, 150))


def fridge(o, t):
    o.box(6, 30, 30, 8, (220, 228, 236))
    o.rect(24, 16, 26, 26, (120, 124, 130))
    for k in range(3):
        s = (t + k / 3) % 1
        o.ellipse(12 + 6 * k, 6 - 6 * s, 2 + 3 * s, 1.5 + 2 * s, (220, 240, 255, int(150 * (1 - s))))


def silo(o, t):
    o.cylinder(20, 16, 42, (170, 170, 178))
    o.rect(4, 20, 36, 23, (130, 60, 50))
    a = 2 * math.pi * t
    o.glow(20 + 10 * math.cos(a), 4, 4, (255, 220, 60, 230))
    o.ellipse(20, 4, 2, 1.5, (255, 250, 200))


def technical(o, t, kind):
    if kind == "A":         # a generator turning its flywheel
        o.box(4, 36, 14, 10, (100, 110, 96))
        a = 2 * math.pi * t
        o.ellipse(20, 22, 7, 7, (50, 52, 58), outline=(20, 20, 24))
        o.line([(20 - 6 * math.cos(a), 22 - 6 * math.sin(a)), (20 + 6 * math.cos(a), 22 + 6 * math.sin(a))],
               (220, 200, 80), 1.5)
    elif kind == "B":       # a control desk
        o.box(2, 38, 10, 14, (80, 86, 104))
        for k in range(4):
            o.ellipse(8 + 8 * k, 8, 2, 1.5, [(255, 70, 60), (60, 220, 90), (250, 210, 60), (80, 160, 255)][k])
    elif kind == "C":       # pipes into the floor
        for k, x in enumerate((8, 20, 32)):
            o.cylinder(x, 5, 20 - 4 * k, (150, 120, 90))
        o.rect(4, 10, 36, 13, RUST)
    elif kind == "D":       # an antenna mast with a blinking tip
        o.box(12, 28, 6, 6, DARK_METAL)
        o.line([(20, 28), (20, 3)], METAL, 2)
        o.line([(12, 14), (28, 10)], METAL, 1)
        o.glow(20, 3, 4, (255, 40, 40, 255) if blink(t) else (80, 20, 20, 150))
    else:                   # E: stacked supply crates
        o.box(2, 22, 12, 8, (150, 110, 60))
        o.box(20, 38, 12, 8, (130, 96, 52))
        o.rect(8, 4, 28, 14, (170, 126, 70), outline=(90, 60, 30))


def ice_light(o, t):
    o.ellipse(12, 38, 6, 2.5, (150, 180, 210))
    o.rect(11, 8, 13, 38, (70, 80, 100))
    flicker = [1.0, 0.6, 0.9][int(t * 3) % 3]
    o.glow(12, 7, 11, (180, 230, 255, int(220 * flicker)))
    o.ellipse(12, 7, 3, 2.4, (240, 250, 255))


def tree(o, t):
    sway = 3 * math.sin(2 * math.pi * t)
    o.line([(20, 40), (20 + sway * 0.3, 26), (20 + sway, 16)], (90, 60, 70), 3)
    for k, (dx, dy, r) in enumerate(((-8, 14, 8), (8, 12, 8), (0, 6, 9), (0, 16, 7))):
        o.ellipse(20 + dx + sway * (1 + 0.2 * k), dy, r, r * 0.8, (130 + 10 * k, 60, 150 - 12 * k),
                  outline=(60, 20, 70))
    o.ellipse(18 + sway, 8, 2, 1.6, (250, 230, 120))


def rock(o, t, colour, seed):
    pts = []
    for k in range(9):
        a = 2 * math.pi * k / 9
        r = 0.8 + 0.2 * math.sin(seed * 3.1 + k * 2.3)
        pts.append((o.w / 2 + math.cos(a) * o.w * 0.45 * r, o.foot - o.h * 0.35 + math.sin(a) * o.h * 0.32 * r))
    o.poly(pts, shade(colour, 0.8), outline=shade(colour, 0.4))
    top = [(x, y - 2) for x, y in pts[5:] + pts[:1]]
    o.poly([(o.w / 2, o.foot - o.h * 0.4)] + top, shade(colour, 1.2))


def block(o, t, colour):
    o.box(3, o.w - 3, o.h * 0.45, o.h * 0.3, colour)
    o.line([(8, o.foot - 4), (o.w * 0.5, o.foot - o.h * 0.4)], (240, 250, 255, 180), 0.8)


# name: (width, height, foot, drawing)
SHAPES = {
    "ventilator": (40, 44, 40, ventilator), "tank": (40, 44, 40, tank), "piston": (36, 40, 36, piston),
    "monitior": (36, 40, 36, monitior), "monitior_b": (48, 40, 36, monitior_b), "engine": (56, 40, 36, engine),
    "cage": (44, 48, 44, cage), "hand": (40, 40, 36, hand), "neon": (48, 36, 32, neon),
    "cristal_01a": (36, 44, 40, lambda o, t: crystal(o, t, True, (80, 230, 255))),
    "cristal_01d": (36, 44, 40, lambda o, t: crystal(o, t, True, (170, 90, 255))),
    "cristal_02a": (48, 34, 30, lambda o, t: crystal(o, t, False, (80, 230, 255))),
    "cristal_02d": (48, 34, 30, lambda o, t: crystal(o, t, False, (170, 90, 255))),
    "meteor_new": (40, 36, 32, meteor_new), "bulldozer": (60, 40, 36, bulldozer), "fighter": (60, 42, 36, fighter),
    "fridge": (36, 44, 40, fridge), "silo": (40, 56, 50, silo),
    "technical_A": (40, 36, 32, lambda o, t: technical(o, t, "A")),
    "technical_B": (40, 34, 30, lambda o, t: technical(o, t, "B")),
    "technical_C": (40, 36, 32, lambda o, t: technical(o, t, "C")),
    "technical_D": (40, 40, 36, lambda o, t: technical(o, t, "D")),
    "technical_E": (40, 36, 32, lambda o, t: technical(o, t, "E")),
    "ice_light": (24, 44, 40, ice_light), "tree": (40, 44, 40, tree),
    "rock_01": (36, 28, 24, lambda o, t: rock(o, t, (170, 96, 60), 1)),
    "rock_02": (48, 32, 28, lambda o, t: rock(o, t, (150, 84, 52), 2)),
    "rock_03": (24, 20, 16, lambda o, t: rock(o, t, (184, 110, 70), 3)),
    "moon_rock_01": (40, 28, 24, lambda o, t: rock(o, t, (150, 150, 156), 4)),
    "moon_rock_02": (28, 22, 18, lambda o, t: rock(o, t, (126, 126, 134), 5)),
    "crate_01": (28, 30, 26, lambda o, t: o.box(2, 26, 14, 10, (150, 110, 60))),
    "barrel_01": (20, 28, 24, lambda o, t: o.cylinder(10, 8, 16, (60, 110, 170))),
    "ice_block_01": (36, 32, 28, lambda o, t: block(o, t, (190, 225, 250))),
    "ice_block_02": (28, 36, 32, lambda o, t: block(o, t, (160, 205, 240))),
}


def prop(name, t):
    """(element canvas, foot y in world units from the top, base canvas) of object `name` at phase t."""
    w, h, foot, draw = SHAPES[name]
    o = Obj(w, h, foot)
    draw(o, t)
    return o.cv, foot, shadow(w, 8)


def ground(name):
    """A flat mark of a background layer: craters, a stain, a crack; and the vent a map's geyser rises from (a
    static picture with the id "geiser": its steam starts 14 units right of and 7 below its top-left corner, the
    middle of this 28 x 14 picture)."""
    if name == "geiser_vent":
        cv = Canvas(28, 14)
        cv.ellipse(0, 0, 13.5, 6.5, (96, 70, 56, 255))
        cv.ellipse(0, 0.5, 10, 4.5, (60, 40, 34, 255))
        cv.ellipse(0, 1, 6.5, 2.8, (18, 12, 12, 255))
        cv.ellipse(-3, -3.5, 4, 1.2, (200, 200, 170, 150))
        return cv
    size = 64 if "crater" in name else 48
    cv = Canvas(size, size * 0.6)
    r = size / 2 - 1
    if "crater" in name:
        rim, pit = ((110, 60, 36), (90, 44, 28)) if not name.startswith("moon") else ((150, 150, 156), (96, 96, 104))
        if name.endswith("02"):
            r *= 0.7
        cv.ellipse(0, 0, r, r * 0.55, alpha(shade(rim, 1.2), 230))
        cv.ellipse(0, r * 0.05, r * 0.8, r * 0.42, alpha(pit, 240))
        cv.ellipse(r * 0.1, r * 0.1, r * 0.55, r * 0.28, alpha(shade(pit, 0.7), 240))
    elif "oil" in name:
        for k, (x, y, rr) in enumerate(((0, 0, 14), (10, 4, 8), (-12, 3, 7), (4, -6, 6))):
            cv.ellipse(x, y, rr, rr * 0.6, (20, 18, 26, 200))
        cv.ellipse(-3, -2, 5, 2, (90, 70, 120, 120))
    else:
        points = [(-20, -4), (-10, 0), (-4, -6), (4, 2), (12, -2), (20, 5)]
        cv.line(points, (110, 150, 190, 230), 1.2)
        cv.line([(-4, -6), (0, -12)], (110, 150, 190, 230), 0.8)
        cv.line([(4, 2), (6, 10)], (110, 150, 190, 230), 0.8)
    return cv
