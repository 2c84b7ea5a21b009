"""Buttons, icons, panels, bars and text images of the game's UI.

Every function returns a Pillow RGBA image at half design size.
"""

import math

import cairo

from common import (Canvas, OUTLINE, darker, drop_shadow, ellipse, fancy_text, fill_stroke, lighter, linear, radial,
                    rgb, rounded_rect, shine, star_path, text_extent, text_path)
import pets

GREEN = (112, 200, 60)
ORANGE = (255, 150, 40)
BLUE = (60, 150, 235)
RED = (235, 70, 70)
PURPLE = (160, 100, 220)
YELLOW = (255, 210, 50)
CREAM = (255, 246, 222)
WOOD = (214, 140, 70)
NAVY = (34, 52, 100)
TEAL = (64, 170, 220)

# ------------------------------------------------------------------ icons (drawn in a box centred at cx, cy, size s)


def icon_star(ctx, cx, cy, s, fill=YELLOW, lw=None, empty=False):
    lw = lw if lw is not None else max(2.0, s * 0.07)
    star_path(ctx, cx, cy + s * 0.04, s * 0.5, s * 0.25, 5, round_=0.25)
    if empty:
        fill_stroke(ctx, None, OUTLINE, lw, radial(cx, cy, s * 0.5, (150, 130, 120), (95, 80, 75)))
        star_path(ctx, cx, cy + s * 0.06, s * 0.34, s * 0.16, 5, round_=0.25)
        ctx.set_source_rgba(0, 0, 0, 0.18)
        ctx.fill()
        return
    fill_stroke(ctx, None, OUTLINE, lw, radial(cx, cy, s * 0.55, lighter(fill, 0.6), darker(fill, 0.85)))
    ctx.save()
    star_path(ctx, cx, cy + s * 0.04, s * 0.5, s * 0.25, 5, round_=0.25)
    ctx.clip()
    shine(ctx, cx - s * 0.12, cy - s * 0.15, s * 0.25, s * 0.14, 0.8)
    ctx.restore()


def icon_coin(ctx, cx, cy, s, squeeze=1.0):
    lw = max(1.5, s * 0.06)
    rx, ry = s * 0.46 * max(squeeze, 0.08), s * 0.46
    ellipse(ctx, cx + (s * 0.05 if squeeze < 0.98 else 0), cy, rx, ry)
    fill_stroke(ctx, darker(YELLOW, 0.75), OUTLINE, lw)
    ellipse(ctx, cx, cy, rx, ry)
    fill_stroke(ctx, None, OUTLINE, lw, radial(cx, cy, s * 0.5, (255, 245, 160), (240, 165, 20)))
    if squeeze > 0.35:
        ellipse(ctx, cx, cy, rx * 0.7, ry * 0.7)
        ctx.set_source_rgba(*rgb(darker(YELLOW, 0.8), 0.8))
        ctx.set_line_width(lw * 0.8)
        ctx.stroke()
        ctx.save()
        ctx.translate(cx, cy)
        ctx.scale(max(squeeze, 0.01), 1)
        star_path(ctx, 0, s * 0.02, s * 0.2, s * 0.09, 5, round_=0.2)
        ctx.restore()
        ctx.set_source_rgba(*rgb((250, 195, 40)))
        ctx.fill_preserve()
        ctx.set_source_rgba(*rgb(darker(YELLOW, 0.7)))
        ctx.set_line_width(lw * 0.5)
        ctx.stroke()
    shine(ctx, cx - rx * 0.35, cy - ry * 0.4, rx * 0.35, ry * 0.2, 0.8)


def icon_check(ctx, cx, cy, s):
    ctx.new_path()
    ctx.move_to(cx - s * 0.38, cy + s * 0.0)
    ctx.line_to(cx - s * 0.1, cy + s * 0.28)
    ctx.line_to(cx + s * 0.4, cy - s * 0.3)
    ctx.set_source_rgba(*rgb(OUTLINE))
    ctx.set_line_width(s * 0.3)
    ctx.stroke_preserve()
    ctx.set_source_rgba(*rgb((120, 230, 70)))
    ctx.set_line_width(s * 0.17)
    ctx.stroke()


def icon_lock(ctx, cx, cy, s):
    lw = max(1.5, s * 0.07)
    ctx.new_path()
    ctx.arc(cx, cy - s * 0.08, s * 0.26, math.pi, 2 * math.pi)
    ctx.set_source_rgba(*rgb(OUTLINE))
    ctx.set_line_width(s * 0.17)
    ctx.stroke_preserve()
    ctx.set_source_rgba(*rgb((190, 195, 205)))
    ctx.set_line_width(s * 0.09)
    ctx.stroke()
    rounded_rect(ctx, cx - s * 0.4, cy - s * 0.1, s * 0.8, s * 0.58, s * 0.1)
    fill_stroke(ctx, None, OUTLINE, lw, linear(0, cy - s * 0.1, 0, cy + s * 0.5, [(0, (255, 210, 80)), (1, (220, 140, 20))]))
    ellipse(ctx, cx, cy + s * 0.14, s * 0.08, s * 0.08)
    ctx.set_source_rgba(*rgb(OUTLINE))
    ctx.fill()
    ctx.rectangle(cx - s * 0.035, cy + s * 0.15, s * 0.07, s * 0.16)
    ctx.fill()


def icon_play(ctx, cx, cy, s, color=(255, 255, 255)):
    ctx.new_path()
    ctx.move_to(cx - s * 0.28, cy - s * 0.38)
    ctx.line_to(cx + s * 0.42, cy)
    ctx.line_to(cx - s * 0.28, cy + s * 0.38)
    ctx.close_path()
    fill_stroke(ctx, color, OUTLINE, max(2.0, s * 0.09))


def icon_pause(ctx, cx, cy, s):
    for sx in (-1, 1):
        rounded_rect(ctx, cx + sx * s * 0.18 - s * 0.11, cy - s * 0.34, s * 0.22, s * 0.68, s * 0.06)
        fill_stroke(ctx, (255, 255, 255), OUTLINE, max(2.0, s * 0.08))


def icon_close(ctx, cx, cy, s):
    for a in (1, -1):
        ctx.new_path()
        ctx.move_to(cx - s * 0.3, cy - a * s * 0.3)
        ctx.line_to(cx + s * 0.3, cy + a * s * 0.3)
        ctx.set_source_rgba(*rgb(OUTLINE))
        ctx.set_line_width(s * 0.28)
        ctx.stroke()
    for a in (1, -1):
        ctx.new_path()
        ctx.move_to(cx - s * 0.3, cy - a * s * 0.3)
        ctx.line_to(cx + s * 0.3, cy + a * s * 0.3)
        ctx.set_source_rgba(1, 1, 1, 1)
        ctx.set_line_width(s * 0.15)
        ctx.stroke()


