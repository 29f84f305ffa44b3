#!/usr/bin/env python3
"""Figures of the level's conductor and of the ways to the run's services, read from the sources as text:

- GameManager: its data members (its own, and those a reader reaches through its bases), its methods (public and
  private, one-line getters, forwarders, synonyms, those no program code calls) and base classes, and the sources
  that include GameManager.h;
- the ways program code reaches a save and the HUD, each way with the places that take it;
- the places that name GameManager::s_instance, in the program and in the tests;
- the include arrows that run back up the house (platform/ below the engine, the engine below gui/, gui/ below
  the game, and the game's own layers of scripts/include-layers.txt);
- the places the number of entity types is written, and the tables between entity types and monster kinds;
- the effect pictures' slot numbers written outside their one table;
- facts written twice: a constant defined alike in two files, an enumeration's value copied into a constant, the
  charging squeezer's immunity spelled out;
- the files a new monster type, HUD value or projectile kind touches, by the rule stated at change_footprints.

Run from the repository's root:
    scripts/level-figures.py                 the figures of the working tree
    scripts/level-figures.py --before REV    the figures of revision REV beside those of the working tree
    --places                                 the places behind each count as well
A second or two; reads no build output."""
import argparse
import bisect
import pathlib
import re
import subprocess
import sys
import tempfile

PROGRAM_TOPS = ("game", "apps", "engine", "gui", "platform", "tools")
TEST_TOPS = ("tests", "bench", "fuzz")
SOURCE_SUFFIXES = (".cpp", ".h", ".hpp", ".c", ".inl")
CPP_KEYWORDS = {"return", "else", "case", "co_return", "throw", "new", "delete", "do", "sizeof", "not", "and", "or"}


def sources(root, tops):
    for top in tops:
        base = root / top
        if base.is_dir():
            yield from sorted(p for p in base.rglob("*") if p.suffix in SOURCE_SUFFIXES and p.is_file())


def read(path):
    return path.read_text(errors="replace")


LITERALS = re.compile(r"//[^\n]*|/\*.*?\*/"                         # comments
                      r"|(?<!\w)R\"([^ ()\\]{0,16})\(.*?\)\1\""           # raw strings
                      r"|\"(?:\\.|[^\"\\\n])*\"|'(?:\\.|[^'\\\n])*'",   # strings, characters
                      re.S)
SCRUBBED = {}


def scrub(text, strings=True):
    """C++ text with its comments blanked and, with strings, the insides of string and character literals too.
    Every newline stays, so a line keeps its number."""
    key = (text, strings)
    if key not in SCRUBBED:
        def blank(m):
            piece = m.group(0)
            if piece.startswith("/"):
                return re.sub(r"[^\n]", " ", piece)
            if not strings:
                return piece
            opening = piece.index(piece[-1]) + 1 if not piece.startswith("R") else piece.index("(") + 1
            closing = len(piece) - 1 if not piece.startswith("R") else piece.rindex(")")
            return piece[:opening] + re.sub(r"[^\n]", " ", piece[opening:closing]) + piece[closing:]

        SCRUBBED[key] = LITERALS.sub(blank, text)
    return SCRUBBED[key]


def strip_comments(text):
    return scrub(text, strings=False)


def matching(text, start):
    """The index of the bracket that closes the one at start; len(text) when none does."""
    pairs = {"(": ")", "{": "}", "[": "]"}
    opening, closing, depth = text[start], pairs[text[start]], 0
    for i in range(start, len(text)):
        if text[i] == opening:
            depth += 1
        elif text[i] == closing:
            depth -= 1
            if depth == 0:
                return i
    return len(text)


def line_of(text, index):
    return text.count("\n", 0, index) + 1


# --- Classes ------------------------------------------------------------------------------------------------------

def class_members(text, name):
    """(access, statement, inline body or None) of each declaration at the top of a class's or struct's body, and
    its base clause; None when text defines no such class. text is scrubbed."""
    found = re.search(r"\b(class|struct)\s+" + name + r"\b([^;{()]*)\{", text)
    if not found:
        return None
    access = "public" if found.group(1) == "struct" else "private"
    members, current, depth, opened = [], "", 0, 0
    i = found.end()
    while i < len(text):
        ch = text[i]
        if ch == "{":
            if depth == 0:
                opened = i
            depth += 1
        elif ch == "}":
            if depth == 0:
                break
            depth -= 1
            if depth == 0:
                current += "{}"
                if re.search(r"\)\s*(const)?\s*(noexcept)?\s*(override)?\s*(final)?\s*(:[^{]*)?\{\}$", current.strip()):
                    members.append((access, current.strip()[:-2].strip(), text[opened + 1:i]))
                    current = ""
        elif depth == 0:
            if ch == ";":
                if current.strip():
                    members.append((access, current.strip(), None))
                current = ""
            elif ch == ":" and current.strip() in ("public", "private", "protected") and text[i + 1] != ":":
                access, current = current.strip(), ""
            else:
                current += ch
        i += 1
    return members, found.group(2)


