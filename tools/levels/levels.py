#!/usr/bin/python3
"""The level table of Carrowdeen: 100 levels designed as ten chapters.

This file is the design source. Levels 1-10 are written out one by one (they
teach the game); levels 11-100 come from the chapter table and three ten-slot
chapter patterns below. `build()` turns the design into level records,
`check()` proves every rule of README.md (and fails the build when one breaks),
and running the file writes Resources/hd/maps.plist.

    levels.py                     write Resources/hd/maps.plist
    levels.py --table             ... and print the table of README.md
    levels.py --plot OUT.png [--plist FILE]
                                  plot the curve of the table (or of a plist)
    levels.py --out FILE [--design] [--budget-scale X] [--goal-scale Y]
                                  write the table elsewhere, every budget and score goal
                                  times X (tools/balance measures what a level needs so);
                                  (score goals times Y when given);
                                  --design: as designed, without tuned.json

The designed difficulty is the curve below (`target_win`, `target_three_stars`): what share
of casual players should win each level, and what share of expert players should earn
three stars. `tuned.json`, written by `tools/balance --tune` from the autoplay bot's play,
holds the budgets and star bases that make the measured rates follow the curve; the
rules are checked on the table with them.

Pet colours: 0 pig, 1 panda, 2 dog, 3 squirrel, 4 penguin, 5 frog.
"""

import json
import os
import plistlib
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "..", "Resources", "hd", "maps.plist")
TUNED = os.path.join(HERE, "tuned.json")

SCORE, PETS = 0, 1          # maptype
TIMED, MOVES = 0, 1         # timetype
NO_TRAP, LOGS, WHEELS = 0, 1, 2
NAMES = ["pig", "panda", "dog", "squirrel", "penguin", "frog"]

# ---------------------------------------------------------------- the model
# Average length of the chain a player finds, by number of colours dealt.
CHAIN = {3: 5.0, 4: 4.3, 5: 3.8, 6: 3.4}
SECONDS_PER_MOVE = 3.0      # a timed level is limited by its clock alone: a move (find, drag, blast) takes ~3 s
                            # (the autoplay bot, thinking a second a move, left 70-85 % of 4 s clocks)
MAX_TIGHTNESS = 0.8         # the budget must leave a fifth to spare
SUPPLY_USE = 0.7            # at most this share of a goal animal's supply may be asked for
EASY = 0.5                  # a level that brings something new is no tighter than this
STAR_GAP = 2000             # three stars: the score goal plus this (the game's star rule)
BONUS_PER_UNIT = 180        # a win-bonus bomb: 100 for itself and ~8 pets caught at 10 each
TIMED_UNITS = 10            # a timed level's clock left pays at most ten bonus bombs
THREE_STAR_SKILL = 1.3      # three stars ask for a player 30 % better than the model player
STARS_FROM = 8              # levels 1-7 always give three stars


# ---------------------------------------------------------------- the designed curve
# Share of casual players who should win a level (the casual autoplay bot stands for them).
# Each ten-level chapter is a sawtooth: it opens easy and every level is a little harder
# than the one before, up to the chapter's finale; the next chapter opens easier than that.
# Chapter by chapter the whole tooth sinks a little. A level that brings something new
# (an animal more, the clock, an obstacle) is as easy as its chapter's opener.
CHAPTER_OPEN = (0.97, 0.025)    # chapter 1 opens at 97 %, each later chapter 2.5 points lower
CHAPTER_FINALE = (0.80, 0.028)  # chapter 1's finale 80 %, each later one 2.8 points lower (55 % at 100)
THREE_STARS = 0.5               # three stars for about the expert's median score
BAND = 0.10                     # a measured rate within this of the target is on the curve


def target_win(n, new=False):
    """Target casual win rate of level n (1-based)."""
    ch, slot = (n - 1) // 10, (n - 1) % 10
    top = CHAPTER_OPEN[0] - CHAPTER_OPEN[1] * ch
    low = CHAPTER_FINALE[0] - CHAPTER_FINALE[1] * ch
    return top if new else top - (top - low) * slot / 9.0


