#!/usr/bin/python3
"""Writes the animation-packer fixture atlases: first_frames (spin_0..2, blink_0..1)
and second_frames (glow_0), each frame an 8 x 8 square of its own colour in one row."""
from PIL import Image

ATLASES = {
    "first_frames": ["spin_0.png", "spin_1.png", "spin_2.png", "blink_0.png", "blink_1.png"],
    "second_frames": ["glow_0.png"],
}

FRAME = """        <key>{name}</key>
        <dict>
            <key>frame</key><string>{{{{{x},0}},{{8,8}}}}</string>
            <key>offset</key><string>{{0,0}}</string>
            <key>rotated</key><false/>
            <key>sourceColorRect</key><string>{{{{0,0}},{{8,8}}}}</string>
            <key>sourceSize</key><string>{{8,8}}</string>
        </dict>
"""

for atlas, frames in ATLASES.items():
    width = 8 * len(frames)
    img = Image.new("RGBA", (width, 8), (0, 0, 0, 0))
    for i in range(len(frames)):
        colour = (40 * i % 256, 255 - 30 * i, 120, 255)
        for y in range(8):
            for x in range(8):
                img.putpixel((8 * i + x, y), colour)
    img.save(atlas + ".png")
    body = "".join(FRAME.format(name=n, x=8 * i) for i, n in enumerate(frames))
    with open(atlas + ".plist", "w") as out:
        out.write('<?xml version="1.0" encoding="UTF-8"?>\n'
                  '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" '
                  '"http://www.apple.com/DTDs/PropertyList-1.0.dtd">\n'
                  '<plist version="1.0">\n<dict>\n    <key>frames</key>\n    <dict>\n'
                  + body +
                  '    </dict>\n    <key>metadata</key>\n    <dict>\n'
                  '        <key>format</key><integer>2</integer>\n'
                  f'        <key>size</key><string>{{{width},8}}</string>\n'
                  f'        <key>textureFileName</key><string>{atlas}.png</string>\n'
                  '    </dict>\n</dict>\n</plist>\n')