def base_names(clause):
    if ":" not in clause:
        return []
    names = []
    for base in clause.split(":", 1)[1].split(","):
        words = base.split()
        if words:
            names.append(words[-1])
    return names


def is_method(statement):
    head = statement.split("=")[0]
    if re.search(r"\boperator\b", statement):
        return True
    return "(" in head and not re.search(r"\w\s*\[\s*\w*\s*\]\s*$", head.strip())


def is_type_or_alias(statement):
    return bool(re.match(r"(using|friend|struct|class|enum|typedef|static_assert"
                         r"|template\s*<[^>]*>\s*(class|struct))\b", statement))


def is_constant(statement):
    return bool(re.match(r"(static\s+)?(inline\s+)?constexpr\b", statement))


def method_name(statement):
    operator = re.search(r"\boperator\s*[^\s(]+", statement)
    if operator:
        return operator.group(0).replace(" ", "")
    return re.search(r"(~?\w+)\s*\(", statement).group(1)


class Headers:
    """The program's headers, scrubbed, searched for a class by its name (a nested one through its outer class)."""

    def __init__(self, root):
        self.texts = [(p, scrub(read(p))) for p in sources(root, PROGRAM_TOPS) if p.suffix in (".h", ".hpp")]

    def members(self, qualified):
        parts = qualified.split("::")
        while parts and parts[0] in ("Vorn", "KrellixAI"):
            parts = parts[1:]
        for _, text in self.texts:
            if len(parts) > 1:
                outer = re.search(r"\b(class|struct)\s+" + parts[0] + r"\b[^;{()]*\{", text)
                if not outer:
                    continue
                text = text[outer.end() - 1:matching(text, outer.end() - 1)]
            found = class_members(text, parts[-1])
            if found:
                return found
        return None


def data_members(members):
    return [s for _, s, body in members if body is None and not is_type_or_alias(s) and not is_method(s)
            and not is_constant(s)]


def reachable_data(headers, qualified, inherited=False):
    """(class, member) of the data a reader reaches through a class: its own, and the public and protected data of
    its bases, theirs too."""
    found = headers.members(qualified)
    if not found:
        return []
    members, clause = found
    reached = [(qualified, s) for access, s, body in members
               if s in data_members([(access, s, body)]) and (not inherited or access != "private")]
    for base in base_names(clause):
        reached += reachable_data(headers, base, inherited=True)
    return reached


# --- GameManager --------------------------------------------------------------------------------------------------
# A method counts once however many overloads it has; constructors, the destructor and deleted functions do not
# count. Bodies are the inline ones of GameManager.h and the definitions GameManager::Name in game/level/.
# - a one-line getter returns an expression of the level's data: no parameter and no call in it but a smart
#   pointer's Get();
# - a forwarder is one call and nothing else (its result returned or not);
# - synonyms are methods with the same body, a body that only calls another method of the class with the same
#   arguments counting as that method's body;
# - a method without a caller is named by no program code outside its own declaration and definitions: not
#   called, not taken by address (the Lua class's table takes its thunks), not overridden elsewhere. A call
#   qualified by another class's name, and the declarations of an interface's methods, are not its calls.
# Kept without a caller: the level's published operations, which no program code calls but which stay (tests
# reach some of them).
KEPT_WITHOUT_CALLER = {"AddSplat", "FindSegmentHitInCell", "GetTypeDeathAnimation", "IsPlayerAtFullHealth",
                       "OnMapTypeSet", "RenderHeatNoise", "SegmentHitsEntity", "SetPaused"}


