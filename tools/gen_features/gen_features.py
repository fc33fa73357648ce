#!/usr/bin/env python3
"""Writes the moving features, the track enemies and the hazards into the asset package.

Slideways, swim paths and drone rides, the two track figures, water, holes and break walls:
every prefab, mesh, material, clip and controller of the bundle Features/ comes from this script
(docs/props.md describes each prefab and the fields a designer sets). It builds on the props'
script, tools/gen_props/gen_props.py (the node helpers, the unit meshes and materials of Props/
and the copy of the runner's figure), and writes only Features/. The output is deterministic:
running the script again writes the same bytes.

    python3 tools/gen_features/gen_features.py             # writes into the source tree's assets
    python3 tools/gen_features/gen_features.py --out DIR   # writes DIR/Features instead

Conventions are the props': the origin lies on the track's top surface (y = 0) at the track's
centre line, +z is the running direction, the track is 4 wide. A feature that spans a stretch
starts at z = 0, brings its own ground (landings, pits) and wants a gap of its length in the
level's track. The node that carries the prop component also carries its trigger volume.
"""

import argparse
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "gen_props"))

import gen_props as kit  # noqa: E402  (its own files are only built in memory here)
from gen_props import animator, box_collider, instance, keys, node, particles, r, shape  # noqa: E402

FOLDER = "Features"
MY_MATERIALS = []
MY_MESHES = {}


def mat(name, color, mode="Opaque", shader="Lit", double_sided=False):
    MY_MATERIALS.append(name)
    return kit.mat(name, color, mode, shader, double_sided)


def prefab(root):
    kit.prefab(FOLDER, root)
    return root["name"]


def clip(name, length, loop, curves, events=None):
    data = {"length": length, "loop": loop, "frameRate": 30, "curves": curves}
    if events:
        data["events"] = events
    kit.emit(f"{FOLDER}/{name}.anim", data)
    return name


def event(time, function, int_parameter=None):
    e = {"time": time, "functionName": function, "parameterKind": "None"}
    if int_parameter is not None:
        e.update(parameterKind="Int", intParameter=int_parameter)
    return e


# ---------------------------------------------------------------------------------------------
# Materials (the props' own are used by location where they fit: PropStone, PropDark, ...)

WATER = mat("FeatWater", [0.16, 0.55, 0.92, 0.72], mode="Transparent", double_sided=True)
WATER_DEEP = mat("FeatWaterDeep", [0.05, 0.22, 0.5, 1])
FOAM = mat("FeatFoam", [0.9, 0.97, 1.0, 0.55], mode="Transparent", shader="Unlit", double_sided=True)
POOL_WATER = mat("FeatPoolWater", [0.35, 0.9, 0.95, 0.6], mode="Transparent", double_sided=True)
POOL_TILE = mat("FeatPoolTile", [0.92, 0.98, 1.0, 1])
POOL_TILE_BLUE = mat("FeatPoolTileBlue", [0.35, 0.72, 0.95, 1])
FLOAT_RED = mat("FeatFloatRed", [0.95, 0.2, 0.2, 1])
FLOAT_WHITE = mat("FeatFloatWhite", [0.98, 0.98, 0.98, 1])
CHUTES = [mat("FeatChuteBlue", [0.25, 0.6, 1.0, 1], double_sided=True),
          mat("FeatChutePink", [1.0, 0.42, 0.72, 1], double_sided=True),
          mat("FeatChuteYellow", [1.0, 0.82, 0.2, 1], double_sided=True)]
CHUTE_RIM = mat("FeatChuteRim", [0.98, 0.98, 1.0, 1])
DRONE_BODY = mat("FeatDroneBody", [1.0, 0.52, 0.12, 1])
DRONE_DARK = mat("FeatDroneDark", [0.16, 0.17, 0.2, 1])
ROTOR = mat("FeatRotorBlur", [0.85, 0.88, 0.92, 0.35], mode="Transparent", double_sided=True)
LAMP_GREEN = mat("FeatLampGreen", [0.3, 1.0, 0.45, 1], shader="Unlit")
HOLE_DARK = mat("FeatHoleDark", [0.05, 0.04, 0.06, 1], shader="Unlit")
HAZARD_YELLOW = mat("FeatHazardYellow", [1.0, 0.82, 0.1, 1])
HAZARD_BLACK = mat("FeatHazardBlack", [0.12, 0.12, 0.14, 1])
SIGN_OK = mat("FeatSignOk", [0.25, 0.82, 0.35, 1], shader="Unlit")
SIGN_NO = mat("FeatSignNo", [0.95, 0.22, 0.22, 1], shader="Unlit")
SIGN_WHITE = mat("FeatSignWhite", [1, 1, 1, 1], shader="Unlit")
BLOCKS = [mat("FeatBlockCyan", [0.3, 0.82, 0.95, 1]), mat("FeatBlockYellow", [1.0, 0.84, 0.25, 1]),
          mat("FeatBlockPink", [1.0, 0.48, 0.7, 1]), mat("FeatBlockLime", [0.55, 0.88, 0.32, 1])]
# The track figures: the runner's figure in looks of their own.
FEMALE_SKIN = mat("EnemyFemaleSkin", [0.62, 0.42, 0.3, 1])
FEMALE_TOP = mat("EnemyFemaleTop", [0.9, 0.12, 0.15, 1], double_sided=True)
FEMALE_SHORTS = mat("EnemyFemaleShorts", [0.1, 0.1, 0.12, 1], double_sided=True)
FEMALE_HAIR = mat("EnemyFemaleHair", [0.08, 0.06, 0.06, 1])
GLOVE = mat("EnemyGlove", [0.85, 0.08, 0.1, 1])
MARKER = mat("EnemyMarker", [1.0, 0.2, 0.15, 1], shader="Unlit")
GIRL_SKIN = mat("EnemyGirlSkin", [1.0, 0.84, 0.74, 1])
GIRL_DRESS = mat("EnemyGirlDress", [0.95, 0.3, 0.62, 1], double_sided=True)
GIRL_HAIR = mat("EnemyGirlHair", [1.0, 0.86, 0.35, 1])

STONE, DARK, METAL, WHITE, WOOD = kit.STONE, kit.DARK, kit.METAL, kit.WHITE, kit.WOOD

# ---------------------------------------------------------------------------------------------
# Meshes


def trough(radius, segments=12, open_angle=25):
    """A half-pipe of unit length along z, its bottom line on y = 0, open at the top: the inside of
    an arc from 180 + open_angle to 360 - open_angle degrees, facing the arc's centre."""
    a0, a1 = math.radians(180 + open_angle), math.radians(360 - open_angle)

    def at(u, v):
        a = a0 + (a1 - a0) * u
        c, s = math.cos(a), math.sin(a)
        return [c * radius, s * radius + radius, v - 0.5], [-c, -s, 0]

    return kit.grid_mesh(segments, 1, at)


