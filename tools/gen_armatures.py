#!/usr/bin/python3
"""Armature exports (*.ExportJson, carrowdeen-armature version 1) in Resources/anims.

Each armature has its own small atlas <Name>0.plist/.png next to it. Units in
the JSON are design units (2 per pixel). A pet's body disc is drawn 140 px
across (pets.DISC_PX) so that both the normal pets (scaled down) and the big
pets stay sharp; the body layer is larger (pets.BODY_PX) so that ears, tails and
flippers may overhang the disc.

The game scales every pet so that the content height of the setup pose of
"PandaAnim" is the diameter of its physics circle. The setup pose therefore
shows only the face layer, whose frame is exactly the disc: the body bone's
display is empty there and every animation shows the body from its first frame.
So the drawn disc is the physics circle, centred on the rotation centre. The
bomb and the colour changer are drawn to the same disc size.
"""

import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "art"))

import atlas  # noqa: E402
import common  # noqa: E402
import pets  # noqa: E402
import ui  # noqa: E402

common.DEFAULT_BLEED = 24   # nothing drawn is cut off at a frame's edge
from common import Canvas, OUTLINE, ellipse, rgb, rounded_rect, linear  # noqa: E402

OUT = os.path.join(HERE, "..", "Resources", "anims")
PET_PX = pets.DISC_PX

NAMES = {"pig": "PigAnim", "panda": "PandaAnim", "dog": "DogAnim", "squirrel": "SquirrelAnim",
         "penguin": "PenguinAnim", "frog": "FrogAnim"}


def bone(name, parent="", display="", x=0, y=0, rotation=0, scaleX=1, scaleY=1, opacity=255, z=0):
    return {"name": name, "parent": parent, "display": display, "x": x, "y": y, "rotation": rotation,
            "scaleX": scaleX, "scaleY": scaleY, "opacity": opacity, "z": z}


def key(frame, **kw):
    d = {"frame": frame}
    d.update(kw)
    return d


def export(name, frames, bones, animations):
    atlas_name = name + "0"
    atlas.build_atlas(atlas_name, {f: (img, False) for f, img in frames.items()}, OUT)
    doc = {"format": "carrowdeen-armature", "version": 1, "name": name, "atlases": [atlas_name + ".plist"],
           "bones": bones, "animations": animations}
    with open(os.path.join(OUT, name + ".ExportJson"), "w", newline="\n") as f:
        json.dump(doc, f, indent=1, sort_keys=True)
        f.write("\n")


def pet_armature(kind):
    name = NAMES[kind]
    p = kind
    frames = {
        p + "_body.png": pets.layer(kind, "body"),
        p + "_face.png": pets.layer(kind, "face"),
        p + "_face_blink.png": pets.layer(kind, "blink"),
        p + "_face_happy.png": pets.layer(kind, "happy"),
        p + "_glow.png": pets.glow(PET_PX + 30, pets.PET_COLORS[kind] if kind != "panda" else (200, 220, 255)),
        p + "_ring.png": pets.ring(PET_PX + 44),
    }
    bones = [
        bone("root"),
        bone("glow", "root", "", z=0, opacity=0),
        bone("ring", "root", "", z=0, opacity=0),   # behind the body: ears and tails stay on top
        bone("body", "root", "", z=1),   # shown by every animation: the setup pose is the face alone
        bone("face", "body", p + "_face.png", z=2),
    ]
    normal = {"name": "normal", "duration": 120, "loop": True, "tracks": {
        "body": [key(0, display=p + "_body.png", scaleX=1.0, scaleY=1.0, ease="inout"),
                 key(30, scaleX=1.035, scaleY=0.965, ease="inout"),
                 key(60, scaleX=1.0, scaleY=1.0, ease="inout"), key(90, scaleX=1.035, scaleY=0.965, ease="inout"),
                 key(120, scaleX=1.0, scaleY=1.0)],
        "face": [key(0, y=0, display=p + "_face.png", ease="inout"), key(30, y=-2, ease="inout"), key(60, y=0),
                 key(96, display=p + "_face_blink.png"), key(102, display=p + "_face.png"), key(120, y=0)],
    }}
    # linked: lifted and enlarged, a steady bright rim, the happy face
    selected = {"name": "selected", "duration": 40, "loop": True, "tracks": {
        "root": [key(0, y=0, scaleX=1.0, scaleY=1.0, ease="out"), key(8, y=14, scaleX=1.14, scaleY=1.14, ease="inout"),
                 key(24, y=18, scaleX=1.12, scaleY=1.16, ease="inout"), key(40, y=14, scaleX=1.14, scaleY=1.14)],
        "body": [key(0, display=p + "_body.png", rotation=0, ease="inout"), key(10, rotation=-6, ease="inout"),
                 key(30, rotation=6, ease="inout"),
                 key(40, rotation=0)],
        "face": [key(0, display=p + "_face_happy.png")],
        "glow": [key(0, display=p + "_glow.png", opacity=220)],
        "ring": [key(0, display=p + "_ring.png", opacity=255, scaleX=1.0, scaleY=1.0)],
    }}
    # may be linked next: a pulsing rim and a small hop, quick enough to catch the eye
    preselected = {"name": "preselected", "duration": 36, "loop": True, "tracks": {
        "root": [key(0, y=0, scaleX=1.02, scaleY=1.02, ease="inout"), key(18, y=10, scaleX=1.09, scaleY=1.09,
                                                                             ease="inout"),
                 key(36, y=0, scaleX=1.02, scaleY=1.02)],
        "ring": [key(0, display=p + "_ring.png", opacity=150, scaleX=0.97, scaleY=0.97, ease="inout"),
                 key(18, opacity=255, scaleX=1.06, scaleY=1.06, ease="inout"),
                 key(36, opacity=150, scaleX=0.97, scaleY=0.97)],
        "glow": [key(0, display=p + "_glow.png", opacity=120, ease="inout"), key(18, opacity=255, ease="inout"),
                 key(36, opacity=120)],
        "body": [key(0, display=p + "_body.png")],
        "face": [key(0, display=p + "_face.png"), key(12, display=p + "_face_happy.png"),
                 key(30, display=p + "_face.png")],
    }}
    if kind == "penguin":
        # on the level map the penguin is the marker that hops above the current level:
        # its preselected look waves the flippers a little more
        preselected["tracks"]["root"] = [key(0, rotation=-4, y=0, ease="inout"), key(18, rotation=4, y=10, ease="inout"),
                                         key(36, rotation=-4, y=0)]
    for a in (normal, preselected, selected):
        a["blend"] = 6
    export(name, frames, bones, [normal, preselected, selected])


