#!/usr/bin/env python3
"""Writes the screen templates and the floating-word templates as prefab files.

The layouts are described below in code (one function per template) on the 1080 x 1920 portrait
canvas; the art comes from the atlases that gen_ui_art.py draws. Outputs:

- assets/DefaultPackage/UI/<Screen>.prefab for the eight screens (the grid item templates
  "ItemPrefab" and "ChallengeItem" live inside the skin and challenge screens' grids);
- assets/Resources/Prefabs/UI/<Word>.prefab for the floating words.

Every reference inside a template is checked against the tree before anything is written.

    python3 tools/ui_art/gen_screens.py            # writes into the source tree's assets
    python3 tools/ui_art/gen_screens.py --out DIR  # writes DIR/UI/... and DIR/Resources/... instead
"""

import argparse
import json
import os

UI_ATLAS = "UIAtlas#"
WORD_ATLAS = "Prefabs/UI/WordAtlas#"

# ---- the palette (shared with gen_ui_art.py) ----

INK = [0.227, 0.18, 0.361, 1]
WHITE = [1, 1, 1, 1]
SHADE = [0.106, 0.063, 0.208, 0.35]  # text shadows
DIM = [0.106, 0.063, 0.208, 0.62]  # behind popups
RESULT_DIM = [0.106, 0.063, 0.208, 0.8]  # behind the result screens: the in-game HUD fades out under the stars
MUTED = [0.55, 0.52, 0.66, 1]  # secondary text
CLEAR = [1, 1, 1, 0]

# Layers and orders. The in-game screen and the menu share the default layer; every popup is
# above them, the result screens above the in-game screen, the lists and settings above the
# menu, and the toast above everything.
DEFAULT, POPUP = "Defalut", "Popup"
ORDER = {
    "MenuForm": (DEFAULT, 0), "GameForm": (DEFAULT, 10), "SuccForm": (POPUP, 10), "LoseForm": (POPUP, 10),
    "SkinForm": (POPUP, 20), "ChallengeForm": (POPUP, 20), "SettingForm": (POPUP, 30), "MessageForm": (POPUP, 100),
}

ANCHORS = {
    "center": ((0.5, 0.5), (0.5, 0.5)), "top": ((0.5, 1), (0.5, 1)), "bottom": ((0.5, 0), (0.5, 0)),
    "topleft": ((0, 1), (0, 1)), "topright": ((1, 1), (1, 1)), "left": ((0, 0.5), (0, 0.5)),
    "right": ((1, 0.5), (1, 0.5)), "stretch": ((0, 0), (1, 1)), "topstretch": ((0, 1), (1, 1)),
}


class Node:
    def __init__(self, name, anchor="center", pos=(0, 0), size=(100, 100), pivot=(0.5, 0.5), active=True):
        self.name = name
        amin, amax = ANCHORS[anchor]
        self.rect = {"$type": "RectTransform", "anchorMin": list(amin), "anchorMax": list(amax),
                     "pivot": list(pivot), "sizeDelta": list(size), "anchoredPosition": list(pos)}
        self.active = active
        self.components = []
        self.children = []
        self.parent = None

    def add(self, *children):
        for c in children:
            c.parent = self
            self.children.append(c)
        return self

    def comp(self, type_name, **fields):
        self.components.append(dict({"$type": type_name}, **fields))
        return self

    def path(self):
        parts = []
        n = self
        while n.parent is not None:
            parts.append(n.name)
            n = n.parent
        return "/".join(reversed(parts)) or "."

    def find(self, path):
        if path == ".":
            return self
        node = self
        for part in path.split("/"):
            match = [c for c in node.children if c.name == part]
            if not match:
                return None
            node = match[0]
        return node

    def json(self):
        out = {"name": self.name, "layer": "UI", "transform": self.rect}
        if not self.active:
            out["active"] = False
        if self.components:
            out["components"] = self.components
        if self.children:
            out["children"] = [c.json() for c in self.children]
        return out