def out_of_line_definitions(text, owner):
    """(name, line, body) of each definition owner::name(...) { body } in scrubbed text."""
    found = []
    for m in re.finditer(r"\b" + owner + r"::(~?\w+)\s*\(", text):
        close = matching(text, m.end() - 1)
        rest = close + 1
        qualifiers = re.match(r"\s*(?:const\b\s*)?(?:noexcept\b\s*)?(?:override\b\s*)?", text[rest:])
        at = rest + qualifiers.end()
        if text.startswith(":", at) and not text.startswith("::", at):
            at += 1
            while True:   # a constructor's initialisers: name(args) or name{args}, by commas
                item = re.match(r"\s*[\w:<>,\s]*?(?=[({])", text[at:])
                if not item:
                    break
                at += item.end()
                at = matching(text, at) + 1
                follow = re.match(r"\s*,", text[at:])
                if not follow:
                    break
                at += follow.end()
            at += re.match(r"\s*", text[at:]).end()
        if not text.startswith("{", at):
            continue
        found.append((m.group(1), line_of(text, m.start()), text[at + 1:matching(text, at)]))
    return found


def statement_list(body):
    return [s.strip() for s in re.split(r";", body.strip()) if s.strip()]


def is_getter(body, parameters):
    parts = statement_list(body)
    if len(parts) != 1 or "{" in body:
        return False
    returned = re.match(r"return\s+(.*)$", parts[0], flags=re.S)
    if not returned or "(" in re.sub(r"(\.|->)\s*Get\s*\(\s*\)", "", returned.group(1)):
        return False
    return not any(re.search(r"\b" + p + r"\b", returned.group(1)) for p in parameters.split(",") if p)


def forwarded_call(body):
    """(callee, arguments) when the body is one call and nothing else; None otherwise."""
    parts = statement_list(body)
    if len(parts) != 1 or "{" in body:
        return None
    call = re.match(r"(?:return\s+)?([\w.:>\-]+?)\s*\((.*)\)$", parts[0], flags=re.S)
    if not call or re.search(r"(\.|->)\s*Get$", call.group(1)):
        return None
    if matching(parts[0], parts[0].index("(", call.start(2) - 1)) != len(parts[0]) - 1:
        return None
    return call.group(1), re.sub(r"\s+", "", call.group(2))


def parameter_names(statement):
    inside = statement[statement.index("(") + 1:matching(statement, statement.index("("))]
    names = []
    for parameter in inside.split(","):
        parameter = parameter.split("=")[0].strip()
        word = re.search(r"(\w+)\s*(\[[^\]]*\])?\s*\)?\s*$", parameter)
        if word and parameter and parameter != "void":
            names.append(word.group(1))
    return ",".join(names)


def game_manager_methods(root, headers):
    header_text = scrub(read(root / "game/level/GameManager.h"))
    members, clause = class_members(header_text, "GameManager")
    methods = {}   # name -> {"access", "statement", "bodies"}
    for access, statement, body in members:
        if is_type_or_alias(statement) or not is_method(statement) or re.search(r"=\s*delete\s*$", statement):
            continue
        name = method_name(statement)
        if name in ("GameManager", "~GameManager"):
            continue
        entry = methods.setdefault(name, {"access": access, "statement": statement, "bodies": []})
        if body is not None:
            entry["bodies"].append(body)
    definitions = {}
    for path in sorted((root / "game/level").glob("*.cpp")):
        text = scrub(read(path))
        for name, line, body in out_of_line_definitions(text, "GameManager"):
            definitions.setdefault(name, []).append((str(path.relative_to(root)), line, body))
            if name in methods:
                methods[name]["bodies"].append(body)
    return methods, definitions, clause


def method_shapes(methods):
    getters, forwarders, keys = [], [], {}
    for name, entry in methods.items():
        bodies = entry["bodies"]
        if len(bodies) != 1:
            continue
        body = bodies[0]
        if is_getter(body, parameter_names(entry["statement"])):
            getters.append(name)
        elif forwarded_call(body):
            forwarders.append(name)
        keys[name] = re.sub(r"\s+", "", body)
    # A body that only calls another method of the class with the method's own arguments means that method.
    for name in list(keys):
        call = forwarded_call(methods[name]["bodies"][0])
        if call and call[0] in keys and call[0] != name and call[1] == parameter_names(methods[name]["statement"]):
            keys[name] = keys[call[0]]
    groups = {}
    for name, key in keys.items():
        if key:
            groups.setdefault(key, []).append(name)
    synonyms = sorted(" = ".join(sorted(g)) for g in groups.values() if len(g) > 1)
    return sorted(getters), sorted(forwarders), synonyms