def bomb_armature():
    body, fuse = pets.bomb_body(pets.BODY_PX, disc=PET_PX)
    fx, fy = fuse  # fuse tip relative to the image centre, pixels, y down
    frames = {"bomb_body.png": body, "bomb_spark.png": pets.spark(36)}
    bones = [
        bone("root"),
        bone("body", "root", "bomb_body.png", z=0),
        # the spark sits on the fuse tip; its display starts empty so the content size is the bomb's
        bone("spark", "body", "", x=round(fx * 2), y=round(-fy * 2), z=1),
    ]
    normal = {"name": "normal", "duration": 30, "loop": True, "tracks": {
        "body": [key(0, scaleX=1.0, scaleY=1.0, ease="inout"), key(15, scaleX=1.04, scaleY=0.96, ease="inout"),
                 key(30, scaleX=1.0, scaleY=1.0)],
        "spark": [key(0, display="bomb_spark.png", scaleX=0.8, scaleY=0.8, rotation=0, opacity=255),
                  key(5, scaleX=1.3, scaleY=1.3, rotation=30, opacity=200), key(10, scaleX=0.9, scaleY=0.9, rotation=60),
                  key(15, scaleX=1.4, scaleY=1.4, rotation=90, opacity=255), key(22, scaleX=0.8, scaleY=0.8, rotation=120),
                  key(30, scaleX=0.8, scaleY=0.8, rotation=180)],
    }}
    selected = {"name": "selected", "duration": 20, "loop": True, "tracks": {
        "root": [key(0, scaleX=1.1, scaleY=1.1, rotation=-5), key(10, scaleX=1.16, scaleY=1.16, rotation=5),
                 key(20, scaleX=1.1, scaleY=1.1, rotation=-5)],
        "spark": [key(0, display="bomb_spark.png", scaleX=1.2, scaleY=1.2), key(5, scaleX=1.8, scaleY=1.8),
                  key(10, scaleX=1.2, scaleY=1.2), key(15, scaleX=1.8, scaleY=1.8), key(20, scaleX=1.2, scaleY=1.2)],
    }}
    preselected = {"name": "preselected", "duration": 40, "loop": True, "tracks": {
        "body": [key(0, scaleX=1.0, scaleY=1.0, ease="inout"), key(20, scaleX=1.08, scaleY=1.08, ease="inout"),
                 key(40, scaleX=1.0, scaleY=1.0)],
        "spark": [key(0, display="bomb_spark.png", scaleX=1.0, scaleY=1.0), key(20, scaleX=1.5, scaleY=1.5),
                  key(40, scaleX=1.0, scaleY=1.0)],
    }}
    export("BombAnim", frames, bones, [normal, preselected, selected])


