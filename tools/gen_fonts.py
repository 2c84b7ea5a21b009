#!/usr/bin/python3
"""Bitmap fonts font_white, font_yellow and font_button (AngelCode BMFont text format).

Nominal size 30 px (the HUD scales labels by size / 30), every printable ASCII
character 32..126, one PNG page per font, rendered from Comic Neue Bold with a
dark outline and a drop shadow so the text reads on any background.
"""

import os
import sys

from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "art"))
from common import FONT_FILE, save_png  # noqa: E402

OUT = os.path.join(HERE, "..", "Resources", "hd")
SIZE = 30
CHARS = [chr(c) for c in range(32, 127)]

STYLES = {
    # name: (fill top, fill bottom, outline, outline width, shadow offset)
    "font_white": ((255, 255, 255), (232, 240, 255), (40, 36, 60), 3, 2),
    "font_yellow": ((255, 250, 170), (255, 170, 30), (90, 45, 15), 3, 2),
    "font_button": ((255, 255, 255), (255, 244, 214), (38, 88, 30), 4, 3),
}


def render_glyph(font, ch, style):
    top, bottom, outline, ow, sh = style
    ascent, descent = font.getmetrics()
    pad = ow + sh + 2
    w = int(font.getlength(ch)) + pad * 2 + 4
    h = ascent + descent + pad * 2
    ox, oy = pad, pad
    # shadow
    shadow = Image.new("L", (w, h), 0)
    ImageDraw.Draw(shadow).text((ox + sh * 0.5, oy + sh), ch, font=font, fill=255, stroke_width=ow)
    # outline
    outl = Image.new("L", (w, h), 0)
    ImageDraw.Draw(outl).text((ox, oy), ch, font=font, fill=255, stroke_width=ow)
    # fill
    fill = Image.new("L", (w, h), 0)
    ImageDraw.Draw(fill).text((ox, oy), ch, font=font, fill=255)
    grad = Image.new("RGBA", (w, h))
    gd = ImageDraw.Draw(grad)
    for y in range(h):
        t = min(1.0, max(0.0, (y - oy - ascent * 0.15) / max(1.0, ascent * 0.85)))
        c = tuple(int(top[i] + (bottom[i] - top[i]) * t) for i in range(3))
        gd.line([(0, y), (w, y)], fill=c + (255,))
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    img.paste(Image.new("RGBA", (w, h), (0, 0, 0, 110)), (0, 0), shadow)
    img.paste(Image.new("RGBA", (w, h), outline + (255,)), (0, 0), outl)
    img.paste(grad, (0, 0), fill)
    return img, ox, oy


def build_font(name, style):
    font = ImageFont.truetype(FONT_FILE, SIZE)
    ascent, descent = font.getmetrics()
    glyphs = []
    for ch in CHARS:
        img, ox, oy = render_glyph(font, ch, style)
        bbox = img.getchannel("A").getbbox()
        adv = int(round(font.getlength(ch))) + 2
        if bbox is None or ch == " ":
            glyphs.append((ch, None, 0, 0, adv))
            continue
        crop = img.crop(bbox)
        # offsets relative to the pen position and the top of the line
        glyphs.append((ch, crop, bbox[0] - ox, bbox[1] - oy + 2, adv))
    # pack rows into a 256-wide page
    W = 256
    x = y = 1
    row_h = 0
    places = {}
    for ch, crop, _, _, _ in glyphs:
        if crop is None:
            places[ch] = (0, 0)
            continue
        if x + crop.width + 1 > W:
            x = 1
            y += row_h + 2
            row_h = 0
        places[ch] = (x, y)
        x += crop.width + 2
        row_h = max(row_h, crop.height)
    H = 64
    while H < y + row_h + 2:
        H *= 2
    page = Image.new("RGBA", (W, H), (0, 0, 0, 0))
    for ch, crop, _, _, _ in glyphs:
        if crop is not None:
            page.paste(crop, places[ch])
    save_png(page, os.path.join(OUT, name + ".png"))

    line_height = 36
    base = ascent + 2
    lines = [
        'info face="Comic Neue" size=%d bold=1 italic=0 charset="" unicode=1 stretchH=100 smooth=1 aa=1 '
        'padding=0,0,0,0 spacing=2,2 outline=%d' % (SIZE, style[3]),
        "common lineHeight=%d base=%d scaleW=%d scaleH=%d pages=1 packed=0" % (line_height, base, W, H),
        'page id=0 file="%s.png"' % name,
        "chars count=%d" % len(glyphs),
    ]
    for ch, crop, xo, yo, adv in glyphs:
        px, py = places[ch]
        cw, chh = (crop.width, crop.height) if crop is not None else (0, 0)
        lines.append("char id=%d x=%d y=%d width=%d height=%d xoffset=%d yoffset=%d xadvance=%d page=0 chnl=15"
                     % (ord(ch), px, py, cw, chh, xo, yo, adv))
    kern = []
    for a in CHARS[1:]:
        la = font.getlength(a)
        for b in CHARS[1:]:
            k = font.getlength(a + b) - la - font.getlength(b)
            k = int(round(k))
            if k != 0:
                kern.append((ord(a), ord(b), k))
    lines.append("kernings count=%d" % len(kern))
    for a, b, k in kern:
        lines.append("kerning first=%d second=%d amount=%d" % (a, b, k))
    with open(os.path.join(OUT, name + ".fnt"), "w", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


def main():
    for name in sorted(STYLES):
        build_font(name, STYLES[name])


if __name__ == "__main__":
    main()
