#!/usr/bin/env python3
"""Counts the registry path literals in the game's code outside game/settings/RegistryKeys.h.

A registry path literal is a string literal (comments left out) that starts with one of the registry's roots the game
uses ("/krellix", "/internal", "/config", "/machine"), whole paths and format strings alike. Prints the total and the
count of each file; --list prints every literal."""

import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
HEADER = ROOT / "game/settings/RegistryKeys.h"
LITERAL = re.compile(r'"/(?:krellix|internal|config|machine)(?:[/"]|[^"\\]*")')
TOKENS = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', re.S)


def code_literals(text):
    """The string literals of a C++ source, comments skipped."""
    for match in TOKENS.finditer(text):
        token = match.group(0)
        if token.startswith('"'):
            yield token, text.count("\n", 0, match.start()) + 1


def main():
    show = "--list" in sys.argv
    total = 0
    per_file = {}
    for path in sorted((ROOT / "game").rglob("*")):
        if path.suffix not in (".cpp", ".h") or path == HEADER:
            continue
        for literal, line in code_literals(path.read_text(encoding="utf-8")):
            if LITERAL.match(literal):
                total += 1
                name = str(path.relative_to(ROOT))
                per_file[name] = per_file.get(name, 0) + 1
                if show:
                    print(f"{name}:{line}: {literal}")
    for name, count in sorted(per_file.items(), key=lambda item: (-item[1], item[0])):
        print(f"{count:4d} {name}")
    print(f"{total} registry path literals in {len(per_file)} files outside {HEADER.relative_to(ROOT)}")


if __name__ == "__main__":
    main()
