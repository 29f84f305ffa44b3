#!/usr/bin/env python3
"""Figures of the level's conductor: GameManager's methods and data members (declared in GameManager.h, nested
types not counted), the sources that include GameManager.h and the uses of GameManager::s_instance.
Run from the repository's root: scripts/level-figures.py"""
import pathlib
import re
import sys

ROOT = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".")
HEADER = ROOT / "game/level/GameManager.h"


def class_statements(text):
    """The declarations at the top level of class GameManager's body, comments and nested bodies dropped."""
    text = re.sub(r"//[^\n]*", "", text)
    text = re.sub(r"/\*.*?\*/", "", text, flags=re.S)
    start = text.index("{", re.search(r"class GameManager\b[^;{]*\{", text).start())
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


def figures(root):
    methods = members = 0
    for s in class_statements(HEADER.read_text()):
        if re.match(r"(using|friend|static constexpr|struct|class|enum)\b", s):
            continue
        head = s.split("=")[0] if "(" not in s.split("=")[0] else s
        if "(" in head and not s.startswith("static const "):
            methods += 1
        else:
            members += 1
    sources = [p for p in root.rglob("*") if p.suffix in (".cpp", ".h") and "build" not in p.parts]
    including = [p for p in sources if '#include "game/level/GameManager.h"' in p.read_text(errors="replace")]
    game_including = [p for p in including if p.relative_to(root).parts[0] == "game"]
    instance = 0
    instance_files = set()
    for p in sources:
        if p.relative_to(root).parts[0] != "game":
            continue
        n = p.read_text(errors="replace").count("GameManager::s_instance")
        instance += n
        if n:
            instance_files.add(p)
    return {
        "GameManager methods": methods,
        "GameManager data members": members,
        "files including GameManager.h (all)": len(including),
        "files including GameManager.h (game/)": len(game_including),
        "GameManager::s_instance uses in game/": instance,
        "game files using GameManager::s_instance": len(instance_files),
    }


for name, value in figures(ROOT).items():
    print(f"{name}: {value}")