# ---- element helpers ----


def image(name, sprite=None, sliced=False, color=WHITE, raycast=False, atlas=UI_ATLAS, **rect):
    n = Node(name, **rect)
    fields = {"color": color, "raycastTarget": raycast}
    if sprite:
        fields["sprite"] = atlas + sprite
    if sliced:
        fields["type"] = "Sliced"
    return n.comp("Image", **fields)


def text(name, content, font=48, color=WHITE, align="MiddleCenter", bold=True, wrap=True, **rect):
    n = Node(name, **rect)
    return n.comp("Text", text=content, fontSize=font, bold=bold, alignment=align, color=color,
                  raycastTarget=False, wrap=wrap)


def shadowed_text(name, content, font=48, color=WHITE, offset=6, shadow=SHADE, **rect):
    """A label with its drop shadow: returns [shadow, label] (siblings, shadow first)."""
    label = text(name, content, font=font, color=color, **rect)
    shadow_rect = dict(rect)
    pos = rect.get("pos", (0, 0))
    shadow_rect["pos"] = (pos[0], pos[1] - offset)
    sh = text(name + "Shadow", content, font=font, color=shadow, **shadow_rect)
    sh.pending_source = name
    return [sh, label]


def link_shadows(node):
    """Points every shadow label at its sibling source label."""
    for i, c in enumerate(node.children):
        src = getattr(c, "pending_source", None)
        if src:
            target = [s for s in node.children if s.name == src][0]
            c.comp("TextShadow", source=target.path())
        link_shadows(c)


def button(name, color="green", caption=None, icon=None, size=(520, 190), caption_size=64, icon_size=110,
           **rect):
    """A sliced 3D button with an optional icon on the left and a caption."""
    n = image(name, "btn_" + color, sliced=True, raycast=True, size=size, **rect)
    lip = 7  # the face sits above the lip: centre the contents on the face
    if icon and caption:
        n.add(image("Icon", "icon_" + icon, size=(icon_size, icon_size), pos=(-size[0] / 2 + 40 + icon_size / 2, lip)))
        n.add(*shadowed_text("Caption", caption, caption_size, pos=(icon_size / 2 + 10, lip + 2),
                             size=(size[0] - icon_size - 60, size[1] - 20), offset=4))
    elif icon:
        n.add(image("Icon", "icon_" + icon, size=(icon_size, icon_size), pos=(0, lip)))
    elif caption:
        n.add(*shadowed_text("Caption", caption, caption_size, pos=(0, lip + 2), size=(size[0] - 40, size[1] - 20),
                             offset=4))
    n.comp("Button", targetGraphic=None)
    n.button = True
    return n


def round_button(name, color, icon, size=150, **rect):
    n = image(name, "btn_round_" + color, raycast=True, size=(size, size * 160 / 152), **rect)
    n.add(image("Icon", "icon_" + icon, size=(size * 0.62, size * 0.62), pos=(0, size * 0.04)))
    n.comp("Button", targetGraphic=None)
    n.button = True
    return n


def fix_buttons(node):
    """A button tints its own image while pressed."""
    for c in node.components:
        if c["$type"] == "Button" and c.get("targetGraphic") is None:
            c["targetGraphic"] = node.path()
    for c in node.children:
        fix_buttons(c)


def dim(name="Dim", color=DIM):
    return image(name, color=color, raycast=True, anchor="stretch", size=(0, 0))


def ribbon(caption, width=720, **rect):
    n = image("Ribbon", "ribbon", sliced=True, size=(width, 148), **rect)
    n.add(*shadowed_text("Title", caption, 64, pos=(0, 14), size=(width - 220, 100), offset=5))
    return n


def screen(name, build):
    layer, order = ORDER[name]
    top = Node(name, anchor="stretch", size=(0, 0))
    root = Node("root", anchor="stretch", size=(0, 0))
    top.add(root)
    fields = build(root)
    top.components.insert(0, dict({"$type": name, "root": "root", "type": layer, "order": order}, **fields))
    return top


