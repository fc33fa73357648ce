#!/usr/bin/env python3
"""Draws the game's UI art and packs it into sprite atlases.

Two atlases come out, each a PNG sheet plus an `.atlas` file naming its sprites:

- assets/DefaultPackage/UI/UISheet.png + UIAtlas.atlas: buttons, panels, icons, the energy bar,
  the balance gauge, switches and badges of the screens (sprites are "UIAtlas#<name>").
- assets/Resources/Prefabs/UI/WordSheet.png + WordAtlas.atlas: the digit pictures, the speech
  bubble and the coin of the floating words ("Prefabs/UI/WordAtlas#<name>").

Everything is drawn from shapes in code, so the output is the same bytes on every run.

    python3 tools/ui_art/gen_ui_art.py            # writes into the source tree's assets
    python3 tools/ui_art/gen_ui_art.py --out DIR  # writes DIR/UI/... and DIR/Resources/... instead
"""

import argparse
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from raster import (Image, arc_band, capsule, circle, clamp, hex_color, hgradient, intersect,  # noqa: E402
                    mix, polygon, rbox, ring, rotate, rounded, shear, smooth_union, solid, subtract,
                    translate, union, vgradient)

# ---- the palette ----

INK = hex_color("#3A2E5C")  # dark text and outlines
WHITE = hex_color("#FFFFFF")
SHADOW = hex_color("#1B1035")

BUTTONS = {
    # name: (top of the face, bottom of the face, lip)
    "green": ("#7BEA5C", "#2DBE4E", "#1E8A3C"),
    "blue": ("#62CDFF", "#2F8CF0", "#1F5EB8"),
    "orange": ("#FFD54A", "#FF9620", "#C8640E"),
    "red": ("#FF7D8C", "#F2385A", "#B01E3C"),
    "purple": ("#B592FF", "#7B5CFF", "#5434C4"),
    "grey": ("#D3D8E2", "#9CA5B8", "#6C7589"),
}


class Sprite:
    def __init__(self, name, image, pivot=(0.5, 0.5), border=(0, 0, 0, 0)):
        self.name, self.image, self.pivot, self.border = name, image, pivot, border


# ---- building blocks ----


def drop_shadow(img, shape, dy=6, blur=8, alpha=0.28):
    img.draw(translate(shape, 0, dy), solid(SHADOW), blur=blur, alpha=alpha)


def button_3d(img, x0, y0, x1, y1, r, colors, lip=14):
    top, bottom, lip_color = (hex_color(c) for c in colors)
    face = rbox(x0, y0, x1, y1 - lip, r)
    drop_shadow(img, rbox(x0, y0 + lip, x1, y1, r), dy=4, blur=8, alpha=0.3)
    img.draw(rbox(x0, y0 + lip, x1, y1, r), solid(lip_color))
    img.draw(face, vgradient(y0, y1 - lip, top, bottom))
    # A soft gloss over the upper half of the face.
    gloss = rbox(x0 + 12, y0 + 7, x1 - 12, y0 + (y1 - lip - y0) * 0.46, r * 0.6)
    img.draw(gloss, solid(WHITE), alpha=0.22)
    img.draw(ring(face, 3), solid(WHITE), alpha=0.18)


def icon_layers(img, shape, color=WHITE, shadow=True, outline=None, outline_width=0):
    if shadow:
        drop_shadow(img, shape, dy=5, blur=5, alpha=0.3)
    if outline is not None:
        img.draw(rounded(shape, outline_width), solid(outline))
    img.draw(shape, color if callable(color) else solid(color))


def slash(a=(28, 104), b=(100, 24), r=6):
    return capsule(a[0], a[1], b[0], b[1], r)


def with_slash(shape, gap=7):
    """A shape crossed out: a diagonal bar with a clear gap on both sides."""
    cut = subtract(shape, slash(r=6 + gap))
    return union(cut, slash())


# ---- icons (128 x 128, white unless said otherwise) ----


def gear():
    teeth = [rotate(rbox(55, 10, 73, 36, 5), 64, 64, k * 45) for k in range(8)]
    body = union(circle(64, 64, 38), *teeth)
    return subtract(body, circle(64, 64, 16))


