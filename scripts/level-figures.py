#!/usr/bin/env python3
"""Figures of the level's conductor and of the ways to the run's services, read from the sources as text:

- GameManager: its methods, data members and base classes (declared in GameManager.h, nested types not counted),
  and the sources that include GameManager.h;
- the ways program code reaches a save and feeds the HUD, each way with the places that take it;
- the places that name GameManager::s_instance, in the program and in the tests;
- the include arrows that run back up the house (platform/ below the engine, the engine below gui/, gui/ below
  the game, and the game's own layers of scripts/include-layers.txt);
- the places the number of entity types is written, and the tables between entity types and monster kinds;
- the files a new monster type, HUD value or projectile kind touches, by the rule stated at change_footprints.

Run from the repository's root:
    scripts/level-figures.py                 the figures of the working tree
    scripts/level-figures.py --before REV    the figures of revision REV beside those of the working tree
A second or two; reads no build output."""
import argparse
import pathlib
import re
import subprocess
import sys
import tempfile

PROGRAM_TOPS = ("game", "apps", "engine", "gui", "platform", "tools")
TEST_TOPS = ("tests", "bench", "fuzz")
SOURCE_SUFFIXES = (".cpp", ".h", ".hpp", ".c", ".inl")


def sources(root, tops):
    for top in tops:
        base = root / top
        if base.is_dir():
            yield from sorted(p for p in base.rglob("*") if p.suffix in SOURCE_SUFFIXES and p.is_file())


def read(path):
    return path.read_text(errors="replace")


def strip_comments(text):
    text = re.sub(r"//[^\n]*", "", text)
    return re.sub(r"/\*.*?\*/", "", text, flags=re.S)


# --- GameManager --------------------------------------------------------------------------------------------------

def class_statements(text, name="GameManager"):
    """The declarations at the top level of a class's (or struct's) body, comments and nested bodies dropped."""
    text = strip_comments(text)
    start = text.index("{", re.search(r"(?:class|struct) " + name + r"\b[^;{]*\{", text).start())
    depth, current, statements = 0, "", []
    for ch in text[start + 1:]:
        if ch == "{":
            depth += 1
            if depth == 1:
                current += "{}"
            continue
        if ch == "}":
            if depth == 0:
                break
            depth -= 1
            if depth == 0 and re.search(r"\)\s*(const)?\s*(override)?\s*\{\}$", current.strip()):
                statements.append(current.strip())   # an inline body ends the declaration
                current = ""
            continue
        if depth:
            continue
        if ch == ";":
            statements.append(current.strip())
            current = ""
        else:
            current += ch
    return [re.sub(r"^(public|private|protected)\s*:\s*", "", s) for s in statements if s]


def base_classes(text):
    head = re.search(r"class GameManager\b([^;{]*)\{", strip_comments(text)).group(1)
    if ":" not in head:
        return 0
    return len([b for b in head.split(":", 1)[1].split(",") if b.strip()])


def is_method(statement):
    head = statement.split("=")[0]
    if re.search(r"\boperator\b", statement):
        return True
    return "(" in head and not re.search(r"\w\s*\[\s*\w*\s*\]\s*$", head.strip())


def data_and_methods(text, name):
    methods = members = 0
    for s in class_statements(text, name):
        if re.match(r"(using|friend|static constexpr|struct|class|enum)\b", s):
            continue
        if is_method(s):
            methods += 1
        else:
            members += 1
    return methods, members


def game_manager_figures(root):
    header = read(root / "game/level/GameManager.h")
    methods, members = data_and_methods(header, "GameManager")
    state = root / "game/level/LevelState.h"
    record = data_and_methods(read(state), "LevelState")[1] if state.is_file() else 0
    including = [p for p in sources(root, PROGRAM_TOPS + TEST_TOPS)
                 if '#include "game/level/GameManager.h"' in read(p)]
    return {
        "GameManager methods": methods,
        "GameManager data members": members,
        "GameManager base classes": base_classes(header),
        "fields of the level's state record (LevelState, a base of GameManager)": record,
        "files including GameManager.h (all)": len(including),
        "files including GameManager.h (game/)": len([p for p in including if p.relative_to(root).parts[0] == "game"]),
    }