def target_three_stars(n):
    """Target share of expert players who earn three stars on level n (1-based): on the
    first levels every win gives three stars; from then on three stars ask for about the
    expert's median score."""
    return 0.95 if n < STARS_FROM else THREE_STARS


def targets(levels):
    """(casual win, expert three stars) per level of the table."""
    new = firsts(levels)
    return [(target_win(n, n in new), target_three_stars(n)) for n in range(1, len(levels) + 1)]


def load_tuned(path=TUNED):
    if not os.path.exists(path):
        return {}
    with open(path) as f:
        return {int(k): v for k, v in json.load(f).items()}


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


def goals(r):
    return [(r["petcolor%d" % i], r["neededcolor%d" % i]) for i in range(r["totalneededpetcolor"])]


def supply(r):
    """Pets of one animal a level can hand out: its share of the pets on the field when the
    level starts, plus its share of the pets dropped in for the ones the budget destroys
    (new pets take a random animal out of the colours dealt)."""
    n, p = r["totalpetcolor"], r["totalpet"]
    destroyed = effective_moves(r["timetype"], r["totalstep"]) * pets_per_move(n, p, r["traptype"])
    return (p + destroyed) / float(n)


def supply_use(r):
    """The largest share of the supply that one goal asks for (0 on score levels)."""
    if r["maptype"] == SCORE:
        return 0.0
    return max([need / supply(r) for _, need in goals(r)] + [0.0])


def move_tightness(r):
    eff = effective_moves(r["timetype"], r["totalstep"])
    c, p, t = r["totalpetcolor"], r["totalpet"], r["traptype"]
    if r["maptype"] == SCORE:
        need = r["neededscore"] / points_per_move(c, p, t)
    else:
        need = sum(n for _, n in goals(r)) / pets_per_move(c, p, t)
    return need / eff


def tightness(r):
    """How hard the goal is: the larger of the moves it needs over the budget and its supply
    use over the supply a goal may use (both reach 1 at the edge of the feasible)."""
    return max(move_tightness(r), supply_use(r) / SUPPLY_USE * MAX_TIGHTNESS)


def units_left(r, moves_used):
    eff = effective_moves(r["timetype"], r["totalstep"])
    left = max(0.0, eff - moves_used)
    if r["timetype"] == MOVES:
        return int(left)
    return int(TIMED_UNITS * left / eff)


def win_score(r, skill):
    """Score when the goal is met by a player whose chains are `skill` times as long as the
    model player's: the level ends at once and every unit of budget left becomes a bonus bomb."""
    c, p, t = r["totalpetcolor"], r["totalpet"], r["traptype"]
    n = chain_len(c, p) * skill
    factor = points_per_move(c, p, t) / (10.0 * chain_len(c, p) * (chain_len(c, p) + 1) / 2.0)
    ppm = 10.0 * n * (n + 1) / 2.0 * factor
    if r["maptype"] == SCORE:
        used = r["neededscore"] / ppm
        scored = r["neededscore"] + ppm / 2.0   # the last chain overshoots the goal by half a chain
    else:
        used = sum(k for _, k in goals(r)) / (pets_per_move(c, p, t) * skill)
        scored = used * ppm
    return scored + BONUS_PER_UNIT * units_left(r, used)


def three_star_skill(r, limit=4.0):
    """How much better than the model player one must be to earn three stars (the lowest
    skill whose win score reaches `neededscore` + 2000); `limit` when even that is too little."""
    target = r["neededscore"] + STAR_GAP
    if win_score(r, limit) < target:
        return limit
    lo, hi = 0.2, limit
    for _ in range(40):
        mid = (lo + hi) / 2.0
        if win_score(r, mid) >= target:
            hi = mid
        else:
            lo = mid
    return hi


def slowest_win_score(r):
    """Fewest points a pet level can be won with: every goal pet in chains of three, and on a
    move level every move a chain of three (60 points; a move left pays more as a bonus bomb)."""
    by_goals = 20 * sum(n for _, n in goals(r))
    if r["timetype"] == MOVES:
        return max(by_goals, 60 * r["totalstep"])
    return by_goals