def color_armature():
    frames = {"color_ball.png": pets.color_ball(PET_PX + 4, disc=PET_PX),
              "color_star.png": pets.color_overlay(PET_PX + 4, disc=PET_PX),
              "color_glow.png": pets.glow(PET_PX + 30, (255, 255, 255))}
    bones = [
        bone("root"),
        bone("glow", "root", "", z=0, opacity=0),
        bone("ball", "root", "color_ball.png", z=1),
        bone("star", "root", "color_star.png", z=2),
    ]
    normal = {"name": "normal", "duration": 180, "loop": True, "tracks": {
        "ball": [key(0, rotation=0), key(180, rotation=360)],
        "star": [key(0, scaleX=1.0, scaleY=1.0, ease="inout"), key(45, scaleX=1.12, scaleY=1.12, ease="inout"),
                 key(90, scaleX=1.0, scaleY=1.0, ease="inout"), key(135, scaleX=1.12, scaleY=1.12, ease="inout"),
                 key(180, scaleX=1.0, scaleY=1.0)],
    }}
    selected = {"name": "selected", "duration": 60, "loop": True, "tracks": {
        "root": [key(0, scaleX=1.12, scaleY=1.12, y=12)],
        "ball": [key(0, rotation=0), key(60, rotation=360)],
        "glow": [key(0, display="color_glow.png", opacity=220)],
    }}
    preselected = {"name": "preselected", "duration": 60, "loop": True, "tracks": {
        "ball": [key(0, rotation=0), key(60, rotation=240)],
        "glow": [key(0, display="color_glow.png", opacity=80, ease="inout"), key(30, opacity=220, ease="inout"),
                 key(60, opacity=80)],
    }}
    export("ColorAnim", frames, bones, [normal, preselected, selected])


def link_bar():
    w, h = 64, 20
    c = Canvas(w, h)
    ctx = c.ctx
    rounded_rect(ctx, 0, 2, w, h - 4, (h - 4) / 2)
    ctx.set_source(linear(0, 2, 0, h - 2, [(0, (255, 255, 220)), (0.5, (255, 220, 80)), (1, (250, 150, 30))]))
    ctx.fill()
    rounded_rect(ctx, 4, 5, w - 8, 4, 2)
    ctx.set_source_rgba(1, 1, 1, 0.8)
    ctx.fill()
    return c.image()


def line_armature():
    # a horizontal link bar centred on the origin: the playfield stretches it in x to span two pets
    frames = {"link_bar.png": link_bar()}
    bones = [bone("bar", "", "link_bar.png")]
    normal = {"name": "normal", "duration": 30, "loop": True, "tracks": {
        "bar": [key(0, scaleY=1.0, opacity=255, ease="inout"), key(15, scaleY=0.75, opacity=210, ease="inout"),
                key(30, scaleY=1.0, opacity=255)],
    }}
    export("LineAnim", frames, bones, [normal])


def focus_ring(size, dashed):
    import math
    c = Canvas(size, size)
    ctx = c.ctx
    r = size / 2.0
    ctx.arc(r, r, r * 0.86, 0, 2 * math.pi)
    ctx.set_source_rgba(*rgb(OUTLINE, 0.6))
    ctx.set_line_width(size * 0.09)
    ctx.stroke()
    if dashed:
        ctx.set_dash([size * 0.16, size * 0.08])
    ctx.arc(r, r, r * 0.86, 0, 2 * math.pi)
    ctx.set_source_rgba(1, 0.92, 0.35, 1)
    ctx.set_line_width(size * 0.055)
    ctx.stroke()
    ctx.set_dash([])
    return c.image()


def focus_armature():
    # a ring centred on the origin, a little wider than a normal pet (radius 90)
    frames = {"focus_ring.png": focus_ring(104, True), "focus_halo.png": focus_ring(104, False)}
    bones = [bone("ring", "", "focus_ring.png", z=1), bone("halo", "", "", z=0, opacity=0)]
    normal = {"name": "normal", "duration": 60, "loop": True, "tracks": {
        "ring": [key(0, rotation=0, scaleX=1.0, scaleY=1.0), key(30, rotation=90, scaleX=1.06, scaleY=1.06),
                 key(60, rotation=180, scaleX=1.0, scaleY=1.0)],
        "halo": [key(0, display="focus_halo.png", opacity=0), key(30, opacity=120), key(60, opacity=0)],
    }}
    selected = {"name": "selected", "duration": 30, "loop": True, "tracks": {
        "ring": [key(0, rotation=0, scaleX=0.95, scaleY=0.95, ease="inout"),
                 key(15, rotation=45, scaleX=1.05, scaleY=1.05, ease="inout"),
                 key(30, rotation=90, scaleX=0.95, scaleY=0.95)],
    }}
    export("FocusAnim", frames, bones, [normal, selected])


def main():
    for kind in pets.PET_ORDER:
        pet_armature(kind)
    bomb_armature()
    color_armature()
    line_armature()
    focus_armature()


if __name__ == "__main__":
    main()
