"""The six round animals, the bomb and the colour changer.

Each animal is drawn in layers so the armatures can animate them: "body" (the
silhouette with ears, patches and snout), and faces "face" (eyes open),
"blink", "happy" (the lifted look of a linked pet) and "sad". All layers of one
animal share one canvas size and centre, so bones sit at (0, 0).
"""

import math

import cairo

from common import (Canvas, OUTLINE, darker, drop_shadow, ellipse, fill_stroke, lighter, linear, radial, rgb,
                    shine, star_path)

PET_COLORS = {
    # told apart by lightness as well as hue, so that they stay apart for red-green and
    # blue-yellow colour blindness: light pink, white, dark brown, orange, navy, teal green
    "pig": (255, 170, 196),
    "panda": (250, 250, 250),
    "dog": (132, 82, 48),
    "squirrel": (250, 142, 32),
    "penguin": (44, 74, 156),
    "frog": (30, 166, 142),
}
PET_ORDER = ["pig", "panda", "dog", "squirrel", "penguin", "frog"]

# Each animal's tone curve (a gamma on its colours; outlines and whites stay as they are): it
# sets the animal in its own lightness band, so that no two animals share a grey in a
# black-and-white print or with any colour-vision deficiency (tools/pet-sheet measures it).
TONE = {"pig": 0.16, "panda": 0.38, "dog": 1.0, "squirrel": 2.6, "penguin": 0.6, "frog": 0.26}


def toned(kind, img):
    g = TONE.get(kind, 1.0)
    if g == 1.0:
        return img
    # the curve leaves the darkest tones alone, so the outlines keep the silhouette
    lo = 70
    lut = [v if v <= lo else int(round(lo + (255 - lo) * ((v - lo) / (255.0 - lo)) ** g)) for v in range(256)]
    r, gr, b, a = img.split()
    from PIL import Image
    return Image.merge("RGBA", (r.point(lut), gr.point(lut), b.point(lut), a))

# The body disc is DISC_PX across; the body layer's canvas is BODY_PX so that ears, tails and
# flippers may overhang the disc; the face layer's canvas is exactly the disc, and it is the
# face that sizes the armature (see gen_armatures.py), so the disc fills the physics circle.
DISC_PX = 140
BODY_PX = 184


def _body_circle(ctx, cx, cy, rb, base, lw, squash=1.0):
    ellipse(ctx, cx, cy, rb, rb * squash)
    fill_stroke(ctx, None, OUTLINE, lw, radial(cx, cy, rb * 1.05, lighter(base, 0.45), darker(base, 0.82)))
def _eye_open(ctx, x, y, s, white=False):
    if white:
        ellipse(ctx, x, y, s * 1.25, s * 1.35)
        fill_stroke(ctx, (255, 255, 255), OUTLINE, s * 0.22)
    ellipse(ctx, x, y + s * 0.1, s * 0.78, s * 0.95)
    ctx.set_source_rgba(*rgb((40, 28, 24)))
    ctx.fill()
    ellipse(ctx, x - s * 0.28, y - s * 0.3, s * 0.3, s * 0.3)
    ctx.set_source_rgba(1, 1, 1, 1)
    ctx.fill()
    ellipse(ctx, x + s * 0.25, y + s * 0.35, s * 0.14, s * 0.14)
    ctx.set_source_rgba(1, 1, 1, 0.9)
    ctx.fill()


def _eye_closed(ctx, x, y, s, up=False, color=(40, 28, 24)):
    """up=False: a sleepy line curving down (blink); up=True: a happy ^ arc."""
    ctx.new_path()
    if up:
        ctx.arc(x, y + s * 0.45, s * 0.8, math.pi * 1.15, math.pi * 1.85)
    else:
        ctx.arc_negative(x, y - s * 0.35, s * 0.8, math.pi * 0.85, math.pi * 0.15)
    ctx.set_source_rgba(*rgb(color))
    ctx.set_line_width(s * 0.42)
    ctx.stroke()