# ---------------------------------------------------------------- levels 1-10, one by one
# (kind, budget, total, colours, pets, needed score or [(colour, count), ...], trap, traps, lesson)
FIRST = [
    (SCORE, MOVES, 15, 3, 36, 600, NO_TRAP, 0, "link three or more of one animal"),
    (PETS, MOVES, 20, 3, 40, [(0, 15)], NO_TRAP, 0, "pet goals; big pets leave bombs; long chains pay coins"),
    (SCORE, MOVES, 20, 3, 40, 1400, NO_TRAP, 0, "the shuffle button"),
    (SCORE, TIMED, 60, 3, 40, 1000, NO_TRAP, 0, "the first timed level"),
    (PETS, MOVES, 22, 3, 42, [(1, 12), (2, 12)], NO_TRAP, 0, "two goals at once"),
    (SCORE, MOVES, 25, 4, 42, 1400, NO_TRAP, 0, "a fourth animal"),
    (PETS, TIMED, 90, 4, 44, [(3, 14)], NO_TRAP, 0, "collecting against the clock"),
    (PETS, MOVES, 22, 4, 44, [(2, 16), (0, 16)], NO_TRAP, 0, "stars now depend on the score"),
    (PETS, MOVES, 26, 4, 44, [(3, 12), (1, 12), (2, 12)], NO_TRAP, 0, "three goals"),
    (SCORE, MOVES, 22, 4, 46, 2000, NO_TRAP, 0, "first peak"),
]

# ---------------------------------------------------------------- chapters 2-10
# chapter: (colours, pets, trap kind, trap count, tightness bonus, pattern, what is new)
CHAPTERS = {
    2: (5, 44, NO_TRAP, 0, 0.00, "A", "a fifth animal (the penguin)"),
    3: (6, 46, NO_TRAP, 0, 0.01, "C", "all six animals (the frog)"),
    4: (6, 46, LOGS, 1, 0.02, "B", "the first log"),
    5: (6, 48, WHEELS, 1, 0.03, "A", "the first wheel"),
    6: (6, 50, LOGS, 2, 0.04, "B", "a crowded field (smaller pets), two logs"),
    7: (6, 50, WHEELS, 2, 0.05, "C", "two wheels"),
    8: (6, 54, LOGS, 3, 0.06, "A", "three logs"),
    9: (6, 58, WHEELS, 2, 0.07, "B", "very crowded, wheels"),
    10: (6, 62, LOGS, 3, 0.08, "C", "the last chapter"),
}

# slot within a chapter: (kind, budget, goals, tightness, colour change, trap?, extra pets, role)
# Score goals are played on moves only: a score level ends the moment its goal is reached and a
# clock pays at most ten bonus bombs, so a timed score level could give three stars to luck alone.
PATTERNS = {
    "A": [
        (SCORE, MOVES, 0, 0.42, 0, False, 0, "warm-up"),
        (PETS, MOVES, 1, 0.48, 0, False, 0, "one goal"),
        (PETS, TIMED, 1, 0.50, 0, False, 0, "timed goal"),
        (PETS, MOVES, 2, 0.45, 0, True, 0, "the new obstacle, gently"),
        (SCORE, MOVES, 0, 0.38, -1, False, 0, "relief"),
        (PETS, TIMED, 2, 0.55, 0, True, 0, "timed goals"),
        (SCORE, MOVES, 0, 0.60, 0, True, 2, "climb"),
        (PETS, MOVES, 3, 0.60, 0, True, 2, "three goals"),
        (PETS, TIMED, 1, 0.42, -1, False, 0, "timed relief"),
        (PETS, MOVES, 3, 0.70, 0, True, 6, "peak"),
    ],
    "B": [
        (PETS, MOVES, 1, 0.40, -1, False, 0, "warm-up"),
        (SCORE, MOVES, 0, 0.48, 0, False, 0, "score"),
        (PETS, MOVES, 2, 0.45, 0, True, 0, "the new obstacle, gently"),
        (PETS, TIMED, 2, 0.55, 0, True, 0, "timed goals"),
        (SCORE, MOVES, 0, 0.58, 0, True, 2, "climb"),
        (PETS, MOVES, 1, 0.38, -1, False, 0, "relief"),
        (PETS, TIMED, 3, 0.58, 0, True, 2, "three against the clock"),
        (SCORE, MOVES, 0, 0.64, 0, True, 4, "score peak"),
        (PETS, MOVES, 2, 0.45, -1, False, 0, "breather"),
        (PETS, MOVES, 3, 0.72, 0, True, 6, "peak"),
    ],
    "C": [
        (SCORE, MOVES, 0, 0.40, 0, False, 0, "the new animal, gently"),
        (PETS, MOVES, 1, 0.45, 0, False, 0, "meet the new animal"),
        (PETS, MOVES, 2, 0.50, 0, True, 0, "two goals"),
        (SCORE, MOVES, 0, 0.55, 0, True, 0, "score"),
        (PETS, TIMED, 1, 0.40, -1, False, 0, "timed relief"),
        (PETS, MOVES, 3, 0.60, 0, True, 2, "three goals"),
        (PETS, TIMED, 2, 0.60, 0, True, 2, "timed goals"),
        (SCORE, MOVES, 0, 0.36, -1, False, 0, "relief"),
        (PETS, MOVES, 2, 0.64, 0, True, 4, "climb"),
        (SCORE, MOVES, 0, 0.72, 0, True, 6, "peak"),
    ],
}