def shirt():
    pts = [(42, 22), (54, 20), (64, 32), (74, 20), (86, 22), (112, 44), (100, 66), (90, 58), (90, 108), (38, 108),
           (38, 58), (28, 66), (16, 44)]
    return rounded(polygon(pts), 4)


def trophy():
    half_plane = lambda x, y: 44 - y  # noqa: E731  (inside below y = 44)
    cup = union(rbox(30, 18, 98, 46, 6), intersect(circle(64, 44, 34), half_plane))
    handles = union(ring(circle(30, 46, 13), 7), ring(circle(98, 46, 13), 7))
    handles = subtract(handles, rbox(36, 20, 92, 90, 0))
    return union(cup, handles, rbox(57, 74, 71, 96, 3), rbox(38, 92, 90, 108, 6))


def play():
    return rounded(polygon([(46, 32), (46, 96), (98, 64)]), 6)


def lock_shape():
    shackle = intersect(ring(rbox(42, 22, 86, 80, 22), 11), lambda x, y: y - 62)
    body = rbox(30, 54, 98, 110, 14)
    hole = union(circle(64, 78, 9), rbox(59, 80, 69, 98, 3))
    return union(shackle, subtract(body, hole))


def check():
    return union(capsule(32, 66, 54, 88, 10), capsule(54, 88, 96, 42, 10))


def flame_outer():
    tip = rounded(polygon([(42, 74), (62, 14), (86, 74)]), 2)
    lick = rounded(polygon([(76, 62), (98, 34), (96, 80)]), 2)
    return smooth_union(smooth_union(circle(64, 82, 32), tip, 16), lick, 10)


def flame_inner():
    return smooth_union(circle(64, 92, 16), rounded(polygon([(52, 88), (66, 52), (78, 90)]), 1), 9)


def phone():
    return union(ring(rbox(46, 22, 82, 106, 10), 8), circle(64, 94, 4))


def waves(cx, r_inner=30, step=12, a=36, width=7):
    left = [arc_band(cx, 64, r_inner + i * step, r_inner + i * step + width, 180 - a, 180) for i in range(2)]
    left += [arc_band(cx, 64, r_inner + i * step, r_inner + i * step + width, -180, -180 + a) for i in range(2)]
    right = [arc_band(cx, 64, r_inner + i * step, r_inner + i * step + width, -a, a) for i in range(2)]
    return left, right


def vibrate():
    left, right = waves(64)
    return union(phone(), *left, *right)


def speaker():
    return rounded(polygon([(22, 50), (42, 50), (66, 28), (66, 100), (42, 78), (22, 78)]), 4)


def sound_on():
    _, right = waves(56, r_inner=22, step=14, a=44)
    return union(speaker(), *right)


def sound_off():
    x = union(capsule(80, 50, 106, 78, 6), capsule(80, 78, 106, 50, 6))
    return union(speaker(), x)


def music():
    heads = union(rotate(rbox(30, 80, 62, 104, 12), 46, 92, -20), rotate(rbox(74, 70, 106, 94, 12), 90, 82, -20))
    stems = union(rbox(54, 30, 62, 92, 2), rbox(98, 20, 106, 82, 2))
    beam = polygon([(54, 28), (106, 16), (106, 34), (54, 46)])
    return union(heads, stems, beam)


def close_x():
    return union(capsule(38, 38, 90, 90, 11), capsule(90, 38, 38, 90, 11))


def info():
    return union(circle(64, 32, 10), rbox(55, 52, 73, 102, 7))