MY_MESHES["FeatTrough"] = trough(0.42)


def blade():
    """A rotor blade: a thin flat diamond 1 long, 0.12 wide, lying on y = 0."""
    verts = [[-0.5, 0, 0], [0, 0, 0.06], [0.5, 0, 0], [0, 0, -0.06]]
    return {"vertices": verts, "normals": [[0, 1, 0]] * 4, "subMeshes": [[0, 1, 2, 0, 2, 3]]}


MY_MESHES["FeatBlade"] = blade()

# ---------------------------------------------------------------------------------------------
# Pieces shared by the features


def ground(name, z0, z1, x0=-2.0, x1=2.0, top=0.0, material=None):
    """A solid slab of track (0.4 thick) from z0 to z1 and x0 to x1, its top at `top`."""
    size = [x1 - x0, 0.4, z1 - z0]
    return node(name, pos=[(x0 + x1) / 2, top - 0.2, (z0 + z1) / 2], layer="Road", comps=[box_collider(size)],
                children=[shape("Top", "PropRoundBox", material or STONE, scale=size),
                          shape("Skirt", "PropBox", kit.WOOD_DARK, pos=[0, -0.6, 0],
                                scale=[size[0] - 0.1, 0.8, size[2] - 0.1])])


def hazard_stripes(name, pos, width, along_x=True, count=8):
    """A strip of yellow and black hazard marking lying on the ground."""
    w = width / count
    kids = []
    for i in range(count):
        m = HAZARD_YELLOW if i % 2 == 0 else HAZARD_BLACK
        offset = -width / 2 + w * (i + 0.5)
        p = [offset, 0, 0] if along_x else [0, 0, offset]
        s = [w, 0.02, 0.18] if along_x else [0.18, 0.02, w]
        kids.append(shape(f"{name}{i}", "PropBox", m, pos=p, scale=s))
    return node(name, pos=pos, children=kids)


def height_follow(z0, z1, bottom=0.0, top=5.0):
    """A `Road` volume from z0 to z1 over the whole width: while the runner is inside it the follow
    camera keeps its height above her instead of above the track (as on the raised road), so a
    feature that lifts her keeps her framed as on the track. It starts where she is on the track
    and reaches past where she is back on it, so the camera's base height never jumps."""
    return node("HeightFollow", layer="Prop", comps=[
        {"$type": "Road", "up": 1, "blendShape": "None", "blendShapeValue": 0},
        box_collider([4.0, top - bottom, z1 - z0], trigger=True, center=[0, (top + bottom) / 2, (z0 + z1) / 2]),
    ])


def ripples(length, width=4.0, y=0.0, count=5):
    """Foam patches on a water surface (their scale pulses with the water's clip)."""
    kids = []
    for i in range(count):
        x = (-0.35 + 0.7 * ((i * 3) % 5) / 4) * width
        z = length * (i + 0.5) / count
        kids.append(shape(f"Foam{i}", "PropDisc", FOAM, pos=[x, y + 0.01, z], scale=[0.6 + 0.15 * (i % 3), 1, 0.4]))
    return node("Ripples", children=kids)


# ---------------------------------------------------------------------------------------------
# Effects

SPLASH = "FX_WaterSplash"
prefab(node(SPLASH, rot=[-90, 0, 0], comps=[
    particles(1.0, False, bursts=[(0.0, 70)], lifetime=(0.6, 1.0), speed=(4.0, 7.5), size=(0.1, 0.24),
              colors=([0.85, 0.95, 1.0, 0.95], [0.35, 0.7, 1.0, 0.9]), gravity=1.4, shape_type=2, radius=0.3,
              angle=28, max_particles=120, size_end=0.6),
]))

# ---------------------------------------------------------------------------------------------
# Water (Water): water that ends the run. The prop's origin is on the track's top; the surface lies
# a little below it and the volume reaches deep, so that a runner falling through with her
# collider off (off a slideway) is still inside it when it comes back on.

WATER_LEN = 10.0
WATER_SURFACE = -0.35
# Foam patches breathing on the surface.
clip("WaterRipple", 2.4, True, [
    {"path": f"Ripples/Foam{i}", "scale": keys([[0.6, 1, 0.4], [0.9, 1, 0.6], [0.6, 1, 0.4]], 2.4)}
    for i in range(5)
])
RIPPLE = kit.controller(FOLDER, "WaterRipple", [{"name": "Ripple", "motion": "WaterRipple"}])


def water(name, x0, x1):
    """A pool between x0 and x1 of the track's width, WATER_LEN long."""
    width = x1 - x0
    cx = (x0 + x1) / 2
    volume = box_collider([width, 6.0, WATER_LEN], trigger=True, center=[cx, -3.3, WATER_LEN / 2])
    return node(name, layer="Prop", comps=[
        {"$type": "Water", "destroyFX": SPLASH, "blendShape": "None", "blendShapeValue": 0},
        volume, animator(RIPPLE),
    ], children=[
        shape("Surface", "PropBox", WATER, pos=[cx, WATER_SURFACE, WATER_LEN / 2], scale=[width, 0.02, WATER_LEN]),
        shape("Deep", "PropBox", WATER_DEEP, pos=[cx, WATER_SURFACE - 1.2, WATER_LEN / 2],
              scale=[width, 2.3, WATER_LEN]),
        node("Bottom", pos=[cx, -6.4, WATER_LEN / 2], layer="Road", comps=[box_collider([width, 0.2, WATER_LEN])]),
        ripples(WATER_LEN, width, WATER_SURFACE),
    ])


prefab(water("Water_Pool", -2.0, 2.0))


def water_side(name, side):
    """Half the track is water (side +1: the right half), the other half a walkway."""
    root = water(name, 0.0 if side > 0 else -2.0, 2.0 if side > 0 else 0.0)
    x0, x1 = (-2.0, 0.0) if side > 0 else (0.0, 2.0)
    root["children"] += [
        ground("Walkway", 0.0, WATER_LEN, x0, x1, material="TrackTop"),
        hazard_stripes("Edge", [0.0 - 0.09 * side, 0.005, WATER_LEN / 2], WATER_LEN, along_x=False, count=10),
    ]
    return root


prefab(water_side("Water_Right", 1))
prefab(water_side("Water_Left", -1))


def pool(name, z0, z1):
    """The full-width pool stretched over [z0, z1] (a nested Water_Pool scaled along z)."""
    n = instance("Water_Pool", name=name, pos=[0, 0, z0])
    n["transform"]["scale"] = [1, 1, r((z1 - z0) / WATER_LEN)]
    return n


# ---------------------------------------------------------------------------------------------
# Slideway (Slideway, SlidewayExit): three chutes over water. The entry volume at the start sends
# the runner jumping onto the lane most straight ahead of her; swipes switch lanes; the exit volume
# at the chutes' end lets her hop off onto the landing. A runner below 30 energy falls off at the
# end of the jump into the water underneath.