# --- Ways to a service ----------------------------------------------------------------------------------------------
# A way is a distinct mechanism by which code gets to the service; each way lists the places (file:line) that take
# it. Saving: the Save of a Shell the code was handed (Services::shell or a shell given at construction: the same
# object), the free SaveGame() over a global target, a replaceable global save function, a function-pointer hook.
# The HUD: the level's feed written into the HUD by the level, a job writing into the level's HUD itself, and the
# current HUD looked up through Hud::GetInstance() anywhere but the Lua class "Hud" (whose global is that HUD).

def program_lines(root):
    for path in sources(root, ("game", "apps")):
        rel = str(path.relative_to(root))
        for number, line in enumerate(strip_line_comments(read(path)), 1):
            yield rel, number, line


def strip_line_comments(text):
    return [line.split("//", 1)[0] for line in text.splitlines()]


def save_ways(root):
    free_save_files = {str(p.relative_to(root)) for p in sources(root, ("game", "apps"))
                       if '#include "game/progression/GameSave.h"' in read(p)}
    ways = {
        "Save of a handed Shell": [],
        "free SaveGame() over a global target": [],
        "replaceable global save function": [],
        "function-pointer save hook": [],
    }
    for rel, number, line in program_lines(root):
        place = f"{rel}:{number}"
        # A mechanism counts where it is made as well as where it is taken: its definition is a way kept open.
        if re.search(r"\bSetSaveHook\s*\(", line):
            ways["function-pointer save hook"].append(place)
        elif re.search(r"\bSetSaveFunction\s*\(", line):
            ways["replaceable global save function"].append(place)
        elif (rel in free_save_files or rel.startswith("game/progression/GameSave.")) \
                and re.search(r"(?<![\w:.>])SaveGame\s*\(\s*\)", line):
            ways["free SaveGame() over a global target"].append(place)
        elif re.search(r"\b(shell|app|services->shell|GetServices\(\)\.shell)\s*->\s*Save\s*\(\s*\)", line):
            ways["Save of a handed Shell"].append(place)
    return ways


def hud_ways(root):
    ways = {
        "the level's feed (GameManager::HudFeed)": [],
        "a job writing into the level's HUD": [],
        "Hud::GetInstance() outside the Lua class": [],
    }
    for rel, number, line in program_lines(root):
        place = f"{rel}:{number}"
        if rel in ("game/level/GameManager.h", "game/level/LevelState.h") and re.search(r"\bstruct\s+HudFeed\b", line):
            ways["the level's feed (GameManager::HudFeed)"].append(place)
        if rel.startswith("game/job/") and re.search(r"->\s*GetHud\s*\(", line):
            ways["a job writing into the level's HUD"].append(place)
        if rel != "game/interface/HudLua.cpp" and re.search(r"\bHud::GetInstance\s*\(\s*\)", line) \
                and not re.search(r"\bHud\s*\*\s*Hud::GetInstance", line):
            ways["Hud::GetInstance() outside the Lua class"].append(place)
    return ways


# --- GameManager::s_instance ----------------------------------------------------------------------------------------

def instance_places(root, tops):
    places = []
    for path in sources(root, tops):
        rel = str(path.relative_to(root))
        for number, line in enumerate(strip_line_comments(read(path)), 1):
            if "GameManager::s_instance" in line and not re.search(r"GameManager\s*\*\s*GameManager::s_instance", line):
                places.append(f"{rel}:{number}")
    return places


# --- Include arrows back up -----------------------------------------------------------------------------------------
# The house from the bottom: platform/, the engine, gui/, the game. An include of a folder above the including one
# runs back up.
HOUSE = {"platform": 0, "engine": 1, "gui": 2, "game": 3}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"/]+)/[^"]*"', re.M)