def star_points(cx, cy, r_out, r_in, n=5, start=-90):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(start + i * 180.0 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def star(cx=64, cy=68, r_out=54, r_in=24):
    return rounded(polygon(star_points(cx, cy, r_out - 4, r_in - 2)), 4)


def hand():
    finger = capsule(58, 22, 58, 72, 12)
    palm = rbox(40, 58, 98, 116, 20)
    knuckles = union(capsule(74, 58, 74, 72, 11), capsule(88, 64, 88, 76, 10))
    thumb = capsule(44, 88, 28, 68, 11)
    return union(finger, palm, knuckles, thumb)


def retry():
    band = arc_band(64, 64, 26, 40, -150, 150)
    a = math.radians(150)
    ex, ey = 64 + 33 * math.cos(a), 64 - 33 * math.sin(a)
    tx, ty = -math.sin(a), -math.cos(a)  # counter-clockwise tangent, y down
    nx, ny = math.cos(a), -math.sin(a)
    tip = (ex + tx * 20, ey + ty * 20)
    head = polygon([(ex + nx * 20, ey + ny * 20), tip, (ex - nx * 20, ey - ny * 20)])
    return rotate(union(band, rounded(head, 2)), 64, 64, -60)


def next_arrow():
    return union(capsule(28, 64, 80, 64, 11), rounded(polygon([(68, 32), (104, 64), (68, 96)]), 4))


def video():
    return union(rbox(22, 40, 84, 88, 10), rounded(polygon([(80, 64), (106, 44), (106, 84)]), 3))


def skin_icons():
    return [
        ("icon_settings", gear()),
        ("icon_skins", shirt()),
        ("icon_challenge", trophy()),
        ("icon_play", play()),
        ("icon_lock", lock_shape()),
        ("icon_check", check()),
        ("icon_vibrate_on", vibrate()),
        ("icon_vibrate_off", with_slash(vibrate())),
        ("icon_sound_on", sound_on()),
        ("icon_sound_off", sound_off()),
        ("icon_music_on", music()),
        ("icon_music_off", with_slash(music())),
        ("icon_close", close_x()),
        ("icon_info", info()),
        ("icon_retry", retry()),
        ("icon_next", next_arrow()),
        ("icon_video", video()),
    ]


def white_icons():
    out = []
    for name, shape in skin_icons():
        img = Image(128, 128)
        icon_layers(img, shape)
        out.append(Sprite(name, img))
    return out


def fire(on):
    img = Image(128, 128)
    outer, inner = flame_outer(), flame_inner()
    drop_shadow(img, outer, dy=4, blur=5, alpha=0.3)
    img.draw(rounded(outer, 5), solid(WHITE))
    if on:
        img.draw(outer, vgradient(14, 114, hex_color("#FFB020"), hex_color("#FF3B2F")))
        img.draw(inner, vgradient(50, 108, hex_color("#FFF6A0"), hex_color("#FFC21F")))
    else:
        img.draw(outer, vgradient(14, 114, hex_color("#A9AEC0"), hex_color("#737A90")))
        img.draw(inner, vgradient(50, 108, hex_color("#E2E5EE"), hex_color("#B4BAC9")))
    return Sprite("fire_on" if on else "fire_off", img)


def gold_star():
    img = Image(128, 128)
    shape = star()
    drop_shadow(img, shape, dy=5, blur=6, alpha=0.3)
    img.draw(rounded(shape, 5), solid(hex_color("#C86A00")))
    img.draw(shape, vgradient(14, 116, hex_color("#FFF08A"), hex_color("#FFAE1F")))
    img.draw(star(64, 66, 34, 15), solid(WHITE), alpha=0.25)
    return Sprite("star", img)


def grey_star():
    img = Image(128, 128)
    shape = star()
    # Opaque, so nothing under the lose screen's stars (the in-game caption) shows through them.
    drop_shadow(img, shape, dy=5, blur=6, alpha=0.3)
    img.draw(rounded(shape, 5), solid(hex_color("#4A3F75")))
    img.draw(shape, vgradient(14, 116, hex_color("#9A91C4"), hex_color("#6E6598")))
    img.draw(star(64, 66, 34, 15), solid(WHITE), alpha=0.12)
    return Sprite("star_empty", img)


def tutorial_hand():
    img = Image(128, 128)
    icon_layers(img, hand(), color=WHITE, outline=INK, outline_width=5)
    return Sprite("icon_hand", img, pivot=(0.45, 0.8))


# ---- buttons, panels, bars ----


def buttons():
    out = []
    for name, colors in BUTTONS.items():
        img = Image(176, 152)
        button_3d(img, 8, 6, 168, 144, 52, colors)
        out.append(Sprite("btn_" + name, img, border=(62, 74, 62, 62)))
        img = Image(152, 160)
        round_button(img, colors)
        out.append(Sprite("btn_round_" + name, img))
    return out


def round_button(img, colors):
    top, bottom, lip_color = (hex_color(c) for c in colors)
    cx, cy, r, lip = 76, 72, 64, 12
    drop_shadow(img, circle(cx, cy + lip, r), dy=4, blur=8, alpha=0.3)
    img.draw(circle(cx, cy + lip, r), solid(lip_color))
    img.draw(circle(cx, cy, r), vgradient(cy - r, cy + r, top, bottom))
    img.draw(intersect(circle(cx, cy, r - 8), lambda x, y: y - (cy - 6)), solid(WHITE), alpha=0.0)
    img.draw(rbox(cx - 40, cy - r + 8, cx + 40, cy - 14, 26), solid(WHITE), alpha=0.2)
    img.draw(ring(circle(cx, cy, r), 3), solid(WHITE), alpha=0.2)


def panels():
    out = []
    img = Image(176, 188)
    face = rbox(8, 8, 168, 168, 56)
    drop_shadow(img, rbox(8, 20, 168, 180, 56), dy=6, blur=14, alpha=0.3)
    img.draw(rbox(8, 20, 168, 180, 56), solid(hex_color("#C9CCE8")))
    img.draw(face, vgradient(8, 168, hex_color("#FFFFFF"), hex_color("#F1F2FB")))
    out.append(Sprite("panel", img, border=(66, 80, 66, 66)))

    img = Image(128, 128)
    img.draw(rbox(4, 4, 124, 124, 40), solid(hex_color("#EEF0FA")))
    img.draw(rbox(4, 4, 124, 124 - 2, 40), solid(WHITE), alpha=0.0)
    img.draw(ring(rbox(4, 4, 124, 124, 40), 3), solid(hex_color("#D9DCF0")))
    out.append(Sprite("slot", img, border=(46, 46, 46, 46)))

    img = Image(128, 128)
    img.draw(ring(rbox(6, 6, 122, 122, 40), 10), solid(hex_color("#3BD46A")))
    out.append(Sprite("frame_select", img, border=(48, 48, 48, 48)))

    img = Image(96, 96)
    img.draw(rbox(0, 0, 96, 96, 48), solid(WHITE))
    out.append(Sprite("pill", img, border=(47, 47, 47, 47)))

    img = Image(128, 128)
    img.draw(rbox(2, 2, 126, 126, 40), solid(WHITE))
    out.append(Sprite("round_rect", img, border=(44, 44, 44, 44)))

    # The title ribbon: a band with folded tails; stretches sideways.
    img = Image(360, 148)
    band_top, band_bottom = hex_color("#B592FF"), hex_color("#6E4FF0")
    tail, fold = hex_color("#5434C4"), hex_color("#3B2296")
    drop_shadow(img, rbox(40, 16, 320, 108, 22), dy=6, blur=8, alpha=0.25)
    img.draw(polygon([(0, 48), (64, 48), (64, 136), (0, 136), (22, 92)]), solid(tail))
    img.draw(polygon([(360, 48), (296, 48), (296, 136), (360, 136), (338, 92)]), solid(tail))
    img.draw(polygon([(40, 108), (64, 108), (64, 136)]), solid(fold))
    img.draw(polygon([(320, 108), (296, 108), (296, 136)]), solid(fold))
    img.draw(rbox(40, 16, 320, 112, 22), vgradient(16, 112, band_top, band_bottom))
    img.draw(rbox(52, 24, 308, 52, 14), solid(WHITE), alpha=0.18)
    out.append(Sprite("ribbon", img, border=(112, 0, 112, 0)))
    return out


def bars():
    out = []
    img = Image(112, 68)
    img.draw(rbox(2, 2, 110, 66, 32), solid(WHITE))
    img.draw(rbox(8, 8, 104, 60, 26), solid(hex_color("#2B2148")), alpha=0.75)
    out.append(Sprite("bar_bg", img, border=(34, 34, 34, 34)))

    img = Image(640, 44)
    img.draw(rbox(0, 0, 640, 44, 22), hgradient(0, 640, hex_color("#FF7A1F"), hex_color("#FFE24A")))
    img.draw(rbox(14, 6, 626, 15, 5), solid(WHITE), alpha=0.4)
    out.append(Sprite("bar_fill", img))
    return out


def switches():
    out = []
    for on in (True, False):
        img = Image(184, 104)
        pill = rbox(4, 6, 180, 96, 45)
        drop_shadow(img, pill, dy=3, blur=6, alpha=0.2)
        if on:
            img.draw(pill, vgradient(6, 96, hex_color("#5FE07A"), hex_color("#2DBE4E")))
        else:
            img.draw(pill, vgradient(6, 96, hex_color("#C7CCD8"), hex_color("#9CA5B8")))
        img.draw(ring(pill, 3), solid(WHITE), alpha=0.3)
        kx = 134 if on else 50
        drop_shadow(img, circle(kx, 51, 36), dy=3, blur=5, alpha=0.3)
        img.draw(circle(kx, 51, 36), vgradient(15, 87, WHITE, hex_color("#E6E8F2")))
        out.append(Sprite("switch_on" if on else "switch_off", img))
    return out


def badges():
    out = []
    img = Image(56, 56)
    drop_shadow(img, circle(28, 28, 24), dy=2, blur=4, alpha=0.35)
    img.draw(circle(28, 28, 24), solid(WHITE))
    img.draw(circle(28, 28, 18), vgradient(10, 46, hex_color("#FF6B6B"), hex_color("#E0203A")))
    img.draw(circle(23, 22, 5), solid(WHITE), alpha=0.5)
    out.append(Sprite("red_dot", img))

    img = Image(112, 112)
    drop_shadow(img, circle(56, 56, 48), dy=4, blur=6, alpha=0.3)
    img.draw(circle(56, 56, 48), solid(WHITE))
    img.draw(circle(56, 56, 40), vgradient(16, 96, hex_color("#6BE37A"), hex_color("#22B14C")))
    img.draw(translate(union(capsule(32, 58, 50, 76, 8), capsule(50, 76, 82, 40, 8)), 0, 0), solid(WHITE))
    out.append(Sprite("badge_passed", img))

    # The rewarded-ad badge: a video camera on a yellow tag.
    img = Image(144, 104)
    top, bottom, lip = (hex_color(c) for c in BUTTONS["orange"])
    drop_shadow(img, rbox(6, 14, 138, 98, 30), dy=3, blur=6, alpha=0.3)
    img.draw(rbox(6, 14, 138, 98, 30), solid(lip))
    img.draw(rbox(6, 6, 138, 88, 30), vgradient(6, 88, top, bottom))
    img.draw(rbox(16, 12, 128, 34, 12), solid(WHITE), alpha=0.2)
    cam = union(rbox(30, 26, 90, 70, 10), rounded(polygon([(86, 48), (114, 28), (114, 68)]), 3))
    img.draw(translate(cam, 0, 2), solid(SHADOW), alpha=0.25, blur=3)
    img.draw(cam, solid(WHITE))
    out.append(Sprite("badge_ad", img))
    return out


# ---- the balance gauge ----


def gauge():
    out = []
    w, h = 460, 262
    cx, cy = 230, 236
    img = Image(w, h)

    def band_color(x, y):
        ang = math.degrees(math.atan2(cy - y, x - cx))  # 0 right, 90 up, 180 left
        off = abs(ang - 90.0) / 90.0  # 0 at the centre, 1 at the ends
        green, yellow, red = hex_color("#3BD46A"), hex_color("#FFD23F"), hex_color("#FF4B4B")
        return mix(green, yellow, off / 0.5) if off < 0.5 else mix(yellow, red, (off - 0.5) / 0.5)

    outline = arc_band(cx, cy, 142, 218, 0, 180)
    drop_shadow(img, outline, dy=5, blur=8, alpha=0.3)
    img.draw(outline, solid(INK), alpha=0.85)
    img.draw(arc_band(cx, cy, 150, 210, 0, 180), band_color)
    for k in range(13):
        a = math.radians(k * 15.0)
        ux, uy = math.cos(a), -math.sin(a)
        r0, r1 = (150, 178) if k % 3 == 0 else (150, 166)
        img.draw(capsule(cx + ux * r0, cy + uy * r0, cx + ux * r1, cy + uy * r1, 2.5), solid(INK), alpha=0.55)
    out.append(Sprite("gauge_dial", img, pivot=(0.5, (h - cy) / h)))

    # The needle points up from its hub; the pivot is the hub's centre.
    img = Image(48, 216)
    hub_y = 188
    needle = rounded(polygon([(24, 14), (31, hub_y), (17, hub_y)]), 2)
    drop_shadow(img, union(needle, circle(24, hub_y, 18)), dy=3, blur=4, alpha=0.3)
    img.draw(rounded(needle, 4), solid(WHITE))
    img.draw(needle, solid(hex_color("#2B2148")))
    img.draw(circle(24, hub_y, 18), solid(WHITE))
    img.draw(circle(24, hub_y, 12), solid(hex_color("#2B2148")))
    out.append(Sprite("gauge_needle", img, pivot=(0.5, (216 - hub_y) / 216)))

    img = Image(72, 64)
    tri = rounded(polygon([(12, 10), (60, 10), (36, 52)]), 4)
    drop_shadow(img, tri, dy=3, blur=4, alpha=0.3)
    img.draw(rounded(tri, 5), solid(INK))
    img.draw(tri, solid(WHITE))
    out.append(Sprite("gauge_arrow", img))
    return out


def sunburst():
    size = 480
    c = size / 2.0
    img = Image(size, size)

    def paint(x, y):
        ang = math.atan2(y - c, x - c)
        rays = 0.5 + 0.5 * math.cos(ang * 12)
        rays = clamp((rays - 0.35) / 0.3)
        r = math.hypot(x - c, y - c) / c
        fade = clamp(1.0 - r) ** 1.2
        core = clamp(1.0 - r * 2.2)
        return (1.0, 0.93, 0.55, clamp(rays * fade * 0.75 + core * 0.6))

    img.draw(circle(c, c, c - 2), paint)
    return Sprite("sunburst", img)


def glow():
    size = 256
    c = size / 2.0
    img = Image(size, size)
    img.draw(circle(c, c, c - 1), lambda x, y: (1, 1, 1, clamp(1.0 - math.hypot(x - c, y - c) / c) ** 2))
    return Sprite("glow", img)


# ---- floating-word art ----

SEGMENTS = {
    "a": (20, 12, 52, 12), "b": (56, 17, 56, 47), "c": (56, 57, 56, 87), "d": (20, 92, 52, 92),
    "e": (16, 57, 16, 87), "f": (16, 17, 16, 47), "g": (20, 52, 52, 52),
}
DIGITS = {
    "0": "abcdef", "1": "bc", "2": "abged", "3": "abgcd", "4": "fgbc", "5": "afgcd", "6": "afgedc", "7": "abc",
    "8": "abcdefg", "9": "abcdfg",
}


def segment_glyph(segs, extra=()):
    parts = [capsule(x0 + 4, y0, x1 + 4, y1, 1) for (x0, y0, x1, y1) in (SEGMENTS[s] for s in segs)]
    parts += [capsule(*e, 1) for e in extra]
    return shear(union(*parts), 52, 0.14)


def word_glyph(name, segs, extra=()):
    img = Image(80, 104)
    shape = segment_glyph(segs, extra)
    drop_shadow(img, rounded(shape, 12), dy=4, blur=4, alpha=0.35)
    img.draw(rounded(shape, 12), solid(hex_color("#6A2C00")))
    img.draw(rounded(shape, 7), vgradient(6, 98, hex_color("#FFF27A"), hex_color("#FF9A1F")))
    return Sprite(name, img)


def word_sprites():
    out = [word_glyph("digit_" + d, segs) for d, segs in DIGITS.items()]
    out.append(word_glyph("minus", "g"))
    out.append(word_glyph("plus", "g", extra=[(40, 34, 40, 70)]))

    img = Image(128, 112)
    face = rbox(6, 6, 122, 94, 36)
    drop_shadow(img, face, dy=5, blur=7, alpha=0.3)
    img.draw(rbox(6, 14, 122, 102, 36), solid(hex_color("#C9CCE8")))
    img.draw(face, solid(WHITE))
    out.append(Sprite("bubble", img, border=(44, 52, 44, 44)))

    img = Image(96, 96)
    drop_shadow(img, circle(48, 48, 40), dy=3, blur=5, alpha=0.3)
    img.draw(circle(48, 48, 42), solid(hex_color("#C86A00")))
    img.draw(circle(48, 48, 38), vgradient(10, 86, hex_color("#FFE67A"), hex_color("#FFAE1F")))
    img.draw(ring(circle(48, 48, 30), 3), solid(hex_color("#C86A00")), alpha=0.6)
    img.draw(rounded(polygon(star_points(48, 50, 20, 9)), 1.5), solid(WHITE), alpha=0.9)
    out.append(Sprite("coin", img))
    return out


# ---- packing ----


def pack(sprites, width, pad=4):
    """Shelf packing, tallest first. Returns the sheet and each sprite's rect (x, y from the bottom)."""
    order = sorted(sprites, key=lambda s: (-s.image.h, -s.image.w, s.name))
    x = y = shelf = 0
    places = {}
    for s in order:
        w, h = s.image.w + pad * 2, s.image.h + pad * 2
        if x + w > width:
            x, y, shelf = 0, y + shelf, 0
        places[s.name] = (x + pad, y + pad)
        x += w
        shelf = max(shelf, h)
    height = 1
    while height < y + shelf:
        height *= 2
    sheet = Image(width, height)
    rects = {}
    for s in sprites:
        px, py = places[s.name]
        sheet.blit(s.image, px, py)
        rects[s.name] = [px, height - py - s.image.h, s.image.w, s.image.h]
    return sheet, rects


def write_atlas(sprites, folder, sheet_name, atlas_name, texture_ref, width):
    os.makedirs(folder, exist_ok=True)
    names = [s.name for s in sprites]
    if len(set(names)) != len(names):
        raise SystemExit("duplicate sprite names in " + atlas_name)
    sheet, rects = pack(sprites, width)
    with open(os.path.join(folder, sheet_name + ".png"), "wb") as f:
        f.write(sheet.png_bytes())
    doc = {
        "texture": texture_ref,
        "pixelsPerUnit": 100,
        "sprites": [
            {"name": s.name, "rect": rects[s.name], "pivot": [round(s.pivot[0], 4), round(s.pivot[1], 4)],
             "border": list(s.border)} for s in sprites
        ],
    }
    with open(os.path.join(folder, atlas_name + ".atlas"), "w") as f:
        f.write(json.dumps(doc, indent=1) + "\n")
    print("{0}: {1} sprites on a {2} x {3} sheet".format(atlas_name, len(sprites), sheet.w, sheet.h))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    repo = os.path.normpath(os.path.join(here, "..", ".."))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", help="folder to write into instead of the source tree's assets")
    args = parser.parse_args()
    if args.out:
        ui_folder = os.path.join(args.out, "UI")
        word_folder = os.path.join(args.out, "Resources", "Prefabs", "UI")
    else:
        ui_folder = os.path.join(repo, "assets", "DefaultPackage", "UI")
        word_folder = os.path.join(repo, "assets", "Resources", "Prefabs", "UI")

    ui = []
    ui += buttons()
    ui += panels()
    ui += bars()
    ui += switches()
    ui += badges()
    ui += white_icons()
    ui += [fire(True), fire(False), gold_star(), grey_star(), tutorial_hand()]
    ui += gauge()
    ui += [sunburst(), glow()]
    write_atlas(ui, ui_folder, "UISheet", "UIAtlas", "UISheet", 1024)
    write_atlas(word_sprites(), word_folder, "WordSheet", "WordAtlas", "Prefabs/UI/WordSheet", 512)


if __name__ == "__main__":
    main()
