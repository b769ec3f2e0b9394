#!/usr/bin/env python3
"""Fails when a source file includes a folder its layer may not use, or when
units of one folder include each other.

Usage: check_layers.py SOURCE_DIR

The table below is the one docs/architecture.md draws. Tests, fuzzers and
benchmarks may include anything; every other folder with sources must be in
the table, so a new folder is placed deliberately. One level down, a unit is
a header and its .cpp (name.h, name.cpp); within a folder no unit may include
one that includes it back, however long the way round.
"""
import os
import re
import sys

# Each folder and the folders it may include (its own is always allowed).
ALLOWED = {
    "services": set(),
    "report": {"services"},
    "data": {"services", "report"},
    "model": {"services", "data"},
    "help": {"services"},
    "widgets": set(),
    "platform": {"services", "help", "widgets"},
    "dialogs": {"services", "report", "data", "help", "widgets", "platform"},
    "app": {"services", "report", "data", "model", "help", "widgets", "platform", "dialogs"},
    "datatool": {"services", "report", "data", "model"},
}
UNCHECKED = {"tests", "fuzz", "bench", "build", "share", "docs", "packaging", "scripts",
             "debian", "man"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"/]+)/[^"]+"', re.M)
UNIT_INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"/]+)/([^"/]+)\.h"', re.M)


def problems(root):
    found = []
    for folder in sorted(os.listdir(root)):
        path = os.path.join(root, folder)
        if not os.path.isdir(path) or folder.startswith(".") or folder in UNCHECKED \
                or folder.startswith("build"):
            continue
        for dirpath, _, files in os.walk(path):
            for name in sorted(files):
                if not name.endswith((".h", ".cpp")):
                    continue
                source = os.path.join(dirpath, name)
                rel = os.path.relpath(source, root)
                if folder not in ALLOWED:
                    found.append("%s: folder '%s' has no place in the layer table" % (rel, folder))
                    break
                with open(source, encoding="utf-8") as f:
                    text = f.read()
                for m in INCLUDE.finditer(text):
                    target = m.group(1)
                    if target != folder and target not in ALLOWED[folder]:
                        line = text.count("\n", 0, m.start()) + 1
                        found.append("%s:%d:1: '%s' may not include '%s/'"
                                     % (rel, line, folder, target))
    return found


def source_folders(root):
    for folder in sorted(os.listdir(root)):
        path = os.path.join(root, folder)
        if os.path.isdir(path) and folder in ALLOWED:
            yield folder, path


def unit_cycles(root):
    """Each cycle of units within a folder, once, as "folder/a -> folder/b -> folder/a"."""
    found = []
    for folder, path in source_folders(root):
        uses = {}
        for name in sorted(os.listdir(path)):
            unit, ext = os.path.splitext(name)
            if ext not in (".h", ".cpp"):
                continue
            with open(os.path.join(path, name), encoding="utf-8") as f:
                text = f.read()
            used = uses.setdefault(unit, set())
            for m in UNIT_INCLUDE.finditer(text):
                if m.group(1) == folder and m.group(2) != unit:
                    used.add(m.group(2))
        reported = set()

        def walk(unit, way):
            for used in sorted(uses.get(unit, ())):
                if used in way:
                    cycle = way[way.index(used):]
                    if frozenset(cycle) not in reported:
                        reported.add(frozenset(cycle))
                        found.append(" -> ".join("%s/%s" % (folder, u) for u in cycle + [used]))
                elif used not in done:
                    walk(used, way + [used])
            done.add(unit)

        done = set()
        for unit in sorted(uses):
            if unit not in done:
                walk(unit, [unit])
    return ["units include each other: %s" % c for c in found]


def cycles():
    """The table itself must have no cycle: a folder may not reach itself."""
    bad = []
    for start in ALLOWED:
        seen, todo = set(), list(ALLOWED[start])
        while todo:
            f = todo.pop()
            if f == start:
                bad.append(start)
                break
            if f not in seen:
                seen.add(f)
                todo.extend(ALLOWED.get(f, ()))
    return bad


def main():
    if len(sys.argv) != 2:
        print("usage: check_layers.py SOURCE_DIR", file=sys.stderr)
        return 2
    found = problems(sys.argv[1]) + unit_cycles(sys.argv[1]) + \
        ["layer table: '%s' reaches itself" % f for f in cycles()]
    for p in found:
        print(p, file=sys.stderr)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