def ref(node):
    return ref_later(node)


# ---- the screens ----


def menu_form(root):
    start = button("StartBtn", "green", "PLAY", icon="play", size=(600, 200), caption_size=76, icon_size=120,
                   anchor="bottom", pos=(0, 380))
    caption_bg = image("CaptionBg", "pill", sliced=True, color=[0.169, 0.129, 0.282, 0.45], anchor="top",
                       pos=(0, -300), size=(560, 150))
    caption = shadowed_text("TextLevel", "Level 1", 88, anchor="top", pos=(0, -300), size=(540, 140))

    setting = round_button("SettingBtn", "purple", "settings", anchor="topleft", pos=(120, -140))

    def side_button(name, color, icon, label, y):
        holder = Node(name + "Holder", anchor="topright", pos=(-120, y), size=(200, 230))
        btn = round_button(name, color, icon, pos=(0, 28))
        red = image("RedPoint", "red_dot", size=(60, 60), pos=(52, 58))
        btn.add(red)
        holder.add(btn, *shadowed_text("Label", label, 40, pos=(0, -82), size=(240, 60), offset=4))
        return holder, btn, red

    skin_holder, skin, skin_red = side_button("SkinBtn", "blue", "skins", "Skins", -170)
    ch_holder, challenge, ch_red = side_button("ChallengeBtn", "orange", "challenge", "Challenge", -430)

    tutorial = Node("Tutorial", anchor="bottom", pos=(0, 700), size=(900, 320))
    hand = image("Hand", "icon_hand", size=(170, 170), pos=(0, 70))
    hand.comp("DoScale", scale=1.15, time=0.6, loop=True, loopCount=-1)
    tutorial.add(hand, *shadowed_text("Hint", "Hold to run, drag to steer", 52, pos=(0, -70), size=(900, 80)))

    root.add(caption_bg, *caption, setting, skin_holder, ch_holder, tutorial, start)
    return {"settingBtn": ref(setting), "skinBtn": ref(skin), "challengeBtn": ref(challenge),
            "startBtn": ref(start), "tutorialGO": ref(tutorial), "textLevel": ref(caption[1]),
            "challengeRedPointGO": ref(ch_red), "skinRedPointGO": ref(skin_red)}


def game_form(root):
    caption = shadowed_text("TextLevel", "Level 1", 76, anchor="top", pos=(0, -150), size=(700, 110))
    bar = Node("EngergyBar", anchor="top", pos=(0, -280), size=(720, 84))
    bar.add(image("Back", "bar_bg", sliced=True, anchor="stretch", size=(0, 0)))
    fill = image("Fill", "bar_fill", anchor="stretch", size=(-28, -28))
    fill.components[0].update({"type": "Filled", "fillMethod": "Horizontal", "fillOrigin": 0, "fillAmount": 0})
    bar.add(fill)
    fire_off = image("FireOff", "fire_off", size=(150, 150), pos=(372, 12))
    fire_on = image("FireOn", "fire_on", size=(170, 170), pos=(372, 20), active=False)
    fire_on.comp("DoScale", scale=1.12, time=0.35, loop=True, loopCount=-1)
    bar.add(fire_off, fire_on)

    tip = text("IngamePopupText", "Perfect!", 72, anchor="center", pos=(0, 320), size=(900, 120), active=False)

    gauge = Node("BalanceBridgeQTE", anchor="top", pos=(0, -560), size=(460, 262))
    dial = Node("Dial", anchor="stretch", size=(0, 0))
    dial.add(image("Face", "gauge_dial", anchor="stretch", size=(0, 0)))
    point = image("Point", "gauge_needle", anchor="bottom", pivot=(0.5, 28 / 216), pos=(0, 26), size=(48, 216))
    arrow = image("Arrow", "gauge_arrow", anchor="top", pos=(0, 40), size=(72, 64))
    dial.add(point, arrow)
    gauge.add(dial)
    gauge.comp("BalanceBridgeQTE", point=ref(point), arrow=ref(arrow), dial=ref(dial))

    high = Node("HighScoreTips", anchor="top", pos=(0, -420), size=(600, 100), active=False)
    battle = Node("Battle", anchor="stretch", size=(0, 0), active=False)
    in_game = Node("InGame", anchor="stretch", size=(0, 0), active=False)
    root.add(*caption, bar, tip, gauge, high, battle, in_game)
    return {"textLevel": ref(caption[1]), "ingamePopupText": ref(tip), "progressBar": ref(fill),
            "fireOff": ref(fire_off), "fireOn": ref(fire_on), "EngergyBar": ref(bar),
            "balanceBridgeQTE": ref(gauge), "highScoreTipsGO": ref(high), "battleGO": ref(battle),
            "inGameGO": ref(in_game)}