def _mouth(ctx, x, y, s, kind, lw):
    ctx.new_path()
    if kind == "smile":
        ctx.arc(x - s * 0.45, y, s * 0.45, 0.15 * math.pi, 0.9 * math.pi)
        ctx.new_sub_path()
        ctx.arc(x + s * 0.45, y, s * 0.45, 0.1 * math.pi, 0.85 * math.pi)
        ctx.set_source_rgba(*rgb(OUTLINE))
        ctx.set_line_width(lw)
        ctx.stroke()
    elif kind == "open":
        ctx.move_to(x - s, y)
        ctx.curve_to(x - s * 0.8, y + s * 1.5, x + s * 0.8, y + s * 1.5, x + s, y)
        ctx.close_path()
        fill_stroke(ctx, (150, 40, 50), OUTLINE, lw)
        ctx.save()
        ctx.move_to(x - s, y)
        ctx.curve_to(x - s * 0.8, y + s * 1.5, x + s * 0.8, y + s * 1.5, x + s, y)
        ctx.close_path()
        ctx.clip()
        ellipse(ctx, x, y + s * 1.05, s * 0.6, s * 0.45)
        ctx.set_source_rgba(*rgb((245, 110, 120)))
        ctx.fill()
        ctx.restore()
    elif kind == "sad":
        ctx.arc_negative(x, y + s * 0.9, s * 0.7, -0.2 * math.pi, -0.8 * math.pi)
        ctx.set_source_rgba(*rgb(OUTLINE))
        ctx.set_line_width(lw)
        ctx.stroke()


def _cheeks(ctx, cx, cy, dx, s, color=(255, 110, 130), alpha=0.55):
    for sx in (-1, 1):
        ellipse(ctx, cx + sx * dx, cy, s * 1.1, s * 0.7)
        ctx.set_source_rgba(*rgb(color, alpha))
        ctx.fill()


class PetGeom:
    """Geometry of one pet on a canvas of `size` pixels: the disc (outline included) is
    DISC_PX across and centred on the canvas, which is the rotation centre."""

    def __init__(self, size, disc=DISC_PX):
        self.size = size
        self.c = size / 2.0
        self.R = disc / 2.0
        self.lw = max(2.0, self.R * 0.06)
        self.rb = self.R - self.lw / 2.0
        self.cx = self.c
        self.cy = self.c


# ------------------------------------------------------------------ bodies

def _blob(ctx, pts):
    """A closed smooth shape through the points (Catmull-Rom turned into Bezier curves)."""
    n = len(pts)
    ctx.new_path()
    ctx.move_to(*pts[0])
    for i in range(n):
        p0, p1, p2, p3 = pts[i - 1], pts[i], pts[(i + 1) % n], pts[(i + 2) % n]
        c1 = (p1[0] + (p2[0] - p0[0]) / 6.0, p1[1] + (p2[1] - p0[1]) / 6.0)
        c2 = (p2[0] - (p3[0] - p1[0]) / 6.0, p2[1] - (p3[1] - p1[1]) / 6.0)
        ctx.curve_to(c1[0], c1[1], c2[0], c2[1], p2[0], p2[1])
    ctx.close_path()


def _spot(ctx, x, y, rx, ry, color, angle=0.0, clip_disc=None):
    if clip_disc is not None:
        ctx.save()
        ellipse(ctx, *clip_disc)
        ctx.clip()
    ellipse(ctx, x, y, rx, ry, angle)
    ctx.set_source_rgba(*rgb(color))
    ctx.fill()
    if clip_disc is not None:
        ctx.restore()