SLIDE_LEN = 30.0
CHUTE_TOP = 0.55
LANE_X = [-1.3, 0.0, 1.3]
CHUTE_Z0, CHUTE_Z1 = 5.0, 27.0
# The hop off the chutes' end rises about 1.8 (her impulse), higher than the run shot shows over
# a fixed base: the camera follows her height over the whole slideway and this far onto the
# following road, where she is down again.
SLIDE_FOLLOW_PAST = 6.0


def chute(i, x):
    length = CHUTE_Z1 - CHUTE_Z0
    kids = [shape("Trough", "FeatTrough", CHUTES[i], scale=[1, 1, length]),
            shape("RimLeft", "PropRoundBox", CHUTE_RIM, pos=[-0.41, 0.36, 0], scale=[0.08, 0.08, length]),
            shape("RimRight", "PropRoundBox", CHUTE_RIM, pos=[0.41, 0.36, 0], scale=[0.08, 0.08, length])]
    for k in range(5):
        z = -length / 2 + 1.0 + k * (length - 2.0) / 4
        kids.append(shape(f"Pillar{k}", "PropCylinder", METAL, pos=[0, -1.0, z], scale=[0.14, 2.0, 0.14]))
    return node(f"Chute{i}", pos=[x, CHUTE_TOP, (CHUTE_Z0 + CHUTE_Z1) / 2], layer="Road",
                comps=[box_collider([0.8, 0.2, length], center=[0, -0.1, 0])], children=kids)


def gantry(z):
    """A tall arch over the start (high enough for the slideway shot's camera to pass under) and,
    on the ground in front of each lane, a chevron in the lane's colour pointing at it."""
    kids = [shape("PostLeft", "PropRoundBox", CHUTE_RIM, pos=[-2.1, 2.0, 0], scale=[0.18, 4.0, 0.18]),
            shape("PostRight", "PropRoundBox", CHUTE_RIM, pos=[2.1, 2.0, 0], scale=[0.18, 4.0, 0.18]),
            shape("Beam", "PropRoundBox", CHUTE_RIM, pos=[0, 4.0, 0], scale=[4.4, 0.3, 0.24])]
    for i, x in enumerate(LANE_X):
        kids.append(node(f"Arrow{i}", pos=[x, 0.012, -0.6], children=[
            shape("Left", "PropBox", CHUTES[i], pos=[-0.15, 0, 0], rot=[0, 45, 0], scale=[0.1, 0.02, 0.5]),
            shape("Right", "PropBox", CHUTES[i], pos=[0.15, 0, 0], rot=[0, -45, 0], scale=[0.1, 0.02, 0.5]),
        ]))
    return node("Gantry", pos=[0, 0, z], children=kids)


prefab(node("Slideway_ThreeLanes", layer="Prop", comps=[
    {"$type": "Slideway", "points": [f"Lanes/Lane{i}" for i in range(3)], "slidewayExit": "Exit",
     "blendShape": "None", "blendShapeValue": 0},
    box_collider([4.0, 2.5, 1.0], trigger=True, center=[0, 1.25, 1.0]),
], children=[
    ground("LandingStart", 0.0, 2.0),
    ground("LandingEnd", SLIDE_LEN - 2.0, SLIDE_LEN),
    hazard_stripes("StartEdge", [0, 0.005, 1.85], 4.0),
    pool("Water", 2.0, SLIDE_LEN - 2.0),
    node("Lanes", children=[node(f"Lane{i}", pos=[x, CHUTE_TOP, CHUTE_Z0 + 0.5]) for i, x in enumerate(LANE_X)]),
] + [chute(i, x) for i, x in enumerate(LANE_X)] + [
    gantry(1.6),
    # Above the water's surface: a runner falling off (her collider off, which ends her stay in
    # it) is not caught again below.
    height_follow(0.0, SLIDE_LEN + SLIDE_FOLLOW_PAST, bottom=-0.2),
    node("Exit", pos=[0, 0, CHUTE_Z1], layer="Prop", comps=[
        {"$type": "SlidewayExit", "blendShape": "None", "blendShapeValue": 0},
        box_collider([4.0, 3.0, 2.0], trigger=True, center=[0, CHUTE_TOP + 1.5, 0]),
    ]),
]))

# ---------------------------------------------------------------------------------------------
# Swim path (MovePath, MovePathEnter, MovePathExit): a pool across the track. The entry volume
# starts her swimming and her spline follower carries her along the path's spline, under the
# surface; the exit volume at the ladder gives her back to the track.

POOL_LEN = 20.0
POOL_SURFACE = -0.3
SWIM_Y = -0.6
# Down into the water after the deck, along it, and up onto the far deck a little above its top
# (she is let go on the deck, clear of the pool's edge).
SWIM_POINTS = [[0, 0, 1.0], [0, -0.2, 2.6], [0, SWIM_Y, 4.2], [0, SWIM_Y, 14.8], [0, -0.2, 16.6],
               [0, 0.05, 17.8], [0, 0.05, 19.8]]


def lane_rope(name, x, z0, z1, count=8):
    step = (z1 - z0) / count
    return node(name, pos=[x, POOL_SURFACE + 0.04, 0], children=[
        shape(f"Float{i}", "PropCylinder", FLOAT_RED if i % 2 == 0 else FLOAT_WHITE,
              pos=[0, 0, z0 + step * (i + 0.5)], rot=[90, 0, 0], scale=[0.14, step * 0.96, 0.14])
        for i in range(count)])


def ladder(z):
    kids = [shape(f"Rail{s}", "PropCylinder", METAL, pos=[0.3 * s, 0.1, 0], scale=[0.06, 1.6, 0.06]) for s in (-1, 1)]
    kids += [shape(f"Rung{i}", "PropCylinder", METAL, pos=[0, -0.45 + 0.3 * i, 0], rot=[0, 0, 90],
                   scale=[0.05, 0.6, 0.05]) for i in range(4)]
    kids += [shape(f"Hook{s}", "PropRing", METAL, pos=[0.3 * s, 0.9, 0.15], rot=[90, 90, 0], scale=[0.3, 0.3, 0.3])
             for s in (-1, 1)]
    return node("Ladder", pos=[0, 0, z], children=kids)