def upward_includes(root):
    arrows = {}
    for path in sources(root, tuple(HOUSE)):
        top = path.relative_to(root).parts[0]
        for target in INCLUDE.findall(read(path)):
            if target in HOUSE and HOUSE[target] > HOUSE[top]:
                arrows.setdefault(f"{top}/ -> {target}/", set()).add(str(path.relative_to(root)))
    layers = root / "scripts/include-layers.txt"
    game_upward = 0
    if layers.is_file():
        section = None
        for raw in read(layers).splitlines():
            line = raw.split("#", 1)[0].strip()
            if line.startswith("["):
                section = line
            elif line and section == "[upward]":
                game_upward += 1
    return arrows, game_upward


# --- Monster-type facts --------------------------------------------------------------------------------------------
# How often the number of entity types (or of the monster kinds their art is numbered by) is written as a literal,
# and how many int tables map types to kinds or kinds to types, in the level and the entities.
TYPE_COUNT = re.compile(r"constexpr\s+int\s+k\w*(?:TypeCount|Types|Kinds)\s*=\s*\d+\s*;")
KIND_TABLE = re.compile(r"\b(?:int|TypeFacts)\s+k\w*\[\s*(?:Entity::kTypeCount|kTypeCount|kGraphicKinds|kMonsterKinds)\s*\]\s*=")


def monster_type_facts(root):
    counts, tables = [], []
    for path in sources(root, ("game/entity", "game/level")):
        rel = str(path.relative_to(root))
        for number, line in enumerate(strip_line_comments(read(path)), 1):
            if TYPE_COUNT.search(line):
                counts.append(f"{rel}:{number}")
            if KIND_TABLE.search(line):
                tables.append(f"{rel}:{number}")
    return counts, tables


# --- Files a change touches -----------------------------------------------------------------------------------------
# The files a new monster type, HUD value or projectile kind must change, counted by one rule each over the program's
# sources (C++ under game/ and apps/, and the game's Lua scripts under content/data/ outside maps/, which spawn by
# name but list no kinds), comments dropped:
# - a new monster type or projectile kind: the file that declares the enumeration (Entity::Type, ShotType), and
#   every file that names at least two of its values (a list, a table or a switch over the kinds, which a new kind
#   joins) or defines a table with a row per kind (an array sized by the kinds' count with an initialiser);
# - a new HUD value: every file that names the level's HUD feed (HudFeed, hudFeed: its declaration, its writers,
#   the copy into the HUD), and every file of game/interface/ that names at least two of the HUD's members the feed
#   is copied into (`panel->member` or `panel.member` on a line that reads the feed: where the HUD declares and
#   draws them).
# A kind is named qualified (Entity::X or ShotType::X in C++, EntityType.X or ShotType.X in Lua) or as a case label
# (`case X:`, inside the class's own switches); a bare word would catch items and weapons of the same name.

ENUMS = {
    "a new monster type": ("game/entity/Entity.h", r"enum\s+Type\s*\{(.*?)\}", "Player",
                           r"\[\s*(?:Entity::)?kTypeCount\s*\]\s*=\s*\{", r"(?:Entity::|EntityType\.)"),
    "a new projectile kind": ("game/core/ShotType.h", r"struct\s+ShotType\s*\{\s*enum\s*:\s*int\s*\{(.*?)\}", None,
                              r"\[\s*(?:KrellixAI::)?kShotTypeCount\s*\]\s*=\s*\{", r"(?:ShotType::|ShotType\.)"),
}


def footprint_sources(root):
    for path in sources(root, ("game", "apps")):
        yield path, strip_comments(read(path))
    scripts = root / "content/data"
    if scripts.is_dir():
        for path in sorted(scripts.rglob("*.lua")):
            if "maps" not in path.relative_to(scripts).parts:
                yield path, re.sub(r"--\[\[.*?\]\]|--[^\n]*", "", read(path), flags=re.S)


def kind_footprint(root, declaring, pattern, skip, table, qualifier):
    body = re.search(pattern, strip_comments(read(root / declaring)), flags=re.S).group(1)
    names = [n for n in re.findall(r"(\w+)\s*=", body) if n != skip]
    places = {declaring}
    for path, text in footprint_sources(root):
        named = {n for n in names
                 if re.search(qualifier + n + r"\b", text) or re.search(r"\bcase\s+" + n + r"\s*:", text)}
        if len(named) >= 2 or re.search(table, text):
            places.add(str(path.relative_to(root)))
    return sorted(places)