def uncalled_methods(root, methods, definitions):
    """The methods no program code names outside their declaration and their own definitions."""
    own_spans = {}   # file -> [(name, first line, last line)] of GameManager's definitions
    for name, places in definitions.items():
        for rel, line, body in places:
            own_spans.setdefault(rel, []).append((name, line, line + body.count("\n") + 1))
    not_a_type = r"(?!(?:" + "|".join(CPP_KEYWORDS) + r")\b)"
    declared_before = re.compile(r"(?:(?<![.>:\w])" + not_a_type + r"\w+[\s*&]+|(?<!-)>\s*|[*&]\s*)$")
    names = re.compile(r"(?<![\w~])(" + "|".join(re.escape(n) for n in methods) + r")\b")
    called = set()
    for path in sources(root, PROGRAM_TOPS):
        rel = str(path.relative_to(root))
        text = scrub(read(path))
        starts = [0] + [m.end() for m in re.finditer(r"\n", text)]
        for m in names.finditer(text):
            name = m.group(1)
            if name in called:
                continue
            line = bisect.bisect_right(starts, m.start())
            before = text[max(0, m.start() - 200):m.start()]
            qualifier = re.search(r"(\w+)\s*::\s*$", before)
            if qualifier and qualifier.group(1) != "GameManager":
                continue
            if any(own == name and first <= line <= last for own, first, last in own_spans.get(rel, [])):
                continue
            # A declaration (its own, an interface's, an override's): a type word right before the name.
            if not qualifier and declared_before.search(before) and re.match(r"\s*\(", text[m.end():]):
                continue
            called.add(name)
    return sorted(set(methods) - called)


def game_manager_figures(root):
    headers = Headers(root)
    methods, definitions, clause = game_manager_methods(root, headers)
    declared = [s for c, s in reachable_data(headers, "GameManager") if c == "GameManager"]
    reached = reachable_data(headers, "GameManager")
    state = headers.members("LevelState")
    record = len(data_members(state[0])) if state else 0
    getters, forwarders, synonyms = method_shapes(methods)
    uncalled = uncalled_methods(root, methods, definitions)
    including = [p for p in sources(root, PROGRAM_TOPS + TEST_TOPS)
                 if '#include "game/level/GameManager.h"' in read(p)]
    lost = [m for m in uncalled if m not in KEPT_WITHOUT_CALLER]
    kept = [m for m in uncalled if m in KEPT_WITHOUT_CALLER]
    in_game = [p for p in including if p.relative_to(root).parts[0] == "game"]
    by_base = {}
    for owner, _ in reached:
        if owner != "GameManager":
            by_base[owner] = by_base.get(owner, 0) + 1
    rows = [
        ("GameManager data members declared (static ones included, constants apart)", len(declared), []),
        ("GameManager data members reached through it (its bases' public and protected ones included)",
         len(reached), [f"{owner}: {count}" for owner, count in sorted(by_base.items())]),
        ("GameManager methods", len(methods), []),
        ("  public", len([m for m in methods.values() if m["access"] == "public"]), []),
        ("  private or protected", len([m for m in methods.values() if m["access"] != "public"]), []),
        ("  one-line getters", len(getters), getters),
        ("  forwarders (one call, nothing else)", len(forwarders), forwarders),
        ("  synonyms (groups of methods with one body)", len(synonyms), synonyms),
        ("GameManager methods without a caller in the program, the kept ones apart", len(lost), lost),
        ("  kept without a caller", len(kept), kept),
        ("GameManager base classes", len(base_names(clause)), []),
        ("fields of the level's state record (LevelState)", record, []),
        ("files including GameManager.h (all)", len(including), []),
        ("files including GameManager.h (game/)", len(in_game), []),
    ]
    return rows


# --- Ways to a service ----------------------------------------------------------------------------------------------
# A way is a distinct mechanism by which code gets to the service; each way lists the places (file:line) that take
# it. Saving: the Save of a Shell the code was handed (Services::shell or a shell given at construction: the same
# object), the free SaveGame() over a global target, a replaceable global save function, a function-pointer hook.
# The HUD (every way a value reaches what it shows):
# - the level's feed, handed over: the places that hand the feed record to the HUD (HudFeeding::HandTo, or the
#   HUD built on the level's feed, which it then reads itself);
# - direct writes from the level: a HUD member written or a HUD method called from game/level/ (the HUD's frame,
#   Update and Render, apart; the feed's hand-over apart; the pickup arrows apart);
# - the pickup arrows' targets, pushed by the level into the HUD;
# - the HUD reading the level through its LevelView (game/interface/Hud*.cpp), the entities apart;
# - the enemy arrows' targets, pulled by the HUD from the level's entities;
# - a job writing into the level's HUD, and the current HUD looked up through Hud::GetInstance() anywhere but the
#   Lua class "Hud" (whose global is that HUD).
# Beside the ways: the places that fill the feed (a pass writing its record, or a line writing one of its fields).