def _arrow_arc(ctx, cx, cy, r, a0, a1, lw_out, lw_in, head=True):
    ctx.new_path()
    ctx.arc(cx, cy, r, a0, a1)
    ctx.set_source_rgba(*rgb(OUTLINE))
    ctx.set_line_width(lw_out)
    ctx.stroke()
    hx, hy = cx + r * math.cos(a1), cy + r * math.sin(a1)
    d = a1 + math.pi / 2
    hs = lw_out * 1.1

    def head_path():
        ctx.new_path()
        ctx.move_to(hx + math.cos(d) * hs * 1.2, hy + math.sin(d) * hs * 1.2)
        ctx.line_to(hx + math.cos(d + 2.2) * hs, hy + math.sin(d + 2.2) * hs)
        ctx.line_to(hx + math.cos(d - 2.2) * hs, hy + math.sin(d - 2.2) * hs)
        ctx.close_path()

    if head:
        head_path()
        fill_stroke(ctx, (255, 255, 255), OUTLINE, lw_out - lw_in)
    ctx.new_path()
    ctx.arc(cx, cy, r, a0, a1)
    ctx.set_source_rgba(1, 1, 1, 1)
    ctx.set_line_width(lw_in)
    ctx.stroke()
    if head:
        head_path()
        ctx.set_source_rgba(1, 1, 1, 1)
        ctx.fill()


def icon_replay(ctx, cx, cy, s):
    _arrow_arc(ctx, cx, cy, s * 0.28, math.pi * 1.1, math.pi * 2.6, s * 0.2, s * 0.1)


def icon_next(ctx, cx, cy, s):
    for dx in (-0.18, 0.14):
        ctx.new_path()
        ctx.move_to(cx + (dx - 0.16) * s, cy - s * 0.3)
        ctx.line_to(cx + (dx + 0.2) * s, cy)
        ctx.line_to(cx + (dx - 0.16) * s, cy + s * 0.3)
        ctx.close_path()
        fill_stroke(ctx, (255, 255, 255), OUTLINE, max(2.0, s * 0.08))


def icon_menu(ctx, cx, cy, s):
    """A little map with a path: back to the level map."""
    lw = max(2.0, s * 0.07)
    ctx.new_path()
    ctx.move_to(cx - s * 0.36, cy - s * 0.26)
    for i, (x, y) in enumerate([(-0.12, -0.34), (0.12, -0.26), (0.36, -0.34), (0.36, 0.28), (0.12, 0.36),
                                (-0.12, 0.28), (-0.36, 0.36)]):
        ctx.line_to(cx + x * s, cy + y * s)
    ctx.close_path()
    fill_stroke(ctx, (255, 250, 230), OUTLINE, lw)
    for x in (-0.12, 0.12):
        ctx.move_to(cx + x * s, cy - s * 0.3)
        ctx.line_to(cx + x * s, cy + s * 0.32)
    ctx.set_source_rgba(*rgb((200, 180, 150)))
    ctx.set_line_width(lw * 0.6)
    ctx.stroke()
    ctx.new_path()
    ctx.move_to(cx - s * 0.26, cy + s * 0.2)
    ctx.curve_to(cx - s * 0.1, cy - s * 0.1, cx + s * 0.05, cy + s * 0.25, cx + s * 0.24, cy - s * 0.16)
    ctx.set_source_rgba(*rgb(RED))
    ctx.set_dash([s * 0.06, s * 0.05])
    ctx.set_line_width(lw * 0.8)
    ctx.stroke()
    ctx.set_dash([])
    ellipse(ctx, cx + s * 0.24, cy - s * 0.16, s * 0.06, s * 0.06)
    fill_stroke(ctx, RED, OUTLINE, lw * 0.5)


def icon_note(ctx, cx, cy, s, off=False):
    lw = max(2.0, s * 0.08)
    c = (255, 255, 255) if not off else (200, 200, 205)
    ctx.new_path()
    ctx.move_to(cx - s * 0.12, cy + s * 0.22)
    ctx.line_to(cx - s * 0.12, cy - s * 0.3)
    ctx.line_to(cx + s * 0.3, cy - s * 0.38)
    ctx.line_to(cx + s * 0.3, cy + s * 0.14)
    ctx.set_source_rgba(*rgb(OUTLINE))
    ctx.set_line_width(lw * 2.0)
    ctx.stroke_preserve()
    ctx.set_source_rgba(*rgb(c))
    ctx.set_line_width(lw * 0.9)
    ctx.stroke()
    for (x, y) in ((-0.22, 0.24), (0.2, 0.16)):
        ellipse(ctx, cx + x * s, cy + y * s, s * 0.13, s * 0.1, angle=-0.4)
        fill_stroke(ctx, c, OUTLINE, lw)
    if off:
        _slash(ctx, cx, cy, s)


def icon_speaker(ctx, cx, cy, s, off=False):
    lw = max(2.0, s * 0.08)
    c = (255, 255, 255) if not off else (200, 200, 205)
    ctx.new_path()
    ctx.move_to(cx - s * 0.36, cy - s * 0.12)
    ctx.line_to(cx - s * 0.18, cy - s * 0.12)
    ctx.line_to(cx + s * 0.05, cy - s * 0.34)
    ctx.line_to(cx + s * 0.05, cy + s * 0.34)
    ctx.line_to(cx - s * 0.18, cy + s * 0.12)
    ctx.line_to(cx - s * 0.36, cy + s * 0.12)
    ctx.close_path()
    fill_stroke(ctx, c, OUTLINE, lw)
    if not off:
        for r in (0.17, 0.3):
            ctx.new_path()
            ctx.arc(cx + s * 0.08, cy, s * r, -0.9, 0.9)
            ctx.set_source_rgba(*rgb(OUTLINE))
            ctx.set_line_width(lw * 1.8)
            ctx.stroke_preserve()
            ctx.set_source_rgba(*rgb(c))
            ctx.set_line_width(lw * 0.8)
            ctx.stroke()
    else:
        _slash(ctx, cx, cy, s)


def _slash(ctx, cx, cy, s):
    ctx.new_path()
    ctx.move_to(cx - s * 0.36, cy + s * 0.36)
    ctx.line_to(cx + s * 0.36, cy - s * 0.36)
    ctx.set_source_rgba(*rgb(OUTLINE))
    ctx.set_line_width(s * 0.2)
    ctx.stroke_preserve()
    ctx.set_source_rgba(*rgb(RED))
    ctx.set_line_width(s * 0.1)
    ctx.stroke()


def icon_heart(ctx, cx, cy, s, color=(255, 90, 120)):
    ctx.new_path()
    ctx.move_to(cx, cy + s * 0.34)
    ctx.curve_to(cx - s * 0.55, cy - s * 0.05, cx - s * 0.3, cy - s * 0.5, cx, cy - s * 0.18)
    ctx.curve_to(cx + s * 0.3, cy - s * 0.5, cx + s * 0.55, cy - s * 0.05, cx, cy + s * 0.34)
    ctx.close_path()
    fill_stroke(ctx, None, OUTLINE, max(2.0, s * 0.08), radial(cx, cy, s * 0.5, lighter(color, 0.5), color))
    shine(ctx, cx - s * 0.15, cy - s * 0.15, s * 0.12, s * 0.07, 0.8)


