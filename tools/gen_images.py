#!/usr/bin/python3
"""Plain image files: the menu background, the title, the six map tiles, the gift
boxes, and the level map file map.xml (level buttons and gift slots on the road).

The six map tiles are cut from one landscape that repeats every six tiles, so
every tile's top edge continues into the next tile's bottom edge, map_6 into
map_1 included (the map stacks map_1..map_6, map_1..map_4). Each tile has its
own landscape (THEMES): meadow, forest, autumn, beach, snow and blossom; the top
fifth of a tile blends into the next.

The road winds across the map in rows of three levels (22 rows to the six tiles, 630
map units apart), so that a button, its stars, the penguin hopping over the current
level and the gift boxes never cover one another, and the map opens on every level
with nothing under its fixed top bar or its back, music and sound buttons (a 1536 x
2048 screen). The generator checks that with the boxes below and stops if it fails;
tests/game/assets/MapLayoutTest.cpp measures the same from the packaged files.
"""

import math
import os
import random
import sys

import cairo
from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "art"))

from common import (Canvas, OUTLINE, darker, drop_shadow, ellipse, fancy_text, fill_stroke, lighter, linear, mix,  # noqa
                    radial, rgb, save_jpg, save_plist, save_png, shine, star_path)
import pets  # noqa: E402
import ui  # noqa: E402

OUT = os.path.join(HERE, "..", "Resources", "hd")
W = 768
TILE = 1155
CYCLE = 6 * TILE
TILES_ON_MAP = 10
LEVELS = 100
GIFTS = 10

# The road winds back and forth across the map: rows of three levels, left to right, then a
# turn up to the next row, right to left, and so on. Twenty-two rows repeat with the six tiles,
# so map_1 .. map_4 carry the same road again above map_6. Pixels, y up from the bottom.
ROWS_PER_CYCLE = 22
ROW = CYCLE / ROWS_PER_CYCLE     # 315 px (630 map units) between rows
FIRST_ROW = 195.0                # the first row's height
RISE = 4.0                       # the road climbs a little along a row: every level stands higher
# The three columns stay between the map's back button (left) and the music and sound
# switches (right), which stand over the bottom of the screen at every scroll position.
COLUMNS = (209.0, 349.0, 489.0)
TURN = 75.0                      # how far a turn bulges out past the end of its row
GIFT_X = 670.0                   # gift boxes stand outside the right-hand turns
WIDTH = 92                       # the road's width

# What the map shows, in map units (two a pixel, x from the centre line, y up), for the layout
# check: a level button and its row of stars, the penguin over the current level (hopping,
# swaying and pulsing), a gift box (wobbling), and the fixed bars of a 1536 x 2048 screen.
LEVEL_BOX = (-100.0, -118.0, 100.0, 72.0)
PENGUIN_BOX = (-153.0, 54.0, 153.0, 461.0)
GIFT_BOX = (-85.0, -92.0, 85.0, 80.0)
SCREEN = (1536.0, 2048.0)
BARS = {"top bar": (0.0, 1852.0, 1536.0, 2048.0), "music": (1152.0, 410.0, 1320.0, 590.0),
        "sound effects": (1352.0, 410.0, 1520.0, 590.0), "back": (116.8, 451.2, 243.2, 587.2)}
CLEARANCE = 20.0                 # the least gap the generator leaves between two of them


def row_y(r):
    return FIRST_ROW + r * ROW


def row_columns(r):
    return COLUMNS if r % 2 == 0 else tuple(reversed(COLUMNS))


def road_points(step=3.0):
    """The road's centre line, pixels, from below the first tile to above the cycle: straight
    along each row through its three levels, then half an ellipse out and up to the next row."""
    pts = []
    for r in range(-2, ROWS_PER_CYCLE + 3):
        cols = row_columns(r)
        y0, y1 = row_y(r), row_y(r) + RISE * (len(cols) - 1)
        n = max(2, int(abs(cols[-1] - cols[0]) / step))
        for i in range(n):
            t = i / n
            pts.append((cols[0] + (cols[-1] - cols[0]) * t, y0 + (y1 - y0) * t))
        side = 1 if cols[-1] > cols[0] else -1
        cy, ry = (y1 + row_y(r + 1)) / 2, (row_y(r + 1) - y1) / 2
        n = int(math.pi * (ry + TURN) / 2 / step)
        for i in range(n):
            a = -math.pi / 2 + math.pi * i / n
            pts.append((cols[-1] + side * TURN * math.cos(a), cy + ry * math.sin(a)))
    return pts


