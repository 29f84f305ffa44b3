#!/usr/bin/env python3
"""Checks the floor plan of game/: every file sits in a folder, includes run only down the layers listed in
scripts/include-layers.txt (or sideways within one folder), no header include forms a cycle, and the house below
the game keeps its floors: platform/ includes nothing of the engine, gui/ or game/, the engine nothing of gui/ or
game/, gui/ nothing of game/. The arrows that still run up are listed by name in the same file; an
entry that no longer occurs fails too, so the list only shrinks. Reads the sources as text: a second or two.
Exit status 0 when the plan holds, 1 with one line per fault otherwise."""

import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
SOURCE_EXT = ('.h', '.hpp', '.cpp', '.c', '.inl')


def read_layers(path):
    """Returns (rank of each folder, set of (file, included) arrows allowed to run up)."""
    ranks, exceptions = {}, set()
    section = None
    with open(path, encoding='utf-8') as f:
        for number, raw in enumerate(f, 1):
            line = raw.split('#', 1)[0].strip()
            if not line:
                continue
            if line in ('[layers]', '[upward]'):
                section = line
            elif section == '[layers]':
                for folder in line.split():
                    ranks[folder] = len(ranks)
            elif section == '[upward]':
                parts = line.split()
                if len(parts) != 2:
                    sys.exit(f'{path}:{number}: expected "<file> <included file>"')
                exceptions.add((parts[0], parts[1]))
            else:
                sys.exit(f'{path}:{number}: line outside [layers] or [upward]')
    return ranks, exceptions


def sources(top):
    for folder, _, names in os.walk(os.path.join(ROOT, top)):
        for name in sorted(names):
            if name.endswith(SOURCE_EXT):
                yield os.path.relpath(os.path.join(folder, name), ROOT)


def includes(path):
    with open(os.path.join(ROOT, path), encoding='utf-8', errors='replace') as f:
        return INCLUDE.findall(f.read())


def find_cycle(graph):
    """One include cycle among the files of graph as a list of paths, or None (iterative depth-first walk)."""
    state = {}
    for start in sorted(graph):
        if state.get(start):
            continue
        stack = [(start, iter(sorted(graph[start])))]
        state[start] = 1
        while stack:
            node, children = stack[-1]
            child = next(children, None)
            if child is None:
                state[node] = 2
                stack.pop()
            elif state.get(child) == 1:
                path = [n for n, _ in stack]
                return path[path.index(child):] + [child]
            elif child in graph and not state.get(child):
                state[child] = 1
                stack.append((child, iter(sorted(graph[child]))))
    return None


def main():
    layers_file = os.path.join(ROOT, 'scripts', 'include-layers.txt')
    ranks, exceptions = read_layers(layers_file)
    faults, used = [], set()
    graph = {}
    for path in sources('game'):
        parts = path.split('/')
        if len(parts) < 3:
            faults.append(f'{path}: a game file at the root of game/; put it in the folder of its area')
            continue
        folder = parts[1]
        if folder not in ranks:
            faults.append(f'{path}: folder game/{folder}/ has no layer in scripts/include-layers.txt')
            continue
        graph[path] = set()
        for target in includes(path):
            if not target.startswith('game/'):
                continue
            graph[path].add(target)
            tparts = target.split('/')
            tfolder = tparts[1] if len(tparts) > 2 else ''
            if tfolder == folder or (tfolder in ranks and ranks[tfolder] < ranks[folder]):
                continue
            if (path, target) in exceptions:
                used.add((path, target))
                continue
            faults.append(f'{path}: includes {target}, which runs up from game/{folder}/ to '
                          f'game/{tfolder or "(root)"}/ (layers: scripts/include-layers.txt)')
    for path, target in sorted(exceptions - used):
        faults.append(f'scripts/include-layers.txt: "{path} {target}" no longer occurs; remove it from [upward]')
    cycle = find_cycle(graph)
    if cycle:
        faults.append('include cycle: ' + ' -> '.join(cycle))
    above = {'platform': ('engine/', 'gui/', 'game/'), 'engine': ('gui/', 'game/'), 'gui': ('game/',)}
    for top, floors in above.items():
        for path in sources(top):
            for target in includes(path):
                if target.startswith(floors):
                    faults.append(f'{path}: includes {target}, which runs up from {top}/ (the house from the '
                                  f'bottom: platform/, the engine, gui/, the game)')
    for fault in faults:
        print('check-includes: ' + fault)
    if faults:
        return 1
    print(f'check-includes: game/ floor plan holds ({len(graph)} files, {len(used)} known upward includes)')
    return 0


if __name__ == '__main__':
    sys.exit(main())