def draw_body(ctx, kind, g):
    cx, cy, rb, R, lw = g.cx, g.cy, g.rb, g.R, g.lw
    base = PET_COLORS[kind]
    disc = (cx, cy, rb - lw * 0.5, rb - lw * 0.5)
    if kind == "pig":
        # ears on top, a curly tail at the lower right
        for sx in (-1, 1):
            ctx.new_path()
            ctx.move_to(cx + sx * rb * 0.22, cy - rb * 0.85)
            ctx.curve_to(cx + sx * rb * 0.4, cy - R * 1.2, cx + sx * rb * 0.85, cy - R * 1.22, cx + sx * rb * 0.95,
                         cy - R * 1.15)
            ctx.curve_to(cx + sx * rb * 1.02, cy - rb * 0.85, cx + sx * rb * 0.9, cy - rb * 0.55, cx + sx * rb * 0.8,
                         cy - rb * 0.5)
            ctx.close_path()
            fill_stroke(ctx, darker(base, 0.92), OUTLINE, lw)
        ctx.new_path()
        tx, ty = cx + rb * 0.78, cy + rb * 0.72
        ctx.move_to(tx, ty)
        ctx.curve_to(tx + rb * 0.35, ty + rb * 0.05, tx + rb * 0.3, ty + rb * 0.38, tx + rb * 0.12, ty + rb * 0.3)
        ctx.curve_to(tx - rb * 0.02, ty + rb * 0.22, tx + rb * 0.2, ty + rb * 0.08, tx + rb * 0.36, ty + rb * 0.3)
        ctx.set_source_rgba(*rgb(OUTLINE))
        ctx.set_line_width(lw * 2.4)
        ctx.stroke_preserve()
        ctx.set_source_rgba(*rgb(darker(base, 0.9)))
        ctx.set_line_width(lw * 1.1)
        ctx.stroke()
        _body_circle(ctx, cx, cy, rb, base, lw)
        for sx in (-1, 1):
            ctx.new_path()
            ctx.move_to(cx + sx * rb * 0.4, cy - rb * 0.8)
            ctx.curve_to(cx + sx * rb * 0.5, cy - rb * 0.98, cx + sx * rb * 0.72, cy - rb * 0.98, cx + sx * rb * 0.8,
                         cy - rb * 0.9)
            ctx.curve_to(cx + sx * rb * 0.8, cy - rb * 0.8, cx + sx * rb * 0.75, cy - rb * 0.68, cx + sx * rb * 0.7,
                         cy - rb * 0.64)
            ctx.close_path()
            ctx.set_source_rgba(*rgb((236, 104, 140)))
            ctx.fill()
        shine(ctx, cx - rb * 0.4, cy - rb * 0.5, rb * 0.32, rb * 0.18)
        # a big snout in the middle: the pig's mark at any rotation
        ellipse(ctx, cx, cy + rb * 0.22, rb * 0.4, rb * 0.29)
        fill_stroke(ctx, None, OUTLINE, lw * 0.8, radial(cx, cy + rb * 0.22, rb * 0.42, (255, 205, 220),
                                                       (236, 120, 156)))
        for sx in (-1, 1):
            ellipse(ctx, cx + sx * rb * 0.14, cy + rb * 0.23, rb * 0.07, rb * 0.11)
            ctx.set_source_rgba(*rgb((140, 50, 75)))
            ctx.fill()
    elif kind == "panda":
        for sx in (-1, 1):
            ellipse(ctx, cx + sx * rb * 0.7, cy - rb * 0.74, rb * 0.33, rb * 0.33)
            fill_stroke(ctx, None, OUTLINE, lw, radial(cx + sx * rb * 0.7, cy - rb * 0.74, rb * 0.35, (90, 90, 100),
                                                     (25, 25, 30)))
        ellipse(ctx, cx, cy, rb, rb)
        fill_stroke(ctx, None, OUTLINE, lw, radial(cx, cy, rb * 1.05, (255, 255, 255), (205, 212, 225)))
        # black arms round the lower sides
        for sx in (-1, 1):
            _spot(ctx, cx + sx * rb * 0.86, cy + rb * 0.55, rb * 0.36, rb * 0.5, (35, 35, 42), angle=-sx * 0.7,
                  clip_disc=disc)
        for sx in (-1, 1):
            ellipse(ctx, cx + sx * rb * 0.34, cy - rb * 0.1, rb * 0.24, rb * 0.32, angle=sx * 0.6)
            ctx.set_source_rgba(*rgb((35, 35, 42)))
            ctx.fill()
        shine(ctx, cx - rb * 0.3, cy - rb * 0.55, rb * 0.3, rb * 0.16, 0.7)
        ellipse(ctx, cx, cy + rb * 0.22, rb * 0.13, rb * 0.09)
        ctx.set_source_rgba(*rgb((35, 35, 42)))
        ctx.fill()
    elif kind == "dog":
        _body_circle(ctx, cx, cy, rb, base, lw)
        # a dark saddle patch on the lower left and a cream chest blaze at the bottom
        _spot(ctx, cx - rb * 0.62, cy + rb * 0.62, rb * 0.5, rb * 0.38, (80, 46, 24), angle=-0.6, clip_disc=disc)
        _spot(ctx, cx + rb * 0.2, cy + rb * 0.86, rb * 0.34, rb * 0.26, (252, 228, 196), clip_disc=disc)
        _spot(ctx, cx + rb * 0.34, cy - rb * 0.16, rb * 0.3, rb * 0.28, (82, 48, 26), angle=0.4)
        shine(ctx, cx - rb * 0.35, cy - rb * 0.55, rb * 0.3, rb * 0.16, 0.45)
        # muzzle and nose
        ellipse(ctx, cx, cy + rb * 0.3, rb * 0.42, rb * 0.3)
        fill_stroke(ctx, (252, 228, 196), None, 0)
        ellipse(ctx, cx, cy + rb * 0.16, rb * 0.15, rb * 0.11)
        fill_stroke(ctx, None, OUTLINE, lw * 0.5, radial(cx, cy + rb * 0.16, rb * 0.16, (110, 90, 90), (30, 20, 20)))
        # long floppy ears hanging past both sides
        for sx in (-1, 1):
            ctx.new_path()
            ctx.move_to(cx + sx * rb * 0.3, cy - rb * 0.9)
            ctx.curve_to(cx + sx * rb * 1.05, cy - rb * 1.12, cx + sx * R * 1.26, cy - rb * 0.3, cx + sx * R * 1.2,
                         cy + rb * 0.3)
            ctx.curve_to(cx + sx * R * 1.14, cy + rb * 0.55, cx + sx * rb * 0.8, cy + rb * 0.35, cx + sx * rb * 0.78,
                         cy - rb * 0.2)
            ctx.curve_to(cx + sx * rb * 0.74, cy - rb * 0.5, cx + sx * rb * 0.55, cy - rb * 0.7, cx + sx * rb * 0.3,
                         cy - rb * 0.9)
            ctx.close_path()
            fill_stroke(ctx, None, OUTLINE, lw, radial(cx + sx * rb * 0.95, cy - rb * 0.3, rb * 0.6, (96, 58, 32),
                                                     (54, 32, 18)))
    elif kind == "squirrel":
        # a big bushy tail wrapping round the right side, from the bottom up over the top
        _blob(ctx, [(cx + rb * 0.35, cy + rb * 0.9), (cx + R * 1.05, cy + R * 0.85), (cx + R * 1.24, cy + R * 0.1),
                    (cx + R * 1.12, cy - R * 0.75), (cx + R * 0.55, cy - R * 1.2), (cx + rb * 0.1, cy - R * 1.0),
                    (cx + rb * 0.6, cy - rb * 0.6), (cx + rb * 0.75, cy + rb * 0.2)])
        fill_stroke(ctx, None, OUTLINE, lw, radial(cx + R * 0.9, cy - rb * 0.3, rb * 0.9, (255, 214, 150),
                                                 (214, 100, 20)))
        # a cream stripe down the middle of the tail
        ctx.new_path()
        ctx.move_to(cx + rb * 0.7, cy + rb * 0.85)
        ctx.curve_to(cx + R * 1.2, cy + rb * 0.3, cx + R * 1.1, cy - rb * 0.8, cx + R * 0.45, cy - R * 1.05)
        ctx.set_source_rgba(*rgb((255, 236, 200)))
        ctx.set_line_width(lw * 1.8)
        ctx.stroke()
        for sx in (-1, 1):
            ctx.new_path()
            ctx.move_to(cx + sx * rb * 0.15 - rb * 0.2, cy - rb * 0.86)
            ctx.line_to(cx + sx * rb * 0.42 - rb * 0.2, cy - R * 1.22)
            ctx.line_to(cx + sx * rb * 0.7 - rb * 0.2, cy - rb * 0.7)
            ctx.close_path()
            fill_stroke(ctx, darker(base, 0.9), OUTLINE, lw)
        _body_circle(ctx, cx, cy, rb, base, lw)
        # dark-and-cream stripes along the left flank (seen whichever way the pet lies)
        for k, (dy, col) in enumerate(((-0.25, (120, 56, 14)), (0.05, (255, 236, 200)), (0.35, (120, 56, 14)))):
            ctx.save()
            ellipse(ctx, *disc)
            ctx.clip()
            ctx.new_path()
            ctx.arc(cx + rb * 0.25, cy + rb * dy, rb * 1.05, math.pi * 0.78, math.pi * 1.12)
            ctx.set_source_rgba(*rgb(col))
            ctx.set_line_width(rb * 0.11)
            ctx.stroke()
            ctx.restore()
        # cream cheeks and belly
        ellipse(ctx, cx, cy + rb * 0.4, rb * 0.52, rb * 0.4)
        ctx.set_source_rgba(*rgb((255, 232, 190)))
        ctx.fill()
        shine(ctx, cx - rb * 0.3, cy - rb * 0.55, rb * 0.3, rb * 0.16)
        ellipse(ctx, cx, cy + rb * 0.14, rb * 0.1, rb * 0.08)
        ctx.set_source_rgba(*rgb((110, 50, 30)))
        ctx.fill()
    elif kind == "penguin":
        for sx in (-1, 1):
            ellipse(ctx, cx + sx * R * 0.98, cy + rb * 0.2, rb * 0.22, rb * 0.5, angle=-sx * 0.45)
            fill_stroke(ctx, (26, 40, 90), OUTLINE, lw)
        for sx in (-1, 1):
            ellipse(ctx, cx + sx * rb * 0.32, cy + R * 0.98, rb * 0.24, rb * 0.12)
            fill_stroke(ctx, (255, 165, 40), OUTLINE, lw * 0.7)
        ellipse(ctx, cx, cy, rb, rb)
        fill_stroke(ctx, None, OUTLINE, lw, radial(cx, cy, rb * 1.05, (84, 120, 204), (22, 36, 86)))
        # white heart-shaped face running down into the belly
        ctx.new_path()
        ctx.move_to(cx, cy - rb * 0.4)
        ctx.curve_to(cx - rb * 0.3, cy - rb * 0.82, cx - rb * 0.9, cy - rb * 0.5, cx - rb * 0.78, cy + rb * 0.15)
        ctx.curve_to(cx - rb * 0.7, cy + rb * 0.95, cx + rb * 0.7, cy + rb * 0.95, cx + rb * 0.78, cy + rb * 0.15)
        ctx.curve_to(cx + rb * 0.9, cy - rb * 0.5, cx + rb * 0.3, cy - rb * 0.82, cx, cy - rb * 0.4)
        ctx.close_path()
        fill_stroke(ctx, None, None, 0, radial(cx, cy + rb * 0.1, rb * 0.9, (255, 255, 255), (215, 225, 240)))
        shine(ctx, cx - rb * 0.42, cy - rb * 0.62, rb * 0.26, rb * 0.13, 0.45)
        # beak
        ctx.new_path()
        ctx.move_to(cx - rb * 0.17, cy + rb * 0.12)
        ctx.curve_to(cx - rb * 0.1, cy, cx + rb * 0.1, cy, cx + rb * 0.17, cy + rb * 0.12)
        ctx.curve_to(cx + rb * 0.1, cy + rb * 0.31, cx - rb * 0.1, cy + rb * 0.31, cx - rb * 0.17, cy + rb * 0.12)
        ctx.close_path()
        fill_stroke(ctx, (255, 165, 40), OUTLINE, lw * 0.7)
    elif kind == "frog":
        # webbed feet at the lower sides, eye bumps on top
        for sx in (-1, 1):
            _blob(ctx, [(cx + sx * rb * 0.55, cy + rb * 0.7), (cx + sx * R * 1.12, cy + R * 0.62),
                        (cx + sx * R * 1.2, cy + R * 0.85), (cx + sx * R * 0.95, cy + R * 1.02),
                        (cx + sx * rb * 0.6, cy + rb * 0.95)])
            fill_stroke(ctx, darker(base, 0.85), OUTLINE, lw)
        for sx in (-1, 1):
            ellipse(ctx, cx + sx * rb * 0.45, cy - rb * 0.76, rb * 0.36, rb * 0.34)
            fill_stroke(ctx, None, OUTLINE, lw, radial(cx + sx * rb * 0.45, cy - rb * 0.76, rb * 0.4,
                                                     lighter(base, 0.4), darker(base, 0.85)))
        ellipse(ctx, cx, cy, rb, rb)
        fill_stroke(ctx, None, OUTLINE, lw, radial(cx, cy, rb * 1.05, lighter(base, 0.4), darker(base, 0.8)))
        for sx in (-1, 1):
            ellipse(ctx, cx + sx * rb * 0.45, cy - rb * 0.74, rb * 0.3, rb * 0.26)
            ctx.set_source_rgba(*rgb(lighter(base, 0.25)))
            ctx.fill()
        ellipse(ctx, cx, cy + rb * 0.5, rb * 0.6, rb * 0.34)
        ctx.set_source_rgba(*rgb((214, 244, 200)))
        ctx.fill()
        shine(ctx, cx - rb * 0.5, cy - rb * 0.3, rb * 0.22, rb * 0.12, 0.5)
        # dark spots all round the body
        for (dx, dy, sz) in ((0.7, 0.1, 0.1), (0.78, -0.22, 0.07), (-0.74, 0.2, 0.09), (-0.62, -0.38, 0.07),
                             (0.55, 0.62, 0.08), (-0.5, 0.7, 0.08), (0.1, -0.45, 0.06)):
            ellipse(ctx, cx + rb * dx, cy + rb * dy, rb * sz, rb * sz)
            ctx.set_source_rgba(*rgb((24, 110, 80)))
            ctx.fill()


