#!/usr/bin/env python3
"""Writes the story campaign and the survival maps into content/data/maps/ from the tables below.

Story level n is maps/WW_LL.xml with its script WW_LL.lua (world WW = (n - 1) / 20 + 1, level LL in the world):
levels 1-20 on Mars, 21-40 on the Moon, 41-60 in the spaceship, and the bonus level 61 (maps/04_01.xml) in the ice
world. Each level brings the families and weapons of INTRODUCED in turn and grows harder with n. The output is
the same on every run (each level draws from its own seeded generator). Run it from anywhere:
    python3 content/levels/make_levels.py
"""
import os
import random

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, '..', 'data', 'maps')

WORLDS = {
    1: ('Mars', 'red dunes', 1280, 960),
    2: ('Moon', 'moon base', 1400, 1000),
    3: ('Spaceship', 'derelict ship', 1200, 900),
    4: ('Ice', 'frozen plain', 1600, 1200),
}

# Story level: (entity type, story tutorial page shown at its start or None).
INTRODUCED = {
    1: ('OctopusSimple', 'welcome'),
    4: ('OctopusShotAware', 'violet'),
    7: ('OctopusChaser', 'red'),
    11: ('SqueezerSimple', 'squeezers'),
    15: ('SqueezerTurning', 'yellow'),
    18: ('FishSimple', 'fish'),
    21: ('FishThrowing', 'moon'),
    25: ('FloaterSimple', 'floaters'),
    30: ('HoundSimple', 'hounds'),
    35: ('FloaterElectric', 'electric'),
    41: ('HoundShooting', 'ship'),
    61: (None, 'ice'),
}
# Weapons found at the start of a level: the pickup lies beside the player.
GIFTS = {2: 'SMG', 5: 'Shotgun', 9: 'CombatShotgun', 13: 'Minigun', 16: 'SMG', 17: 'PlasmaGun', 18: 'Minigun', 22: 'Flamer',
         26: 'ElectricityGun', 31: 'RocketLauncher', 36: 'Railgun', 43: 'Ripper', 48: 'Spiral', 61: 'Minigun'}
# Map triggers (functions of logic/levels.lua): a supply cache or an ambush, by story level.
TRIGGERS = {6: 'SupplyCache', 12: 'Ambush', 16: 'SupplyCache', 24: 'Ambush', 28: 'SupplyCache', 33: 'Ambush',
            38: 'SupplyCache', 45: 'Ambush', 50: 'SupplyCache', 55: 'Ambush', 58: 'SupplyCache', 61: 'SupplyCache'}

SPAWNS = ['north', 'south', 'east', 'west', 'northeast', 'northwest', 'southeast', 'southwest']

# The map objects of each world (content/tools/art/props.py draws them): still sets by picture name, animated
# sets by their ".ani" name; flat marks for the background layer; whether a geyser rises on the map.
PROPS = {
    'Mars': (['rock_01.png', 'rock_02.png', 'rock_03.png', 'crate_01.png', 'barrel_01.png', 'technical_B.png',
              'meteor_new.ani', 'bulldozer.ani'], ['crater_01.png', 'crater_02.png'], True),
    'Moon': (['moon_rock_01.png', 'moon_rock_02.png', 'technical_C.png', 'crate_01.png', 'monitior.ani',
              'cristal_01a.ani', 'cristal_02d.ani', 'silo.ani', 'fighter.ani'], ['moon_crater_01.png'], False),
    'Spaceship': (['technical_E.png', 'crate_01.png', 'barrel_01.png', 'ventilator.ani', 'engine.ani', 'piston.ani',
                   'tank.ani', 'monitior_b.ani', 'cage.ani', 'neon.ani', 'fridge.ani', 'technical_A.ani',
                   'technical_D.ani', 'hand.ani'], ['oil_stain_01.png'], False),
    'Ice': (['ice_block_01.png', 'ice_block_02.png', 'ice_light.ani', 'tree.ani', 'cristal_01d.ani',
             'cristal_02a.ani'], ['ice_crack_01.png'], False),
}
# Width, height and foot line (world units from the top) of each object, as props.py draws it.
SIZES = {
    'rock_01': (36, 28, 24), 'rock_02': (48, 32, 28), 'rock_03': (24, 20, 16), 'crate_01': (28, 30, 26),
    'barrel_01': (20, 28, 24), 'technical_B': (40, 34, 30), 'meteor_new': (40, 36, 32), 'bulldozer': (60, 40, 36),
    'moon_rock_01': (40, 28, 24), 'moon_rock_02': (28, 22, 18), 'technical_C': (40, 36, 32),
    'monitior': (36, 40, 36), 'cristal_01a': (36, 44, 40), 'cristal_02d': (48, 34, 30), 'silo': (40, 56, 50),
    'fighter': (60, 42, 36), 'technical_E': (40, 36, 32), 'ventilator': (40, 44, 40), 'engine': (56, 40, 36),
    'piston': (36, 40, 36), 'tank': (40, 44, 40), 'monitior_b': (48, 40, 36), 'cage': (44, 48, 44),
    'neon': (48, 36, 32), 'fridge': (36, 44, 40), 'technical_A': (40, 36, 32), 'technical_D': (40, 40, 36),
    'hand': (40, 40, 36), 'ice_block_01': (36, 32, 28), 'ice_block_02': (28, 36, 32), 'ice_light': (24, 44, 40),
    'tree': (40, 44, 40), 'cristal_01d': (36, 44, 40), 'cristal_02a': (48, 34, 30),
}


