#!/usr/bin/python3
"""The level table of Carrowdeen: 100 levels designed as ten chapters.

This file is the design source. Levels 1-10 are written out one by one (they
teach the game); levels 11-100 come from the chapter table and the ten-slot
chapter rhythm below. `build()` turns the design into level records, `check()`
proves every rule of README.md (and fails the build when one breaks), and
running the file writes Resources/hd/maps.plist.

Pet colours: 0 pig, 1 panda, 2 dog, 3 squirrel, 4 penguin, 5 frog.
"""

import os
import plistlib
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "..", "Resources", "hd", "maps.plist")

SCORE, PETS = 0, 1          # maptype
TIMED, MOVES = 0, 1         # timetype
NO_TRAP, LOGS, WHEELS = 0, 1, 2

# ---------------------------------------------------------------- the model
# Average length of the chain a player finds, by number of colours dealt.
CHAIN = {3: 5.0, 4: 4.3, 5: 3.8, 6: 3.4}
SECONDS_PER_MOVE = 4.0      # a timed level is limited by its clock alone: a move (find, drag, blast) takes ~4 s


def chain_len(colors, pets):
    # a fuller field offers longer chains
    return CHAIN[colors] * (1.0 + (pets - 40) / 100.0)


def points_per_move(colors, pets, trap):
    n = chain_len(colors, pets)
    pts = 10.0 * n * (n + 1) / 2.0
    return pts * {NO_TRAP: 1.0, LOGS: 0.9, WHEELS: 0.85}[trap]


def pets_per_move(colors, pets, trap):
    return chain_len(colors, pets) * {NO_TRAP: 1.0, LOGS: 0.92, WHEELS: 0.88}[trap]


def effective_moves(timetype, total):
    if timetype == MOVES:
        return float(total)
    return total / SECONDS_PER_MOVE


# ---------------------------------------------------------------- levels 1-10, one by one
# (kind, budget, total, colours, pets, needed score or [(colour, count), ...], trap, traps, lesson)
FIRST = [
    (SCORE, MOVES, 15, 3, 36, 600, NO_TRAP, 0, "link three or more of one animal"),
    (PETS, MOVES, 20, 3, 40, [(0, 15)], NO_TRAP, 0, "pet goals; big pets leave bombs; long chains pay coins"),
    (SCORE, MOVES, 20, 3, 40, 1500, NO_TRAP, 0, "the shuffle button"),
    (SCORE, TIMED, 60, 3, 40, 1200, NO_TRAP, 0, "the first timed level"),
    (PETS, MOVES, 22, 3, 42, [(0, 12), (1, 12)], NO_TRAP, 0, "two goals at once"),
    (SCORE, MOVES, 25, 4, 42, 2000, NO_TRAP, 0, "a fourth animal"),
    (PETS, TIMED, 90, 4, 44, [(2, 30)], NO_TRAP, 0, "collecting against the clock"),
    (SCORE, MOVES, 25, 3, 40, 1800, NO_TRAP, 0, "relief: stars now depend on the score"),
    (PETS, MOVES, 30, 4, 44, [(0, 10), (1, 10), (2, 10)], NO_TRAP, 0, "three goals"),
    (SCORE, MOVES, 30, 4, 46, 2800, NO_TRAP, 0, "first peak"),
]

# ---------------------------------------------------------------- chapters 2-10
# chapter: (colours, pets, move budget, trap kind, trap count, tightness bonus, theme)
CHAPTERS = {
    2: (4, 44, 24, NO_TRAP, 0, 0.00, "four animals, longer goals"),
    3: (4, 46, 24, LOGS, 1, 0.02, "the first logs"),
    4: (5, 46, 26, LOGS, 2, 0.03, "five animals"),
    5: (5, 48, 26, WHEELS, 1, 0.04, "the first wheel"),
    6: (5, 50, 28, LOGS, 2, 0.05, "crowded field, logs"),
    7: (6, 50, 28, WHEELS, 2, 0.06, "all six animals, two wheels"),
    8: (6, 54, 30, LOGS, 3, 0.07, "crowded, three logs"),
    9: (6, 58, 30, WHEELS, 2, 0.08, "very crowded, wheels"),
    10: (6, 62, 32, WHEELS, 2, 0.09, "the last chapter"),
}

# slot within a chapter: (kind, budget, goals, tightness, colour change, trap?, extra pets, role)
RHYTHM = [
    (SCORE, MOVES, 0, 0.40, -1, False, 0, "warm-up"),
    (PETS, MOVES, 1, 0.45, 0, False, 0, "one goal"),
    (SCORE, TIMED, 0, 0.50, 0, False, 0, "timed score"),
    (PETS, MOVES, 2, 0.52, 0, True, 0, "two goals"),
    (SCORE, MOVES, 0, 0.34, -1, False, 0, "relief"),
    (PETS, TIMED, 2, 0.50, 0, True, 0, "timed goals"),
    (SCORE, MOVES, 0, 0.58, 0, True, 2, "climb"),
    (PETS, MOVES, 3, 0.60, 0, True, 2, "three goals"),
    (SCORE, TIMED, 0, 0.42, -1, False, 0, "timed relief"),
    (PETS, MOVES, 3, 0.68, 0, True, 6, "peak"),
]
TIMED_BUDGETS = [60, 90, 120]


def goal_colours(level, colors, count):
    """Goal animals rotate through the ones dealt. The last dealt animal is never a goal,
    because the booster that removes one kind removes exactly that one."""
    usable = colors - 1
    start = (level * 2) % usable
    return [(start + k) % usable for k in range(count)]