def icon_share(ctx, cx, cy, s):
    """Two friends: share with friends."""
    lw = max(2.0, s * 0.07)
    for dx, sc in ((0.16, 0.85), (-0.12, 1.0)):
        x = cx + dx * s
        ellipse(ctx, x, cy + s * 0.26, s * 0.24 * sc, s * 0.16 * sc)
        fill_stroke(ctx, (255, 255, 255), OUTLINE, lw)
        ellipse(ctx, x, cy - s * 0.08 * sc, s * 0.15 * sc, s * 0.15 * sc)
        fill_stroke(ctx, (255, 255, 255), OUTLINE, lw)


def icon_plus(ctx, cx, cy, s):
    for horiz in (True, False):
        if horiz:
            rounded_rect(ctx, cx - s * 0.32, cy - s * 0.1, s * 0.64, s * 0.2, s * 0.05)
        else:
            rounded_rect(ctx, cx - s * 0.1, cy - s * 0.32, s * 0.2, s * 0.64, s * 0.05)
        ctx.set_source_rgba(*rgb(OUTLINE))
        ctx.set_line_width(max(2.0, s * 0.12))
        ctx.stroke()
    for horiz in (True, False):
        if horiz:
            rounded_rect(ctx, cx - s * 0.32, cy - s * 0.1, s * 0.64, s * 0.2, s * 0.05)
        else:
            rounded_rect(ctx, cx - s * 0.1, cy - s * 0.32, s * 0.2, s * 0.64, s * 0.05)
        ctx.set_source_rgba(1, 1, 1, 1)
        ctx.fill()


def icon_shuffle(ctx, cx, cy, s):
    _arrow_arc(ctx, cx, cy, s * 0.28, math.pi * 0.95, math.pi * 1.75, s * 0.19, s * 0.1)
    _arrow_arc(ctx, cx, cy, s * 0.28, math.pi * -0.05, math.pi * 0.75, s * 0.19, s * 0.1)


def icon_clock(ctx, cx, cy, s):
    lw = max(2.0, s * 0.07)
    ellipse(ctx, cx, cy + s * 0.04, s * 0.4, s * 0.4)
    fill_stroke(ctx, None, OUTLINE, lw, radial(cx, cy, s * 0.42, (255, 255, 255), (200, 220, 245)))
    rounded_rect(ctx, cx - s * 0.08, cy - s * 0.48, s * 0.16, s * 0.1, s * 0.03)
    fill_stroke(ctx, RED, OUTLINE, lw * 0.7)
    for i in range(12):
        a = i * math.pi / 6
        ctx.move_to(cx + math.cos(a) * s * 0.31, cy + s * 0.04 + math.sin(a) * s * 0.31)
        ctx.line_to(cx + math.cos(a) * s * 0.35, cy + s * 0.04 + math.sin(a) * s * 0.35)
    ctx.set_source_rgba(*rgb(OUTLINE))
    ctx.set_line_width(lw * 0.6)
    ctx.stroke()
    ctx.move_to(cx, cy + s * 0.04)
    ctx.line_to(cx, cy - s * 0.2)
    ctx.move_to(cx, cy + s * 0.04)
    ctx.line_to(cx + s * 0.16, cy + s * 0.12)
    ctx.set_line_width(lw * 1.1)
    ctx.stroke()


def icon_key(ctx, cx, cy, s):
    lw = max(2.0, s * 0.07)
    ctx.save()
    ctx.translate(cx, cy)
    ctx.rotate(-0.7)
    rounded_rect(ctx, -s * 0.05, -s * 0.07, s * 0.5, s * 0.14, s * 0.04)
    fill_stroke(ctx, (255, 205, 60), OUTLINE, lw)
    for x in (0.28, 0.4):
        ctx.rectangle(x * s - s * 0.04, s * 0.05, s * 0.08, s * 0.12)
        fill_stroke(ctx, (255, 205, 60), OUTLINE, lw * 0.8)
    ellipse(ctx, -s * 0.2, 0, s * 0.2, s * 0.2)
    fill_stroke(ctx, None, OUTLINE, lw, radial(-s * 0.2, 0, s * 0.22, (255, 240, 150), (225, 150, 20)))
    ellipse(ctx, -s * 0.22, 0, s * 0.07, s * 0.07)
    ctx.set_source_rgba(*rgb(OUTLINE))
    ctx.fill()
    ctx.restore()


def icon_footsteps(ctx, cx, cy, s):
    """Paw prints: extra moves."""
    lw = max(1.5, s * 0.05)
    for (dx, dy, a) in ((-0.16, 0.14, -0.3), (0.16, -0.16, 0.3)):
        x, y = cx + dx * s, cy + dy * s
        ellipse(ctx, x, y + s * 0.06, s * 0.13, s * 0.11, angle=a)
        fill_stroke(ctx, (255, 255, 255), OUTLINE, lw)
        for i in range(3):
            ang = a - math.pi / 2 + (i - 1) * 0.65
            ellipse(ctx, x + math.cos(ang) * s * 0.17, y + s * 0.04 + math.sin(ang) * s * 0.17, s * 0.05, s * 0.06)
            fill_stroke(ctx, (255, 255, 255), OUTLINE, lw)


def icon_bomb_item(ctx, cx, cy, s):
    img, _ = pets.bomb_body(int(s))
    return img


def icon_axe(ctx, cx, cy, s):
    """The booster that removes one kind of pet: a big friendly mallet."""
    lw = max(2.0, s * 0.06)
    ctx.save()
    ctx.translate(cx + s * 0.04, cy + s * 0.04)
    ctx.rotate(0.65)
    rounded_rect(ctx, -s * 0.08, -s * 0.12, s * 0.16, s * 0.56, s * 0.06)
    fill_stroke(ctx, None, OUTLINE, lw, linear(-s * 0.08, 0, s * 0.08, 0, [(0, (225, 150, 80)), (1, (150, 85, 40))]))
    rounded_rect(ctx, -s * 0.36, -s * 0.44, s * 0.72, s * 0.34, s * 0.1)
    fill_stroke(ctx, None, OUTLINE, lw, linear(0, -s * 0.44, 0, -s * 0.1, [(0, (255, 120, 120)), (1, (200, 50, 60))]))
    for x in (-0.3, 0.22):
        rounded_rect(ctx, x * s, -s * 0.44, s * 0.08, s * 0.34, s * 0.03)
        ctx.set_source_rgba(*rgb((255, 230, 120)))
        ctx.fill()
    rounded_rect(ctx, -s * 0.28, -s * 0.4, s * 0.5, s * 0.07, s * 0.03)
    ctx.set_source_rgba(1, 1, 1, 0.45)
    ctx.fill()
    ctx.restore()