def spawn_points(w, h):
    inset, r = 50, 40
    return {
        'player': (w / 2, h / 2, 0),
        'north': (w / 2, inset, r), 'south': (w / 2, h - inset, r),
        'east': (w - inset, h / 2, r), 'west': (inset, h / 2, r),
        'northeast': (w - inset, inset, r), 'northwest': (inset, inset, r),
        'southeast': (w - inset, h - inset, r), 'southwest': (inset, h - inset, r),
    }


def place_props(map_type, w, h, seed, trigger):
    """Objects (asset, x, y) and marks at free places: away from the start, the spawn points, the trigger and
    each other. Each object stands on a circle collider under its foot line."""
    rng = random.Random(seed)
    objects, marks, geyser = PROPS[map_type]
    taken = [(x, y, 150 if name == 'player' else 90) for name, (x, y, _) in spawn_points(w, h).items()]
    if trigger:
        taken.append((w * 0.3, h * 0.3, 90))

    def free_place(size):
        for _ in range(200):
            x, y = rng.randint(70, w - 70 - size), rng.randint(70, h - 70 - size)
            cx, cy = x + size / 2, y + size / 2
            if all((cx - tx) ** 2 + (cy - ty) ** 2 > (td + size / 2) ** 2 for tx, ty, td in taken):
                taken.append((cx, cy, size / 2 + 30))
                return x, y
        return None

    statics, colliders, background = [], [], []
    for _ in range(max(8, w * h // 150000)):
        asset = rng.choice(objects)
        ow, oh, foot = SIZES[asset.rsplit('.', 1)[0]]
        place = free_place(max(ow, oh))
        if place:
            x, y = place
            statics.append((asset, x, y, None))
            colliders.append((x + ow / 2, y + foot - ow * 0.2, ow * 0.4))
    if geyser:
        place = free_place(28)
        if place:
            statics.append(('geiser_vent.png', place[0], place[1], 'geiser'))
    for _ in range(5):
        place = free_place(60)
        if place:
            background.append((rng.choice(marks), place[0], place[1]))
    return statics, colliders, background


# The walls around every map: a band EDGE_WALL units wide along each edge and across the corners, EDGE_GAP units off
# the map. The camera stops at the map's edges, so nothing that should be seen may leave the map: the program keeps the
# player on the map, and these walls stop what it lets roam 566 units past it (a charging squeezer's dash ends at a
# wall, the other monsters' steering turns them back from it, and shots end there). The gap lets the player stand
# as close to an edge as the program allows without touching a wall, where it could not move along the edge.
EDGE_WALL, EDGE_GAP = 60, 2


def edge_walls(w, h):
    """Rectangles (x, y, ex, ey, p): from (x, y) along the edge (ex, ey), p wide to its left-hand side as the
    loader turns it ((-ey, ex) scaled to p)."""
    t, g = EDGE_WALL, EDGE_GAP
    return [
        (-t, -t - g, w + 2 * t, 0, t),        # north: y from -t - g to -g
        (-t, h + g, w + 2 * t, 0, t),         # south: y from h + g to h + g + t
        (-g, -t, 0, h + 2 * t, t),            # west: x from -g - t to -g
        (w + g + t, -t, 0, h + 2 * t, t),     # east: x from w + g to w + g + t
    ]


def map_xml(w, h, map_type, seed, trigger=None):
    statics, colliders, background = place_props(map_type, w, h, seed, trigger)
    lines = ['<?xml version="1.0" encoding="utf-8"?>',
             f'<map width="{w}" height="{h}">',
             '\t<Layer name="background">']
    for asset, x, y in background:
        lines.append(f'\t\t<Image asset="{asset}" x="{x}" y="{y}"/>')
    lines += ['\t</Layer>', '\t<Layer name="static">']
    for asset, x, y, ident in statics:
        extra = f' id="{ident}"' if ident else ''
        lines.append(f'\t\t<Image asset="{asset}" x="{x}" y="{y}"{extra}/>')
    lines += ['\t</Layer>', '\t<Layer name="colliders">']
    for x, y, r in colliders:
        lines.append(f'\t\t<Obstacle type="circle" x="{x:g}" y="{y:g}" r="{r:g}"/>')
    for x, y, ex, ey, p in edge_walls(w, h):
        lines.append(f'\t\t<Obstacle type="rectangle" x="{x:g}" y="{y:g}" ex="{ex:g}" ey="{ey:g}" p="{p:g}"/>')
    lines += ['\t</Layer>', '\t<Layer name="spawn">']
    for name, (x, y, r) in spawn_points(w, h).items():
        lines.append(f'\t\t<Obstacle type="circle" id="{name}" x="{x:g}" y="{y:g}" r="{r:g}"/>')
    lines.append('\t</Layer>')
    if trigger:
        # A little way from the start, up and to the left, where the player walks sooner or later.
        lines += ['\t<Layer name="triggers">',
                  f'\t\t<Obstacle type="circle" id="{trigger}" x="{w * 0.3:g}" y="{h * 0.3:g}" r="40"/>',
                  '\t</Layer>']
    lines.append('</map>')
    return '\n'.join(lines) + '\n'


def families_at(n):
    return [kind for level, (kind, _) in sorted(INTRODUCED.items()) if level <= n and kind]


def story_waves(n):
    if n > 20:
        return later_waves(n)
    rng = random.Random(n)
    families = families_at(n)
    newest = INTRODUCED.get(n, (None, None))[0]
    wave_count = min(8, 3 + n // 8)
    base = 4 + n // 4
    waves = []
    for i in range(wave_count):
        size = min(36, base + i * (1 + n // 20))
        groups = []
        if newest and i == 0:
            # A new family comes alone first, so the player meets it.
            groups.append((newest, max(2, size // 2), rng.choice(SPAWNS[:4])))
        else:
            parts = 1 + (i + n // 10) // 3
            parts = min(parts, 4)
            for p in range(parts):
                kind = families[-1] if p == 0 and i == wave_count - 1 else rng.choice(families)
                # Rolling, biting squeezers come two for three of the others.
                count = size // parts if kind != 'SqueezerTurning' else size // parts * 2 // 3
                groups.append((kind, max(1, count), rng.choice(SPAWNS)))
        after = 3 if i == 0 else 5 + rng.randint(0, 3)
        below = max(2, base // 2)
        waves.append((after, below, groups))
    return waves


# How much of a wave one monster of a family is in the later worlds: the families that hurt from range or dash
# come in smaller parties, so that a wave is a fight rather than a wall.
THREAT = {
    'OctopusSimple': 1.0, 'OctopusShotAware': 1.0, 'OctopusChaser': 1.5, 'SqueezerSimple': 2.0,
    'SqueezerTurning': 3.0, 'FishSimple': 1.5, 'FishThrowing': 3.0, 'FloaterSimple': 2.0, 'HoundSimple': 3.0,
    'FloaterElectric': 4.5, 'HoundShooting': 4.5,
}


def shooting_hounds_cap(n):
    """The most shooting hounds in one wave of story level n. Their shells fall for a while and then burst, hurting a
    standing player several times a second when many aim at once, so their number per wave grows slowly."""
    return HOUND_CAP_BASE + (n - 41) // HOUND_CAP_EVERY


HOUND_CAP_BASE, HOUND_CAP_EVERY = 1, 20


def later_waves(n):
    """The Moon, the spaceship and the ice world: more waves and a growing threat in each, each wave coming once the
    last is nearly cleared, the newer families more often than the old ones."""
    rng = random.Random(n)
    families = families_at(n)
    newest = INTRODUCED.get(n, (None, None))[0]
    wave_count = 6 + (n - 21) // 8
    waves = []
    for i in range(wave_count):
        budget = WAVE_BASE + (n - 21) * WAVE_GROWTH + i * 0.5 - (ship_easing(n) if n > 40 else 0)
        groups = []
        hounds_left = shooting_hounds_cap(n)
        if newest and i == 0:
            # A new family comes alone first, so the player meets it.
            count = max(2, round(budget / THREAT[newest] / 2))
            if newest == 'HoundShooting':
                count = min(count, hounds_left)
            groups.append((newest, count, rng.choice(SPAWNS[:4])))
        else:
            parts = 1 + i % 3
            for p in range(parts):
                # The newer half of the families is picked twice as often.
                pool = families + families[len(families) // 2:]
                kind = families[-1] if p == 0 and i == wave_count - 1 else rng.choice(pool)
                if kind == 'HoundShooting' and hounds_left <= 0:
                    kind = rng.choice([k for k in pool if k != 'HoundShooting'])
                count = max(1, round(budget / parts / THREAT[kind]))
                if kind == 'HoundShooting':
                    count = min(count, hounds_left)
                    hounds_left -= count
                groups.append((kind, count, rng.choice(SPAWNS)))
        after = 3 if i == 0 else 4 + rng.randint(0, 2)
        waves.append((after, WAVE_BELOW if n <= 40 else SHIP_BELOW, groups))
    return waves


# A wave's threat at level 21 and its growth per level; the monsters still alive when the next wave may come. Tuned so
# that a player who stands, aims automatically and carries what the rewards buy wins (the balance check of
# tests/game/scripts/LevelsTest.cpp); the later worlds are harder through more waves and families.
WAVE_BASE, WAVE_GROWTH, WAVE_BELOW = 12, 0.10, 2
# From the spaceship on, the shooting hounds' shells take their share of a wave's threat: the rest comes smaller,
# and a wave waits until the last is all but cleared, so that shells and spit never come from two waves at once.
# The easing is largest at the start of the spaceship, where the player meets the shells, and shrinks level by level.
SHIP_EASING, SHIP_EASING_DROP, SHIP_BELOW = 5.0, 0.05, 1


def ship_easing(n):
    return SHIP_EASING - SHIP_EASING_DROP * (n - 41)


def toughness(n):
    """Monsters' hit points and bites grow by 1.5 % a level on Mars, then slower: the later worlds grow harder
    through their families and wave sizes more than through hit points."""
    if n <= 20:
        return 1 + 0.015 * (n - 1)
    return 1.285 + TOUGHNESS_GROWTH * (n - 20)


TOUGHNESS_GROWTH = 0.006   # per level after Mars


def story_lua(n):
    world = (n - 1) // 20 + 1
    in_world = (n - 1) % 20 + 1
    map_type, title = WORLDS[world][0], WORLDS[world][1]
    kind, tutorial = INTRODUCED.get(n, (None, None))
    lines = [f'-- Story level {n}: {title} {in_world}. Made by content/levels/make_levels.py; edit the tables there.',
             'StoryLevel{',
             f'    storyLevel = {n}, mapType = MapType.{map_type}, toughness = {toughness(n):.2f},']
    if n in GIFTS:
        lines.append(f"    gifts = {{ '{GIFTS[n]}' }},")
    if tutorial:
        lines.append(f"    tutorial = '{tutorial}',")
    lines.append('    waves = {')
    for after, below, groups in story_waves(n):
        parts = ', '.join(f"{{ EntityType.{k}, {c}, '{s}' }}" for k, c, s in groups)
        lines.append(f'        {{ after = {after}, below = {below}, groups = {{ {parts} }} }},')
    lines += ['    },', '}']
    return '\n'.join(lines) + '\n'


SURVIVAL = {
    'surv_mars': ('Mars', 1600, 1200),
    'surv_moon': ('Moon', 1600, 1200),
    'surv_ship': ('Spaceship', 1400, 1000),
    'surv_ice': ('Ice', 1800, 1400),
}


def survival_lua(name, map_type):
    return (f'-- Survival on the {map_type} map: endless waves from every side. Made by content/levels/make_levels.py.\n'
            'SurvivalLevel{\n'
            f'    mapType = MapType.{map_type},\n'
            "    spawns = { " + ', '.join(f"'{s}'" for s in SPAWNS) + " },\n"
            '}\n')


def write(name, text):
    with open(os.path.join(OUT, name), 'w', newline='\n') as f:
        f.write(text)


def main():
    os.makedirs(OUT, exist_ok=True)
    for n in range(1, 62):
        world = (n - 1) // 20 + 1
        stem = f'{world:02d}_{(n - 1) % 20 + 1:02d}'
        map_type, _, w, h = WORLDS[world]
        write(stem + '.xml', map_xml(w, h, map_type, n, TRIGGERS.get(n)))
        write(stem + '.lua', story_lua(n))
    for seed, (name, (map_type, w, h)) in enumerate(SURVIVAL.items()):
        write(name + '.xml', map_xml(w, h, map_type, 100 + seed))
        write(name + '.lua', survival_lua(name, map_type))


if __name__ == '__main__':
    main()
