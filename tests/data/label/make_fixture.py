#!/usr/bin/python3
"""Writes the bitmap-font test fixture: small.fnt + small_0.png.

Printable ASCII in DejaVu Sans Bold at 20 px, white on transparent, packed in
rows on a 256 x 160 page, plus one kerning pair (A, V) of -2.
"""
from PIL import Image, ImageDraw, ImageFont

SIZE = 20
font = ImageFont.truetype("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", SIZE)
ascent, descent = font.getmetrics()
line_height = ascent + descent
page = Image.new("RGBA", (256, 160), (0, 0, 0, 0))
draw = ImageDraw.Draw(page)
chars = []
x, y = 1, 1
for code in range(32, 127):
    ch = chr(code)
    left, top, right, bottom = font.getbbox(ch)
    w, h = max(0, right - left), max(0, bottom - top)
    if ch == " ":
        w = h = 0
    adv = round(font.getlength(ch))
    if x + w + 1 > page.width:
        x, y = 1, y + line_height + 1
    if w and h:
        draw.text((x - left, y - top), ch, font=font, fill=(255, 255, 255, 255))
    chars.append((code, x, y, w, h, left, top, adv))
    x += w + 1

lines = [
    f'info face="DejaVu Sans" size={SIZE} bold=1 italic=0 charset="" unicode=1 stretchH=100 '
    f'smooth=1 aa=1 padding=0,0,0,0 spacing=1,1',
    f"common lineHeight={line_height} base={ascent} scaleW=256 scaleH=160 pages=1 packed=0",
    'page id=0 file="small_0.png"',
    f"chars count={len(chars)}",
]
for code, cx, cy, w, h, left, top, adv in chars:
    lines.append(
        f"char id={code} x={cx} y={cy} width={w} height={h} xoffset={left} yoffset={top} "
        f"xadvance={adv} page=0 chnl=15"
    )
lines.append("kernings count=1")
lines.append(f"kerning first={ord('A')} second={ord('V')} amount=-2")
page.save("small_0.png")
with open("small.fnt", "w") as f:
    f.write("\n".join(lines) + "\n")