def record(kind, budget, total, colors, pets, goal, trap, traps):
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
    r["starscore"] = r["neededscore"] + STAR_GAP
    return r


def design_level(level, kind, budget, colors, pets, trap, traps, colours, tight):
    """The level record of one chapter slot. The goal is `tight` of what the budget allows
    (for pets, of what the moves and the supply allow); the budget is the one, out of the usual
    lengths, whose three stars come closest to asking THREE_STAR_SKILL."""
    best = None
    for total in (range(12, 33) if budget == MOVES else (45, 60, 75, 90, 105, 120)):
        if kind == SCORE:
            r = record(SCORE, budget, total, colors, pets, 0, trap, traps)
            eff = effective_moves(budget, total)
            r["neededscore"] = int(round(tight * eff * points_per_move(colors, pets, trap) / 50.0)) * 50
        else:
            r = record(PETS, budget, total, colors, pets, [(c, 1) for c in colours], trap, traps)
            r = record(PETS, budget, total, colors, pets, pet_goal(r, colours, tight), trap, traps)
            r["neededscore"] = star_base(r, level)
        r["starscore"] = r["neededscore"] + STAR_GAP
        miss = abs(three_star_skill(r) - THREE_STAR_SKILL)
        if best is None or miss < best[0] - 0.02:
            best = (miss, r)
    return best[1]