def program_lines(root, tops=("game", "apps")):
    for path in sources(root, tops):
        rel = str(path.relative_to(root))
        for number, line in enumerate(strip_comments(read(path)).splitlines(), 1):
            yield rel, number, line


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


def function_lines(root, rel, name):
    """The lines of the body of each definition of a free function or method called name in a file."""
    path = root / rel
    if not path.is_file():
        return set()
    text = scrub(read(path))
    lines = set()
    for m in re.finditer(r"\b" + name + r"\s*\(", text):
        close = matching(text, m.end() - 1)
        at = close + 1 + re.match(r"\s*(?:const\b\s*)?", text[close + 1:]).end()
        if text.startswith("{", at):
            lines.update(range(line_of(text, at), line_of(text, matching(text, at)) + 1))
    return lines


HUD_WRITER = re.compile(r"\b(hud|panel|GetHud\s*\(\s*\))\s*(->|\.)\s*(\w+)")


def hud_ways(root):
    ways = {
        "the level's feed, handed over": [],
        "direct writes into the HUD from the level": [],
        "pickup arrow targets pushed by the level": [],
        "the HUD reading the level through LevelView": [],
        "enemy arrow targets pulled by the HUD": [],
        "a job writing into the level's HUD": [],
        "Hud::GetInstance() outside the Lua class": [],
    }
    fills = []
    hand_over = function_lines(root, "game/level/HudFeeding.cpp", "HandTo")
    for rel, number, line in program_lines(root):
        place = f"{rel}:{number}"
        if rel.startswith("game/level/"):
            if re.search(r"\bHudFeeding::HandTo\s*\(", line) or \
                    re.search(r"\bnew\s+(KrellixAI::)?Hud\s*\(\s*&\s*(state\s*\.\s*)?hudFeed\b", line):
                ways["the level's feed, handed over"].append(place)
            if re.search(r"\bHudFeeding::(Fill|FillView|AskWeaponQuestions)\s*\(", line) or \
                    re.search(r"\bhudFeed\s*\.\s*\w+\s*(\[[^\]]*\]\s*)?(=[^=]|\+=|-=|\.\s*push_back\s*\()", line):
                fills.append(place)
            written = [m for m in HUD_WRITER.finditer(line) if m.group(3) not in ("Update", "Render", "Get")]
            if rel == "game/level/HudFeeding.cpp" and number in hand_over:
                written = []
            if any(m.group(3) == "pickups" for m in written):
                ways["pickup arrow targets pushed by the level"].append(place)
            elif written:
                ways["direct writes into the HUD from the level"].append(place)
        if rel.startswith("game/interface/Hud") and rel.endswith(".cpp"):
            if re.search(r"\blevel\s*->\s*GetEntities\s*\(", line):
                ways["enemy arrow targets pulled by the HUD"].append(place)
            elif re.search(r"\blevel\s*->\s*\w+\s*\(", line):
                ways["the HUD reading the level through LevelView"].append(place)
        # Reading the HUD through a const pointer (where the banners stand) feeds it nothing.
        if rel.startswith("game/job/") and re.search(r"->\s*GetHud\s*\(", line) \
                and not re.search(r"\bconst\s+(KrellixAI::)?Hud\s*\*", line):
            ways["a job writing into the level's HUD"].append(place)
        if rel != "game/interface/HudLua.cpp" and re.search(r"\bHud::GetInstance\s*\(\s*\)", line) \
                and not re.search(r"\bHud\s*\*\s*Hud::GetInstance", line):
            ways["Hud::GetInstance() outside the Lua class"].append(place)
    return ways, fills


# --- GameManager::s_instance ----------------------------------------------------------------------------------------

def instance_places(root, tops):
    places = []
    for path in sources(root, tops):
        rel = str(path.relative_to(root))
        for number, line in enumerate(strip_comments(read(path)).splitlines(), 1):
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
        for number, line in enumerate(strip_comments(read(path)).splitlines(), 1):
            if TYPE_COUNT.search(line):
                counts.append(f"{rel}:{number}")
            if KIND_TABLE.search(line):
                tables.append(f"{rel}:{number}")
    return counts, tables