# ------------------------------------------------------------------ faces

def _face_layout(kind, g):
    cx, cy, rb = g.cx, g.cy, g.rb
    if kind == "pig":
        return dict(eyes=[(cx - rb * 0.33, cy - rb * 0.15), (cx + rb * 0.33, cy - rb * 0.15)], es=rb * 0.13,
                    mouth=(cx, cy + rb * 0.6), ms=rb * 0.14, cheeks=(cy + rb * 0.22, rb * 0.62), white=False)
    if kind == "panda":
        return dict(eyes=[(cx - rb * 0.34, cy - rb * 0.1), (cx + rb * 0.34, cy - rb * 0.1)], es=rb * 0.12,
                    mouth=(cx, cy + rb * 0.42), ms=rb * 0.12, cheeks=(cy + rb * 0.3, rb * 0.62), white=True,
                    lidcolor=(245, 245, 245))
    if kind == "dog":
        return dict(eyes=[(cx - rb * 0.32, cy - rb * 0.12), (cx + rb * 0.34, cy - rb * 0.12)], es=rb * 0.13,
                    mouth=(cx, cy + rb * 0.36), ms=rb * 0.14, cheeks=(cy + rb * 0.25, rb * 0.62), white=False)
    if kind == "squirrel":
        return dict(eyes=[(cx - rb * 0.36, cy - rb * 0.16), (cx + rb * 0.28, cy - rb * 0.16)], es=rb * 0.14,
                    mouth=(cx - rb * 0.04, cy + rb * 0.3), ms=rb * 0.13, cheeks=(cy + rb * 0.18, rb * 0.6),
                    white=False, teeth=True)
    if kind == "penguin":
        return dict(eyes=[(cx - rb * 0.3, cy - rb * 0.12), (cx + rb * 0.3, cy - rb * 0.12)], es=rb * 0.12,
                    mouth=None, ms=rb * 0.1, cheeks=(cy + rb * 0.2, rb * 0.55), white=False)
    if kind == "frog":
        return dict(eyes=[(cx - rb * 0.45, cy - rb * 0.72), (cx + rb * 0.45, cy - rb * 0.72)], es=rb * 0.15,
                    mouth=(cx, cy + rb * 0.22), ms=rb * 0.34, cheeks=(cy + rb * 0.12, rb * 0.7), white=True,
                    lidcolor=(140, 220, 190))
    raise KeyError(kind)