def record(level, kind, budget, total, colors, pets, goal, trap, traps):
    r = {
        "totalstep": total, "maptype": kind, "timetype": budget, "totalpetcolor": colors, "totalpet": pets,
        "traptype": trap, "trapcount": traps, "totalneededpetcolor": 0,
        "petcolor0": 0, "petcolor1": 0, "petcolor2": 0, "neededcolor0": 0, "neededcolor1": 0, "neededcolor2": 0,
    }
    if kind == SCORE:
        r["neededscore"] = goal
    else:
        r["totalneededpetcolor"] = len(goal)
        r["neededscore"] = 0
        for i, (c, n) in enumerate(goal):
            r["petcolor%d" % i] = c
            r["neededcolor%d" % i] = n
    # the star rule gives three stars 2000 points over the score goal
    r["starscore"] = r["neededscore"] + 2000
    return r


def build():
    levels = []
    for i, (kind, budget, total, colors, pets, goal, trap, traps, _) in enumerate(FIRST):
        levels.append(record(i + 1, kind, budget, total, colors, pets, goal, trap, traps))
    for ch in range(2, 11):
        colors0, pets0, moves0, trap0, traps0, bonus, _ = CHAPTERS[ch]
        for slot, (kind, budget, ngoals, t, dcol, has_trap, dpets, _) in enumerate(RHYTHM):
            level = (ch - 1) * 10 + slot + 1
            colors = max(3, colors0 + dcol)
            pets = pets0 + dpets
            trap, traps = (trap0, traps0) if has_trap else (NO_TRAP, 0)
            if budget == MOVES:
                total = moves0 + (2 if slot == 9 else 0)
            else:
                total = TIMED_BUDGETS[(ch + slot) % 3]
            tight = min(0.75, t + bonus)
            eff = effective_moves(budget, total)
            if kind == SCORE:
                goal = int(round(tight * eff * points_per_move(colors, pets, trap) / 50.0)) * 50
            else:
                per_goal = tight * eff * pets_per_move(colors, pets, trap) / ngoals
                goal = [(c, max(5, int(round(per_goal)))) for c in goal_colours(level, colors, ngoals)]
            levels.append(record(level, kind, budget, total, colors, pets, goal, trap, traps))
    return levels


def tightness(r):
    eff = effective_moves(r["timetype"], r["totalstep"])
    c, p, t = r["totalpetcolor"], r["totalpet"], r["traptype"]
    if r["maptype"] == SCORE:
        need = r["neededscore"] / points_per_move(c, p, t)
    else:
        need = sum(r["neededcolor%d" % i] for i in range(r["totalneededpetcolor"])) / pets_per_move(c, p, t)
    return need / eff


def check(levels):
    errors = []
    assert len(levels) == 100
    kinds_seen = set()
    for n, r in enumerate(levels, 1):
        def bad(msg):
            errors.append("level %d: %s" % (n, msg))
        if r["timetype"] == TIMED and r["totalstep"] < 10:
            bad("timed level with fewer than 10 seconds")
        if not 1 <= r["totalpetcolor"] <= 6:
            bad("colour count out of 1..6")
        if not 0 <= r["totalneededpetcolor"] <= 3:
            bad("more than three goals")
        if r["maptype"] == PETS:
            for i in range(r["totalneededpetcolor"]):
                if not 0 <= r["petcolor%d" % i] <= r["totalpetcolor"] - 2:
                    bad("goal animal %d is not dealt when a kind is removed" % r["petcolor%d" % i])
                if r["neededcolor%d" % i] < 1:
                    bad("empty goal")
            if r["totalneededpetcolor"] < 1:
                bad("pet level without goals")
        elif r["neededscore"] < 100:
            bad("score goal too small")
        if r["traptype"] == WHEELS and r["trapcount"] > 2:
            bad("more than two wheels (the further ones would share one place)")
        if r["traptype"] and n <= 20:
            bad("obstacles before chapter three")
        if tightness(r) > 0.8:
            bad("goal not reachable with the budget (tightness %.2f)" % tightness(r))
        if n <= 10:
            kinds_seen.add((r["maptype"], r["timetype"]))
    if len(kinds_seen) < 4:
        errors.append("the first ten levels do not show both goal kinds with both budget kinds")
    if errors:
        raise SystemExit("\n".join(errors))


def plist(levels):
    d = {"size": len(levels)}
    for n, r in enumerate(levels, 1):
        d["map%d" % n] = dict(r)
    return d


def table(levels):
    names = ["pig", "panda", "dog", "squirrel", "penguin", "frog"]
    rows = ["| lvl | goal | budget | animals | pets | obstacles | tightness |", "|---|---|---|---|---|---|---|"]
    for n, r in enumerate(levels, 1):
        if r["maptype"] == SCORE:
            goal = "score %d" % r["neededscore"]
        else:
            goal = ", ".join("%d %s" % (r["neededcolor%d" % i], names[r["petcolor%d" % i]])
                             for i in range(r["totalneededpetcolor"]))
        budget = ("%d moves" % r["totalstep"]) if r["timetype"] == MOVES else ("%d s" % r["totalstep"])
        trap = {NO_TRAP: "", LOGS: "%d log(s)", WHEELS: "%d wheel(s)"}[r["traptype"]]
        trap = trap % r["trapcount"] if r["traptype"] else "-"
        rows.append("| %d | %s | %s | %d | %d | %s | %.2f |" % (n, goal, budget, r["totalpetcolor"], r["totalpet"], trap,
                                                             tightness(r)))
    return "\n".join(rows)


def main():
    levels = build()
    check(levels)
    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    with open(OUT, "wb") as f:
        f.write(plistlib.dumps(plist(levels), fmt=plistlib.FMT_XML, sort_keys=True))
    if "--table" in sys.argv:
        print(table(levels))


if __name__ == "__main__":
    main()
