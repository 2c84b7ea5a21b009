#!/usr/bin/python3
"""Plain image files: the menu background, the title, the six map tiles, the gift
boxes, and the level map file map.xml (level buttons and gift slots on the road).

The six map tiles are cut from one landscape that repeats every six tiles, so
every tile's top edge continues into the next tile's bottom edge, map_6 into
map_1 included (the map stacks map_1..map_6, map_1..map_4). Each tile holds one
chapter of ten levels and has its own landscape (THEMES): meadow, forest,
autumn, beach, snow and blossom; the top fifth of a tile blends into the next.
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
TILE = 1024
CYCLE = 6 * TILE
TILES_ON_MAP = 10
LEVELS = 100
GIFTS = 10


def road_x(y):
    return W / 2 + 200 * math.sin(2 * math.pi * y / TILE + 0.3) + 60 * math.sin(2 * math.pi * y / (3 * TILE) + 1.0)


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
    def road_path():
        ctx.new_path()
        first = True
        for yi in range(-120, CYCLE + 121, 6):
            x = road_x(yi)
            if first:
                ctx.move_to(x, Y(yi))
                first = False
            else:
                ctx.line_to(x, Y(yi))

    road_path()
    ctx.set_source_rgba(*rgb((120, 90, 55)))
    ctx.set_line_width(92)
    ctx.stroke()
    road_path()
    ctx.set_source_rgba(*rgb((235, 205, 150)))
    ctx.set_line_width(78)
    ctx.stroke()
    road_path()
    ctx.set_source_rgba(*rgb((250, 225, 175)))
    ctx.set_line_width(40)
    ctx.stroke()
    for yi in range(0, CYCLE, 22):
        x = road_x(yi) + rnd.uniform(-28, 28)
        for yy in (Y(yi), Y(yi) - CYCLE):
            ellipse(ctx, x, yy, rnd.uniform(3, 6), rnd.uniform(2, 4))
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
        reach = {"tree": 150, "bush": 60}.get(kind, 20)
        if min(abs(x - road_x(y + dy)) for dy in range(0, reach + 1, 10)) < 60 + reach * 0.45:
            continue
        pieces.append((y, x, kind, rnd.random(), rnd.randint(0, 1), rnd.choice([(255, 120, 160), (255, 255, 255),
                                                                              (180, 140, 255), (255, 170, 60)])))
    for k in range(7):
        y = (k + 0.5) * CYCLE / 7 + rnd.uniform(-150, 150)
        side = 1 if road_x(y) < W / 2 else -1
        x = road_x(y) + side * 230
        if 90 < x < W - 90:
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
    """Ten levels (a chapter) per tile, evenly spaced along the road inside the tile, so that
    every chapter has its own landscape (pixels, y up)."""
    per_tile = LEVELS // TILES_ON_MAP
    out = []
    for tile in range(TILES_ON_MAP):
        y0, y1 = tile * TILE + 130.0, (tile + 1) * TILE - 130.0
        if tile == 0:
            # the map's back button and sound switches stand over the bottom of the screen
            # (up to about 600 design units): the first levels start above them
            y0 = 360.0
        samples = []
        prev = None
        s = 0.0
        y = y0
        while y <= y1:
            p = (road_x(y), y)
            if prev is not None:
                s += math.hypot(p[0] - prev[0], p[1] - prev[1])
            samples.append((s, p))
            prev = p
            y += 1.0
        total = samples[-1][0]
        j = 0
        for k in range(per_tile):
            target = total * k / (per_tile - 1)
            while j < len(samples) - 1 and samples[j][0] < target:
                j += 1
            out.append(samples[j][1])
    return out


def gift_positions(levels):
    out = []
    for g in range(GIFTS):
        a = levels[g * 10 + 4]
        b = levels[g * 10 + 5]
        mx, my = (a[0] + b[0]) / 2, (a[1] + b[1]) / 2
        side = 1 if mx < W / 2 else -1
        out.append((mx + side * 110, my - 20))
    return out


def write_map_xml(levels, gifts):
    d = {"totalitem": len(levels), "totalgift": len(gifts)}
    for k, (x, y) in enumerate(levels, 1):
        # map units: origin at the bottom centre of the first tile, 2 units per pixel
        d["item%d" % k] = {"x": round((x - W / 2) * 2, 1), "y": round(y * 2, 1)}
    for k, (x, y) in enumerate(gifts, 1):
        d["gift%d" % k] = {"x": round((x - W / 2) * 2, 1), "y": round(y * 2, 1)}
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
