#!/usr/bin/python3
"""Builds the six UI atlases (main_ui_0..4, regist_ui) into Resources/hd.

Sizes are in pixels at half design size (1 px = 2 design units).
"""

import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "art"))

from common import Canvas, OUTLINE, ellipse, fill_stroke, rgb  # noqa: E402
import atlas  # noqa: E402
import common  # noqa: E402
import pets  # noqa: E402
import ui  # noqa: E402

# every picture is drawn with room to spare, so that nothing is cut off at its frame's edge
common.DEFAULT_BLEED = 24
# the bars that span the whole screen run on past their frames' edges
BLEED = {"topbar_play.png", "bottom_play.png", "top_bar_map.png"}

OUT = os.path.join(HERE, "..", "Resources", "hd")

COIN_FRAMES = 8
LAMP_FRAMES = ["lamp_on.png", "lamp_anim_1.png", "lamp_anim_2.png", "lamp_anim_3.png"]

# floor line of the playfield in pixels from the bottom (design units / 2)
FLOOR = [(0, 225), (165, 155), (384, 125), (600, 155), (768, 225)]


def exact(fn, *args):
    """A screen-wide bar drawn on exactly its canvas (it is meant to meet the screen's edges)."""
    common.DEFAULT_BLEED, saved = 0, common.DEFAULT_BLEED
    try:
        return fn(*args)
    finally:
        common.DEFAULT_BLEED = saved


def icon_frame(size, fn, scale=0.9):
    c = Canvas(size, size)
    fn(c.ctx, size / 2.0, size / 2.0, size * scale)
    return c.image()


def coin_frame(i):
    c = Canvas(48, 48)
    sq = abs(math.cos(i * math.pi / COIN_FRAMES))
    ui.icon_coin(c.ctx, 24, 24, 44, squeeze=max(sq, 0.12))
    return c.image()


def congrats():
    """Three happy pets peeking over the top edge of a popup."""
    from PIL import Image
    img = Image.new("RGBA", (360, 170), (0, 0, 0, 0))
    for kind, x, y, s in (("panda", 10, 40, 120), ("frog", 230, 40, 120), ("pig", 105, 0, 150)):
        img.alpha_composite(pets.full_pet(kind, s, "happy"), (x, y))
    return img


def bomb_item(size):
    im, _ = pets.bomb_body(size)
    return im