POOL_IN = POOL_LEN - 4.0  # the water's length
prefab(node("SwimPath_Pool", comps=[
    {"$type": "SplinePath", "points": SWIM_POINTS, "closed": False},
    {"$type": "MovePath", "movePathEnter": "Enter", "spline": ".", "points": ["Enter", "Exit"],
     "movePathExit": "Exit"},
], children=[
    ground("DeckStart", 0.0, 2.0, material=POOL_TILE),
    ground("DeckEnd", POOL_LEN - 2.0, POOL_LEN, material=POOL_TILE),
    shape("Water", "PropBox", POOL_WATER, pos=[0, POOL_SURFACE, POOL_LEN / 2], scale=[4.0, 0.02, POOL_IN]),
    shape("Basin", "PropBox", POOL_TILE_BLUE, pos=[0, -1.35, POOL_LEN / 2], scale=[4.0, 0.1, POOL_IN]),
    node("Floor", pos=[0, -1.45, POOL_LEN / 2], layer="Road", comps=[box_collider([4.0, 0.2, POOL_IN])]),
    shape("WallLeft", "PropBox", POOL_TILE, pos=[-2.05, -0.65, POOL_LEN / 2], scale=[0.1, 1.4, POOL_IN]),
    shape("WallRight", "PropBox", POOL_TILE, pos=[2.05, -0.65, POOL_LEN / 2], scale=[0.1, 1.4, POOL_IN]),
    shape("Stripe", "PropBox", POOL_TILE_BLUE, pos=[0, -1.29, POOL_LEN / 2], scale=[0.3, 0.02, POOL_IN - 1]),
    lane_rope("RopeLeft", -1.35, 2.0, POOL_LEN - 2.0),
    lane_rope("RopeRight", 1.35, 2.0, POOL_LEN - 2.0),
    ladder(POOL_LEN - 2.1),
    node("Enter", pos=[0, 0, 1.3], layer="Prop", comps=[
        {"$type": "MovePathEnter", "animName": "Swim", "blendShape": "None", "blendShapeValue": 0},
        box_collider([4.0, 2.5, 1.0], trigger=True, center=[0, 1.25, 0]),
    ]),
    node("Exit", pos=[0, 0, POOL_LEN - 0.7], layer="Prop", comps=[
        {"$type": "MovePathExit", "animName": "Idle", "blendShape": "None", "blendShapeValue": 0},
        box_collider([4.0, 2.5, 1.0], trigger=True, center=[0, 1.25, 0]),
    ]),
]))

# ---------------------------------------------------------------------------------------------
# Drone ride (UAV, UAVEndPoint): a ramp up to a launch deck where a drone hovers; from its volume on
# the drone carries her (no gravity) over the water to the end point above the landing, where she
# lets go and drops.

DECK_TOP = 1.2
DECK_Z0, DECK_Z1 = 3.0, 6.0
LAND_Z0, DRONE_LEN = 21.0, 25.0
# The bar she hangs from is BAR_Y above the deck (her raised hands), the pods BAR_DROP over it.
BAR_Y, BAR_DROP = 1.87, 0.36
DRONE_Y = DECK_TOP + BAR_Y + BAR_DROP
# Over a fixed base the camera's drone shot (4.5 above the track) would hold her, the drone and the
# launch deck up under the screen's top: the camera follows her height from the ramp's foot, over
# the flight, and this far onto the following road, where she is down from the drop at the end.
DRONE_FOLLOW_PAST = 6.0
ramp_len = math.hypot(DECK_Z0, DECK_TOP)
ramp_angle = math.degrees(math.atan2(DECK_TOP, DECK_Z0))


def rotor(i, x, z):
    return node(f"Rotor{i}", pos=[x, 0.13, z], children=[
        shape("Hub", "PropCylinder", DRONE_DARK, scale=[0.08, 0.1, 0.08]),
        shape("Blur", "PropDisc", ROTOR, pos=[0, 0.04, 0], scale=[0.56, 1, 0.56]),
        shape("Blade", "FeatBlade", DRONE_DARK, pos=[0, 0.05, 0], scale=[0.54, 1, 1.2]),
    ])


# Two rotor pods, one on each side of her line, carry the bar she hangs from between their struts:
# nothing but the bar lies on her line (the drone follows her x, and so does the follow camera),
# so when the drone stays behind at the end point the camera passes over the bar and between the
# pods instead of through a hull.
POD_X = 0.85
pods = []
rotors = []
for side, sx in (("Left", -1), ("Right", 1)):
    pods += [
        shape(f"Pod{side}", "PropRoundBox", DRONE_BODY, pos=[POD_X * sx, 0, 0], scale=[0.3, 0.18, 0.62]),
        shape(f"Dome{side}", "PropSphere", DRONE_DARK, pos=[POD_X * sx, 0.09, 0.04], scale=[0.18, 0.1, 0.26]),
        shape(f"Lamp{side}", "PropSphere", LAMP_GREEN, pos=[POD_X * sx, 0.02, 0.31], scale=0.06),
        shape(f"Strut{side}", "PropCylinder", METAL, pos=[POD_X * sx, -BAR_DROP / 2, 0], scale=[0.04, BAR_DROP, 0.04]),
    ]
    for k, sz in enumerate((-1, 1)):
        rotors.append(rotor(len(rotors), POD_X * sx, 0.3 * sz))
drone_model = node("Drone", pos=[0, DRONE_Y, (DECK_Z0 + DECK_Z1) / 2 + 0.5], children=[
    node("Body", children=pods + [
        # The bar she holds on to, from strut to strut.
        shape("Bar", "PropCylinder", DRONE_BODY, pos=[0, -BAR_DROP, 0], rot=[0, 0, 90],
              scale=[0.06, 2 * POD_X + 0.1, 0.06]),
    ] + rotors),
])


def spin_keys(length, per_turn=0.12):
    n = int(round(length / (per_turn / 2)))
    return [{"time": r(length * k / n), "value": [0, r(180 * k), 0]} for k in range(n + 1)]


clip("UAVHover", 1.2, True,
     [{"path": "Drone/Body", "position": keys([[0, 0, 0], [0, 0.07, 0], [0, 0, 0]], 1.2)}] +
     [{"path": f"Drone/Body/Rotor{i}", "eulerAngles": spin_keys(1.2)} for i in range(4)])
HOVER = kit.controller(FOLDER, "UAVHover", [{"name": "Hover", "motion": "UAVHover"}])