def draw_face(ctx, kind, g, mood):
    L = _face_layout(kind, g)
    es, lw = L["es"], g.lw
    for (x, y) in L["eyes"]:
        if mood == "face":
            _eye_open(ctx, x, y, es, white=L["white"])
        else:
            if L["white"]:
                ellipse(ctx, x, y, es * 1.25, es * 1.35)
                fill_stroke(ctx, L.get("lidcolor", (255, 255, 255)), OUTLINE, es * 0.22)
            if mood == "blink":
                _eye_closed(ctx, x, y, es, up=False)
            elif mood == "happy":
                _eye_closed(ctx, x, y, es, up=True)
            elif mood == "sad":
                _eye_closed(ctx, x, y + es * 0.2, es, up=False)
    cy_cheek, dx = L["cheeks"]
    _cheeks(ctx, g.cx, cy_cheek, dx, g.rb * 0.13)
    if mood == "sad":
        # a tear under the left eye
        x, y = L["eyes"][0]
        ctx.new_path()
        ctx.move_to(x - es * 0.2, y + es * 0.8)
        ctx.curve_to(x - es * 0.9, y + es * 1.9, x + es * 0.5, y + es * 2.2, x - es * 0.2, y + es * 0.8)
        fill_stroke(ctx, (120, 200, 255), (40, 110, 190), lw * 0.5)
    if L["mouth"] is not None:
        mx, my = L["mouth"]
        if mood == "happy":
            _mouth(ctx, mx, my - L["ms"] * 0.2, L["ms"] * 1.1, "open", lw * 0.8)
        elif mood == "sad":
            _mouth(ctx, mx, my, L["ms"], "sad", lw * 0.8)
        else:
            _mouth(ctx, mx, my, L["ms"], "smile", lw * 0.8)
        if L.get("teeth") and mood != "happy":
            ctx.rectangle(mx - L["ms"] * 0.35, my + L["ms"] * 0.35, L["ms"] * 0.7, L["ms"] * 0.55)
            fill_stroke(ctx, (255, 255, 255), OUTLINE, lw * 0.45)
    elif kind == "penguin" and mood == "happy":
        # open beak
        cx, cy, rb = g.cx, g.cy, g.rb
        ctx.new_path()
        ctx.move_to(cx - rb * 0.15, cy + rb * 0.26)
        ctx.curve_to(cx - rb * 0.1, cy + rb * 0.45, cx + rb * 0.1, cy + rb * 0.45, cx + rb * 0.15, cy + rb * 0.26)
        ctx.close_path()
        fill_stroke(ctx, (230, 120, 30), OUTLINE, lw * 0.6)


