#!/usr/bin/python3
"""Frame animations (anim_coin.xml, anim_lamp.xml) and the particle burst example1.plist."""

import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "art"))

import cairo  # noqa: E402
from common import Canvas, save_plist, save_png, star_path  # noqa: E402
from gen_atlases import COIN_FRAMES, LAMP_FRAMES  # noqa: E402

OUT = os.path.join(HERE, "..", "Resources", "hd")


def anim_xml(path, atlas, name, delay, frames):
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', "<root>", "  <plists>", "    <plist>%s</plist>" % atlas,
             "  </plists>", "  <animations>", "    <animation>", "      <name>%s</name>" % name,
             "      <delay>%s</delay>" % delay, "      <flipX>false</flipX>", "      <flipY>false</flipY>",
             "      <spriteFrames>"]
    for f in frames:
        lines.append("        <spriteFrame>%s</spriteFrame>" % f)
    lines += ["      </spriteFrames>", "    </animation>", "  </animations>", "</root>"]
    with open(path, "w", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


def particle_texture():
    s = 32
    c = Canvas(s, s)
    ctx = c.ctx
    g = cairo.RadialGradient(s / 2, s / 2, 0, s / 2, s / 2, s / 2)
    g.add_color_stop_rgba(0, 1, 1, 1, 1)
    g.add_color_stop_rgba(0.35, 1, 1, 1, 0.7)
    g.add_color_stop_rgba(1, 1, 1, 1, 0)
    ctx.set_source(g)
    ctx.arc(s / 2, s / 2, s / 2, 0, 2 * math.pi)
    ctx.fill()
    star_path(ctx, s / 2, s / 2, s * 0.48, s * 0.12, 4, rot=0)
    ctx.set_source_rgba(1, 1, 1, 0.9)
    ctx.fill()
    return c.image()


def particles():
    # a short colourful burst: 0.1 s of emission, bright warm particles flying out and fading
    p = {
        "configName": "pet_burst",
        "maxParticles": 40,
        "duration": 0.1,
        "particleLifespan": 0.6,
        "particleLifespanVariance": 0.25,
        "emitterType": 0,
        "angle": 90.0,
        "angleVariance": 180.0,
        "speed": 520.0,
        "speedVariance": 180.0,
        "gravityx": 0.0,
        "gravityy": -900.0,
        "radialAcceleration": -300.0,
        "radialAccelVariance": 0.0,
        "tangentialAcceleration": 0.0,
        "tangentialAccelVariance": 60.0,
        "sourcePositionx": 0.0,
        "sourcePositiony": 0.0,
        "sourcePositionVariancex": 20.0,
        "sourcePositionVariancey": 20.0,
        "startParticleSize": 48.0,
        "startParticleSizeVariance": 16.0,
        "finishParticleSize": 8.0,
        "finishParticleSizeVariance": 4.0,
        "rotationStart": 0.0,
        "rotationStartVariance": 180.0,
        "rotationEnd": 360.0,
        "rotationEndVariance": 90.0,
        "startColorRed": 1.0, "startColorGreen": 0.85, "startColorBlue": 0.3, "startColorAlpha": 1.0,
        "startColorVarianceRed": 0.0, "startColorVarianceGreen": 0.3, "startColorVarianceBlue": 0.6,
        "startColorVarianceAlpha": 0.0,
        "finishColorRed": 1.0, "finishColorGreen": 0.35, "finishColorBlue": 0.6, "finishColorAlpha": 0.0,
        "finishColorVarianceRed": 0.0, "finishColorVarianceGreen": 0.2, "finishColorVarianceBlue": 0.3,
        "finishColorVarianceAlpha": 0.0,
        "maxRadius": 0.0, "maxRadiusVariance": 0.0, "minRadius": 0.0, "minRadiusVariance": 0.0,
        "rotatePerSecond": 0.0, "rotatePerSecondVariance": 0.0,
        "blendFuncSource": 770,
        "blendFuncDestination": 1,
        "textureFileName": "particle_spark.png",
    }
    save_plist(p, os.path.join(OUT, "example1.plist"))
    save_png(particle_texture(), os.path.join(OUT, "particle_spark.png"))


def main():
    anim_xml(os.path.join(OUT, "anim_coin.xml"), "main_ui_0.plist", "anim_coin", "0.07",
             ["coin_anim_%d.png" % i for i in range(COIN_FRAMES)])
    anim_xml(os.path.join(OUT, "anim_lamp.xml"), "main_ui_1.plist", "anim_lamp", "0.15", LAMP_FRAMES)
    particles()


if __name__ == "__main__":
    main()