def stars(root_node, gold, y=-190):
    sprite = "star" if gold else "star_empty"
    group = Node("Stars", anchor="top", pos=(0, y), size=(640, 240))
    if gold:
        burst = image("Sunburst", "sunburst", size=(700, 700), pos=(0, -10))
        burst.comp("AutoRotate", axis=[0, 0, 1], angle=0.25)
        group.add(burst)
    group.add(image("Left", sprite, size=(170, 170), pos=(-200, -20)),
              image("Right", sprite, size=(170, 170), pos=(200, -20)),
              image("Middle", sprite, size=(220, 220), pos=(0, 14)))
    root_node.add(group)


def succ_form(root):
    root.add(dim(color=RESULT_DIM))
    stars(root, True)
    root.add(ribbon("LEVEL COMPLETE!", width=820, anchor="top", pos=(0, -430)))
    progress = Node("SkinProgress", anchor="bottom", pos=(0, 560), size=(640, 60), active=False)
    progress.add(image("Back", "bar_bg", sliced=True, anchor="stretch", size=(0, 0)))
    fill = image("Fill", "bar_fill", anchor="stretch", size=(-24, -24))
    fill.components[0].update({"type": "Filled", "fillMethod": "Horizontal", "fillOrigin": 0, "fillAmount": 0})
    txt = text("Percent", "0%", 40, anchor="stretch", size=(0, 0))
    progress.add(fill, txt)
    nxt = button("NextLevelBtn", "green", "NEXT", icon="next", size=(560, 190), anchor="bottom", pos=(0, 360))
    root.add(progress, nxt)
    return {"nextLevelBtn": ref(nxt), "skinProgress": ref(fill), "skinProgressTxt": ref(txt),
            "skinProgressGO": ref(progress)}


def lose_form(root):
    root.add(dim(color=RESULT_DIM))
    stars(root, False)
    root.add(ribbon("LEVEL FAILED", width=760, anchor="top", pos=(0, -430)))
    ret = button("ReturnBtn", "orange", "RETRY", icon="retry", size=(560, 190), anchor="bottom", pos=(0, 360))
    root.add(ret)
    return {"returnBtn": ref(ret)}


def toggle_row(name, label, icon, y):
    """A settings row: icon and label on the left, a switch on the right. The ButtonToggle's on and
    off groups each hold the switch picture and the row icon of that state."""
    row = Node(name + "Row", pos=(0, y), size=(740, 150))
    row.add(image("Line", "pill", sliced=True, color=[0.93, 0.94, 0.98, 1], anchor="stretch", size=(0, 0)))
    row.add(text("Label", label, 56, color=INK, align="MiddleLeft", pos=(-20, 0), size=(380, 100)))
    toggle = image(name, color=CLEAR, raycast=True, anchor="stretch", size=(0, 0))
    on = Node("On", anchor="stretch", size=(0, 0))
    on.add(image("Switch", "switch_on", pos=(250, 0), size=(184, 104)),
           image("Icon", "icon_" + icon + "_on", color=INK, pos=(-300, 0), size=(104, 104)))
    off = Node("Off", anchor="stretch", size=(0, 0), active=False)
    off.add(image("Switch", "switch_off", pos=(250, 0), size=(184, 104)),
            image("Icon", "icon_" + icon + "_off", color=[0.55, 0.52, 0.66, 1], pos=(-300, 0), size=(104, 104)))
    toggle.add(on, off)
    toggle.comp("Button", targetGraphic=None)
    toggle.comp("ButtonToggle", on=ref_later(on), off=ref_later(off), isOn=True)
    row.add(toggle)
    return row, toggle


