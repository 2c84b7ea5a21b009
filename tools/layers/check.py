#!/usr/bin/python3
"""Fails when a file under Classes/ includes a header of a folder above its own or
beside it (the order is in layers.py), or lies in a folder the order does not name.

    tools/layers/check.py [ROOT]
"""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from layers import RANKS  # noqa: E402

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"/]+)/[^"]+"', re.M)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "..")
    classes = os.path.join(root, "Classes")
    faults = []
    for folder, _, files in sorted(os.walk(classes)):
        for name in sorted(files):
            if not name.endswith((".cpp", ".h")):
                continue
            path = os.path.join(folder, name)
            rel = os.path.relpath(path, classes)
            own = rel.split(os.sep)[0]
            if own not in RANKS:
                faults.append(f"Classes/{rel}: folder {own}/ has no place in the layers")
                continue
            with open(path, encoding="utf-8") as f:
                text = f.read()
            for number, line in enumerate(text.splitlines(), 1):
                m = INCLUDE.match(line)
                if not m or m.group(1) == own or m.group(1) not in RANKS:
                    continue  # its own folder, or the engine
                if RANKS[m.group(1)] >= RANKS[own]:
                    where = "above" if RANKS[m.group(1)] > RANKS[own] else "beside"
                    faults.append(f"Classes/{rel}:{number}: includes {m.group(1)}/, "
                                  f"which is {where} {own}/")
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} includes point up or sideways (tools/layers/layers.py has "
              "the order)")
        return 1
    print("every include in Classes/ points down")
    return 0


if __name__ == "__main__":
    sys.exit(main())