def star_base(r, level):
    """A pet level's `neededscore` is the base of its stars (the goal itself is the pets): set
    it so that three stars ask THREE_STAR_SKILL, but never so high that a slow win gets none."""
    if level < STARS_FROM:
        return 0
    base = win_score(r, THREE_STAR_SKILL) - STAR_GAP
    base = min(base, slowest_win_score(r) + 500)   # a slow win keeps 500 points to spare
    return max(0, int(base // 50) * 50)


class GoalPicker:
    """Goal animals are the dealt ones that were goals least recently (the newest animal first),
    so every animal is a goal soon after it is first dealt and the goals keep changing."""

    def __init__(self):
        self.last = {}
        self.turn = 0

    def note(self, colours):
        self.turn += 1
        for c in colours:
            self.last[c] = self.turn

    def pick(self, colors, count):
        order = sorted(range(colors), key=lambda c: (self.last.get(c, -1), -c))
        chosen = order[:count]
        self.note(chosen)
        return chosen


def pet_goal(r, colours, tight):
    """Pets per goal for a wanted tightness: the smaller of what the budget's moves and what the
    animal's supply allow at that tightness."""
    c, p, t = r["totalpetcolor"], r["totalpet"], r["traptype"]
    eff = effective_moves(r["timetype"], r["totalstep"])
    by_moves = tight * eff * pets_per_move(c, p, t) / len(colours)
    by_supply = tight / MAX_TIGHTNESS * SUPPLY_USE * supply(r)
    n = max(5, int(min(by_moves, by_supply)))
    return [(col, n) for col in colours]


def build(tuned=None):
    """The table: the design below, with the budgets, score goals and star bases of `tuned`
    (level number -> {"totalstep", "neededscore"}; tuned.json when not given)."""
    levels = design()
    tuned = load_tuned() if tuned is None else tuned
    for n, r in enumerate(levels, 1):
        t = tuned.get(n, {})
        if "totalstep" in t:
            r["totalstep"] = int(t["totalstep"])
        if "neededscore" in t:
            r["neededscore"] = int(t["neededscore"])   # a score goal, or a pet level's star base
        r["starscore"] = r["neededscore"] + STAR_GAP
    return levels


def design():
    levels = []
    picker = GoalPicker()
    for i, (kind, budget, total, colors, pets, goal, trap, traps, _) in enumerate(FIRST):
        r = record(kind, budget, total, colors, pets, goal, trap, traps)
        if kind == PETS:
            picker.note([col for col, _ in goal])
            r["neededscore"] = star_base(r, i + 1)
            r["starscore"] = r["neededscore"] + STAR_GAP
        levels.append(r)
    seen = {("colors", r["totalpetcolor"]) for r in levels} | {("clock", 1)}
    for ch in range(2, 11):
        colors0, pets0, trap0, traps0, bonus, pattern, _ = CHAPTERS[ch]
        for slot, (kind, budget, ngoals, t, dcol, has_trap, dpets, _) in enumerate(PATTERNS[pattern]):
            level = (ch - 1) * 10 + slot + 1
            colors = max(3, colors0 + dcol)
            if kind == SCORE and colors0 >= 5:
                # score levels are about long chains: once five or six animals are dealt they
                # deal one fewer (and their goals do not fall as the animals grow)
                colors = max(4, colors - 1)
            pets = pets0 + dpets
            trap, traps = (trap0, traps0) if has_trap else (NO_TRAP, 0)
            # pet goals on moves above 0.6 were never won by the autoplay bot
            # (docs/balance.md): goal animals come in at random, so their supply runs late
            tight = min(0.6 if kind == PETS and budget == MOVES else 0.75, t + bonus)
            # a level that shows something for the first time is an easy one
            new = {("colors", colors), ("trap", trap, traps if trap else 0)} - seen
            if new and any(x[0] == "colors" and x[1] > max(y[1] for y in seen if y[0] == "colors") or
                           x[0] == "trap" and x[1] for x in new):
                tight = min(tight, EASY - 0.05)
            seen |= new
            colours = picker.pick(colors, ngoals) if kind == PETS else []
            levels.append(design_level(level, kind, budget, colors, pets, trap, traps, colours, tight))
    return levels


# ---------------------------------------------------------------- the rules

def check_level(n, r):
    """Problems of one level record (level number n, 1-based) by the rules of README.md."""
    errors = []

    def bad(msg):
        errors.append("level %d: %s" % (n, msg))
    if r["timetype"] == TIMED and r["totalstep"] < 10:
        bad("timed level with fewer than 10 seconds")
    if not 1 <= r["totalpetcolor"] <= 6:
        bad("colour count out of 1..6")
        return errors
    if not 0 <= r["totalneededpetcolor"] <= 3:
        bad("more than three goals")
        return errors
    if r["maptype"] == PETS:
        cols = [c for c, _ in goals(r)]
        for c, need in goals(r):
            if not 0 <= c < r["totalpetcolor"]:
                bad("goal animal %d is not dealt" % c)
            if need < 1:
                bad("empty goal")
        if len(set(cols)) != len(cols):
            bad("one animal in two goal slots")
        if r["totalneededpetcolor"] < 1:
            bad("pet level without goals")
        elif r["totalneededpetcolor"] >= r["totalpetcolor"]:
            bad("every animal dealt is a goal: the fewer-kinds booster has none to take away")
        for c, need in goals(r):
            if 0 <= c < r["totalpetcolor"] and need > SUPPLY_USE * supply(r):
                bad("asks for %d %s, more than %.0f %% of the %.0f the level supplies"
                    % (need, NAMES[c], SUPPLY_USE * 100, supply(r)))
        if n >= STARS_FROM and r["neededscore"] > slowest_win_score(r) + 999:
            bad("a slow win would earn no star (star base %d)" % r["neededscore"])
    elif r["neededscore"] < 100:
        bad("score goal too small")
    if r["traptype"] == WHEELS and r["trapcount"] > 2:
        bad("more than two wheels (the further ones would share one place)")
    if r["traptype"] and n <= 30:
        bad("obstacles before chapter four")
    if move_tightness(r) > MAX_TIGHTNESS:
        bad("goal not reachable with the budget (tightness %.2f)" % move_tightness(r))
    if r["starscore"] != r["neededscore"] + STAR_GAP:
        bad("starscore is not neededscore + %d" % STAR_GAP)
    return errors


def firsts(levels):
    """Level number -> what it shows for the first time (a colour count, a timed budget, an
    obstacle kind, more obstacles of a kind)."""
    seen_colors, seen_timed, seen_traps = set(), False, {}
    out = {}
    for n, r in enumerate(levels, 1):
        new = []
        if r["totalpetcolor"] > max(seen_colors or {0}):
            if seen_colors:
                new.append("%d animals" % r["totalpetcolor"])
        seen_colors.add(r["totalpetcolor"])
        if r["timetype"] == TIMED and not seen_timed:
            new.append("a clock")
            seen_timed = True
        if r["traptype"] and r["trapcount"] > seen_traps.get(r["traptype"], 0):
            new.append("%d %s" % (r["trapcount"], "log(s)" if r["traptype"] == LOGS else "wheel(s)"))
            seen_traps[r["traptype"]] = r["trapcount"]
        if new:
            out[n] = new
    return out


def check(levels):
    errors = []
    if len(levels) != 100:
        errors.append("the table has %d levels, not 100" % len(levels))
    for n, r in enumerate(levels, 1):
        errors += check_level(n, r)
    kinds_seen = {(r["maptype"], r["timetype"]) for r in levels[:10]}
    if len(kinds_seen) < 4:
        errors.append("the first ten levels do not show both goal kinds with both budget kinds")
    for n, new in sorted(firsts(levels).items()):
        if len(new) > 1:
            errors.append("level %d brings %s at once" % (n, " and ".join(new)))
        if n > 1 and tightness(levels[n - 1]) > EASY:
            errors.append("level %d brings %s in a hard level (tightness %.2f)"
                          % (n, new[0], tightness(levels[n - 1])))
    first_goal = {}
    for n, r in enumerate(levels, 1):
        for c, _ in goals(r) if r["maptype"] == PETS else []:
            first_goal.setdefault(c, n)
    for c, name in enumerate(NAMES):
        if first_goal.get(c, 999) > 30:
            errors.append("the %s is not a goal in the first three chapters" % name)
    if errors:
        raise SystemExit("\n".join(errors))


def check_stars(levels):
    """The model's three stars ask about the same of a player on every kind of level. This
    holds for the design (before tuned.json): the shipped star bases come from the expert's
    measured scores instead, which tools/balance checks against the same target everywhere."""
    skills = {}
    for n, r in enumerate(levels, 1):
        if n >= STARS_FROM:
            skills.setdefault(kind_name(r), []).append(three_star_skill(r))
    medians = {k: sorted(v)[len(v) // 2] for k, v in skills.items()}
    if medians and max(medians.values()) - min(medians.values()) > 0.25:
        raise SystemExit("three stars are not about equally hard on every kind of level: %s"
                         % ", ".join("%s %.2f" % kv for kv in sorted(medians.items())))
    return medians


def kind_name(r):
    return ("score" if r["maptype"] == SCORE else "pets") + (" / moves" if r["timetype"] == MOVES else " / clock")


# ---------------------------------------------------------------- output

def plist(levels):
    d = {"size": len(levels)}
    for n, r in enumerate(levels, 1):
        d["map%d" % n] = dict(r)
    return d


def load_plist(path):
    with open(path, "rb") as f:
        d = plistlib.load(f)
    return [d["map%d" % n] for n in range(1, d["size"] + 1)]


def table(levels):
    rows = ["| lvl | goal | budget | animals | pets | obstacles | tightness | supply use | 3-star skill |",
            "|---|---|---|---|---|---|---|---|---|"]
    for n, r in enumerate(levels, 1):
        if r["maptype"] == SCORE:
            goal = "score %d" % r["neededscore"]
        else:
            goal = ", ".join("%d %s" % (k, NAMES[c]) for c, k in goals(r))
            if r["neededscore"]:
                goal += " (stars from %d)" % r["neededscore"]
        budget = ("%d moves" % r["totalstep"]) if r["timetype"] == MOVES else ("%d s" % r["totalstep"])
        trap = {NO_TRAP: "", LOGS: "%d log(s)", WHEELS: "%d wheel(s)"}[r["traptype"]]
        trap = trap % r["trapcount"] if r["traptype"] else "-"
        use = "%.2f" % supply_use(r) if r["maptype"] == PETS else "-"
        stars = "%.2f" % three_star_skill(r) if n >= STARS_FROM else "-"
        rows.append("| %d | %s | %s | %d | %d | %s | %.2f | %s | %s |" % (
            n, goal, budget, r["totalpetcolor"], r["totalpet"], trap, tightness(r), use, stars))
    return "\n".join(rows)


def plot(levels, out, title):
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
    xs = list(range(1, len(levels) + 1))
    fig, (a1, a2) = plt.subplots(2, 1, figsize=(11, 6.5), sharex=True)
    a1.plot(xs, [move_tightness(r) for r in levels], color="#4a7bd0", lw=1.2, label="moves the goal needs / budget")
    pet = [n for n, r in enumerate(levels, 1) if r["maptype"] == PETS]
    a1.scatter(pet, [supply_use(levels[n - 1]) for n in pet], s=14, color="#d0504a",
               label="pets asked / pets the level supplies")
    a1.axhline(MAX_TIGHTNESS, color="#4a7bd0", ls=":", lw=1)
    a1.axhline(SUPPLY_USE, color="#d0504a", ls=":", lw=1)
    a1.set_ylim(0, 2.5)
    a1.set_ylabel("share")
    a1.legend(loc="upper left", fontsize=8)
    a1.set_title(title)
    markers = {"score / moves": ("o", "#4a7bd0"), "score / clock": ("s", "#7a4ad0"),
               "pets / moves": ("^", "#d0504a"), "pets / clock": ("v", "#d0a04a")}
    for k, (m, col) in markers.items():
        pts = [(n, three_star_skill(r)) for n, r in enumerate(levels, 1) if n >= STARS_FROM and kind_name(r) == k]
        if pts:
            a2.scatter([p[0] for p in pts], [p[1] for p in pts], marker=m, s=16, color=col, label=k)
    a2.axhline(THREE_STAR_SKILL, color="grey", ls=":", lw=1)
    a2.set_ylim(0, 4.2)
    a2.set_ylabel("skill for 3 stars")
    a2.set_xlabel("level")
    a2.legend(loc="upper left", fontsize=8, ncol=4)
    for ch in range(10, 100, 10):
        for a in (a1, a2):
            a.axvline(ch + 0.5, color="#cccccc", lw=0.6)
    fig.tight_layout()
    fig.savefig(out, dpi=80, metadata={"Software": None})


def main(argv):
    if "--out" in argv:
        levels = design() if "--design" in argv else build()
        scale = float(argv[argv.index("--budget-scale") + 1]) if "--budget-scale" in argv else 1.0
        goals = float(argv[argv.index("--goal-scale") + 1]) if "--goal-scale" in argv else scale
        for r in levels:
            r["totalstep"] = int(round(r["totalstep"] * scale))
            if r["maptype"] == SCORE:
                r["neededscore"] = int(round(r["neededscore"] * goals))
        with open(argv[argv.index("--out") + 1], "wb") as f:
            f.write(plistlib.dumps(plist(levels), fmt=plistlib.FMT_XML, sort_keys=True))
        return
    if "--plot" in argv:
        out = argv[argv.index("--plot") + 1]
        if "--plist" in argv:
            plot(load_plist(argv[argv.index("--plist") + 1]), out, "level table before")
        else:
            plot(build(), out, "level table after")
        return
    levels = build()
    if "--force" not in argv:
        check(levels)
        check_stars(design())
    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    with open(OUT, "wb") as f:
        f.write(plistlib.dumps(plist(levels), fmt=plistlib.FMT_XML, sort_keys=True))
    if "--table" in argv:
        print(table(levels))


if __name__ == "__main__":
    main(sys.argv)