# --- Effect picture slots ---------------------------------------------------------------------------------------------
# A slot number is written where an effect picture is reached by a number: an index of the level's pictures
# (effectPictures[...], the name table kEffectNames[...], or the pictures an effect of game/effects/ is handed)
# that holds a number, a constant set to a number in the same file, a variable set to a choice between numbers,
# or a loop variable run over a list of numbers or between numbers; a test's count of pictures by slot number;
# and the pictures' number written as a literal where the array is sized.
PICTURE_INDEX = re.compile(r"\b(effectPictures|pictures|kEffectNames)\s*\[([^\]]*)\]")
PICTURE_FILES = ("game/level", "game/effects", "tests/game/level", "tests/game/effects", "bench")
HANDED_PICTURES = re.compile(r"\beffectPictures\b|\b(Nuke|DeathFlash|StunStars)\s*(::|\w+\s*[({]\s*pictures\b)")


def numbered_names(text):
    """The names in a file that stand for a number: constants, choices between numbers, loops over numbers."""
    names = set(re.findall(r"\bconstexpr\s+int\s+(\w+)\s*=\s*\d+\s*;", text))
    names |= set(re.findall(r"\bint\s+(\w+)\s*=[^;]*\?\s*\d+\s*:\s*\d+\s*;", text))
    names |= set(re.findall(r"\bfor\s*\(\s*int\s+(\w+)\s*:\s*\{[\d,\s]+\}", text))
    for name, start, bound in re.findall(r"\bfor\s*\(\s*int\s+(\w+)\s*=\s*(\w+)\s*;\s*\w+\s*<=?\s*(\w+)", text):
        if (start.isdigit() and start != "0") or bound.isdigit() or bound in names:
            names.add(name)
    return names


def slot_places(root, tops):
    places = {}
    for path in sources(root, tops):
        rel = str(path.relative_to(root))
        if not rel.startswith(PICTURE_FILES):
            continue
        text = strip_comments(read(path))
        if not HANDED_PICTURES.search(text):
            continue
        numbered = numbered_names(text)
        for number, line in enumerate(text.splitlines(), 1):
            hit = False
            for m in PICTURE_INDEX.finditer(line):
                index = m.group(2)
                if re.search(r"(?<![\w.])\d+(?![\w.])", index) or set(re.findall(r"\w+", index)) & numbered:
                    hit = True
            if re.search(r"\bk(Effect)?Pictures\s*=\s*\d+", line) or re.search(r"\bCount\(\s*\d+\s*\)", line):
                hit = True
            if hit:
                places.setdefault(rel, []).append(number)
    return places


# --- Facts written twice --------------------------------------------------------------------------------------------
# - a constant defined with the same name and value in more than one program file;
# - an integer constant that copies a value of ShotType or ShopItem: its name, without its k, is the enumerator's
#   (after Damage or Shot for a projectile kind, after Shop for a shop item), and so is its value;
# - the charging squeezer's immunity spelled out: a line that tests IsCharging together with the flamer's kind.
SHOT_ENUM = r"struct\s+ShotType\s*\{\s*enum\s*:\s*int\s*\{(.*?)\}"
CONSTANT = re.compile(r"\bconstexpr\s+int\s+(k\w+)\s*=\s*(-?\d+)\s*;")


def enumerators(path, pattern):
    body = re.search(pattern, strip_comments(read(path)), flags=re.S)
    if not body:
        return {}
    values, next_value = {}, 0
    for item in body.group(1).split(","):
        item = item.strip()
        if not item:
            continue
        name, _, value = item.partition("=")
        next_value = int(value) if value.strip().lstrip("-").isdigit() else next_value
        values[name.strip()] = next_value
        next_value += 1
    return values