_late = []


def ref_later(node):
    """A reference resolved once the node sits in its final tree."""
    token = "@late{0}".format(len(_late))
    _late.append(node)
    return token


def resolve_late(tree):
    def walk(node):
        for c in node.components:
            for k, v in list(c.items()):
                if isinstance(v, str) and v.startswith("@late"):
                    c[k] = _late[int(v[5:])].path()
        for c in node.children:
            walk(c)

    walk(tree)


def popup_panel(root, title, size=(880, 1000), pos=(0, 60)):
    panel = image("Panel", "panel", sliced=True, raycast=True, pos=pos, size=size)
    panel.add(ribbon(title, width=680, anchor="top", pos=(0, 20)))
    close = round_button("CloseBtn", "red", "close", size=130, anchor="topright", pos=(-20, -10))
    root.add(dim(), panel)
    return panel, close


def setting_form(root):
    panel, close = popup_panel(root, "SETTINGS", size=(880, 960), pos=(0, 100))
    vib_row, vib = toggle_row("ShakeToggle", "Vibration", "vibrate", 200)
    snd_row, snd = toggle_row("SoundToggle", "Sound", "sound", 20)
    mus_row, mus = toggle_row("MusicToggle", "Music", "music", -160)
    info = round_button("InfoBtn", "blue", "info", size=120, anchor="bottom", pos=(-300, 110))
    version = text("Version", "Shape Runner 1.0", 36, color=[0.55, 0.52, 0.66, 1], bold=False, anchor="bottom",
                   pos=(60, 104), size=(520, 60))
    panel.add(vib_row, snd_row, mus_row, info, version, close)
    return {"shakeToggle": ref(vib), "soundToggle": ref(snd), "musicToggle": ref(mus), "infoBtn": ref(info),
            "closeBtn": ref(close)}


def message_form(root):
    center = image("Center", "pill", sliced=True, color=[0.169, 0.129, 0.282, 0.92], pos=(0, -260),
                   size=(940, 170), active=False)
    center.add(text("Txt", "", 44, pos=(0, 0), size=(860, 150)))
    root.add(center)
    return {"center": ref(center), "txt": ref(center.find("Txt"))}


def grid(panel, name, template, columns, item_size, size, pos=(0, -40)):
    view = image("GridView", color=CLEAR, raycast=True, pos=pos, size=size)
    content = Node("Content", anchor="topstretch", pivot=(0.5, 1), size=(0, 0))
    templates = Node("Templates", active=False)
    templates.add(template)
    view.add(content, templates)
    view.comp("Mask")
    view.comp("ScrollRect", content=ref_later(content), vertical=True, horizontal=False)
    view.comp("GridView", columns=columns, itemSize=list(item_size), spacing=[20, 20], padding=[20, 20],
              templateRoot=ref_later(templates))
    panel.add(view)
    return view


def card(name, size):
    n = image(name, "panel", sliced=True, size=size)
    return n