prefab(node("UAV_Drone", layer="Prop", comps=[
    {"$type": "UAV", "end": "End", "uavModel": "Drone", "blendShape": "None", "blendShapeValue": 0},
    box_collider([4.0, 2.0, 1.2], trigger=True, center=[0, DECK_TOP + 1.0, (DECK_Z0 + DECK_Z1) / 2 + 0.5]),
    animator(HOVER),
], children=[
    node("Ramp", pos=[0, DECK_TOP / 2 - 0.1, DECK_Z0 / 2], rot=[-ramp_angle, 0, 0], layer="Road",
         comps=[box_collider([4.0, 0.2, ramp_len])],
         children=[shape("Top", "PropBox", kit.RAMP, scale=[4.0, 0.2, ramp_len])]),
    ground("Deck", DECK_Z0, DECK_Z1, top=DECK_TOP, material=kit.RAMP),
    hazard_stripes("DeckEdge", [0, DECK_TOP + 0.005, DECK_Z1 - 0.15], 4.0),
    shape("Pad", "PropDisc", DRONE_BODY, pos=[0, DECK_TOP + 0.01, (DECK_Z0 + DECK_Z1) / 2], scale=[1.6, 1, 1.6]),
    pool("Water", DECK_Z1, LAND_Z0),
    ground("Landing", LAND_Z0, DRONE_LEN),
    drone_model,
    height_follow(0.0, DRONE_LEN + DRONE_FOLLOW_PAST),
    node("End", pos=[0, 0, LAND_Z0 + 1.2], layer="Prop", comps=[
        {"$type": "UAVEndPoint", "up": DECK_TOP, "blendShape": "None", "blendShapeValue": 0},
        box_collider([4.0, 3.6, 1.0], trigger=True, center=[0, 1.8, 0]),
    ], children=[
        shape("Ring", "PropRing", DRONE_BODY, pos=[0, 0.02, 1.0], scale=[2.2, 0.6, 2.2]),
        shape("Spot", "PropDisc", WHITE, pos=[0, 0.015, 1.0], scale=[1.8, 1, 1.8]),
        shape("FlagPoleLeft", "PropCylinder", METAL, pos=[-2.05, 1.0, 0], scale=[0.06, 2.0, 0.06]),
        shape("FlagLeft", "PropBox", DRONE_BODY, pos=[-1.8, 1.8, 0], scale=[0.45, 0.3, 0.02]),
        shape("FlagPoleRight", "PropCylinder", METAL, pos=[2.05, 1.0, 0], scale=[0.06, 2.0, 0.06]),
        shape("FlagRight", "PropBox", DRONE_BODY, pos=[1.8, 1.8, 0], scale=[0.45, 0.3, 0.02]),
    ]),
]))

# ---------------------------------------------------------------------------------------------
# Hole (Spone): an opening in the track in front of a low wall, with a way out beyond it. A slim
# runner dives in and comes up 5 units on; a runner of at least HoleEnergy gets stuck in it.
#
# The wall stays well below the follow camera (2.7 above the track, 4.2 behind her): the camera
# passes over it with room to spare, and the runner coming up behind it stays in sight over its top.

HOLE_LEN = 10.0
HOLE_Z = 2.8  # the hole's centre
OPEN_W = 1.6
IN_Z0, IN_Z1 = 2.0, 3.6
WALL_Z0, WALL_Z1 = 3.6, 4.0
OUT_Z0, OUT_Z1 = 4.0, 5.2
HOLE_WALL_H = 0.9
# Where the volume starts: she comes up 5 on from where she enters it, so the later it starts the
# further behind the wall she comes up.
HOLE_ENTER_Z = 1.5
SIGN_SIZE, SIGN_Y = 0.62, 0.45


def pit(name, z0, z1):
    """An opening OPEN_W wide in the track from z0 to z1 with a shallow pit under it (its floor at
    -0.55, so a runner stuck in it stands hip-deep)."""
    half = OPEN_W / 2
    length = z1 - z0
    cz = (z0 + z1) / 2
    return node(name, children=[
        ground("SideLeft", z0, z1, -2.0, -half),
        ground("SideRight", z0, z1, half, 2.0),
        node("Floor", pos=[0, -0.65, cz], layer="Road", comps=[box_collider([OPEN_W, 0.2, length])],
             children=[shape("Dark", "PropBox", HOLE_DARK, scale=[OPEN_W, 0.2, length])]),
        shape("Shaft", "PropBox", HOLE_DARK, pos=[0, -0.3, cz], scale=[OPEN_W, 0.5, length]),
        shape("RimFront", "PropBox", HAZARD_YELLOW, pos=[0, 0.01, z0 + 0.04], scale=[OPEN_W + 0.1, 0.04, 0.08]),
        shape("RimBack", "PropBox", HAZARD_YELLOW, pos=[0, 0.01, z1 - 0.04], scale=[OPEN_W + 0.1, 0.04, 0.08]),
        shape("RimLeft", "PropBox", HAZARD_YELLOW, pos=[-half, 0.01, cz], scale=[0.08, 0.04, length]),
        shape("RimRight", "PropBox", HAZARD_YELLOW, pos=[half, 0.01, cz], scale=[0.08, 0.04, length]),
    ])


def figure_icon(name, x, y, fat, ok, size=1.0):
    """A sign's picture: a round badge (0.9 across at size 1) with a slim or a full figure, green
    (fits) or red (does not)."""
    kids = [shape("Badge", "PropCylinder", SIGN_OK if ok else SIGN_NO, rot=[90, 0, 0], scale=[0.9, 0.04, 0.9]),
            shape("Head", "PropSphere", SIGN_WHITE, pos=[0, 0.24, -0.03], scale=[0.13, 0.13, 0.04])]
    if fat:
        kids += [shape("Belly", "PropSphere", SIGN_WHITE, pos=[0, -0.04, -0.03], scale=[0.42, 0.4, 0.04]),
                 shape("LegLeft", "PropRoundBox", SIGN_WHITE, pos=[-0.1, -0.27, -0.03], scale=[0.1, 0.14, 0.04]),
                 shape("LegRight", "PropRoundBox", SIGN_WHITE, pos=[0.1, -0.27, -0.03], scale=[0.1, 0.14, 0.04])]
    else:
        kids += [shape("Torso", "PropRoundBox", SIGN_WHITE, pos=[0, 0.02, -0.03], scale=[0.13, 0.26, 0.04]),
                 shape("LegLeft", "PropRoundBox", SIGN_WHITE, pos=[-0.04, -0.22, -0.03], scale=[0.05, 0.24, 0.04]),
                 shape("LegRight", "PropRoundBox", SIGN_WHITE, pos=[0.04, -0.22, -0.03], scale=[0.05, 0.24, 0.04])]
    if not ok:
        kids.append(shape("Cross", "PropBox", SIGN_WHITE, pos=[0, 0, -0.05], rot=[0, 0, 45], scale=[0.8, 0.08, 0.03]))
    return node(name, pos=[x, y, 0], scale=size, children=kids)


prefab(node("Hole_Tunnel", layer="Prop", comps=[
    {"$type": "Spone", "HoleEnergy": 50, "Hole": "Hole", "blendShape": "None", "blendShapeValue": 0},
    # From just before the hole to its far edge: a runner stuck in it stays inside (leaving the
    # volume ends her hole animation), one diving through leaves it as she comes up behind.
    box_collider([4.0, 2.0, IN_Z1 + 0.2 - HOLE_ENTER_Z], trigger=True, center=[0, 1.0, (HOLE_ENTER_Z + IN_Z1 + 0.2) / 2]),
], children=[
    ground("Approach", 0.0, IN_Z0),
    pit("In", IN_Z0, IN_Z1),
    ground("UnderWall", WALL_Z0, WALL_Z1),
    pit("Out", OUT_Z0, OUT_Z1),
    ground("Runout", OUT_Z1, HOLE_LEN),
    node("Hole", pos=[0, 0, HOLE_Z]),
    hazard_stripes("Warning", [0, 0.005, 0.6], 4.0),
    # The wall over the tunnel: only the way under it goes through. Its signs sit on its face on
    # both sides of the tunnel's mouth.
    node("Wall", pos=[0, 0, (WALL_Z0 + WALL_Z1) / 2], children=kit.bricks(4.0, HOLE_WALL_H, WALL_Z1 - WALL_Z0) + [
        shape("Arch", "PropDisc", HOLE_DARK, pos=[0, 0.0, -0.21], rot=[-90, 0, 0], scale=[1.5, 1, 1.3]),
        node("Sign", pos=[0, 0.0, -0.24], children=[figure_icon("Fits", -1.38, SIGN_Y, False, True, SIGN_SIZE),
                                                    figure_icon("Stuck", 1.38, SIGN_Y, True, False, SIGN_SIZE)]),
    ]),
]))