def enumeration_copies(root):
    """(place, constant, enumeration, enumerator) of each integer constant that copies a ShotType or ShopItem value."""
    shots, items = root / "game/core/ShotType.h", root / "game/store/ShopItem.h"
    values = {
        "ShotType": enumerators(shots, SHOT_ENUM) if shots.is_file() else {},
        "ShopItem": enumerators(items, r"enum\s+ShopItem\s*\{(.*?)\}") if items.is_file() else {},
    }
    copies = []
    for rel, number, line in program_lines(root):
        for m in CONSTANT.finditer(line):
            prefix, bare = re.match(r"k(Damage|Shot|Shop)?(\w*)", m.group(1)).groups()
            lists = {"Damage": ["ShotType"], "Shot": ["ShotType"], "Shop": ["ShopItem"]}.get(prefix,
                                                                                          ["ShotType", "ShopItem"])
            for enumeration in lists:
                if values[enumeration].get(bare) == int(m.group(2)):
                    copies.append((f"{rel}:{number}", f"{m.group(1)} = {m.group(2)}", enumeration, bare))
    return copies


def copied_facts(root):
    definitions = {}
    for rel, number, line in program_lines(root):
        for m in CONSTANT.finditer(line):
            definitions.setdefault((m.group(1), m.group(2)), []).append((rel, number))
    twice = []
    for (name, value), places in sorted(definitions.items()):
        if len({rel for rel, _ in places}) > 1:
            twice += [f"{rel}:{number} {name} = {value}" for rel, number in places]
    copies = [f"{place} {constant}" for place, constant, _, _ in enumeration_copies(root)]
    immunity = [f"{rel}:{number}" for rel, number, line in program_lines(root)
                if re.search(r"\bIsCharging\s*\(", line) and re.search(r"Flamer\b", line)]
    return twice, copies, immunity


# --- Files a change touches -----------------------------------------------------------------------------------------
# The files a new monster type, HUD value or projectile kind must change, counted by one rule each over the program's
# sources (C++ under game/ and apps/, and the game's Lua scripts under content/data/ outside maps/, which spawn by
# name but list no kinds), comments dropped:
# - a new monster type: the file that declares Entity::Type, every file that names one of its monster types (a
#   branch on a type, a list or a table of them, the last type as a bound; the player apart, which no new monster
#   changes), every file that defines a table with a row per type or per monster kind (an array sized by the
#   types' or kinds' count with an initialiser), and every file that writes an effect picture's slot number (its
#   art's deaths share the one numbering with every other effect picture, so the slots above them move);
# - a new projectile kind: the file that declares ShotType, every file that names at least two of its values (a
#   list, a table or a switch over the kinds, which a new kind joins; a constant that copies a kind's value names
#   it too) or defines a table with a row per kind;
# - a new HUD value: every file it passes through on its way to the HUD: the file that declares the feed's fields
#   (struct HudFeed), every file that fills the feed in a pass (a file of the level writing two or more of its
#   fields in place; a line where one thing happens, or an entry added to one of its lists, is not a pass, and
#   another value does not touch it), every file that copies the feed into members of the HUD (`panel->member` or
#   `panel.member` on a line that reads the feed) and the file of game/interface/ that declares two or more of
#   those members; and the one file of the HUD that draws the value, counted once whichever it is (the HUD's parts
#   are drawn in several files, and a value is drawn in one of them in either way of feeding it).
# A monster type is named qualified (Entity::X in C++, EntityType.X in Lua) or bare (the class's own code and its
# case labels: the type names are words nothing else uses). A projectile kind is named qualified (ShotType::X,
# ShotType.X) or as a case label: a bare word would catch items and weapons of the same name.
TYPE_TABLE = r"\[\s*(?:Entity::kTypeCount|kMonsterKinds)\s*\](?:\s*\[[^\]]*\])*\s*=\s*\{"
SHOT_TABLE = r"\[\s*(?:KrellixAI::)?kShotTypeCount\s*\]\s*=\s*\{"


def footprint_sources(root):
    for path in sources(root, ("game", "apps")):
        yield path, strip_comments(read(path))
    scripts = root / "content/data"
    if scripts.is_dir():
        for path in sorted(scripts.rglob("*.lua")):
            if "maps" not in path.relative_to(scripts).parts:
                yield path, re.sub(r"--\[\[.*?\]\]|--[^\n]*", "", read(path), flags=re.S)


def monster_footprint(root):
    declaring = "game/entity/Entity.h"
    body = re.search(r"enum\s+Type\s*\{(.*?)\}", strip_comments(read(root / declaring)), flags=re.S).group(1)
    names = [n for n in re.findall(r"(\w+)\s*=", body) if n != "Player"]
    slots = slot_places(root, ("game", "apps"))
    places = {declaring} | set(slots)
    for path, text in footprint_sources(root):
        named = any(re.search(r"(?<!\w)" + n + r"\b", text) for n in names)
        if named or re.search(TYPE_TABLE, text):
            places.add(str(path.relative_to(root)))
    return sorted(places)