def skin_item():
    item = card("ItemPrefab", (266, 340))
    slot = image("Slot", "slot", sliced=True, pos=(0, 50), size=(226, 226))
    icon = image("Icon", "round_rect", pos=(0, 50), size=(200, 200))
    in_use = Node("InUse", anchor="stretch", size=(0, 0))
    in_use.add(image("Frame", "frame_select", sliced=True, anchor="stretch", size=(4, 4)),
               image("Badge", "badge_passed", anchor="topright", pos=(-26, -26), size=(80, 80)))
    # Both buttons start hidden: the item shows the one its skin needs (the skin in use shows only
    # its use button).
    use = button("UseBtn", "green", "USE", size=(220, 100), caption_size=44, pos=(0, -110))
    use.active = False
    lock = button("LockBtn", "orange", "FREE", icon="video", size=(220, 100), caption_size=40, icon_size=60,
                  pos=(0, -110))
    lock.active = False
    # A plain square exactly over the (square) icon picture, so no edge of the icon shows around it.
    cover = image("Cover", color=[0.169, 0.129, 0.282, 0.5], raycast=True, pos=(0, 160), size=(200, 200))
    cover.add(image("Lock", "icon_lock", pos=(0, 0), size=(100, 100)))
    lock.add(cover)
    item.add(slot, icon, use, lock, in_use)
    item.comp("SkinItem", icon=ref_later(icon), useBtn=ref_later(use), lockBtn=ref_later(lock),
              inUseGO=ref_later(in_use))
    return item


def hint(text_content):
    """The line under a list, in the muted text colour."""
    return text("Hint", text_content, 40, color=MUTED, bold=False, anchor="bottom", pos=(0, 70), size=(820, 70))


def skin_form(root):
    # Two rows of skins in view (more scroll in), the hint line below them.
    panel, close = popup_panel(root, "SKINS", size=(940, 1080), pos=(0, 110))
    view = grid(panel, "GridView", skin_item(), 3, (266, 340), (880, 760), pos=(0, 30))
    panel.add(hint("Watch a video to unlock a new look!"), close)
    return {"gridView": ref(view), "closeBtn": ref(close)}


def challenge_item():
    item = card("ChallengeItem", (410, 300))
    play = image("PlayBtn", color=CLEAR, raycast=True, anchor="stretch", size=(0, 0))
    play.add(image("Trophy", "btn_round_orange", pos=(0, 74), size=(106, 112)),
             image("TrophyIcon", "icon_challenge", pos=(0, 78), size=(68, 68)),
             text("LevelTxt", "Challenge 1", 44, color=INK, pos=(0, -4), size=(380, 56)),
             button("Go", "green", "PLAY", icon="play", size=(240, 88), caption_size=38, icon_size=52,
                    pos=(0, -86)))
    play.comp("Button", targetGraphic=None)
    lock = image("LockBtn", "round_rect", sliced=True, color=[0.86, 0.87, 0.93, 1], raycast=True,
                 anchor="stretch", size=(-16, -20))
    lock.add(image("Lock", "icon_lock", color=MUTED, pos=(-120, 44), size=(110, 110)),
             text("LockTxt", "Rach\nLevel 1", 40, color=INK, align="MiddleLeft", pos=(50, 44), size=(220, 110)),
             button("Unlock", "orange", "FREE", icon="video", size=(240, 88), caption_size=38, icon_size=52,
                    pos=(0, -76)))
    lock.comp("Button", targetGraphic=None)
    passed = Node("Pass", anchor="stretch", size=(0, 0))
    passed.add(image("Badge", "badge_passed", anchor="topright", pos=(-34, -34), size=(92, 92)))
    item.add(play, lock, passed)
    # The inner buttons only decorate: the whole card is the play or unlock button.
    for n in (play.find("Go"), lock.find("Unlock")):
        n.components = [c for c in n.components if c["$type"] != "Button"]
        n.components[0]["raycastTarget"] = False
    item.comp("ChallengeItem", passGO=ref_later(passed), playBtn=ref_later(play), lockBtn=ref_later(lock),
              levelTxt=ref_later(play.find("LevelTxt")), lockTxt=ref_later(lock.find("LockTxt")))
    return item


def challenge_form(root):
    # Three rows of challenge levels in view (more scroll in), the hint line below them.
    panel, close = popup_panel(root, "CHALLENGES", size=(940, 1290), pos=(0, 110))
    view = grid(panel, "GridView", challenge_item(), 2, (410, 300), (880, 980), pos=(0, 40))
    panel.add(hint("Pass levels to open new challenges"), close)
    return {"gridView": ref(view), "closeBtn": ref(close)}