# ---------------------------------------------------------------------------------------------
# Break wall (BreakWall, BreakWallBlock): a wall of toy blocks across the track with its volume in
# front. The blocks rest kinematic in holders turned to face the runner (a block's local -z points
# into the wall) until the wall gives way.
#
# The blocks are light, so the push a block gets when a strong runner bursts through (up to 0.5
# sideways and 1 up, mass-dependent) throws it up out of the wall, and the wall is low, so the
# blocks thrown up stay below the follow camera (2.7 above the track) as it passes over them.

BLOCK = [0.32, 0.32, 0.32]
COLS, ROWS = 12, 3
BLOCK_MASS = 0.2
BLOCK_BOUNCE = 0.45
BLOCK_FRICTION = 0.15
WALL_H = ROWS * BLOCK[1] * 1.005
blocks = []
for row in range(ROWS):
    # Rows are laid in a bond, every other one shifted by half a block: a block rests on two
    # below it, so the blocks over a gap she bursts lose their hold and tumble in after her.
    count = COLS - row % 2
    for col in range(count):
        x = (col - (count - 1) / 2) * BLOCK[0] * 1.03
        y = BLOCK[1] / 2 + row * BLOCK[1] * 1.005
        m = BLOCKS[(row + col) % len(BLOCKS)]
        blocks.append(node(f"Slot{row}_{col}", pos=[x, y, BLOCK[2] / 2], rot=[0, 180, 0], children=[
            node("Block", layer="Prop", comps=[
                {"$type": "Rigidbody", "mass": BLOCK_MASS, "isKinematic": True, "useGravity": True},
                dict(box_collider(BLOCK), bounciness=BLOCK_BOUNCE, friction=BLOCK_FRICTION),
                {"$type": "BreakWallBlock", "body": f"Slot{row}_{col}/Block", "blendShape": "None", "blendShapeValue": 0},
            ], children=[
                shape("Brick", "PropRoundBox", m, scale=BLOCK),
                shape("Stud", "PropCylinder", m, pos=[0, 0, BLOCK[2] / 2 + 0.02], rot=[90, 0, 0],
                      scale=[0.22, 0.06, 0.22]),
            ]),
        ]))
# Its signs, one on each post, in the style of the hole's: an orange badge with a flexed arm (the
# strength it takes) over the energy she needs, in white digits on a dark board. The digits read the
# wall's own `energy`: every digit of every place is there, the ones not shown inactive, and the
# level tool switches them to show the `energy` a level sets (a node named `Readout@<field>`).
WALL_ENERGY = 40
SIGN_ORANGE = mat("FeatSignStrength", [1.0, 0.55, 0.12, 1], shader="Unlit")
SIGN_BOARD = mat("FeatSignBoard", [0.16, 0.17, 0.22, 1], shader="Unlit")
# Seven segments: (x, y, horizontal) in a cell 1 wide and 2 high centred on its middle.
SEGMENTS = {"a": (0, 1, True), "b": (0.5, 0.5, False), "c": (0.5, -0.5, False), "d": (0, -1, True),
            "e": (-0.5, -0.5, False), "f": (-0.5, 0.5, False), "g": (0, 0, True)}
DIGITS = ["abcdef", "bc", "abdeg", "abcdg", "bcfg", "acdfg", "acdefg", "abc", "abcdefg", "abcdfg"]


def readout(field, value, places, cell, pos):
    """The digits of `value` (right-aligned, no leading zeros) in `places` places of `cell` width."""
    text = str(int(value))
    kids = []
    for k in range(places):
        x = (places - 1) / 2 * cell * 1.5 - k * cell * 1.5
        shown = text[-1 - k] if k < len(text) else None
        digits = []
        for d in range(10):
            segs = [shape(f"S{c}", "PropRoundBox", SIGN_WHITE, pos=[sx * cell, sy * cell, 0],
                          scale=[cell * 1.15, cell * 0.34, 0.02] if horiz else [cell * 0.34, cell * 1.15, 0.02])
                    for c, (sx, sy, horiz) in SEGMENTS.items() if c in DIGITS[d]]
            digits.append(node(f"D{d}", children=segs, active=shown == str(d)))
        kids.append(node(f"Place{k}", pos=[x, 0, 0], children=digits))
    return node(f"Readout@{field}", pos=pos, children=kids)


def strength_sign(name, x, y):
    """A board with the flexed-arm badge over the wall's energy, facing the runner."""
    arm = [shape("UpperArm", "PropRoundBox", SIGN_WHITE, pos=[-0.06, -0.05, 0], rot=[0, 0, 10], scale=[0.22, 0.09, 0.02]),
           shape("Biceps", "PropSphere", SIGN_WHITE, pos=[-0.05, 0.0, 0], scale=[0.14, 0.1, 0.02]),
           shape("Forearm", "PropRoundBox", SIGN_WHITE, pos=[0.06, 0.04, 0], rot=[0, 0, -20], scale=[0.08, 0.2, 0.02]),
           shape("Fist", "PropSphere", SIGN_WHITE, pos=[0.09, 0.15, 0], scale=[0.11, 0.1, 0.02])]
    return node(name, pos=[x, y, -0.02], children=[
        shape("Board", "PropRoundBox", SIGN_BOARD, pos=[0, 0, 0.03], scale=[0.6, 0.86, 0.04]),
        shape("Badge", "PropCylinder", SIGN_ORANGE, pos=[0, 0.16, 0], rot=[90, 0, 0], scale=[0.46, 0.02, 0.46]),
        node("Arm", pos=[0, 0.16, -0.02], children=arm),
        readout("energy", WALL_ENERGY, 3, 0.1, [0, -0.23, -0.01]),
    ])