def icon_magic(ctx, cx, cy, s):
    """The colour booster: a magic wand with a rainbow star."""
    lw = max(2.0, s * 0.06)
    ctx.save()
    ctx.translate(cx, cy)
    ctx.rotate(0.75)
    rounded_rect(ctx, -s * 0.05, -s * 0.1, s * 0.1, s * 0.55, s * 0.04)
    fill_stroke(ctx, (90, 60, 150), OUTLINE, lw)
    rounded_rect(ctx, -s * 0.05, s * 0.32, s * 0.1, s * 0.13, s * 0.03)
    ctx.set_source_rgba(1, 1, 1, 1)
    ctx.fill()
    ctx.restore()
    star_path(ctx, cx - s * 0.12, cy - s * 0.12, s * 0.3, s * 0.14, 5, round_=0.2)
    g = cairo.LinearGradient(cx - s * 0.4, cy - s * 0.4, cx + s * 0.2, cy + s * 0.2)
    for i, col in enumerate([(255, 90, 90), (255, 200, 50), (110, 210, 80), (70, 170, 255), (180, 110, 240)]):
        g.add_color_stop_rgba(i / 4.0, *rgb(col))
    fill_stroke(ctx, None, OUTLINE, lw, g)
    for (dx, dy, r) in ((0.3, -0.32, 0.07), (0.36, 0.0, 0.05), (-0.38, 0.22, 0.05)):
        star_path(ctx, cx + dx * s, cy + dy * s, s * r * 1.6, s * r * 0.5, 4, rot=0)
        ctx.set_source_rgba(1, 1, 0.8, 1)
        ctx.fill()


def icon_score_extra(ctx, cx, cy, s):
    icon_star(ctx, cx, cy - s * 0.05, s * 0.92, fill=(255, 200, 40))
    ctx.save()
    text_path(ctx, "x1.5", s * 0.32, cx, cy + s * 0.28)
    ctx.set_source_rgba(*rgb(OUTLINE))
    ctx.set_line_width(s * 0.09)
    ctx.stroke_preserve()
    ctx.set_source_rgba(1, 1, 1, 1)
    ctx.fill()
    ctx.restore()


# ------------------------------------------------------------------ button bodies


def round_button(size, color, icon, pressed=False, icon_scale=0.55, grey=False):
    c = Canvas(size, size)
    ctx = c.ctx
    s = size
    cx = s / 2.0
    r = s * 0.44
    lw = max(2.0, s * 0.045)
    depth = s * 0.06
    if grey:
        color = (170, 170, 178)
    top = cx - depth * 0.5 + (depth if pressed else 0)
    drop_shadow(ctx, cx, cx + r * 0.9, r * 0.9, r * 0.25, 0.25 if not pressed else 0.15)
    ellipse(ctx, cx, cx + depth * 0.5, r, r)
    fill_stroke(ctx, darker(color, 0.62), OUTLINE, lw)
    body = darker(color, 0.86) if pressed else color
    ellipse(ctx, cx, top, r, r)
    fill_stroke(ctx, None, OUTLINE, lw, radial(cx, top, r * 1.05, lighter(body, 0.45), darker(body, 0.9)))
    ellipse(ctx, cx, top, r * 0.84, r * 0.84)
    ctx.set_source_rgba(1, 1, 1, 0.25)
    ctx.set_line_width(lw * 0.7)
    ctx.stroke()
    shine(ctx, cx - r * 0.3, top - r * 0.48, r * 0.45, r * 0.22, 0.55 if not pressed else 0.35, angle=-0.2)
    if icon is not None:
        icon(ctx, cx, top, s * icon_scale)
    if pressed:
        ellipse(ctx, cx, top, r, r)
        ctx.set_source_rgba(0, 0, 0, 0.12)
        ctx.fill()
    return c.image()


def pill_button(w, h, color, pressed=False, label=None, label_size=None, icon=None):
    c = Canvas(w, h)
    ctx = c.ctx
    lw = max(2.0, h * 0.045)
    depth = h * 0.09
    pad = lw + 1
    bh = h - depth - pad * 2 - h * 0.05
    top = pad + (depth if pressed else 0)
    drop_shadow(ctx, w / 2, h - h * 0.09, w * 0.45, h * 0.08, 0.25)
    rounded_rect(ctx, pad, pad + depth, w - pad * 2, bh, bh * 0.45)
    fill_stroke(ctx, darker(color, 0.6), OUTLINE, lw)
    body = darker(color, 0.86) if pressed else color
    rounded_rect(ctx, pad, top, w - pad * 2, bh, bh * 0.45)
    fill_stroke(ctx, None, OUTLINE, lw, linear(0, top, 0, top + bh, [(0, lighter(body, 0.4)), (0.55, body),
                                                                        (1, darker(body, 0.85))]))
    rounded_rect(ctx, pad + bh * 0.25, top + bh * 0.1, w - pad * 2 - bh * 0.5, bh * 0.32, bh * 0.16)
    ctx.set_source_rgba(1, 1, 1, 0.3 if not pressed else 0.18)
    ctx.fill()
    if label:
        ls = label_size or bh * 0.55
        fancy_text(ctx, label, ls, w / 2, top + bh / 2, (255, 255, 255), (235, 240, 255), outline=OUTLINE,
                   ow=ls * 0.12, shadow=False)
    if icon:
        icon(ctx, w / 2, top + bh / 2, bh * 0.8)
    if pressed:
        rounded_rect(ctx, pad, top, w - pad * 2, bh, bh * 0.45)
        ctx.set_source_rgba(0, 0, 0, 0.1)
        ctx.fill()
    return c.image()


def shop_button(w, h, pressed=False):
    """Wide cream button with a coin-yellow edge: holds a caption, a price and an icon."""
    c = Canvas(w, h)
    ctx = c.ctx
    lw = max(2.0, h * 0.035)
    depth = h * 0.07
    pad = lw + 1
    bh = h - depth - pad * 2
    top = pad + (depth if pressed else 0)
    rounded_rect(ctx, pad, pad + depth, w - pad * 2, bh, h * 0.2)
    fill_stroke(ctx, (200, 120, 40), OUTLINE, lw)
    body = (255, 236, 190) if not pressed else (235, 210, 160)
    rounded_rect(ctx, pad, top, w - pad * 2, bh, h * 0.2)
    fill_stroke(ctx, None, OUTLINE, lw, linear(0, top, 0, top + bh, [(0, lighter(body, 0.5)), (1, body)]))
    rounded_rect(ctx, pad + lw * 3, top + lw * 3, w - pad * 2 - lw * 6, bh - lw * 6, h * 0.14)
    ctx.set_source_rgba(*rgb((230, 170, 80), 0.8))
    ctx.set_line_width(lw * 0.8)
    ctx.set_dash([lw * 2.5, lw * 2])
    ctx.stroke()
    ctx.set_dash([])
    # a green tag on the right: under the coin shop's price (centred 220 design units, 110 px,
    # right of the middle) and the rescue popup's icon (on the right edge)
    x0 = w * 0.6
    rounded_rect(ctx, x0, top + lw * 4, w - pad * 2 - lw * 3 - x0, bh - lw * 8, h * 0.12)
    fill_stroke(ctx, None, OUTLINE, lw * 0.8, linear(0, top, 0, top + bh, [(0, (170, 230, 110)), (1, (90, 170, 50))]))
    if pressed:
        rounded_rect(ctx, pad, top, w - pad * 2, bh, h * 0.2)
        ctx.set_source_rgba(0, 0, 0, 0.08)
        ctx.fill()
    return c.image()