def glow(size, color):
    """Soft coloured halo behind a pet that may be linked next."""
    c = Canvas(size, size)
    ctx = c.ctx
    r = size / 2.0
    g = cairo.RadialGradient(r, r, r * 0.55, r, r, r - 3)
    col = lighter(color, 0.55)
    g.add_color_stop_rgba(0, *rgb(col, 0.95))
    g.add_color_stop_rgba(0.5, *rgb(col, 0.55))
    g.add_color_stop_rgba(1, *rgb(col, 0.0))
    ctx.set_source(g)
    ctx.arc(r, r, r - 3, 0, 2 * math.pi)
    ctx.fill()
    return c.image()


def ring(size, disc=DISC_PX):
    """Bright rim just outside the body disc, with a soft outer fade: it marks a pet that may
    be linked (pulsing) or is linked (steady) without covering any of the animal."""
    c = Canvas(size, size)
    ctx = c.ctx
    r = size / 2.0
    inner = disc / 2.0 + 2
    g = cairo.RadialGradient(r, r, inner, r, r, r - 2)
    g.add_color_stop_rgba(0, 1.0, 1.0, 0.86, 1.0)
    g.add_color_stop_rgba(0.28, 1.0, 0.94, 0.55, 0.95)
    g.add_color_stop_rgba(0.6, 1.0, 0.86, 0.35, 0.45)
    g.add_color_stop_rgba(1, 1.0, 0.8, 0.3, 0.0)
    ctx.set_source(g)
    ctx.arc(r, r, r - 2, 0, 2 * math.pi)
    ctx.arc_negative(r, r, inner, 2 * math.pi, 0)
    ctx.fill()
    # a crisp line on the disc's edge, dark outside, so it reads on light and dark pets alike
    ctx.set_line_width(2.5)
    ctx.set_source_rgba(0.2, 0.12, 0.0, 0.55)
    ctx.arc(r, r, inner + 9.5, 0, 2 * math.pi)
    ctx.stroke()
    return c.image()


