#!/usr/bin/env python3
"""Fails when the libraries of src/ or their ui/ folders include each other in a cycle.

Every source belongs to one unit: a core library (base, meas, db with db/server,
db/archive, db/tree, device with device/files, views, reports, filters, export), one of the ui/ folders, the
program (app, app/ui) or the command-line tool (cli). An #include "x/..." of a file in
another unit is an edge; a cycle of edges means two units can no longer be built, tested
or read one after the other. Usage: check_dependency_cycles.py <project folder>
"""
import os
import re
import sys

ROOT = os.path.join(sys.argv[1] if len(sys.argv) > 1 else '.', 'src')
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
# Folders that belong to the unit of their parent folder.
MERGED = {'device/files': 'device', 'cli/draw': 'cli', 'db/server': 'db'}


def unit_of(path):
    """The unit of a path relative to src/ (a folder path with '/')."""
    folder = os.path.dirname(path)
    while folder:
        if folder in MERGED:
            return MERGED[folder]
        if os.path.isdir(os.path.join(ROOT, folder)) and any(
                f.endswith(('.h', '.cpp', '.in')) for f in os.listdir(os.path.join(ROOT, folder))):
            return folder
        folder = os.path.dirname(folder)
    return None


def main():
    edges = {}  # unit -> {unit: example "file: include"}
    for folder, _, files in os.walk(ROOT):
        for name in files:
            if not name.endswith(('.h', '.cpp')):
                continue
            path = os.path.relpath(os.path.join(folder, name), ROOT)
            source_unit = unit_of(path)
            with open(os.path.join(ROOT, path), encoding='utf-8', errors='replace') as f:
                for line in f:
                    m = INCLUDE.match(line)
                    if not m or not os.path.exists(os.path.join(ROOT, m.group(1))):
                        continue
                    target_unit = unit_of(m.group(1))
                    if target_unit and target_unit != source_unit:
                        edges.setdefault(source_unit, {}).setdefault(target_unit, f'src/{path}: "{m.group(1)}"')

    # Tarjan's strongly connected components; every component of more than one unit is a cycle.
    index, low, stack, on_stack, cycles, counter = {}, {}, [], set(), [], [0]

    def visit(u):
        index[u] = low[u] = counter[0]
        counter[0] += 1
        stack.append(u)
        on_stack.add(u)
        for v in edges.get(u, {}):
            if v not in index:
                visit(v)
                low[u] = min(low[u], low[v])
            elif v in on_stack:
                low[u] = min(low[u], index[v])
        if low[u] == index[u]:
            component = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                component.append(w)
                if w == u:
                    break
            if len(component) > 1:
                cycles.append(sorted(component))

    sys.setrecursionlimit(10000)
    for u in sorted(set(edges) | {v for targets in edges.values() for v in targets}):
        if u not in index:
            visit(u)
    if not cycles:
        print(f'{len(edges)} units, no dependency cycle')
        return 0
    for component in cycles:
        print('dependency cycle between ' + ', '.join(component) + ':')
        for u in component:
            for v, example in sorted(edges.get(u, {}).items()):
                if v in component:
                    print(f'  {u} -> {v}   ({example})')
    return 1


if __name__ == '__main__':
    sys.exit(main())
