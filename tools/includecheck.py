#!/usr/bin/env python3
"""The include check: includes run one way, oslib -> engine -> game -> platform.

Reads every #include "..." under oslib/, engine/, game/ and platform/ and
reports
  - every include that runs up a layer (oslib including engine, game or
    platform; engine including game or platform; game including platform),
  - every include circle among the units of game/core (a unit is X.h with
    X.cpp; unit A reaches unit B when A.h or A.cpp includes B.h), with the
    files of each circle. Units that all reach one another are one circle,
    so circles that share a unit are reported together.
It ends with the counts (arrows up; circles, their files, and how many of
game/core's arrows between units lie inside a circle), then exits 1 if it
found anything, else 0.

  python3 tools/includecheck.py [--report-only] [--root DIR]

--report-only (or ZEPH_INCLUDE_CHECK=report in the environment) prints the
same findings but always exits 0, while the tree is still being mended.
A .cpp without a header of its own (BigEnemies.cpp under Enemies.h) is a
unit that nothing includes, so it can reach down but never close a circle.
An include is resolved from the top of the tree first, then beside the file;
one that resolves to neither (a system or library header) is not judged.
"""

import os
import re
import sys

LAYERS = ["oslib", "engine", "game", "platform"]
CORE = "game/core"
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".c", ".inl")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def layer_of(path):
    top = path.split("/", 1)[0]
    return LAYERS.index(top) if top in LAYERS else None


def source_files(root):
    for top in LAYERS:
        for folder, dirs, files in os.walk(os.path.join(root, top)):
            dirs.sort()
            for name in sorted(files):
                if name.endswith(SOURCE_SUFFIXES):
                    full = os.path.join(folder, name)
                    yield os.path.relpath(full, root).replace(os.sep, "/")


def includes_of(root, path):
    """(line number, tree path or None, as written) for each quoted include."""
    found = []
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            written = m.group(1)
            target = None
            for candidate in (written, os.path.join(os.path.dirname(path), written)):
                candidate = os.path.normpath(candidate).replace(os.sep, "/")
                if os.path.isfile(os.path.join(root, candidate)):
                    target = candidate
                    break
            found.append((number, target, written))
    return found


def unit_of(path):
    """The game/core unit a file belongs to, or None."""
    folder, name = os.path.split(path)
    if folder != CORE:
        return None
    return os.path.splitext(name)[0]


def circles(graph):
    """Strongly connected parts of more than one unit (Tarjan), sorted."""
    index, low, on_stack, stack, parts = {}, {}, set(), [], []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on_stack.add(v)
        for w in sorted(graph.get(v, ())):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            part = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                part.append(w)
                if w == v:
                    break
            if len(part) > 1:
                parts.append(sorted(part))

    sys.setrecursionlimit(10000)
    for v in sorted(graph):
        if v not in index:
            visit(v)
    return sorted(parts)


def main(argv):
    report_only = os.environ.get("ZEPH_INCLUDE_CHECK", "") == "report"
    root = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    args = list(argv)
    while args:
        arg = args.pop(0)
        if arg == "--report-only":
            report_only = True
        elif arg == "--root" and args:
            root = args.pop(0)
        else:
            print(__doc__.strip(), file=sys.stderr)
            return 2

    up = []
    graph = {}
    files_of_unit = {}
    for path in source_files(root):
        unit = unit_of(path)
        if unit is not None:
            files_of_unit.setdefault(unit, []).append(path)
            graph.setdefault(unit, set())
        for number, target, written in includes_of(root, path):
            if target is None:
                continue
            here, there = layer_of(path), layer_of(target)
            if there is not None and there > here:
                up.append("%s:%d: includes \"%s\" (%s -> %s)"
                          % (path, number, written, LAYERS[here], LAYERS[there]))
            target_unit = unit_of(target)
            if unit is not None and target_unit is not None and target_unit != unit \
                    and target.endswith(".h"):
                graph[unit].add(target_unit)

    for line in up:
        print("up: " + line)
    found = circles(graph)
    circle_files = 0
    for part in found:
        files = sorted(f for u in part for f in files_of_unit.get(u, []))
        circle_files += len(files)
        print("circle in %s: %s" % (CORE, " ".join(files)))

    arrows = sum(len(targets) for targets in graph.values())
    in_part = {u: k for k, part in enumerate(found) for u in part}
    arrows_in_circles = sum(1 for u, targets in graph.items() for t in targets
                            if u in in_part and in_part.get(t) == in_part[u])
    print("include check: %d arrows up, %d circles in %s (%d files; %d of the"
          " folder's %d unit arrows lie in a circle)"
          % (len(up), len(found), CORE, circle_files, arrows_in_circles, arrows))
    if up or found:
        if report_only:
            print("include check: reporting only, not failing")
            return 0
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
