#!/usr/bin/python3
"""Writes the atlas test fixture: sheet.png (64 x 32) and its property lists.

Frames in the sheet (texture pixels, top-left origin):
  red     (0, 0)   16 x 8   solid red
  arrow   (16, 0)  upright 8 x 16, top half green, bottom half blue; stored
                   turned 90 degrees clockwise, so it covers 16 x 8 pixels with
                   green on the right and blue on the left
  trim    (40, 0)  10 x 12  solid white, trimmed out of a 20 x 20 image
"""
from PIL import Image

img = Image.new("RGBA", (64, 32), (0, 0, 0, 0))
px = img.load()
for y in range(8):
    for x in range(16):
        px[x, y] = (255, 0, 0, 255)
for y in range(8):
    for x in range(16, 24):
        px[x, y] = (0, 0, 255, 255)
    for x in range(24, 32):
        px[x, y] = (0, 255, 0, 255)
for y in range(12):
    for x in range(40, 50):
        px[x, y] = (255, 255, 255, 255)
img.save("sheet.png")
