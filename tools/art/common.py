"""Drawing helpers shared by every Carrowdeen art generator.

All art is drawn with cairo (vector shapes, anti-aliased) and handed over to
Pillow for cropping, packing and saving. Colours are (r, g, b) or (r, g, b, a)
tuples in 0..255. Every output is deterministic: no clocks, no metadata, and
any randomness comes from random.Random with a fixed seed.
"""

import io
import math
import os
import plistlib

import cairo
from PIL import Image, ImageMath

FONT_FILE = "/usr/share/fonts/opentype/comic-neue/ComicNeue-Bold.otf"
FONT_FAMILY = "Comic Neue"

OUTLINE = (62, 38, 30)  # warm dark brown used for every outline


def rgb(c, a=None):
    """Colour tuple to cairo floats."""
    if len(c) == 4 and a is None:
        a = c[3] / 255.0
    if a is None:
        a = 1.0
    return (c[0] / 255.0, c[1] / 255.0, c[2] / 255.0, a)


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def darker(c, f=0.6):
    return tuple(int(c[i] * f) for i in range(3))


def lighter(c, f=0.5):
    return tuple(int(c[i] + (255 - c[i]) * f) for i in range(3))


# Extra room drawn around every canvas (see Canvas); the atlas generators turn it on.
DEFAULT_BLEED = 0
EDGE_MARGIN = 2  # transparent pixels kept between a picture and its frame's edge


class Canvas:
    """A cairo ARGB surface with a context, convertible to a Pillow RGBA image.

    With a bleed of b pixels the surface is b larger on every side (the context is shifted,
    so drawing code keeps using 0..w, 0..h): whatever is drawn past the nominal edge is kept,
    and image() returns the nominal w x h, grown evenly about its centre just enough that
    nothing drawn is cut off and nothing touches the edge."""

    def __init__(self, w, h, bleed=None):
        self.w, self.h = int(w), int(h)
        self.bleed = DEFAULT_BLEED if bleed is None else int(bleed)
        b = self.bleed
        self.surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, self.w + 2 * b, self.h + 2 * b)
        self.ctx = cairo.Context(self.surface)
        self.ctx.translate(b, b)
        self.ctx.set_line_join(cairo.LINE_JOIN_ROUND)
        self.ctx.set_line_cap(cairo.LINE_CAP_ROUND)

    def image(self):
        self.surface.flush()
        W, H = self.w + 2 * self.bleed, self.h + 2 * self.bleed
        data = bytes(self.surface.get_data())
        img = Image.frombuffer("RGBA", (W, H), data, "raw", "BGRA", self.surface.get_stride(), 1)
        img = unpremultiply(img.copy())
        if self.bleed:
            img = recanvas(img, self.w, self.h)
        return img