WALL_SIGN_Y = WALL_H + 0.2 + 0.43  # on top of the posts
prefab(node("BreakWall_Blocks", layer="Prop", comps=[
    {"$type": "BreakWall", "energy": WALL_ENERGY, "blendShape": "None", "blendShapeValue": 0},
    box_collider([4.0, 2.2, 1.6], trigger=True, center=[0, 1.1, -0.8]),
], children=blocks + [
    shape("PostLeft", "PropRoundBox", STONE, pos=[-2.15, (WALL_H + 0.2) / 2, BLOCK[2] / 2],
          scale=[0.26, WALL_H + 0.2, 0.6]),
    shape("PostRight", "PropRoundBox", STONE, pos=[2.15, (WALL_H + 0.2) / 2, BLOCK[2] / 2],
          scale=[0.26, WALL_H + 0.2, 0.6]),
    hazard_stripes("Warning", [0, 0.005, -1.6], 4.0),
    node("Sign", children=[strength_sign("Left", -2.15, WALL_SIGN_Y), strength_sign("Right", 2.15, WALL_SIGN_Y)]),
]))

# ---------------------------------------------------------------------------------------------
# The track enemies: the runner's figure in looks of their own, turned to face the runner, their
# animators on the prefab's root (where the enemy's component hears the animation events).

FIG = "Figure/"
BONE = {k: FIG + v for k, v in kit.BONES.items()}
BONE["LeftHand"] = BONE["LeftLowerArm"] + "/LeftHand"
BONE["RightHand"] = BONE["RightLowerArm"] + "/RightHand"
BONE["Neck"] = BONE["Chest"] + "/Neck"


def add_child(root, path, child):
    """Puts `child` under the node at `path` (child names from `root`)."""
    n = root
    for part in path.split("/"):
        n = next(c for c in n["children"] if c["name"] == part)
    n.setdefault("children", []).append(child)


def figure(keep, skin, scale=1.0):
    fig = kit.figure_copy("Figure", keep, skin, prefix=FIG)
    fig["transform"] = {"rotation": [0, 180, 0], "scale": [scale] * 3}
    return fig


def hold(path, value, length):
    return {"path": path, "eulerAngles": keys([value, value], length)}


def guard_arms(length):
    """Both fists up in front of the chin."""
    return [hold(BONE["LeftUpperArm"], [-50, 0, -12], length), hold(BONE["LeftLowerArm"], [-112, 0, 0], length),
            hold(BONE["RightUpperArm"], [-50, 0, 12], length), hold(BONE["RightLowerArm"], [-112, 0, 0], length)]


def bounce(length, depth=0.03, times=1):
    values = []
    for k in range(2 * times + 1):
        values.append([0, 0.95 - (depth if k % 2 else 0), 0])
    return {"path": BONE["Hips"], "position": keys(values, length)}


# Enemy_Female: a boxer in red who shuffles sideways across the track and punches.
clip("EnemyGuard", 0.8, True, guard_arms(0.8) + [
    bounce(0.8, 0.025),
    {"path": BONE["LeftUpperLeg"], "eulerAngles": keys([[-8, 0, -4], [-14, 0, -4], [-8, 0, -4]], 0.8)},
    {"path": BONE["RightUpperLeg"], "eulerAngles": keys([[-8, 0, 4], [-14, 0, 4], [-8, 0, 4]], 0.8)},
    {"path": BONE["LeftLowerLeg"], "eulerAngles": keys([[14, 0, 0], [26, 0, 0], [14, 0, 0]], 0.8)},
    {"path": BONE["RightLowerLeg"], "eulerAngles": keys([[14, 0, 0], [26, 0, 0], [14, 0, 0]], 0.8)},
    {"path": BONE["Chest"], "eulerAngles": keys([[6, 0, 0], [8, 0, 0], [6, 0, 0]], 0.8)},
])


def shuffle(name, lean):
    """A side-step with the legs opening and closing; `lean` tips her towards the way she goes (in
    the figure's roll: + leans to world +x, the figure being turned to face the runner)."""
    return clip(name, 0.45, True, guard_arms(0.45) + [
        bounce(0.45, 0.05),
        {"path": BONE["Hips"], "eulerAngles": keys([[0, 0, lean], [0, 0, lean * 1.4], [0, 0, lean]], 0.45)},
        {"path": BONE["LeftUpperLeg"], "eulerAngles": keys([[-6, 0, -4], [-10, 0, -18], [-6, 0, -4]], 0.45)},
        {"path": BONE["RightUpperLeg"], "eulerAngles": keys([[-6, 0, 4], [-10, 0, 18], [-6, 0, 4]], 0.45)},
        {"path": BONE["LeftLowerLeg"], "eulerAngles": keys([[12, 0, 0], [20, 0, 0], [12, 0, 0]], 0.45)},
        {"path": BONE["RightLowerLeg"], "eulerAngles": keys([[12, 0, 0], [20, 0, 0], [12, 0, 0]], 0.45)},
    ])


shuffle("EnemyShuffleRight", 7)
shuffle("EnemyShuffleLeft", -7)
PUNCH_HIT = 0.14
clip("EnemyPunch", 0.6, False, [
    hold(BONE["LeftUpperArm"], [-50, 0, -12], 0.6), hold(BONE["LeftLowerArm"], [-112, 0, 0], 0.6),
    {"path": BONE["RightUpperArm"], "eulerAngles": [
        {"time": 0, "value": [-50, 0, 12]}, {"time": PUNCH_HIT, "value": [-92, 0, 2]},
        {"time": 0.4, "value": [-88, 0, 4]}, {"time": 0.6, "value": [-50, 0, 12]}]},
    {"path": BONE["RightLowerArm"], "eulerAngles": [
        {"time": 0, "value": [-112, 0, 0]}, {"time": PUNCH_HIT, "value": [-4, 0, 0]},
        {"time": 0.4, "value": [-10, 0, 0]}, {"time": 0.6, "value": [-112, 0, 0]}]},
    {"path": BONE["Chest"], "eulerAngles": [
        {"time": 0, "value": [6, 0, 0]}, {"time": PUNCH_HIT, "value": [10, -24, 0]}, {"time": 0.6, "value": [6, 0, 0]}]},
    {"path": BONE["Hips"], "position": [
        {"time": 0, "value": [0, 0.95, 0]}, {"time": PUNCH_HIT, "value": [0, 0.92, 0.14]},
        {"time": 0.6, "value": [0, 0.95, 0]}]},
], events=[event(PUNCH_HIT, "AttackCompleted")])
clip("EnemyRecover", 0.7, False, guard_arms(0.7) + [
    bounce(0.7, 0.02),
    {"path": BONE["Head"], "eulerAngles": keys([[0, 0, 0], [0, 18, 0], [0, -18, 0], [0, 0, 0]], 0.7)},
], events=[event(0.7, "IdleCompleted")])
# "Move" picks the side-step by the sign of the leg just started; "Attack" leads from any state to
# the punch, then the recovery, then back to the patrol.
FEMALE_CTRL = "EnemyFemaleController"
kit.emit(f"{FOLDER}/{FEMALE_CTRL}.controller", {
    "parameters": [{"name": "Move", "type": "Float"}, {"name": "Attack", "type": "Trigger"}],
    "states": [
        {"name": "Patrol", "blendParameter": "Move", "blendTree": [
            {"clip": "EnemyShuffleLeft", "threshold": -0.05}, {"clip": "EnemyGuard", "threshold": 0},
            {"clip": "EnemyShuffleRight", "threshold": 0.05}]},
        {"name": "Attack", "motion": "EnemyPunch",
         "transitions": [{"destination": "Recover", "hasExitTime": True, "exitTime": 1, "duration": 0.05}]},
        {"name": "Recover", "motion": "EnemyRecover",
         "transitions": [{"destination": "Patrol", "hasExitTime": True, "exitTime": 1, "duration": 0.1}]},
    ],
    "anyStateTransitions": [{"destination": "Attack", "duration": 0.05, "canTransitionToSelf": False,
                             "conditions": [{"mode": "If", "parameter": "Attack"}]}],
    "defaultState": "Patrol",
})