def layer(kind, part):
    """One armature layer: the body (with what overhangs the disc) on a BODY_PX canvas, a face
    on a DISC_PX canvas; both centred on the rotation centre."""
    size = BODY_PX if part == "body" else DISC_PX
    g = PetGeom(size)
    c = Canvas(size, size)
    if part == "body":
        draw_body(c.ctx, kind, g)
    else:
        draw_face(c.ctx, kind, g, part)
    return toned(kind, c.image())


def full_pet(kind, size, mood="face"):
    """The whole pet, overhangs included, fitted into a square of `size` pixels."""
    c = Canvas(size, size)
    c.ctx.scale(size / float(BODY_PX), size / float(BODY_PX))
    g = PetGeom(BODY_PX)
    draw_body(c.ctx, kind, g)
    draw_face(c.ctx, kind, g, mood)
    return toned(kind, c.image())


# ------------------------------------------------------------------ specials

def bomb_body(size, disc=None):
    """The bomb: a dark ball with a golden rim (so that it reads on the darkened playfield), a
    friendly face and a fuse. With `disc` the ball is that many pixels across and centred on the
    canvas (the armature); without, ball and fuse are fitted into the square (icons)."""
    c = Canvas(size, size)
    ctx = c.ctx
    r = size / 2.0
    if disc is None:
        cx, cy, rb = r, r + r * 0.12, r * 0.74
    else:
        cx, cy, rb = r, r, disc / 2.0
    lw = max(2.0, rb * 0.07)
    rb -= lw * 0.5
    # fuse cap
    ctx.save()
    ctx.translate(cx + rb * 0.52, cy - rb * 0.8)
    ctx.rotate(0.7)
    ctx.rectangle(-rb * 0.22, -rb * 0.2, rb * 0.44, rb * 0.36)
    fill_stroke(ctx, (170, 170, 185), OUTLINE, lw)
    ctx.restore()
    # fuse rope
    ctx.new_path()
    ctx.move_to(cx + rb * 0.62, cy - rb * 0.92)
    ctx.curve_to(cx + rb * 0.8, cy - rb * 1.2, cx + rb * 0.95, cy - rb * 1.05, cx + rb * 0.98, cy - rb * 1.22)
    ctx.set_source_rgba(*rgb(OUTLINE))
    ctx.set_line_width(lw * 2.2)
    ctx.stroke_preserve()
    ctx.set_source_rgba(*rgb((230, 190, 130)))
    ctx.set_line_width(lw * 1.1)
    ctx.stroke()
    ellipse(ctx, cx, cy, rb, rb)
    fill_stroke(ctx, None, OUTLINE, lw, radial(cx, cy, rb * 1.05, (150, 152, 188), (34, 34, 54)))
    # golden rim just inside the outline
    ellipse(ctx, cx, cy, rb - lw * 0.9, rb - lw * 0.9)
    ctx.set_source_rgba(*rgb((255, 206, 84)))
    ctx.set_line_width(lw * 0.9)
    ctx.stroke()
    shine(ctx, cx - rb * 0.38, cy - rb * 0.42, rb * 0.34, rb * 0.2, 0.75)
    # a friendly face
    for sx in (-1, 1):
        ellipse(ctx, cx + sx * rb * 0.3, cy + rb * 0.02, rb * 0.1, rb * 0.14)
        ctx.set_source_rgba(1, 1, 1, 1)
        ctx.fill()
    ctx.new_path()
    ctx.arc(cx, cy + rb * 0.22, rb * 0.22, 0.15 * math.pi, 0.85 * math.pi)
    ctx.set_source_rgba(1, 1, 1, 1)
    ctx.set_line_width(lw * 0.9)
    ctx.stroke()
    return c.image(), (cx + rb * 0.98 - r, cy - rb * 1.22 - r)