class RoadDistance:
    """Distance from a point to the road (pixels), the cycle wrapping."""

    def __init__(self, pts):
        self.buckets = {}
        for p in pts:
            self.buckets.setdefault(int(p[1] // 64), []).append(p)

    def __call__(self, x, y):
        y = y % CYCLE
        best = 1e9
        for yy in (y, y - CYCLE, y + CYCLE):
            for b in range(int(yy // 64) - 3, int(yy // 64) + 4):
                for (px, py) in self.buckets.get(b, ()):
                    best = min(best, math.hypot(px - x, py - yy))
        return best


# ------------------------------------------------------------------ scenery pieces

def tree(ctx, x, y, s, kind, rnd, leaves=None, pine=(50, 140, 90)):
    drop_shadow(ctx, x + s * 0.1, y + s * 0.05, s * 0.55, s * 0.16, 0.3)
    ctx.rectangle(x - s * 0.08, y - s * 0.45, s * 0.16, s * 0.45)
    fill_stroke(ctx, (140, 90, 50), OUTLINE, 2.5)
    if kind == 0:  # round leafy tree
        base = rnd.choice(leaves or [(90, 180, 70), (70, 160, 60), (120, 195, 75)])
        for (dx, dy, r) in ((-0.28, -0.62, 0.32), (0.28, -0.62, 0.32), (0, -0.85, 0.4)):
            ellipse(ctx, x + dx * s, y + dy * s, r * s, r * s)
            fill_stroke(ctx, None, OUTLINE, 2.5, radial(x + dx * s, y + dy * s, r * s, lighter(base, 0.35), base))
        for _ in range(3):
            ellipse(ctx, x + rnd.uniform(-0.4, 0.4) * s, y - rnd.uniform(0.5, 1.0) * s, s * 0.05, s * 0.05)
            ctx.set_source_rgba(*rgb(rnd.choice([(255, 90, 90), (255, 200, 60), (255, 150, 200)])))
            ctx.fill()
    else:  # pine
        base = pine
        for i, (w, yy) in enumerate(((0.5, -0.35), (0.4, -0.65), (0.28, -0.92))):
            ctx.new_path()
            ctx.move_to(x - w * s, y + yy * s)
            ctx.line_to(x, y + (yy - 0.45) * s)
            ctx.line_to(x + w * s, y + yy * s)
            ctx.close_path()
            fill_stroke(ctx, None, OUTLINE, 2.5, linear(x - w * s, 0, x + w * s, 0, [(0, lighter(base, 0.3)), (1, base)]))


def bush(ctx, x, y, s, rnd):
    base = rnd.choice([(100, 190, 70), (80, 170, 70)])
    for dx in (-0.3, 0.3, 0):
        ellipse(ctx, x + dx * s, y - s * (0.25 if dx else 0.38), s * 0.32, s * 0.28)
        fill_stroke(ctx, None, OUTLINE, 2, radial(x + dx * s, y - s * 0.3, s * 0.35, lighter(base, 0.3), base))


def flower(ctx, x, y, s, color):
    for i in range(5):
        a = i * 2 * math.pi / 5
        ellipse(ctx, x + math.cos(a) * s * 0.45, y + math.sin(a) * s * 0.45, s * 0.38, s * 0.38)
        ctx.set_source_rgba(*rgb(color))
        ctx.fill()
    ellipse(ctx, x, y, s * 0.3, s * 0.3)
    ctx.set_source_rgba(*rgb((255, 220, 60)))
    ctx.fill()


def rock(ctx, x, y, s):
    ctx.new_path()
    ctx.move_to(x - s * 0.5, y)
    ctx.curve_to(x - s * 0.5, y - s * 0.5, x - s * 0.1, y - s * 0.6, x + s * 0.15, y - s * 0.55)
    ctx.curve_to(x + s * 0.45, y - s * 0.5, x + s * 0.55, y - s * 0.2, x + s * 0.5, y)
    ctx.close_path()
    fill_stroke(ctx, None, OUTLINE, 2, radial(x, y - s * 0.3, s * 0.6, (220, 220, 225), (140, 140, 155)))


def pond(ctx, x, y, s):
    ellipse(ctx, x, y, s, s * 0.55)
    fill_stroke(ctx, None, (60, 110, 60), 4, radial(x, y, s, (150, 215, 255), (60, 140, 220)))
    for i in range(3):
        ellipse(ctx, x + (i - 1) * s * 0.35, y + ((i % 2) - 0.3) * s * 0.2, s * 0.14, s * 0.08)
        ctx.set_source_rgba(*rgb((110, 190, 80)))
        ctx.fill()
    ellipse(ctx, x - s * 0.4, y - s * 0.2, s * 0.25, s * 0.07)
    ctx.set_source_rgba(1, 1, 1, 0.5)
    ctx.fill()


def mushroom(ctx, x, y, s):
    ctx.rectangle(x - s * 0.12, y - s * 0.4, s * 0.24, s * 0.4)
    fill_stroke(ctx, (255, 245, 225), OUTLINE, 2)
    ctx.new_path()
    ctx.arc(x, y - s * 0.38, s * 0.4, math.pi, 2 * math.pi)
    ctx.close_path()
    fill_stroke(ctx, (235, 70, 70), OUTLINE, 2)
    for (dx, dy) in ((-0.18, -0.55), (0.15, -0.6), (0.0, -0.45)):
        ellipse(ctx, x + dx * s, y + dy * s, s * 0.06, s * 0.06)
        ctx.set_source_rgba(1, 1, 1, 1)
        ctx.fill()


# one landscape per tile (a chapter each): ground, tree leaves, pine colour, and the odds of
# flower, bush, tree, rock, mushroom among the scenery pieces
THEMES = [
    ("meadow", (150, 215, 95), [(90, 180, 70), (70, 160, 60), (120, 195, 75)], (50, 140, 90),
     (0.45, 0.17, 0.24, 0.08, 0.06)),
    ("forest", (104, 168, 82), [(60, 140, 60), (45, 120, 55), (80, 160, 70)], (36, 110, 72),
     (0.10, 0.18, 0.58, 0.04, 0.10)),
    ("autumn", (206, 184, 98), [(235, 140, 40), (210, 80, 40), (240, 190, 60)], (120, 120, 60),
     (0.12, 0.20, 0.45, 0.15, 0.08)),
    ("beach", (242, 220, 156), [(120, 200, 90)], (70, 150, 100), (0.04, 0.16, 0.08, 0.62, 0.10)),
    ("snow", (234, 242, 250), [(200, 225, 235)], (150, 190, 200), (0.00, 0.10, 0.55, 0.35, 0.00)),
    ("blossom", (168, 222, 112), [(255, 170, 200), (250, 200, 220), (240, 140, 180)], (60, 150, 95),
     (0.55, 0.12, 0.25, 0.04, 0.04)),
]


def theme_at(y):
    return THEMES[int(y // TILE) % len(THEMES)]


def ground_color(y):
    y = y % CYCLE
    t = int(y // TILE)
    f = (y - t * TILE) / TILE
    here = THEMES[t % len(THEMES)][1]
    nxt = THEMES[(t + 1) % len(THEMES)][1]
    w = 0.0 if f < 0.8 else (f - 0.8) / 0.2
    w = w * w * (3 - 2 * w)
    base = mix(here, nxt, w)
    u = 0.5 + 0.5 * math.sin(2 * math.pi * y / CYCLE * 7 + 1)
    return tuple(int(max(0, min(255, v - 12 * u))) for v in base)


# ------------------------------------------------------------------ the map landscape

def landscape():
    c = Canvas(W, CYCLE)
    ctx = c.ctx

    def Y(y):  # map y (up, px) to canvas row
        return CYCLE - y

    # ground, periodic in y
    g = cairo.LinearGradient(0, 0, 0, CYCLE)
    for i in range(0, 385):
        y = CYCLE * (1 - i / 384.0)
        g.add_color_stop_rgba(i / 384.0, *rgb(ground_color(y)))
    ctx.set_source(g)
    ctx.paint()
    rnd = random.Random(20240611)
    # grass speckles
    for _ in range(2600):
        x = rnd.uniform(0, W)
        y = rnd.uniform(0, CYCLE)
        col = darker(ground_color(y), 0.88) if rnd.random() < 0.6 else lighter(ground_color(y), 0.25)
        for yy in (Y(y), Y(y) - CYCLE, Y(y) + CYCLE):
            if -10 < yy < CYCLE + 10:
                ctx.move_to(x, yy)
                ctx.line_to(x + rnd.choice((-2, 2)), yy - 6)
                ctx.set_source_rgba(*rgb(col))
                ctx.set_line_width(2)
                ctx.stroke()

    # the road
    pts = road_points()
    road = RoadDistance(pts)

    def road_path():
        ctx.new_path()
        ctx.move_to(pts[0][0], Y(pts[0][1]))
        for (x, y) in pts[1:]:
            ctx.line_to(x, Y(y))

    for (colour, width) in (((120, 90, 55), WIDTH), ((235, 205, 150), WIDTH - 14), ((250, 225, 175), 40)):
        road_path()
        ctx.set_source_rgba(*rgb(colour))
        ctx.set_line_width(width)
        ctx.stroke()
    # pebbles every 22 px along the road, each drawn a cycle up and down as well
    walked = 0.0
    for (a, b) in zip(pts, pts[1:]):
        walked += math.hypot(b[0] - a[0], b[1] - a[1])
        if walked < 22 or not 0 <= b[1] < CYCLE:
            continue
        walked = 0.0
        x, y = b[0] + rnd.uniform(-26, 26), b[1] + rnd.uniform(-26, 26)
        rx, ry = rnd.uniform(3, 6), rnd.uniform(2, 4)
        for yy in (Y(y), Y(y) - CYCLE, Y(y) + CYCLE):
            ellipse(ctx, x, yy, rx, ry)
            ctx.set_source_rgba(*rgb((200, 165, 110), 0.8))
            ctx.fill()

    # scenery, kept off the road; each piece drawn at y and y +- CYCLE so the cycle wraps
    pieces = []
    for _ in range(420):
        y = rnd.uniform(0, CYCLE)
        x = rnd.uniform(10, W - 10)
        r = rnd.random()
        odds = theme_at(y)[4]
        kind = "mush"
        for name, edge in zip(("flower", "bush", "tree", "rock"), [sum(odds[:i + 1]) for i in range(4)]):
            if r < edge:
                kind = name
                break
        # keep everything, canopies included, off the road
        reach = {"tree": 110, "bush": 60}.get(kind, 20)
        if min(road(x, y + dy) for dy in range(0, reach + 1, 10)) < 56 + reach * 0.3:
            continue
        pieces.append((y, x, kind, rnd.random(), rnd.randint(0, 1), rnd.choice([(255, 120, 160), (255, 255, 255),
                                                                              (180, 140, 255), (255, 170, 60)])))
    for k in range(7):
        # a pond in a turn's bend, clear of the road
        # between two rows, on the side where no turn joins them
        r = 3 * k + 1
        x = 110 if r % 2 == 0 else W - 178
        y = row_y(r) + RISE + ROW / 2
        if road(x, y) > 110:
            pieces.append((y, x, "pond", 0.5, 0, None))
    # draw far (high) pieces first so nearer ones overlap them
    pieces.sort(key=lambda p: -p[0])
    for (y, x, kind, v, sub, col) in pieces:
        for yy in (Y(y), Y(y) - CYCLE, Y(y) + CYCLE):
            if yy < -200 or yy > CYCLE + 200:
                continue
            rr = random.Random(int(y * 1000) + int(x))
            if kind == "flower":
                flower(ctx, x, yy, 7 + v * 4, col)
            elif kind == "bush":
                bush(ctx, x, yy, 40 + v * 24, rr)
            elif kind == "tree":
                th = theme_at(y)
                tree(ctx, x, yy, 80 + v * 50, 1 if th[0] == "snow" else sub, rr, th[2], th[3])
            elif kind == "rock":
                rock(ctx, x, yy, 24 + v * 20)
            elif kind == "mush":
                mushroom(ctx, x, yy, 22 + v * 10)
            elif kind == "pond":
                pond(ctx, x, yy, 70)
    return c.image().convert("RGB")


def level_positions():
    """The levels along the road, three a row (pixels, y up)."""
    out = []
    for n in range(LEVELS):
        r, k = divmod(n, len(COLUMNS))
        out.append((row_columns(r)[k], row_y(r) + RISE * k))
    return out


def to_map(p):
    # map units: origin at the bottom centre of the first tile, 2 units per pixel
    return (round((p[0] - W / 2) * 2, 1), round(p[1] * 2, 1))


def moved(box, p):
    return (box[0] + p[0], box[1] + p[1], box[2] + p[0], box[3] + p[1])


def gap(a, b):
    """How far apart two boxes are (negative: by how much they overlap)."""
    return max(a[0] - b[2], b[0] - a[2], a[1] - b[3], b[1] - a[3])


def rest_offsets(levels):
    """The map's scroll when it opens on each level (centred, never past an edge)."""
    height = TILES_ON_MAP * TILE * 2
    out = []
    for (_, y) in levels:
        out.append(max(min(math.trunc(SCREEN[1] / 2 - y), 0), math.trunc(SCREEN[1] - height)))
    return out


def clearance(levels, gifts):
    """The least gap between any two of: level footprints, gift boxes, the penguin over
    each level (against everything but its own level) and, at each level's opening
    scroll, the fixed bars (map units; with the pair that has it)."""
    boxes = [("level %d" % (n + 1), moved(LEVEL_BOX, p)) for n, p in enumerate(levels)]
    boxes += [("gift %d" % (n + 1), moved(GIFT_BOX, p)) for n, p in enumerate(gifts)]
    worst = (1e9, "")
    for i in range(len(boxes)):
        for j in range(i + 1, len(boxes)):
            if abs(boxes[i][1][1] - boxes[j][1][1]) < 1000:
                worst = min(worst, (gap(boxes[i][1], boxes[j][1]), boxes[i][0] + " / " + boxes[j][0]))
    for n, (p, offset) in enumerate(zip(levels, rest_offsets(levels))):
        penguin = moved(PENGUIN_BOX, p)
        for (name, box) in boxes:
            if name != "level %d" % (n + 1) and abs(box[1] - penguin[1]) < 1000:
                worst = min(worst, (gap(penguin, box), "penguin on level %d / %s" % (n + 1, name)))
        # the map node stands at x = W / 2 and y = the scroll
        shown = [(name, moved(box, (SCREEN[0] / 2, offset))) for (name, box) in boxes]
        shown.append(("its penguin", moved(penguin, (SCREEN[0] / 2, offset))))
        for (bar, rect) in BARS.items():
            for (name, box) in shown:
                if box[3] > -200 and box[1] < SCREEN[1] + 200:
                    worst = min(worst, (gap(rect, box), "opened on level %d: %s / %s" % (n + 1, bar, name)))
    return worst


def gift_gap(levels, offsets, p):
    """The least gap between a gift box at p and the levels, their penguins and, at every
    opening scroll, the fixed bars (map units)."""
    box = moved(GIFT_BOX, p)
    worst = 1e9
    for (q, offset) in zip(levels, offsets):
        worst = min(worst, gap(box, moved(LEVEL_BOX, q)), gap(box, moved(PENGUIN_BOX, q)))
        shown = moved(box, (SCREEN[0] / 2, offset))
        for rect in BARS.values():
            worst = min(worst, gap(rect, shown))
    return worst


def gift_positions(levels):
    """One gift box a ten levels, outside a right-hand turn near the middle of them, at a
    height where no opening scroll puts it under a fixed bar."""
    placed = to_map_all(levels)
    offsets = rest_offsets(placed)
    out = []
    for g in range(GIFTS):
        # by the turn nearest the middle of the ten levels, where it is farthest from all else
        target = (levels[g * 10 + 4][1] + levels[g * 10 + 5][1]) / 2
        best = None
        for r in range(int((target - FIRST_ROW) // ROW) - 2, int((target - FIRST_ROW) // ROW) + 3):
            if r % 2:
                continue  # right-hand turns join an even row to the odd one above
            room = max((gift_gap(placed, offsets, to_map((GIFT_X, row_y(r) + dy))), row_y(r) + dy)
                       for dy in range(int(ROW)))
            if room[0] >= CLEARANCE and (best is None or abs(room[1] - target) < abs(best[1] - target)):
                best = (GIFT_X, room[1])
        if best is None:
            raise SystemExit("gen_images: no room for gift box %d" % (g + 1))
        out.append(best)
    return out


def to_map_all(points):
    return [to_map(p) for p in points]


def write_map_xml(levels, gifts):
    levels, gifts = to_map_all(levels), to_map_all(gifts)
    worst = clearance(levels, gifts)
    if worst[0] < CLEARANCE:
        raise SystemExit("gen_images: the map is cluttered: %s are %.1f apart" % (worst[1], worst[0]))
    d = {"totalitem": len(levels), "totalgift": len(gifts)}
    for k, (x, y) in enumerate(levels, 1):
        d["item%d" % k] = {"x": x, "y": y}
    for k, (x, y) in enumerate(gifts, 1):
        d["gift%d" % k] = {"x": x, "y": y}
    save_plist(d, os.path.join(OUT, "map.xml"))


# ------------------------------------------------------------------ menu background and title

def menu_background():
    w, h = 768, 1024
    c = Canvas(w, h)
    ctx = c.ctx
    ctx.set_source(linear(0, 0, 0, h, [(0, (110, 195, 255)), (0.55, (190, 235, 255)), (1, (230, 250, 240))]))
    ctx.paint()
    # sun
    g = cairo.RadialGradient(620, 150, 10, 620, 150, 160)
    g.add_color_stop_rgba(0, 1, 1, 0.85, 1)
    g.add_color_stop_rgba(0.35, 1, 0.95, 0.6, 0.8)
    g.add_color_stop_rgba(1, 1, 1, 0.8, 0)
    ctx.set_source(g)
    ctx.arc(620, 150, 160, 0, 2 * math.pi)
    ctx.fill()
    rnd = random.Random(99)
    for (x, y, s) in ((120, 120, 1.0), (420, 70, 0.7), (300, 300, 0.8), (680, 340, 0.6), (60, 420, 0.6)):
        for (dx, dy, r) in ((-40, 0, 34), (0, -16, 44), (44, 0, 32), (10, 12, 36)):
            ellipse(ctx, x + dx * s, y + dy * s, r * s, r * s * 0.85)
        ctx.set_source_rgba(1, 1, 1, 0.92)
        ctx.fill()
    # hills, back to front; every tree stands on the hill it grows from, drawn before the
    # hills in front of it
    hills = [(620, (150, 210, 120), 60, 0.004, 1.0, ((70, 110, 0), (560, 90, 1))),
             (700, (120, 200, 90), 50, 0.006, 2.0, ((700, 130, 1), (250, 80, 0))),
             (790, (100, 185, 70), 40, 0.008, 0.5, ((160, 90, 1), (610, 100, 0)))]
    for (base, col, amp, fr, ph, trees) in hills:
        def surface(x):
            return base + amp * math.sin(x * fr * 2 * math.pi / 3 + ph)
        ctx.new_path()
        ctx.move_to(0, h)
        for x in range(0, w + 9, 8):
            ctx.line_to(x, surface(x))
        ctx.line_to(w, h)
        ctx.close_path()
        fill_stroke(ctx, None, darker(col, 0.7), 3, linear(0, base - amp, 0, h, [(0, lighter(col, 0.2)), (1, col)]))
        for (x, size, k) in trees:
            tree(ctx, x, surface(x) + size * 0.12, size, k, rnd)
    # meadow flowers in the foreground
    for _ in range(140):
        x = rnd.uniform(0, w)
        y = rnd.uniform(800, h)
        flower(ctx, x, y, rnd.uniform(5, 9), rnd.choice([(255, 120, 160), (255, 255, 255), (180, 140, 255),
                                                          (255, 170, 60)]))
    return c.image().convert("RGB")


def title():
    w, h = 640, 330
    c = Canvas(w, h)
    ctx = c.ctx
    # a wooden sign behind the letters
    from common import rounded_rect
    rounded_rect(ctx, 30, 70, w - 60, 220, 60)
    ctx.set_source_rgba(0, 0, 0, 0.25)
    ctx.fill()
    rounded_rect(ctx, 30, 60, w - 60, 220, 60)
    fill_stroke(ctx, None, OUTLINE, 5, linear(0, 60, 0, 280, [(0, (255, 200, 110)), (1, (215, 130, 60))]))
    rounded_rect(ctx, 46, 76, w - 92, 188, 48)
    ctx.set_source_rgba(1, 1, 1, 0.3)
    ctx.set_line_width(4)
    ctx.stroke()
    fancy_text(ctx, "Carrowdeen", 92, w / 2, 148, (255, 255, 255), (255, 225, 120), ow=10)
    fancy_text(ctx, "Fable", 74, w / 2, 232, (190, 240, 255), (90, 170, 255), outline=(30, 40, 90), ow=9)
    img = c.image()
    for kind, x, y, s in (("pig", -6, 0, 120), ("frog", 520, 6, 116), ("panda", 18, 226, 100), ("penguin", 528, 226, 100)):
        img.alpha_composite(pets.full_pet(kind, s, "happy"), (max(0, x), y))
    return img


def main():
    save_jpg(menu_background(), os.path.join(OUT, "bg_menu.jpg"))
    save_png(title(), os.path.join(OUT, "title_game.png"))
    for i in range(3):
        save_png(ui.gift_box(84, i), os.path.join(OUT, "ic_giftbox_%d.png" % (i + 1)))
    land = landscape()
    for k in range(1, 7):
        top = CYCLE - k * TILE
        save_jpg(land.crop((0, top, W, top + TILE)), os.path.join(OUT, "map_%d.jpg" % k), quality=84)
    levels = level_positions()
    write_map_xml(levels, gift_positions(levels))


if __name__ == "__main__":
    main()