def hud_value_footprint(root):
    feed, members = set(), set()
    texts = list(footprint_sources(root))
    for path, text in texts:
        if re.search(r"\b(HudFeed|hudFeed)\b", text):
            feed.add(str(path.relative_to(root)))
            for line in text.splitlines():
                if re.search(r"\b(hudFeed|feed)\.", line):
                    members.update(re.findall(r"\bpanel(?:->|\.)(\w+)", line))
    panel = {str(path.relative_to(root)) for path, text in texts
             if path.relative_to(root).parts[:2] == ("game", "interface") and len({m for m in members if re.search(r"\b" + m + r"\b", text)}) >= 2}
    return sorted(feed | panel)


def change_footprints(root):
    footprints = {change: kind_footprint(root, *spec) for change, spec in ENUMS.items()}
    footprints["a new HUD value"] = hud_value_footprint(root)
    return {change: footprints[change] for change in ("a new monster type", "a new HUD value", "a new projectile kind")}


# --- Report ---------------------------------------------------------------------------------------------------------

def figures(root):
    """(name, value, details) rows; details are the places behind a count, printed under it."""
    rows = [(name, value, []) for name, value in game_manager_figures(root).items()]
    for service, ways in (("save", save_ways(root)), ("HUD feed", hud_ways(root))):
        taken = {way: places for way, places in ways.items() if places}
        rows.append((f"ways to the {service}", len(taken), []))
        for way, places in ways.items():
            rows.append((f"  {service}: {way} (places)", len(places), places))
    program = instance_places(root, PROGRAM_TOPS)
    tests = instance_places(root, TEST_TOPS)
    rows.append(("GameManager::s_instance places in the program", len(program), program))
    rows.append(("GameManager::s_instance places in tests and benchmarks", len(tests), tests))
    arrows, game_upward = upward_includes(root)
    rows.append(("files with an include back up the house", sum(len(f) for f in arrows.values()), []))
    for arrow in sorted(arrows):
        rows.append((f"  {arrow} (files)", len(arrows[arrow]), sorted(arrows[arrow])))
    rows.append(("  game/ layers: known upward includes", game_upward, []))
    counts, tables = monster_type_facts(root)
    rows.append(("entity type or monster kind counts written as a number", len(counts), counts))
    rows.append(("tables between entity types and monster kinds", len(tables), tables))
    for change, places in change_footprints(root).items():
        rows.append((f"files {change} touches", len(places), places))
    return rows


def snapshot(revision, directory):
    """The tree of a revision, unpacked into directory (only the folders the figures read)."""
    archive = subprocess.run(["git", "archive", revision, "--", *PROGRAM_TOPS, *TEST_TOPS, "scripts", "content/data"],
                             check=True, capture_output=True).stdout
    subprocess.run(["tar", "-x", "-C", directory], input=archive, check=True)
    return pathlib.Path(directory)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("root", nargs="?", default=".", help="the repository's root (default: here)")
    parser.add_argument("--before", metavar="REV", help="a revision whose figures print beside the tree's")
    parser.add_argument("--places", action="store_true", help="list the places behind each count")
    args = parser.parse_args()
    after = figures(pathlib.Path(args.root))
    if not args.before:
        for name, value, places in after:
            print(f"{name}: {value}")
            if args.places:
                for place in places:
                    print(f"      {place}")
        return 0
    with tempfile.TemporaryDirectory() as directory:
        before = {name: (value, places) for name, value, places in figures(snapshot(args.before, directory))}
    width = max(len(name) for name, _, _ in after)
    print(f"{'':{width}}  {'before':>11}  {'after':>11}")
    for name, value, places in after:
        old, old_places = before.get(name, ("-", []))
        print(f"{name:{width}}  {str(old):>11}  {str(value):>11}")
        if args.places:
            for place in sorted(set(old_places) - set(places)):
                print(f"      - {place}")
            for place in places:
                print(f"      {'+' if place not in old_places else ' '} {place}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