def build():
    A = {}

    def add(atlas_name, frame, img, rotate=False):
        A.setdefault(atlas_name, {})[frame] = (img, rotate)

    # ---- main_ui_0: playfield
    a = "main_ui_0"
    add(a, "wood.png", ui.wood_log(100))
    add(a, "wheel.png", ui.wheel(100))
    add(a, "last.png", ui.ring(64))
    for i in range(COIN_FRAMES):
        add(a, "coin_anim_%d.png" % i, coin_frame(i))
    add(a, "hand_2.png", ui.hand(84, 104))
    # No room above or below the text: the goal popup hangs it from just below its
    # middle by the picture's top edge.
    add(a, "lb_missioncompleted.png", ui.text_image("MISSION COMPLETED", 54, (255, 255, 200), (255, 170, 40),
                                                    pad_y=0), rotate=True)
    add(a, "pet_dog_0.png", pets.full_pet("dog", 150, "happy"))
    add(a, "pet_congrats.png", congrats())
    add(a, "penguin_sad.png", pets.full_pet("penguin", 160, "sad"))

    # ---- main_ui_1: HUD
    a = "main_ui_1"
    add(a, "topbar_play.png", exact(ui.top_bar_play, 768, 160))
    add(a, "bottom_play.png", exact(ui.bottom_bar_play, 768, 232, FLOOR))
    add(a, "bar_target_score_0.png", ui.bar_back(330, 44), rotate=True)
    add(a, "bar_target_score_1.png", ui.bar_fill(316, 30))
    add(a, "lb_level_play.png", ui.text_image("LEVEL", 38, (255, 255, 255), (200, 235, 255)))
    add(a, "lb_score_target.png", ui.text_image("TARGET", 32, (255, 255, 255), (255, 220, 120)))
    add(a, "symbol_check.png", icon_frame(56, ui.icon_check, 1.0))
    # small enough that beside the coin labels placed 50 to its right it covers no digit
    add(a, "icon_coin.png", icon_frame(42, ui.icon_coin, 0.98))
    add(a, "top_slot.png", ui.top_slot(44))
    add(a, "item_bomb_0.png", bomb_item(60))
    add(a, "item_magic_0.png", icon_frame(60, ui.icon_magic, 0.95))
    add(a, "item_axe_0.png", icon_frame(60, ui.icon_axe, 0.95))
    add(a, "item_score_extra.png", icon_frame(60, ui.icon_score_extra, 0.95))
    add(a, "btn_pause_play_0.png", ui.round_button(64, ui.ORANGE, ui.icon_pause))
    add(a, "btn_suffle_0.png", ui.round_button(90, ui.PURPLE, ui.icon_shuffle, icon_scale=0.62))
    add(a, "btn_suffle_1.png", ui.round_button(90, ui.PURPLE, ui.icon_shuffle, pressed=True, icon_scale=0.62))
    for i, f in enumerate(LAMP_FRAMES):
        add(a, f, ui.lamp(30, 46, [3, 2, 1, 2][i]))

    # ---- main_ui_2: popup panels
    a = "main_ui_2"
    add(a, "box_win.png", ui.panel(600, 700, frame=(255, 170, 60)))
    add(a, "box_lose.png", ui.panel(550, 560, frame=(130, 150, 200), inner=(235, 240, 255)))
    add(a, "box_shopcoin.png", ui.panel(600, 750, frame=ui.WOOD))
    add(a, "box_quit.png", ui.panel(600, 380, frame=ui.WOOD))

    # ---- main_ui_3: popup content
    a = "main_ui_3"
    add(a, "box_outofmove.png", ui.panel(550, 600, frame=(240, 120, 110), inner=(255, 240, 235)))
    # The goal popup places its texts by its panel's size (the title over the middle, the
    # goals at a third, "MISSION COMPLETED" hanging from below the middle): the board is
    # drawn in the band around them, the picture clear above and below it.
    add(a, "targetpopup.png", ui.target_banner(768, 480, band_top=102, band_h=340))
    add(a, "quote_box.png", ui.quote_box(250, 134))
    add(a, "icon_star_win.png", icon_frame(120, ui.icon_star, 0.96))
    add(a, "icon_star_lose.png", icon_frame(120, lambda c, x, y, s: ui.icon_star(c, x, y, s, empty=True), 0.96))
    add(a, "lb_fail.png", ui.text_image("LEVEL FAILED", 60, (255, 235, 235), (255, 110, 110)))
    add(a, "lb_pause_title.png", ui.text_image("PAUSED", 54, (255, 255, 255), (255, 200, 90)))
    add(a, "lb_shopcoin.png", ui.text_image("COIN SHOP", 54, (255, 250, 200), (255, 180, 40)))
    add(a, "lb_targetpopup.png", ui.text_image("YOUR GOAL", 52, (255, 255, 255), (140, 210, 255),
                                               outline=(30, 50, 110), pad_y=0))
    add(a, "lb_winbest.png", ui.text_image("BEST SCORE", 42, (255, 255, 255), (150, 220, 255)))
    add(a, "lb_winscore.png", ui.text_image("SCORE", 42, (255, 255, 255), (255, 220, 120)))
    add(a, "slot_popupplay.png", ui.slot_frame(500, 280))
    add(a, "item_slot.png", ui.item_slot(75, 120))
    add(a, "icon_lock.png", icon_frame(38, ui.icon_lock, 0.95))
    add(a, "extra_move.png", _badge(ui.icon_footsteps, "+9"))
    add(a, "extra_time.png", _badge(ui.icon_clock, "+15"))
    add(a, "key_skiplevel.png", _badge(ui.icon_key, None))

    # ---- main_ui_4: buttons (x_0 normal, x_1 pressed)
    a = "main_ui_4"
    rb = ui.round_button
    for base, color, icon, size, sc in (
            ("btn_close", ui.RED, ui.icon_close, 80, 0.5),
            ("btn_fb", ui.BLUE, ui.icon_share, 120, 0.6),
            ("btn_menu", ui.ORANGE, ui.icon_menu, 110, 0.6),
            ("btn_next", ui.GREEN, ui.icon_next, 110, 0.6),
            ("btn_replay", ui.BLUE, ui.icon_replay, 110, 0.62),
            ("btn_play", ui.GREEN, ui.icon_play, 170, 0.55)):
        add(a, base + "_0.png", rb(size, color, icon, icon_scale=sc))
        add(a, base + "_1.png", rb(size, color, icon, pressed=True, icon_scale=sc))
    # toggles: _1 is the "on" picture, _0 the "off" picture. btn_music is the sound-effects
    # switch (a speaker), btn_sound the music switch (a note).
    add(a, "btn_music_1.png", rb(90, ui.TEAL, lambda c, x, y, s: ui.icon_speaker(c, x, y, s)))
    add(a, "btn_music_0.png", rb(90, ui.TEAL, lambda c, x, y, s: ui.icon_speaker(c, x, y, s, off=True), grey=True))
    add(a, "btn_sound_1.png", rb(90, ui.TEAL, lambda c, x, y, s: ui.icon_note(c, x, y, s)))
    add(a, "btn_sound_0.png", rb(90, ui.TEAL, lambda c, x, y, s: ui.icon_note(c, x, y, s, off=True), grey=True))
    add(a, "btn_rate_0.png", rb(90, (255, 120, 160), ui.icon_heart, icon_scale=0.62))
    add(a, "btn_empty_0.png", ui.pill_button(250, 96, ui.GREEN))
    add(a, "btn_empty_1.png", ui.pill_button(250, 96, ui.GREEN, pressed=True))
    add(a, "btn_shop_coin_0.png", ui.shop_button(450, 124))
    add(a, "btn_shop_coin_1.png", ui.shop_button(450, 124, pressed=True))

    # ---- regist_ui: level map
    a = "regist_ui"
    add(a, "top_bar_map.png", exact(ui.top_bar_map, 768, 100))
    add(a, "btn_lvmap_on.png", ui.level_button(80))
    add(a, "btn_lvmap_off.png", ui.level_button(80, locked=True))
    add(a, "icon_star_lv_on.png", icon_frame(30, ui.icon_star, 1.0))
    add(a, "icon_star_lv_off.png", icon_frame(30, lambda c, x, y, s: ui.icon_star(c, x, y, s, empty=True), 1.0))
    add(a, "btn_addcoin_0.png", ui.round_button(46, ui.GREEN, ui.icon_plus, icon_scale=0.6))
    return A


