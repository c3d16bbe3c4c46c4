#!/usr/bin/env python3
"""Fails when two of the program's own files lean on each other through their includes.

A unit is a source file with its header (ui/palette_win.cpp and ui/palette_win.h are one unit);
a unit uses another when its source or its header includes that one's header. Any cycle of uses
among the program's folders is printed, and the check then fails. Tests, benchmarks and tools are
not looked at.
"""
import pathlib
import re
import sys

PRODUCT_FOLDERS = ("app", "base", "cipher", "history", "playlist", "scan", "ui")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def units(root):
    uses = {}
    for folder in PRODUCT_FOLDERS:
        for path in sorted((root / folder).glob("*")):
            if path.suffix not in (".cpp", ".h"):
                continue
            unit = f"{folder}/{path.stem}"
            used = uses.setdefault(unit, set())
            for header in INCLUDE.findall(path.read_text(encoding="utf-8")):
                other = header.rsplit(".", 1)[0]
                if other != unit and other.split("/", 1)[0] in PRODUCT_FOLDERS:
                    used.add(other)
    return uses


def cycles(uses):
    found, state, stack = [], {}, []

    def visit(unit):
        state[unit] = "open"
        stack.append(unit)
        for other in sorted(uses.get(unit, ())):
            if state.get(other) == "open":
                found.append(stack[stack.index(other):] + [other])
            elif other not in state:
                visit(other)
        stack.pop()
        state[unit] = "done"

    for unit in sorted(uses):
        if unit not in state:
            visit(unit)
    return found


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
    found = cycles(units(root))
    for cycle in found:
        print("include cycle: " + " -> ".join(cycle))
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
