#!/usr/bin/python3
"""The level table's rules as a table of cases: a collect goal is feasible only when the pets
of its animal on the field plus its share of the pets the budget destroys cover it with a
margin; the shipped table passes every rule."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import levels as L  # noqa: E402


def pet_level(colors, pets, budget, total, goals, trap=L.NO_TRAP, traps=0):
    r = L.record(L.PETS, budget, total, colors, pets, goals, trap, traps)
    return r


class SupplyCheck(unittest.TestCase):
    # (what, colours, pets on the field, budget kind, budget, goals, feasible)
    CASES = [
        ("a small goal on a calm field", 3, 40, L.MOVES, 20, [(0, 15)], True),
        ("the supply: 40/3 on the field + 20 moves x 5.0 pets / 3 = 46.7; 70 % is 32", 3, 40, L.MOVES, 20,
         [(0, 32)], True),
        ("one pet over 70 % of the supply", 3, 40, L.MOVES, 20, [(0, 33)], False),
        ("72 penguins out of six animals in 32 moves (the old level 92)", 6, 62, L.MOVES, 32, [(4, 72)], False),
        ("the same level asking for a fair share", 6, 62, L.MOVES, 32, [(4, 22)], True),
        ("each of three goals is checked on its own", 5, 48, L.MOVES, 26, [(0, 10), (1, 10), (2, 40)], False),
        ("a clock supplies one move per four seconds", 4, 44, L.TIMED, 60, [(1, 14)], True),
        ("a short clock cannot hand out a whole field's worth", 4, 44, L.TIMED, 60, [(1, 25)], False),
        ("five animals, 24 moves: 70 % of (46 + 24 x 4.03) / 5 is 19.9", 5, 46, L.MOVES, 24, [(0, 19)], True),
        ("two wheels shorten the chains and so the supply (18.3)", 5, 46, L.MOVES, 24, [(0, 19)],
         False, L.WHEELS, 2),
    ]

    def test_cases(self):
        for case in self.CASES:
            what, colors, pets, budget, total, goals, feasible = case[:7]
            trap, traps = case[7:9] if len(case) > 7 else (L.NO_TRAP, 0)
            with self.subTest(what):
                r = pet_level(colors, pets, budget, total, goals, trap, traps)
                problems = [e for e in L.check_level(30, r) if "supplies" in e]
                self.assertEqual(not problems, feasible, problems or "accepted")


class Table(unittest.TestCase):
    def test_the_shipped_table_passes_every_rule(self):
        levels = L.build()
        L.check(levels)   # raises SystemExit with every broken rule

    def test_the_check_refuses_a_table_with_an_unsuppliable_goal(self):
        levels = L.build()
        bad = next(n for n, r in enumerate(levels) if r["maptype"] == L.PETS and n >= 10)
        levels[bad]["neededcolor0"] = 10 * levels[bad]["neededcolor0"]
        with self.assertRaises(SystemExit) as e:
            L.check(levels)
        self.assertIn("the level supplies", str(e.exception))

    def test_every_animal_is_a_goal_by_chapter_three(self):
        first = {}
        for n, r in enumerate(L.build(), 1):
            for c, _ in (L.goals(r) if r["maptype"] == L.PETS else []):
                first.setdefault(c, n)
        self.assertEqual(sorted(first), list(range(6)))
        self.assertLessEqual(max(first.values()), 30)

    def test_a_won_pet_level_always_earns_a_star(self):
        for n, r in enumerate(L.build(), 1):
            if r["maptype"] == L.PETS and n >= L.STARS_FROM:
                # stars = (score - neededscore) / 1000 + 1 is 0 only 1000 or more below the base
                self.assertGreater(L.slowest_win_score(r), r["neededscore"] - 1000, n)

    def test_three_stars_ask_about_the_same_on_every_kind_of_level(self):
        # in the design; the shipped star bases are measured (tools/balance --tune)
        medians = L.check_stars(L.design())
        self.assertEqual(sorted(medians), ["pets / clock", "pets / moves", "score / moves"])
        for k, v in medians.items():
            self.assertAlmostEqual(v, L.THREE_STAR_SKILL, delta=0.15, msg=k)


class Curve(unittest.TestCase):
    def test_every_chapter_is_a_sawtooth_that_sinks_slowly(self):
        levels = L.build()
        want = [casual for casual, _ in L.targets(levels)]
        new = L.firsts(levels)
        for ch in range(10):
            tooth = [(n, want[n - 1]) for n in range(ch * 10 + 1, ch * 10 + 11) if n not in new]
            with self.subTest(chapter=ch + 1):
                # each level a little harder than the one before, the finale the hardest
                self.assertEqual([w for _, w in tooth], sorted((w for _, w in tooth), reverse=True))
                self.assertEqual(min(want[ch * 10:ch * 10 + 10]), want[ch * 10 + 9])
                if ch:
                    # the chapter opens easier than the last one ended, but lower than it opened
                    self.assertGreater(want[ch * 10], want[ch * 10 - 1])
                    self.assertLess(want[ch * 10], want[(ch - 1) * 10])
        self.assertGreaterEqual(want[0], 0.95)
        self.assertTrue(0.5 <= want[99] <= 0.6)

    def test_a_level_that_brings_something_new_opens_gently(self):
        levels = L.build()
        want = L.targets(levels)
        for n in L.firsts(levels):
            self.assertEqual(want[n - 1][0], L.target_win(((n - 1) // 10) * 10 + 1), n)


if __name__ == "__main__":
    unittest.main()