female = figure({"Body": None, "Face": None, "HairPonytail": [FEMALE_HAIR], "SportTop": [FEMALE_TOP],
                 "SportShorts": [FEMALE_SHORTS]}, FEMALE_SKIN)
for side in ("Left", "Right"):
    add_child(female, BONE[side + "Hand"][len(FIG):], shape(
        "Glove", "PropSphere", GLOVE, pos=[0, -0.04, 0.02], scale=[0.13, 0.15, 0.14]))
prefab(node("Enemy_Female", layer="Enemy", comps=[
    animator(FEMALE_CTRL),
    {"$type": "Enemy_Female", "firstX": -1.2, "secondX": 1.2, "moveSpeed": 0.9, "blendShape": "Body",
     "blendShapeValue": -10},
    # Her volume reaches out in front of her: at the runner's speed the blow lands as she comes
    # up to her, not after she has passed.
    box_collider([0.9, 1.8, 2.4], trigger=True, center=[0, 0.9, -1.8]),
    {"$type": "BlobShadow", "size": 0.8, "opacity": 0.35, "maxHeight": 2},
], children=[
    female,
    # A red warning diamond over her head.
    node("Marker", pos=[0, 2.25, 0], children=[
        shape("Diamond", "PropBox", MARKER, rot=[0, 0, 45], scale=[0.22, 0.22, 0.05])]),
]))


def girl_arms(length):
    """Hands on her hips."""
    return [hold(BONE["LeftUpperArm"], [8, 0, -42], length), hold(BONE["LeftLowerArm"], [-20, 0, 95], length),
            hold(BONE["RightUpperArm"], [8, 0, 42], length), hold(BONE["RightLowerArm"], [-20, 0, -95], length)]


# Enemy_Girl: a girl in pink standing in the way, hands on her hips, who falls aside when bumped.
clip("EnemyGirlIdle", 2.0, True, girl_arms(2.0) + [
    {"path": BONE["Head"], "eulerAngles": keys([[-6, 0, 6], [-8, 0, -6], [-6, 0, 6]], 2.0)},
    {"path": BONE["Hips"], "eulerAngles": keys([[0, 0, 3], [0, 0, -3], [0, 0, 3]], 2.0)},
])


def fall(name, direction):
    """She topples towards world +x (direction 1) or -x (-1) about her feet, arms up, and is
    removed at the end (FallCompleted)."""
    z = 90 * direction
    return clip(name, 0.9, False, [
        {"path": "Figure", "eulerAngles": [
            {"time": 0, "value": [0, 180, 0]}, {"time": 0.15, "value": [0, 180, z * 0.12]},
            {"time": 0.4, "value": [0, 180, z * 0.55]}, {"time": 0.6, "value": [0, 180, z]},
            {"time": 0.7, "value": [0, 180, z * 0.92]}, {"time": 0.9, "value": [0, 180, z]}]},
        {"path": BONE["LeftUpperArm"], "eulerAngles": keys([[8, 0, -42], [0, 0, -150], [0, 0, -160]], 0.9)},
        {"path": BONE["RightUpperArm"], "eulerAngles": keys([[8, 0, 42], [0, 0, 150], [0, 0, 160]], 0.9)},
        hold(BONE["LeftLowerArm"], [0, 0, 0], 0.9), hold(BONE["RightLowerArm"], [0, 0, 0], 0.9),
    ], events=[event(0.9, "FallCompleted", direction)])


fall("EnemyGirlFallRight", 1)
fall("EnemyGirlFallLeft", -1)
GIRL_CTRL = kit.controller(FOLDER, "EnemyGirl", [
    {"name": "Idle", "motion": "EnemyGirlIdle", "transitions": [
        {"destination": "FallLeft", "duration": 0.05, "conditions": [{"mode": "If", "parameter": "FallLeft"}]},
        {"destination": "FallRight", "duration": 0.05, "conditions": [{"mode": "If", "parameter": "FallRight"}]}]},
    {"name": "FallLeft", "motion": "EnemyGirlFallLeft"},
    {"name": "FallRight", "motion": "EnemyGirlFallRight"},
], default="Idle", parameters=[{"name": "FallLeft", "type": "Trigger"}, {"name": "FallRight", "type": "Trigger"}])

prefab(node("Enemy_Girl", layer="Enemy", comps=[
    animator(GIRL_CTRL),
    {"$type": "Enemy_Girl", "blendShape": "Buns", "blendShapeValue": 10},
    box_collider([0.8, 1.6, 0.6], trigger=True, center=[0, 0.8, 0]),
    {"$type": "BlobShadow", "size": 0.7, "opacity": 0.35, "maxHeight": 2},
], children=[
    figure({"Body": None, "Face": None, "HairBuns": [GIRL_HAIR], "Dress": [GIRL_DRESS]}, GIRL_SKIN, scale=0.9),
]))

# ---------------------------------------------------------------------------------------------


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(HERE, "..", "..", "assets", "DefaultPackage"))
    parser.add_argument("--list", action="store_true", help="print the files it would write and stop")
    args = parser.parse_args()
    for name in MY_MATERIALS:
        kit.emit(f"{FOLDER}/{name}.mat", kit.MATERIALS[name])
    for name, data in sorted(MY_MESHES.items()):
        kit.emit(f"{FOLDER}/{name}.mesh", data)
    mine = {path: text for path, text in kit.FILES.items() if path.startswith(FOLDER + "/")}
    if args.list:
        print("\n".join(sorted(mine)))
        return
    folder = os.path.join(args.out, FOLDER)
    os.makedirs(folder, exist_ok=True)
    # The folder is this script's alone: files it no longer writes go.
    for old in sorted(os.listdir(folder)):
        if f"{FOLDER}/{old}" not in mine:
            os.remove(os.path.join(folder, old))
    for path, text in sorted(mine.items()):
        with open(os.path.join(args.out, path), "w", encoding="utf-8", newline="\n") as f:
            f.write(text)
    print(f"wrote {len(mine)} files under {os.path.normpath(folder)}")


if __name__ == "__main__":
    main()