# ------------------------------------------------------------------ panels


def panel(w, h, frame=WOOD, inner=CREAM, ribbon=None, pattern=True):
    c = Canvas(w, h)
    ctx = c.ctx
    lw = 4.0
    m = 6
    bw = 22
    rounded_rect(ctx, m, m + 6, w - 2 * m, h - 2 * m - 6, 44)
    ctx.set_source_rgba(0, 0, 0, 0.3)
    ctx.fill()
    rounded_rect(ctx, m, m, w - 2 * m, h - 2 * m - 6, 44)
    fill_stroke(ctx, None, OUTLINE, lw, linear(0, 0, 0, h, [(0, lighter(frame, 0.35)), (1, darker(frame, 0.8))]))
    rounded_rect(ctx, m + 5, m + 5, w - 2 * m - 10, h - 2 * m - 16, 40)
    ctx.set_source_rgba(1, 1, 1, 0.3)
    ctx.set_line_width(3)
    ctx.stroke()
    x0, y0, iw, ih = m + bw, m + bw, w - 2 * (m + bw), h - 2 * (m + bw) - 6
    rounded_rect(ctx, x0, y0, iw, ih, 28)
    fill_stroke(ctx, None, darker(frame, 0.6), 3.0, linear(0, y0, 0, y0 + ih, [(0, lighter(inner, 0.6)), (1, inner)]))
    if pattern:
        ctx.save()
        rounded_rect(ctx, x0, y0, iw, ih, 28)
        ctx.clip()
        for yy in range(int(y0) - 40, int(y0 + ih) + 40, 36):
            for xx in range(int(x0) - 40, int(x0 + iw) + 40, 36):
                off = 18 if ((yy // 36) % 2) else 0
                ellipse(ctx, xx + off, yy, 5, 5)
        ctx.set_source_rgba(*rgb(darker(inner, 0.9), 0.5))
        ctx.fill()
        ctx.restore()
    # corner studs
    for (x, y) in ((m + bw * 0.5, m + bw * 0.5), (w - m - bw * 0.5, m + bw * 0.5),
                   (m + bw * 0.5, h - m - bw * 0.5 - 6), (w - m - bw * 0.5, h - m - bw * 0.5 - 6)):
        ellipse(ctx, x, y, 6, 6)
        fill_stroke(ctx, None, OUTLINE, 2, radial(x, y, 6, (255, 240, 180), (200, 140, 40)))
    return c.image()


def target_banner(w, h, band_top=0, band_h=None):
    """Wide goal board that drops in from the top: a ribbon banner.

    The banner fills the band of height band_h from band_top down (the whole picture by
    default); the rest of the picture stays clear, so the board can sit where the texts
    the popup places by the picture's size fall in it."""
    c = Canvas(w, h)
    ctx = c.ctx
    ctx.translate(0, band_top)
    h = band_h if band_h is not None else h - band_top
    lw = 4.0
    # ribbon tails
    for sx in (-1, 1):
        x = w / 2 + sx * (w / 2 - 40)
        ctx.new_path()
        ctx.move_to(x - sx * 60, h * 0.3)
        ctx.line_to(x + sx * 32, h * 0.32)
        ctx.line_to(x + sx * 8, h * 0.5)
        ctx.line_to(x + sx * 32, h * 0.7)
        ctx.line_to(x - sx * 60, h * 0.72)
        ctx.close_path()
        fill_stroke(ctx, (200, 60, 90), OUTLINE, lw)
    rounded_rect(ctx, 50, 14, w - 100, h - 34, 50)
    ctx.set_source_rgba(0, 0, 0, 0.28)
    ctx.fill()
    rounded_rect(ctx, 50, 8, w - 100, h - 34, 50)
    fill_stroke(ctx, None, OUTLINE, lw, linear(0, 0, 0, h, [(0, (130, 200, 255)), (1, (50, 120, 215))]))
    rounded_rect(ctx, 70, 28, w - 140, h - 74, 36)
    fill_stroke(ctx, None, (40, 90, 170), 3, linear(0, 28, 0, h - 46, [(0, (255, 255, 250)), (1, (235, 245, 255))]))
    for i in range(9):
        x = 120 + i * (w - 240) / 8.0
        star_path(ctx, x, 18, 8, 3.5, 4, rot=0)
        ctx.set_source_rgba(1, 1, 0.85, 0.95)
        ctx.fill()
    return c.image()


def quote_box(w, h, body_h=80):
    """Speech bubble of the tutorial dog; its tail points down-left (the popup mirrors it).

    The popup centres its text on the picture, so the body is centred on it too, with as
    much clear room above it as the tail takes below."""
    c = Canvas(w, h)
    ctx = c.ctx
    lw = 3.0
    bx, bw, bh = 16, w - 22, body_h
    by = (h - bh) / 2.0
    ctx.new_path()
    rounded_rect(ctx, bx, by, bw, bh, 30)
    fill_stroke(ctx, (255, 255, 255), OUTLINE, lw)
    ctx.new_path()
    ctx.move_to(bx + 30, by + bh - 2)
    ctx.line_to(4, h - 4)
    ctx.line_to(bx + 70, by + bh - 2)
    fill_stroke(ctx, (255, 255, 255), OUTLINE, lw)
    ctx.rectangle(bx + 28, by + bh - 10, 46, 9)
    ctx.set_source_rgba(1, 1, 1, 1)
    ctx.fill()
    rounded_rect(ctx, bx + 8, by + 8, bw - 16, bh * 0.3, 14)
    ctx.set_source_rgba(*rgb((220, 240, 255), 0.8))
    ctx.fill()
    return c.image()


def slot_frame(w, h):
    c = Canvas(w, h)
    ctx = c.ctx
    rounded_rect(ctx, 4, 4, w - 8, h - 8, 26)
    fill_stroke(ctx, None, (180, 120, 60), 4, linear(0, 0, 0, h, [(0, (245, 225, 185)), (1, (235, 205, 155))]))
    rounded_rect(ctx, 12, 12, w - 24, h - 24, 20)
    ctx.set_source_rgba(*rgb((200, 150, 90), 0.6))
    ctx.set_line_width(2)
    ctx.set_dash([6, 5])
    ctx.stroke()
    ctx.set_dash([])
    return c.image()


def item_slot(w, h):
    c = Canvas(w, h)
    ctx = c.ctx
    rounded_rect(ctx, 3, 3, w - 6, h - 6, 16)
    fill_stroke(ctx, None, OUTLINE, 3, linear(0, 0, 0, h, [(0, (140, 200, 255)), (1, (60, 120, 210))]))
    ellipse(ctx, w / 2, h / 2 - 30 + 2, w * 0.36, w * 0.36)
    ctx.set_source_rgba(1, 1, 1, 0.35)
    ctx.fill()
    rounded_rect(ctx, 8, h - 34, w - 16, 26, 10)
    ctx.set_source_rgba(*rgb(NAVY, 0.55))
    ctx.fill()
    return c.image()


def top_slot(size):
    c = Canvas(size, size)
    ctx = c.ctx
    rounded_rect(ctx, 2, 2, size - 4, size - 4, size * 0.28)
    fill_stroke(ctx, None, OUTLINE, 2.0, radial(size / 2, size / 2, size * 0.6, (90, 120, 190), (35, 55, 110)))
    rounded_rect(ctx, 5, 5, size - 10, size - 10, size * 0.22)
    ctx.set_source_rgba(1, 1, 1, 0.25)
    ctx.set_line_width(1.5)
    ctx.stroke()
    return c.image()


def bar_back(w, h):
    c = Canvas(w, h)
    ctx = c.ctx
    rounded_rect(ctx, 2, 2, w - 4, h - 4, (h - 4) / 2)
    fill_stroke(ctx, None, OUTLINE, 3, linear(0, 0, 0, h, [(0, (40, 50, 80)), (1, (80, 95, 140))]))
    rounded_rect(ctx, 6, 6, w - 12, h - 12, (h - 12) / 2)
    ctx.set_source_rgba(0, 0, 0, 0.35)
    ctx.fill()
    return c.image()


def bar_fill(w, h):
    c = Canvas(w, h)
    ctx = c.ctx
    rounded_rect(ctx, 0.5, 0.5, w - 1, h - 1, (h - 1) / 2)
    ctx.set_source(linear(0, 0, 0, h, [(0, (255, 240, 120)), (0.5, (255, 190, 40)), (1, (240, 120, 20))]))
    ctx.fill()
    rounded_rect(ctx, h * 0.4, h * 0.15, w - h * 0.8, h * 0.28, h * 0.14)
    ctx.set_source_rgba(1, 1, 1, 0.55)
    ctx.fill()
    for x in range(int(h), int(w - h), int(h * 1.2)):
        ctx.move_to(x, h - 2)
        ctx.line_to(x + h * 0.6, 2)
    ctx.set_source_rgba(1, 1, 1, 0.18)
    ctx.set_line_width(h * 0.3)
    ctx.stroke()
    return c.image()


def text_image(text, size, top=(255, 255, 255), bottom=(255, 220, 120), outline=OUTLINE, pad=None,
               pad_y=None):
    """The text on a clear picture, pad around it (pad_y above and below, when given)."""
    tw, th = text_extent(text, size)
    ow = max(3.0, size * 0.16)
    pad = pad if pad is not None else int(ow * 2 + 6)
    pad_y = pad_y if pad_y is not None else pad
    w, h = int(tw + pad * 2), int(size * 1.25 + pad_y * 2)
    c = Canvas(w, h)
    fancy_text(c.ctx, text, size, w / 2, h / 2, top, bottom, outline=outline, ow=ow)
    return c.image()


# ------------------------------------------------------------------ bars of the HUD and the map


def top_bar_play(w, h):
    c = Canvas(w, h)
    ctx = c.ctx
    lw = 4.0
    base = h - 26
    ctx.new_path()
    ctx.move_to(0, 0)
    ctx.line_to(w, 0)
    ctx.line_to(w, base)
    for i in range(16, -1, -1):
        x = i * w / 16.0
        ctx.line_to(x + w / 32.0, base + (14 if i % 2 == 0 else 8))
        ctx.line_to(x, base)
    ctx.close_path()
    ctx.set_source_rgba(0, 0, 0, 0.25)
    ctx.save()
    ctx.translate(0, 6)
    ctx.fill_preserve()
    ctx.restore()
    ctx.new_path()
    ctx.move_to(-4, -4)
    ctx.line_to(w + 4, -4)
    ctx.line_to(w + 4, base)
    ctx.curve_to(w * 0.75, base + 22, w * 0.25, base + 22, -4, base)
    ctx.close_path()
    fill_stroke(ctx, None, OUTLINE, lw, linear(0, 0, 0, base, [(0, (120, 200, 255)), (0.6, (60, 145, 230)),
                                                               (1, (40, 110, 200))]))
    # lower strip where the goals and the score bar sit
    ctx.new_path()
    ctx.move_to(-4, 100)
    ctx.curve_to(w * 0.3, 94, w * 0.7, 94, w + 4, 100)
    ctx.line_to(w + 4, base - 4)
    ctx.curve_to(w * 0.75, base + 16, w * 0.25, base + 16, -4, base - 4)
    ctx.close_path()
    ctx.set_source_rgba(*rgb((255, 255, 255), 0.22))
    ctx.fill()
    # label capsules: coins (left), score (right)
    for (x0, x1) in ((30, 280), (480, 700)):
        rounded_rect(ctx, x0, 22, x1 - x0, 52, 26)
        fill_stroke(ctx, (25, 45, 95, 170), (255, 255, 255, 120), 2)
    # moves medallion in the middle
    cx = w / 2
    ellipse(ctx, cx, 66, 62, 56)
    fill_stroke(ctx, None, OUTLINE, lw, radial(cx, 66, 62, (255, 220, 120), (235, 140, 40)))
    ellipse(ctx, cx, 72, 44, 32)
    ctx.set_source_rgba(*rgb((25, 45, 95), 0.75))
    ctx.fill()
    # little score star on the right capsule
    icon_star(ctx, 500, 48, 34)
    return c.image()


def bottom_bar_play(w, h, floor):
    """Grassy ground of the playfield. `floor` is the list of (x, y_from_bottom) points of the
    floor line in pixels; the bar's top follows it, so the pets rest on the grass."""
    c = Canvas(w, h)
    ctx = c.ctx

    def floor_path(dy=0.0):
        ctx.new_path()
        pts = [(x, h - y + dy) for (x, y) in floor]
        ctx.move_to(-4, pts[0][1])
        ctx.line_to(*pts[0])
        for i in range(1, len(pts)):
            x0, y0 = pts[i - 1]
            x1, y1 = pts[i]
            ctx.curve_to(x0 + (x1 - x0) * 0.5, y0, x0 + (x1 - x0) * 0.5, y1, x1, y1)
        ctx.line_to(w + 4, pts[-1][1])
        ctx.line_to(w + 4, h + 4)
        ctx.line_to(-4, h + 4)
        ctx.close_path()

    floor_path(-6)
    fill_stroke(ctx, None, OUTLINE, 4, linear(0, 0, 0, h, [(0, (150, 225, 80)), (0.35, (95, 180, 55)),
                                                           (1, (60, 130, 40))]))
    # soil under the grass lip
    ctx.save()
    floor_path(16)
    ctx.clip()
    ctx.set_source(linear(0, 0, 0, h, [(0, (190, 130, 80)), (1, (130, 85, 50))]))
    ctx.paint()
    import random
    rnd = random.Random(7)
    for _ in range(90):
        x = rnd.uniform(0, w)
        y = rnd.uniform(0, h)
        ellipse(ctx, x, y, rnd.uniform(3, 9), rnd.uniform(2, 6))
        ctx.set_source_rgba(*rgb((110, 70, 40), 0.5))
        ctx.fill()
    ctx.restore()
    # grass tufts on the lip
    rnd = __import__("random").Random(11)
    pts = floor
    for i in range(60):
        t = i / 59.0
        x = t * w
        # interpolate the floor height
        for j in range(1, len(pts)):
            if pts[j][0] >= x:
                x0, y0 = pts[j - 1]
                x1, y1 = pts[j]
                u = (x - x0) / max(1e-6, x1 - x0)
                u = u * u * (3 - 2 * u)
                yy = y0 + (y1 - y0) * u
                break
        y = h - yy + 12
        ctx.new_path()
        ctx.move_to(x - 5, y)
        ctx.line_to(x + rnd.uniform(-3, 3), y - rnd.uniform(8, 14))
        ctx.line_to(x + 5, y)
        ctx.set_source_rgba(*rgb((170, 235, 100)))
        ctx.fill()
    # a darker plate at the very bottom for the power bar and the boosters
    rounded_rect(ctx, 10, h - 72, w - 20, 64, 24)
    fill_stroke(ctx, (40, 70, 40, 150), (255, 255, 255, 70), 2)
    return c.image()


def top_bar_map(w, h):
    c = Canvas(w, h)
    ctx = c.ctx
    base = h - 16
    ctx.new_path()
    ctx.move_to(-4, -4)
    ctx.line_to(w + 4, -4)
    ctx.line_to(w + 4, base)
    ctx.curve_to(w * 0.75, base + 14, w * 0.25, base + 14, -4, base)
    ctx.close_path()
    fill_stroke(ctx, None, OUTLINE, 4, linear(0, 0, 0, base, [(0, (120, 200, 255)), (1, (45, 115, 205))]))
    # a capsule behind the coins only: the coin shop shows this bar with its coin label and no
    # star total, so a second capsule would stand empty there (the map's stars read on the bar)
    rounded_rect(ctx, 40, 26, 290, 50, 25)
    fill_stroke(ctx, (25, 45, 95, 170), (255, 255, 255, 120), 2)
    return c.image()


def level_button(size, locked=False):
    c = Canvas(size, size)
    ctx = c.ctx
    cx = size / 2.0
    r = size * 0.42
    lw = 3.0
    drop_shadow(ctx, cx, cx + r * 0.85, r * 0.9, r * 0.25, 0.35)
    ellipse(ctx, cx, cx + 4, r, r)
    fill_stroke(ctx, (120, 60, 30) if not locked else (90, 90, 100), OUTLINE, lw)
    if locked:
        ellipse(ctx, cx, cx, r, r)
        fill_stroke(ctx, None, OUTLINE, lw, radial(cx, cx, r, (210, 210, 220), (130, 130, 145)))
        shine(ctx, cx - r * 0.3, cx - r * 0.45, r * 0.4, r * 0.2, 0.5)
        icon_lock(ctx, cx, cx, size * 0.5)
    else:
        ellipse(ctx, cx, cx, r, r)
        fill_stroke(ctx, None, OUTLINE, lw, radial(cx, cx, r, (255, 220, 110), (245, 140, 30)))
        ellipse(ctx, cx, cx, r * 0.72, r * 0.72)
        fill_stroke(ctx, None, (200, 100, 20), 2, radial(cx, cx, r * 0.72, (120, 205, 255), (40, 120, 210)))
        shine(ctx, cx - r * 0.3, cx - r * 0.45, r * 0.4, r * 0.2, 0.55)
    return c.image()


def lamp(w, h, level):
    """One bulb of the power garland; level 0 = dark, 3 = brightest."""
    c = Canvas(w, h)
    ctx = c.ctx
    cx = w / 2.0
    cols = [(120, 110, 130), (255, 180, 60), (255, 220, 90), (255, 250, 170)]
    col = cols[level]
    if level:
        g = cairo.RadialGradient(cx, h * 0.62, 1, cx, h * 0.62, w * 0.5)
        g.add_color_stop_rgba(0, *rgb(col, 0.35 + level * 0.15))
        g.add_color_stop_rgba(1, *rgb(col, 0))
        ctx.set_source(g)
        ctx.arc(cx, h * 0.62, w * 0.5, 0, 2 * math.pi)
        ctx.fill()
    ctx.move_to(cx, 0)
    ctx.line_to(cx, h * 0.14)
    ctx.set_source_rgba(*rgb(OUTLINE))
    ctx.set_line_width(2)
    ctx.stroke()
    rounded_rect(ctx, cx - w * 0.16, h * 0.1, w * 0.32, h * 0.2, 3)
    fill_stroke(ctx, (90, 170, 80), OUTLINE, 2)
    ellipse(ctx, cx, h * 0.56, w * 0.26, h * 0.28)
    fill_stroke(ctx, None, OUTLINE, 2, radial(cx, h * 0.56, w * 0.3, lighter(col, 0.6), col))
    shine(ctx, cx - w * 0.08, h * 0.46, w * 0.07, h * 0.09, 0.8)
    return c.image()


def hand(w, h):
    """Pointing hand; the fingertip is at the top-left corner (the hints anchor it there)."""
    c = Canvas(w, h)
    ctx = c.ctx
    lw = 3.0
    ctx.save()
    ctx.translate(w * 0.12, h * 0.08)
    ctx.rotate(-0.55)
    skin = (255, 222, 190)
    # index finger up
    rounded_rect(ctx, -9, -2, 18, 52, 9)
    fill_stroke(ctx, skin, OUTLINE, lw)
    # fist
    rounded_rect(ctx, -12, 30, 46, 48, 16)
    fill_stroke(ctx, skin, OUTLINE, lw)
    for i in range(3):
        ctx.move_to(10 + i * 8, 36)
        ctx.line_to(10 + i * 8, 48)
    ctx.set_source_rgba(*rgb(OUTLINE))
    ctx.set_line_width(2)
    ctx.stroke()
    rounded_rect(ctx, -9, -2, 18, 44, 9)
    ctx.set_source_rgba(*rgb(skin))
    ctx.fill()
    ellipse(ctx, 0, 4, 5, 4)
    ctx.set_source_rgba(1, 1, 1, 0.7)
    ctx.fill()
    # sleeve
    rounded_rect(ctx, -8, 74, 40, 18, 6)
    fill_stroke(ctx, (70, 140, 230), OUTLINE, lw)
    ctx.restore()
    return c.image()


def ring(size, width_frac=0.16, color=(255, 255, 255)):
    c = Canvas(size, size)
    ctx = c.ctx
    r = size / 2.0
    g = cairo.RadialGradient(r, r, r * (1 - width_frac * 2), r, r, r)
    g.add_color_stop_rgba(0, *rgb(color, 0))
    g.add_color_stop_rgba(0.55, *rgb(color, 1))
    g.add_color_stop_rgba(1, *rgb(color, 0))
    ctx.set_source(g)
    ctx.arc(r, r, r, 0, 2 * math.pi)
    ctx.fill()
    return c.image()


def wood_log(size):
    c = Canvas(size, size)
    ctx = c.ctx
    cx = size / 2.0
    r = size * 0.46
    drop_shadow(ctx, cx, cx + r * 0.9, r * 0.8, r * 0.15, 0.3)
    ellipse(ctx, cx, cx, r, r)
    fill_stroke(ctx, (120, 75, 40), OUTLINE, 4)
    # bark bumps
    for i in range(14):
        a = i * 2 * math.pi / 14
        ellipse(ctx, cx + math.cos(a) * r * 0.93, cx + math.sin(a) * r * 0.93, r * 0.12, r * 0.09, angle=a)
        ctx.set_source_rgba(*rgb((95, 58, 30)))
        ctx.fill()
    ellipse(ctx, cx, cx, r * 0.84, r * 0.84)
    fill_stroke(ctx, None, (110, 70, 35), 3, radial(cx, cx, r * 0.84, (250, 215, 150), (215, 160, 95), 0, 0))
    for k in range(1, 5):
        ellipse(ctx, cx + k * 0.6, cx - k * 0.4, r * 0.84 * k / 5.0, r * 0.82 * k / 5.0)
        ctx.set_source_rgba(*rgb((175, 115, 60), 0.8))
        ctx.set_line_width(2)
        ctx.stroke()
    ctx.move_to(cx + r * 0.1, cx)
    ctx.line_to(cx + r * 0.7, cx + r * 0.25)
    ctx.set_source_rgba(*rgb((150, 95, 50), 0.8))
    ctx.set_line_width(2.5)
    ctx.stroke()
    return c.image()


def wheel(size):
    c = Canvas(size, size)
    ctx = c.ctx
    cx = size / 2.0
    r = size * 0.46
    lw = 3.5
    ellipse(ctx, cx, cx, r, r)
    fill_stroke(ctx, None, OUTLINE, lw, radial(cx, cx, r, (200, 130, 70), (140, 80, 40), 0, 0))
    ellipse(ctx, cx, cx, r * 0.76, r * 0.76)
    fill_stroke(ctx, (255, 255, 255, 0), OUTLINE, lw)
    ctx.save()
    ellipse(ctx, cx, cx, r * 0.76, r * 0.76)
    ctx.clip()
    ctx.set_source(radial(cx, cx, r * 0.76, (120, 180, 230, 120), (60, 100, 160, 150), 0, 0))
    ctx.paint()
    ctx.restore()
    for i in range(8):
        a = i * math.pi / 4
        ctx.move_to(cx, cx)
        ctx.line_to(cx + math.cos(a) * r * 0.78, cx + math.sin(a) * r * 0.78)
    ctx.set_source_rgba(*rgb(OUTLINE))
    ctx.set_line_width(9)
    ctx.stroke_preserve()
    ctx.set_source_rgba(*rgb((210, 145, 80)))
    ctx.set_line_width(5)
    ctx.stroke()
    for i in range(8):
        a = i * math.pi / 4 + math.pi / 8
        ellipse(ctx, cx + math.cos(a) * r * 0.88, cx + math.sin(a) * r * 0.88, 3, 3)
        ctx.set_source_rgba(*rgb((90, 90, 100)))
        ctx.fill()
    ellipse(ctx, cx, cx, r * 0.2, r * 0.2)
    fill_stroke(ctx, None, OUTLINE, lw, radial(cx, cx, r * 0.2, (240, 240, 250), (130, 130, 150)))
    return c.image()


def gift_box(size, variant):
    cols = [((255, 90, 120), (255, 230, 80)), ((80, 170, 255), (255, 120, 200)), ((120, 210, 80), (255, 160, 40))]
    body, rib = cols[variant]
    c = Canvas(size, size)
    ctx = c.ctx
    s = size
    lw = 3.0
    drop_shadow(ctx, s / 2, s * 0.92, s * 0.38, s * 0.06, 0.3)
    rounded_rect(ctx, s * 0.16, s * 0.42, s * 0.68, s * 0.48, 6)
    fill_stroke(ctx, None, OUTLINE, lw, linear(0, s * 0.42, 0, s * 0.9, [(0, lighter(body, 0.3)), (1, darker(body, 0.8))]))
    rounded_rect(ctx, s * 0.1, s * 0.3, s * 0.8, s * 0.16, 6)
    fill_stroke(ctx, None, OUTLINE, lw, linear(0, s * 0.3, 0, s * 0.46, [(0, lighter(body, 0.5)), (1, body)]))
    ctx.rectangle(s * 0.44, s * 0.3, s * 0.12, s * 0.6)
    fill_stroke(ctx, rib, OUTLINE, lw * 0.7)
    for sx in (-1, 1):
        ellipse(ctx, s / 2 + sx * s * 0.14, s * 0.22, s * 0.15, s * 0.09, angle=sx * 0.5)
        fill_stroke(ctx, rib, OUTLINE, lw)
    ellipse(ctx, s / 2, s * 0.27, s * 0.07, s * 0.06)
    fill_stroke(ctx, darker(rib, 0.85), OUTLINE, lw)
    shine(ctx, s * 0.3, s * 0.5, s * 0.08, s * 0.1, 0.5, angle=0)
    if variant == 1:
        for (x, y) in ((0.26, 0.7), (0.7, 0.62), (0.68, 0.82)):
            star_path(ctx, s * x, s * y, s * 0.05, s * 0.02, 5)
            ctx.set_source_rgba(1, 1, 1, 0.9)
            ctx.fill()
    elif variant == 2:
        for (x, y) in ((0.26, 0.62), (0.3, 0.8), (0.7, 0.7)):
            ellipse(ctx, s * x, s * y, s * 0.03, s * 0.03)
            ctx.set_source_rgba(1, 1, 1, 0.9)
            ctx.fill()
    return c.image()
