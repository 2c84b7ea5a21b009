#!/usr/bin/python3
"""Moves the game's sources into the folders of their layer and rewrites every
include of a moved header. Safe to run again: a file already in its folder stays,
and a file that appeared in an old folder since (a merge) follows its folder.

    tools/layers/rerank.py [--dry-run]

The layers and their order are in layers.py beside this script; the check that keeps
them (tools/layers/check.py, run by CTest) reads the same table.
"""

import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import layers  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

# Files that do not go where the rest of their old folder goes, by their old path
# under Classes/ (and the tests of the same names under tests/game/).
MOVES = {
    # start-up and the scene table: app/
    "frame/SceneTable.h": "flow/SceneTable.h",
    "frame/GameManager.h": "flow/GameManager.h",
    "frame/GameManager.cpp": "flow/GameManager.cpp",
    "frame/Singleton.h": "base/Singleton.h",
    "frame/VisibleRect.h": "base/VisibleRect.h",
    "frame/VisibleRect.cpp": "base/VisibleRect.cpp",
    "hud/PopupStateDump.h": "app/PopupStateDump.h",
    "hud/PopupStateDump.cpp": "app/PopupStateDump.cpp",
    # the popup framework the HUD, the map, the menu and the coin shop share
    "hud/BasePopup.h": "popups/BasePopup.h",
    "hud/BasePopup.cpp": "popups/BasePopup.cpp",
    "hud/EventPopup.h": "popups/EventPopup.h",
    "hud/ePopupCloseType.h": "popups/ePopupCloseType.h",
    "hud/PopupEffect.h": "popups/PopupEffect.h",
    "hud/PopupEffect.cpp": "popups/PopupEffect.cpp",
    "hud/PopupPressGuard.h": "popups/PopupPressGuard.h",
    "hud/PopupManager.h": "popups/PopupManager.h",
    "hud/PopupManager.cpp": "popups/PopupManager.cpp",
    "screens/PopupCoinShop.h": "popups/PopupCoinShop.h",
    "screens/PopupCoinShop.cpp": "popups/PopupCoinShop.cpp",
}

# Where the rest of an old folder goes.
FOLDERS = {
    "frame": "app",
    "Lib": "base",
    "data": "data",
    "gameplay": "gameplay",
    "hud": "hud",
    "platform": "platform",
    "screens": "screens",
}

# Tests that follow the class they test, by their old path under tests/game/.
TEST_MOVES = {
    "frame/GameManagerTest.cpp": "flow/GameManagerTest.cpp",
    "frame/SingletonTest.cpp": "base/SingletonTest.cpp",
    "lib/AnimatePackerTest.cpp": "base/AnimatePackerTest.cpp",
    "hud/BasePopupTest.cpp": "popups/BasePopupTest.cpp",
    "hud/PopupEffectTest.cpp": "popups/PopupEffectTest.cpp",
    "hud/PopupStateDumpTest.cpp": "app/PopupStateDumpTest.cpp",
    "screens/PopupCoinShopTest.cpp": "popups/PopupCoinShopTest.cpp",
    "screens/PopupCoinShopHudTest.cpp": "popups/PopupCoinShopHudTest.cpp",
}
TEST_FOLDERS = {"frame": "app", "lib": "base"}

SOURCE_DIRS = ["Classes", "tests", "driver", "host", "jni", "samples", "bench", "fuzz"]
INCLUDE = re.compile(r'^(\s*#\s*include\s+")([^"]+)(")', re.M)


def git(*args):
    return subprocess.run(["git", *args], cwd=ROOT, check=True, capture_output=True,
                          text=True).stdout


def tracked(prefix):
    return [p for p in git("ls-files", "-z", prefix).split("\0") if p]


def new_place(rel, moves, folders):
    """The new path of `rel` (relative to its tree), or None when it stays."""
    if rel in moves:
        return moves[rel]
    head, _, rest = rel.partition("/")
    if not rest:
        return None
    if head in folders and folders[head] != head:
        return folders[head] + "/" + rest
    return None


def plan():
    """Every (old, new) repository path to move."""
    out = []
    for path in tracked("Classes"):
        rel = path[len("Classes/"):]
        target = new_place(rel, MOVES, FOLDERS)
        if target and target != rel:
            out.append((path, "Classes/" + target))
    for path in tracked("tests/game"):
        rel = path[len("tests/game/"):]
        target = new_place(rel, TEST_MOVES, TEST_FOLDERS)
        if target and target != rel:
            out.append((path, "tests/game/" + target))
    return out


def rewritten(name):
    """The include spelling that replaces `name`, or `name` when it still names a file.
    Works from the rules, not from this run's moves, so includes written before a
    merge brought them in are mended too."""
    if os.path.exists(os.path.join(ROOT, "Classes", name)):
        return name
    target = new_place(name, MOVES, FOLDERS)
    if target and os.path.exists(os.path.join(ROOT, "Classes", target)):
        return target
    if name.startswith("game/"):  # a test fixture, included from tests/
        if os.path.exists(os.path.join(ROOT, "tests", name)):
            return name
        target = new_place(name[len("game/"):], TEST_MOVES, TEST_FOLDERS)
        if target and os.path.exists(os.path.join(ROOT, "tests/game", target)):
            return "game/" + target
    return name


def main():
    dry = "--dry-run" in sys.argv
    moves = plan()
    for old, new in moves:
        print(f"{old} -> {new}")
        if not dry:
            os.makedirs(os.path.join(ROOT, os.path.dirname(new)), exist_ok=True)
            git("mv", old, new)
    if dry:
        return 0
    touched = []
    for folder in SOURCE_DIRS:
        for path in tracked(folder):
            if not path.endswith((".cpp", ".h")):
                continue
            full = os.path.join(ROOT, path)
            with open(full, encoding="utf-8") as f:
                text = f.read()
            fixed = INCLUDE.sub(lambda m: m.group(1) + rewritten(m.group(2)) + m.group(3), text)
            if fixed != text:
                with open(full, "w", encoding="utf-8") as f:
                    f.write(fixed)
                touched.append(full)
    if touched:
        # Include blocks are kept sorted by clang-format.
        subprocess.run(["clang-format", "-i", *touched], cwd=ROOT, check=True)
    print(f"{len(moves)} files moved, includes rewritten in {len(touched)} files")
    return 0


if __name__ == "__main__":
    sys.exit(main())