def _badge(icon, text):
    """A rescue popup's badge: the icon and its count on the green tag of the price button.

    The popup hangs the picture flush with the button's right edge and 20 design units
    below its middle, so a picture as wide as the tag (the button's right 40 %) is centred
    on it; the count and icon sit a little above the picture's middle, where the tag's
    middle is."""
    w, h = 200, 100
    c = Canvas(w, h)
    ctx = c.ctx
    cy = h / 2.0 - 14
    if not text:
        icon(ctx, w / 2.0, cy, 54)
        return c.image()
    from common import text_path, text_extent
    size = 34
    tw, _ = text_extent(text, size)
    s = 50
    gap = 6
    left = (w - (s + gap + tw)) / 2.0
    icon(ctx, left + s / 2.0, cy, s)
    text_path(ctx, text, size, left + s + gap + tw / 2.0, cy)
    ctx.set_source_rgba(*rgb(OUTLINE))
    ctx.set_line_width(size * 0.24)
    ctx.stroke_preserve()
    ctx.set_source_rgba(1, 0.95, 0.4, 1)
    ctx.fill()
    return c.image()


def main():
    A = build()
    names = {}
    for atlas_name in sorted(A):
        names[atlas_name] = atlas.build_atlas(atlas_name, A[atlas_name], OUT, BLEED)
    return names


if __name__ == "__main__":
    for k, v in main().items():
        print("%s: %d frames" % (k, len(v)))