def spark(size):
    c = Canvas(size, size)
    ctx = c.ctx
    r = size / 2.0
    g = cairo.RadialGradient(r, r, 0, r, r, r)
    g.add_color_stop_rgba(0, 1, 1, 0.85, 1)
    g.add_color_stop_rgba(0.4, 1, 0.75, 0.2, 0.8)
    g.add_color_stop_rgba(1, 1, 0.4, 0, 0)
    ctx.set_source(g)
    ctx.arc(r, r, r, 0, 2 * math.pi)
    ctx.fill()
    star_path(ctx, r, r, r * 0.95, r * 0.3, 4, rot=0)
    ctx.set_source_rgba(1, 1, 0.9, 0.95)
    ctx.fill()
    return c.image()


def color_ball(size, disc=None):
    c = Canvas(size, size)
    ctx = c.ctx
    r = size / 2.0
    lw = max(2.0, r * 0.06)
    cx, cy, rb = r, r, (r * 0.8 if disc is None else disc / 2.0 - lw / 2.0)
    ellipse(ctx, cx, cy, rb, rb)
    ctx.save()
    ctx.clip()
    cols = [(255, 90, 90), (255, 170, 50), (255, 230, 70), (110, 210, 80), (70, 170, 255), (170, 110, 240)]
    n = len(cols)
    for i, col in enumerate(cols):
        a0 = i * 2 * math.pi / n
        a1 = (i + 1) * 2 * math.pi / n
        ctx.move_to(cx, cy)
        ctx.arc(cx, cy, rb * 1.1, a0, a1)
        ctx.close_path()
        ctx.set_source_rgba(*rgb(col))
        ctx.fill()
    g = cairo.RadialGradient(cx, cy, rb * 0.1, cx, cy, rb)
    g.add_color_stop_rgba(0, 1, 1, 1, 0.85)
    g.add_color_stop_rgba(0.45, 1, 1, 1, 0.0)
    g.add_color_stop_rgba(1, 0, 0, 0, 0.25)
    ctx.set_source(g)
    ctx.paint()
    ctx.restore()
    ellipse(ctx, cx, cy, rb, rb)
    ctx.set_source_rgba(*rgb(OUTLINE))
    ctx.set_line_width(lw)
    ctx.stroke()
    return c.image()


def color_overlay(size, disc=None):
    """The glossy star face of the colour changer (does not rotate)."""
    c = Canvas(size, size)
    ctx = c.ctx
    r = size / 2.0
    rb = r * 0.8 if disc is None else disc / 2.0
    shine(ctx, r - rb * 0.35, r - rb * 0.45, rb * 0.35, rb * 0.2, 0.8)
    star_path(ctx, r, r, rb * 0.42, rb * 0.2, 5, round_=0.3)
    fill_stroke(ctx, (255, 255, 255), OUTLINE, max(2.0, r * 0.05))
    return c.image()