def recanvas(img, min_w, min_h, margin=EDGE_MARGIN):
    """The picture re-framed about its centre: at least min_w x min_h, and large enough that
    `margin` transparent pixels separate every visible pixel from the edge (sizes keep the
    parity of the original, so the centre stays on the same pixel boundary)."""
    W, H = img.size
    bbox = img.getchannel("A").getbbox()
    if bbox is None:
        bbox = (W // 2, H // 2, W // 2, H // 2)
    x0, y0, x1, y1 = bbox
    hx = max(W / 2.0 - x0, x1 - W / 2.0) + margin
    hy = max(H / 2.0 - y0, y1 - H / 2.0) + margin
    nw = max(min_w, int(math.ceil(hx)) * 2 + (W % 2))
    nh = max(min_h, int(math.ceil(hy)) * 2 + (H % 2))
    nw += (nw - W) % 2
    nh += (nh - H) % 2
    out = Image.new("RGBA", (nw, nh), (0, 0, 0, 0))
    # paste the source so that the two centres coincide (crops when the source is larger)
    out.paste(img, ((nw - W) // 2, (nh - H) // 2))
    return out


def unpremultiply(img):
    """cairo stores premultiplied alpha; turn it back into straight alpha."""
    r, g, b, a = img.split()
    out = []
    for ch in (r, g, b):
        out.append(ImageMath.eval("convert(min((c * 255 + a / 2) / max(a, 1), 255), 'L')", c=ch, a=a))
    return Image.merge("RGBA", (out[0], out[1], out[2], a))


# ---------------------------------------------------------------- shapes

def rounded_rect(ctx, x, y, w, h, r):
    r = min(r, w / 2, h / 2)
    ctx.new_sub_path()
    ctx.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    ctx.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    ctx.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    ctx.arc(x + r, y + r, r, math.pi, 3 * math.pi / 2)
    ctx.close_path()


def ellipse(ctx, cx, cy, rx, ry, angle=0.0):
    ctx.save()
    ctx.translate(cx, cy)
    ctx.rotate(angle)
    ctx.scale(rx, ry)
    ctx.new_sub_path()
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.restore()


def star_path(ctx, cx, cy, r_out, r_in, points=5, rot=-math.pi / 2, round_=0.0):
    pts = []
    for i in range(points * 2):
        r = r_out if i % 2 == 0 else r_in
        a = rot + i * math.pi / points
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    ctx.new_sub_path()
    if round_ <= 0:
        ctx.move_to(*pts[0])
        for p in pts[1:]:
            ctx.line_to(*p)
        ctx.close_path()
        return
    # rounded corners: go through edge midpoints with curves at the vertices
    n = len(pts)
    mids = [((pts[i][0] + pts[(i + 1) % n][0]) / 2, (pts[i][1] + pts[(i + 1) % n][1]) / 2) for i in range(n)]
    ctx.move_to(*mids[-1])
    for i in range(n):
        p = pts[i]
        m = mids[i]
        ctx.curve_to(p[0], p[1], p[0], p[1], m[0], m[1])
    ctx.close_path()


def fill_stroke(ctx, fill, stroke=OUTLINE, width=3.0, fill_source=None):
    if fill_source is not None:
        ctx.set_source(fill_source)
    else:
        ctx.set_source_rgba(*rgb(fill))
    if stroke is not None and width > 0:
        ctx.fill_preserve()
        ctx.set_source_rgba(*rgb(stroke))
        ctx.set_line_width(width)
        ctx.stroke()
    else:
        ctx.fill()


def radial(cx, cy, r, inner, outer, fx=-0.35, fy=-0.4):
    g = cairo.RadialGradient(cx + fx * r, cy + fy * r, r * 0.05, cx, cy, r)
    g.add_color_stop_rgba(0, *rgb(inner))
    g.add_color_stop_rgba(1, *rgb(outer))
    return g


def linear(x0, y0, x1, y1, stops):
    g = cairo.LinearGradient(x0, y0, x1, y1)
    for t, c in stops:
        g.add_color_stop_rgba(t, *rgb(c))
    return g


def shine(ctx, cx, cy, rx, ry, alpha=0.55, angle=-0.5):
    """Soft white highlight ellipse (the glossy look of every round thing)."""
    ctx.save()
    ctx.translate(cx, cy)
    ctx.rotate(angle)
    ctx.scale(rx, ry)
    g = cairo.RadialGradient(0, 0, 0.1, 0, 0, 1)
    g.add_color_stop_rgba(0, 1, 1, 1, alpha)
    g.add_color_stop_rgba(1, 1, 1, 1, 0)
    ctx.set_source(g)
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.fill()
    ctx.restore()


def drop_shadow(ctx, cx, cy, rx, ry, alpha=0.25):
    ctx.save()
    ctx.translate(cx, cy)
    ctx.scale(rx, ry)
    g = cairo.RadialGradient(0, 0, 0.2, 0, 0, 1)
    g.add_color_stop_rgba(0, 0, 0, 0, alpha)
    g.add_color_stop_rgba(1, 0, 0, 0, 0)
    ctx.set_source(g)
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.fill()
    ctx.restore()


# ---------------------------------------------------------------- text

def text_path(ctx, text, size, cx, cy, font=FONT_FAMILY, bold=True):
    ctx.select_font_face(font, cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD if bold else cairo.FONT_WEIGHT_NORMAL)
    ctx.set_font_size(size)
    xb, yb, tw, th, xa, ya = ctx.text_extents(text)
    ctx.move_to(cx - tw / 2 - xb, cy - th / 2 - yb)
    ctx.text_path(text)
    return tw, th


def text_extent(text, size, font=FONT_FAMILY):
    s = cairo.ImageSurface(cairo.FORMAT_ARGB32, 4, 4)
    c = cairo.Context(s)
    c.select_font_face(font, cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD)
    c.set_font_size(size)
    xb, yb, tw, th, xa, ya = c.text_extents(text)
    return tw, th


def fancy_text(ctx, text, size, cx, cy, top, bottom, outline=OUTLINE, ow=None, shadow=True):
    """Cartoon title text: shadow, thick outline, vertical gradient fill, gloss."""
    ow = ow if ow is not None else max(3.0, size * 0.16)
    if shadow:
        ctx.save()
        ctx.translate(0, size * 0.08)
        text_path(ctx, text, size, cx, cy)
        ctx.set_source_rgba(0, 0, 0, 0.35)
        ctx.set_line_width(ow * 2)
        ctx.stroke_preserve()
        ctx.fill()
        ctx.restore()
    tw, th = text_path(ctx, text, size, cx, cy)
    ctx.set_source_rgba(*rgb(outline))
    ctx.set_line_width(ow * 2)
    ctx.stroke_preserve()
    ctx.set_source(linear(0, cy - th / 2, 0, cy + th / 2, [(0, top), (1, bottom)]))
    ctx.fill()
    # gloss on the upper half
    ctx.save()
    text_path(ctx, text, size, cx, cy)
    ctx.clip()
    ctx.rectangle(cx - tw, cy - th, tw * 2, th * 0.95)
    ctx.set_source_rgba(1, 1, 1, 0.25)
    ctx.fill()
    ctx.restore()
    return tw, th


# ---------------------------------------------------------------- output

def save_png(img, path):
    """PNG without any metadata chunks; the same pixels give the same bytes."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    buf = io.BytesIO()
    img.save(buf, format="PNG", optimize=False, compress_level=9)
    with open(path, "wb") as f:
        f.write(buf.getvalue())


def save_jpg(img, path, quality=86):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    buf = io.BytesIO()
    img.convert("RGB").save(buf, format="JPEG", quality=quality, optimize=True, progressive=False, subsampling=2)
    with open(path, "wb") as f:
        f.write(buf.getvalue())


def save_plist(obj, path):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    data = plistlib.dumps(obj, fmt=plistlib.FMT_XML, sort_keys=True)
    with open(path, "wb") as f:
        f.write(data)