def shot_footprint(root):
    declaring = "game/core/ShotType.h"
    body = re.search(SHOT_ENUM, strip_comments(read(root / declaring)), flags=re.S).group(1)
    names = re.findall(r"(\w+)\s*=", body)
    # A constant that copies a kind's value names that kind where it is used.
    copies = {constant.split()[0]: kind for _, constant, enumeration, kind in enumeration_copies(root)
              if enumeration == "ShotType"}
    places = {declaring}
    for path, text in footprint_sources(root):
        named = {n for n in names if re.search(r"(?:ShotType::|ShotType\.)" + n + r"\b", text)
                 or re.search(r"\bcase\s+" + n + r"\s*:", text)}
        named |= {kind for constant, kind in copies.items() if re.search(r"\b" + constant + r"\b", text)}
        if len(named) >= 2 or re.search(SHOT_TABLE, text):
            places.add(str(path.relative_to(root)))
    return sorted(places)


# A field set in place (an entry added to one of the feed's lists is something that happened, not a pass).
FEED_WRITE = re.compile(r"\b(?:hudFeed|feed)\s*(?:\.|->)\s*(\w+)\s*(?:\[[^\]]*\]\s*)?(?:=(?!=)|\+=|-=)")


def hud_value_footprint(root):
    texts = [(str(path.relative_to(root)), text) for path, text in footprint_sources(root)]
    declaring, fields = set(), set()
    for rel, text in texts:
        for m in re.finditer(r"\bstruct\s+HudFeed\s*\{", text):
            declaring.add(rel)
            body = text[m.end():matching(text, m.end() - 1)]
            fields.update(re.findall(r"\b(\w+)\s*(?:\[[^\]]*\]\s*)?(?:=[^,;]*)?[,;]", body))
    passes, copies, members = set(), set(), set()
    for rel, text in texts:
        if rel.startswith("game/interface/"):
            continue
        written = {m.group(1) for m in FEED_WRITE.finditer(text)} & fields
        if len(written) >= 2:
            passes.add(rel)
        for line in text.splitlines():
            if re.search(r"\b(hudFeed|feed)\s*(\.|->)", line):
                copied = re.findall(r"\bpanel(?:->|\.)(\w+)", line)
                if copied:
                    copies.add(rel)
                    members.update(copied)
    holders = {rel for rel, text in texts if rel.startswith("game/interface/") and rel.endswith(".h")
               and len({m for m in members if re.search(r"\b" + m + r"\b", text)}) >= 2}
    return sorted(declaring | passes | copies | holders) + ["(the one file of the HUD that draws it)"]


def change_footprints(root):
    return {
        "a new monster type": monster_footprint(root),
        "a new HUD value": hud_value_footprint(root),
        "a new projectile kind": shot_footprint(root),
    }


# --- Report ---------------------------------------------------------------------------------------------------------

def figures(root):
    """(name, value, details) rows; details are the places behind a count, printed under it."""
    rows = game_manager_figures(root)
    ways, fills = hud_ways(root)
    for service, service_ways in (("save", save_ways(root)), ("HUD", ways)):
        taken = {way: places for way, places in service_ways.items() if places}
        rows.append((f"ways to the {service}", len(taken), []))
        for way, places in service_ways.items():
            rows.append((f"  {service}: {way} (places)", len(places), places))
    rows.append(("  HUD: places that fill the level's feed", len(fills), fills))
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
    for label, tops in (("the program", ("game", "apps")), ("tests and benchmarks", TEST_TOPS)):
        slots = slot_places(root, tops)
        lines = [f"{rel}:{number}" for rel, numbers in sorted(slots.items()) for number in numbers]
        rows.append((f"effect picture slot numbers written in {label} (files)", len(slots), lines))
    twice, copies, immunity = copied_facts(root)
    rows.append(("constants defined alike in two program files (places)", len(twice), twice))
    rows.append(("constants copying a ShotType or ShopItem value (places)", len(copies), copies))
    rows.append(("the charging squeezer's immunity spelled out (places)", len(immunity), immunity))
    for change, places in change_footprints(root).items():
        rows.append((f"files {change} touches", len(places), places))
        cpp = [p for p in places if not p.endswith(".lua")]
        rows.append((f"  {change}: the C++ files of those", len(cpp), []))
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