SCREENS = {
    "MenuForm": menu_form, "ChallengeForm": challenge_form, "GameForm": game_form, "LoseForm": lose_form,
    "MessageForm": message_form, "SettingForm": setting_form, "SkinForm": skin_form, "SuccForm": succ_form,
}

# ---- the floating words ----


def word_root(name, type_name, fields, size=(400, 120)):
    top = Node(name, size=size)
    root = Node("root", anchor="stretch", size=(0, 0))
    top.add(root)
    top.components.append(dict({"$type": type_name, "root": "root", "type": POPUP, "order": 0}, **fields))
    return top, root


def picture_word(name, type_name):
    numbers = [WORD_ATLAS + "digit_{0}".format(d) for d in range(10)]
    top, _ = word_root(name, type_name, {"numbers": numbers, "inserts": []}, size=(400, 104))
    top.comp("HorizontalRow", spacing=-10)
    return top


def text_word_upward():
    top, root = word_root("TextWord_Upward", "TextWord_Upward", {}, size=(600, 110))
    bg = image("Bg", "bubble", sliced=True, atlas=WORD_ATLAS, size=(240, 110))
    # The bubble's width is the label's font size plus its box width plus a share per character,
    # so the box is narrow and the text runs over it on one line, centred.
    txt = text("Txt", "", 48, color=INK, wrap=False, size=(40, 100))
    bg.add(txt)
    root.add(bg)
    top.components[0].update({"bg": ref_later(bg), "txt": ref_later(txt), "upwardValue": 160.0, "upwardTime": 0.8,
                              "fadeOutTime": 0.3, "singleCharWidth": 26})
    return top


def flutter_image():
    top = Node("FlutterImage", anchor="stretch", size=(0, 0))
    tpl = image("Image", "coin", atlas=WORD_ATLAS, size=(96, 96), active=False)
    top.add(tpl)
    top.comp("FlutterImage", imageTemplate=ref_later(tpl))
    return top


WORDS = {
    "PictureWord": lambda: picture_word("PictureWord", "PictureWord"),
    "PictureWord_AttackDamage": lambda: picture_word("PictureWord_AttackDamage", "PictureWord_AttackDamage"),
    "TextWord_Upward": text_word_upward,
    "FlutterImage": flutter_image,
}

# ---- writing ----


def finish(tree):
    link_shadows(tree)
    fix_buttons(tree)
    resolve_late(tree)
    check_refs(tree, tree)
    return {"root": tree.json()}


def check_refs(tree, node):
    for c in node.components:
        for k, v in c.items():
            values = v if isinstance(v, list) else [v]
            for s in values:
                if isinstance(s, str) and (s == "." or s == "root" or "/" in s) and "#" not in s:
                    if tree.find(s) is None:
                        raise SystemExit("{0}: {1}.{2} names no node: {3}".format(tree.name, c["$type"], k, s))
    for c in node.children:
        check_refs(tree, c)


def write(folder, name, doc):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name + ".prefab"), "w") as f:
        f.write(json.dumps(doc, indent=1) + "\n")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    repo = os.path.normpath(os.path.join(here, "..", ".."))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", help="folder to write into instead of the source tree's assets")
    args = parser.parse_args()
    base = args.out or None
    ui_folder = os.path.join(base, "UI") if base else os.path.join(repo, "assets", "DefaultPackage", "UI")
    word_folder = (os.path.join(base, "Resources", "Prefabs", "UI") if base else
                   os.path.join(repo, "assets", "Resources", "Prefabs", "UI"))
    for name, build in SCREENS.items():
        write(ui_folder, name, finish(screen(name, build)))
    for name, build in WORDS.items():
        write(word_folder, name, finish(build()))
    print("{0} screens, {1} word templates".format(len(SCREENS), len(WORDS)))


if __name__ == "__main__":
    main()
