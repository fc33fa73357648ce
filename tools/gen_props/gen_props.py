#!/usr/bin/env python3
"""Writes the track props, the finish and the gallery level into the asset package.

Every prefab, mesh, material, clip and controller of the bundles Props/ and Finish/ comes from
this script (docs/props.md describes what each prefab does and which fields a designer sets).
The output is deterministic: running the script again writes the same bytes.

    python3 tools/gen_props/gen_props.py             # writes into the source tree's assets
    python3 tools/gen_props/gen_props.py --out DIR   # writes DIR/Props and DIR/Finish instead

Conventions of the prefabs: the origin lies on the track's top surface (y = 0) at the track's
centre line, +z is the running direction, the track is 4 units wide (x from -2 to 2) and the
runner keeps to x in [-1.5, 1.5]. Features that span a stretch of track start at z = 0 and end
at their stated length. Visual parts sit on child nodes; the node that carries the prop
component also carries its trigger volume or solid collider.
"""

import argparse
import json
import math
import os

# ---------------------------------------------------------------------------------------------
# Output

FILES = {}  # path relative to the package folder -> text


def emit(path, data):
    FILES[path] = json.dumps(data, indent=1) + "\n"


def r(x):
    """Rounds for stable, short output."""
    if isinstance(x, (list, tuple)):
        return [r(v) for v in x]
    v = round(float(x), 4)
    return 0 if v == 0 else (int(v) if v == int(v) else v)


# ---------------------------------------------------------------------------------------------
# Materials

MATERIALS = {}


def mat(name, color, mode="Opaque", shader="Lit", double_sided=False):
    MATERIALS[name] = {"shader": shader, "renderMode": mode, "color": r(color), "doubleSided": double_sided}
    return name


WHITE = mat("PropWhite", [0.97, 0.97, 0.97, 1])
RED = mat("PropRed", [0.92, 0.22, 0.24, 1])
YELLOW = mat("PropYellow", [1.0, 0.8, 0.2, 1])
BLUE = mat("PropBlue", [0.25, 0.55, 0.95, 1])
GREEN = mat("PropGreen", [0.3, 0.78, 0.38, 1])
ORANGE = mat("PropOrange", [1.0, 0.55, 0.15, 1])
DARK = mat("PropDark", [0.22, 0.24, 0.28, 1])
METAL = mat("PropMetal", [0.72, 0.75, 0.8, 1])
BLACK = mat("PropBlack", [0.1, 0.1, 0.12, 1])
WOOD = mat("PropWood", [0.62, 0.4, 0.22, 1])
WOOD_DARK = mat("PropWoodDark", [0.42, 0.26, 0.14, 1])
STONE = mat("PropStone", [0.78, 0.74, 0.7, 1])
BRICK = mat("PropBrick", [0.78, 0.36, 0.28, 1])
MORTAR = mat("PropMortar", [0.9, 0.86, 0.8, 1])
GLASS = mat("PropGlass", [0.62, 0.88, 1.0, 0.45], mode="Transparent", double_sided=True)
GLASS_EDGE = mat("PropGlassEdge", [0.85, 0.96, 1.0, 1])
PLUS = mat("PropPlus", [0.25, 0.85, 0.35, 1], shader="Unlit")
MINUS = mat("PropMinus", [0.95, 0.25, 0.25, 1], shader="Unlit")
BELT = mat("PropBelt", [0.2, 0.22, 0.27, 1])
BELT_STRIPE = mat("PropBeltStripe", [1.0, 0.82, 0.2, 1])
PAD = mat("PropTrampolinePad", [0.2, 0.6, 1.0, 1])
RAMP = mat("PropRoadTop", [0.55, 0.8, 0.95, 1])
RAMP_SIDE = mat("PropRoadSide", [0.35, 0.55, 0.8, 1])
FAN_BODY = mat("PropFanBody", [0.3, 0.75, 0.85, 1])
ARCH = mat("PropGateArch", [0.98, 0.98, 1.0, 1])
# Food
BUN = mat("FoodBun", [0.9, 0.58, 0.26, 1])
PATTY = mat("FoodPatty", [0.45, 0.24, 0.13, 1])
LETTUCE = mat("FoodLettuce", [0.45, 0.82, 0.3, 1])
CHEESE = mat("FoodCheese", [1.0, 0.78, 0.15, 1])
DOUGH = mat("FoodDough", [0.93, 0.72, 0.45, 1])
ICING = mat("FoodIcing", [1.0, 0.45, 0.72, 1])
SPONGE = mat("FoodSponge", [1.0, 0.88, 0.66, 1])
CREAM = mat("FoodCream", [1.0, 0.98, 0.94, 1])
CHERRY = mat("FoodCherry", [0.86, 0.08, 0.16, 1])
SPRINKLE = mat("FoodSprinkle", [0.35, 0.75, 1.0, 1])
# Finish
STAGE = mat("FinishStage", [1.0, 0.55, 0.7, 1])
STAGE_RIM = mat("FinishStageRim", [1.0, 0.85, 0.3, 1])
# The waiting figure is the runner's figure with a look of its own.
DANCER_SKIN = mat("FinishDancerSkin", [0.72, 0.5, 0.36, 1])
DANCER_HAIR = mat("FinishDancerHair", [0.1, 0.08, 0.08, 1])
DANCER_TOP = mat("FinishDancerTop", [1.0, 0.8, 0.15, 1], double_sided=True)
DANCER_SHORTS = mat("FinishDancerShorts", [0.15, 0.15, 0.2, 1], double_sided=True)

# ---------------------------------------------------------------------------------------------
# Meshes: unit primitives scaled by their nodes, and a few shapes made here.

MESHES = {
    "PropBox": {"primitive": "Box", "size": [1, 1, 1]},
    "PropRoundBox": {"primitive": "RoundedBox", "size": [1, 1, 1], "radius": 0.12, "segments": 3},
    "PropCylinder": {"primitive": "Cylinder", "radius": 0.5, "height": 1, "segments": 28},
    "PropSphere": {"primitive": "Sphere", "radius": 0.5, "segments": 24, "rings": 16},
    "PropCapsule": {"primitive": "Capsule", "radius": 0.5, "height": 2, "segments": 20, "rings": 8},
}


def sub(a, b):
    return [a[0] - b[0], a[1] - b[1], a[2] - b[2]]


def cross(a, b):
    return [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]]


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def grid_mesh(nu, nv, at, closed_u=True):
    """A (nu+1) x (nv+1) vertex grid; at(u, v) gives (position, outward normal). Triangles face
    their normals (the engine's rule: cross(b - a, c - a) points outwards)."""
    verts, norms, tris = [], [], []
    for j in range(nv + 1):
        for i in range(nu + 1):
            p, n = at(i / nu, j / nv)
            verts.append(r(p))
            norms.append(r(n))

    def idx(i, j):
        return j * (nu + 1) + i

    def tri(a, b, c):
        face = cross(sub(verts[b], verts[a]), sub(verts[c], verts[a]))
        if dot(face, face) < 1e-12:
            return
        n = [norms[a][k] + norms[b][k] + norms[c][k] for k in range(3)]
        if dot(face, n) < 0:
            b, c = c, b
        tris.extend([a, b, c])

    for j in range(nv):
        for i in range(nu):
            a, b, c, d = idx(i, j), idx(i, j + 1), idx(i + 1, j + 1), idx(i + 1, j)
            tri(a, b, c)
            tri(a, c, d)
    return {"vertices": verts, "normals": norms, "subMeshes": [tris]}


def torus(major, minor, nu=32, nv=14):
    def at(u, v):
        a, b = u * 2 * math.pi, v * 2 * math.pi
        c = [math.cos(a), 0, math.sin(a)]
        n = [c[0] * math.cos(b), math.sin(b), c[2] * math.cos(b)]
        return [c[0] * major + n[0] * minor, n[1] * minor, c[2] * major + n[2] * minor], n

    return grid_mesh(nu, nv, at)


def frustum(bottom, top, height, segments=28):
    """A cone cut off at the top, along y from 0 to height, with its side only (caps are discs
    of their own where needed)."""
    slope = (bottom - top) / height

    def at(u, v):
        a = u * 2 * math.pi
        rad = bottom + (top - bottom) * v
        n = [math.cos(a), slope, math.sin(a)]
        length = math.sqrt(dot(n, n))
        return [math.cos(a) * rad, v * height, math.sin(a) * rad], [x / length for x in n]

    return grid_mesh(segments, 1, at)


def disc(radius, segments=28):
    verts = [[0, 0, 0]] + [r([math.cos(a) * radius, 0, math.sin(a) * radius])
                           for a in (i * 2 * math.pi / segments for i in range(segments))]
    tris = []
    for i in range(segments):
        a, b = 1 + i, 1 + (i + 1) % segments
        # Facing +y: cross(b - 0, a - 0) points up for counter-clockwise a -> b seen from above.
        tris.extend([0, b, a])
    return {"vertices": verts, "normals": [[0, 1, 0]] * len(verts), "subMeshes": [tris]}


MESHES["PropDonut"] = torus(0.3, 0.14)
MESHES["PropRing"] = torus(0.5, 0.06, nv=10)
MESHES["PropCone"] = frustum(0.5, 0.06, 1.0)
MESHES["PropSkirt"] = frustum(0.5, 0.22, 1.0)
MESHES["PropDisc"] = disc(0.5)

# ---------------------------------------------------------------------------------------------
# Nodes


def node(name, pos=None, rot=None, scale=None, comps=None, children=None, layer=None, tag=None, active=None):
    n = {"name": name}
    if tag:
        n["tag"] = tag
    if layer:
        n["layer"] = layer
    if active is not None:
        n["active"] = active
    t = {}
    if pos is not None:
        t["position"] = r(pos)
    if rot is not None:
        t["rotation"] = r(rot)
    if scale is not None:
        t["scale"] = r(scale if isinstance(scale, (list, tuple)) else [scale] * 3)
    if t:
        n["transform"] = t
    if comps:
        n["components"] = comps
    if children:
        n["children"] = children
    return n


def shape(name, mesh, material, pos=None, scale=None, rot=None, children=None):
    """A visual part: a mesh with one material."""
    return node(name, pos, rot, scale,
                [{"$type": "MeshFilter", "mesh": mesh}, {"$type": "MeshRenderer", "materials": [material]}],
                children)


def box_collider(size, trigger=False, center=None):
    c = {"$type": "BoxCollider", "size": r(size), "isTrigger": trigger}
    if center is not None:
        c["center"] = r(center)
    return c


def instance(prefab, name=None, pos=None, rot=None, overrides=None, tag=None):
    n = {"prefab": prefab}
    if name:
        n["name"] = name
    if tag:
        n["tag"] = tag
    t = {}
    if pos is not None:
        t["position"] = r(pos)
    if rot is not None:
        t["rotation"] = r(rot)
    if t:
        n["transform"] = t
    if overrides:
        n["overrides"] = overrides
    return n


def prefab(folder, root):
    emit(f"{folder}/{root['name']}.prefab", {"root": root})


def particles(duration, loop, rate=0.0, bursts=None, lifetime=(0.6, 0.9), speed=(3, 5), size=(0.1, 0.18),
              colors=([1, 1, 1, 1], [1, 1, 1, 1]), gravity=0.0, shape_type=1, radius=0.2, angle=25,
              play_on_awake=True, max_particles=200, fade=(1, 1, 1, 0), size_end=1.0, additive=False,
              local=False):
    return {
        "$type": "ParticleSystem",
        "main": {
            "duration": duration, "loop": loop, "playOnAwake": play_on_awake,
            "startLifetimeMin": lifetime[0], "startLifetimeMax": lifetime[1],
            "startSpeedMin": speed[0], "startSpeedMax": speed[1],
            "startSizeMin": size[0], "startSizeMax": size[1],
            "startColorA": r(colors[0]), "startColorB": r(colors[1]),
            "gravityModifier": gravity, "maxParticles": max_particles,
            "simulationSpace": 0 if local else 1,
        },
        "emission": {"rateOverTime": rate, "bursts": [{"time": t, "count": c} for t, c in (bursts or [])]},
        "shape": {"shapeType": shape_type, "radius": radius, "angle": angle},
        "colorOverLifetimeEnd": r(list(fade)),
        "sizeOverLifetimeEnd": size_end,
        "additive": additive,
    }


def animator(controller):
    return {"$type": "Animator", "controller": controller}


# ---------------------------------------------------------------------------------------------
# Clips and controllers


def clip(name, length, loop, curves, events=None):
    data = {"length": length, "loop": loop, "frameRate": 30, "curves": curves}
    if events:
        data["events"] = events
    emit(f"Props/{name}.anim" if not name.startswith("Finish") else f"Finish/{name}.anim", data)
    return name


def controller(folder, name, states, default=None, parameters=None):
    """Writes <name>Controller.controller (locations are unique in the package, so a controller
    is never named like its clip) and answers its location."""
    name += "Controller"
    data = {"parameters": parameters or [], "states": states}
    if default:
        data["defaultState"] = default
    emit(f"{folder}/{name}.controller", data)
    return name
    return name


def keys(values, length):
    n = len(values) - 1
    return [{"time": r(length * i / n), "value": r(v)} for i, v in enumerate(values)]


# Pick-ups turn on the spot and bob, so they read as things to take.
clip("PickupSpin", 2.0, True, [{
    "path": "Model",
    "eulerAngles": keys([[0, 0, 0], [0, 120, 0], [0, 240, 0], [0, 360, 0]], 2.0),
    "position": keys([[0, 0.55, 0], [0, 0.7, 0], [0, 0.55, 0], [0, 0.7, 0], [0, 0.55, 0]], 2.0),
}])
controller("Props", "PickupSpin", [{"name": "Spin", "motion": "PickupSpin"}])

# Fan blades spin about the fan's axis (the node's own z).
clip("FanSpin", 0.3, True, [{"path": "Head/Blades", "eulerAngles": keys([[0, 0, 0], [0, 0, 180], [0, 0, 360]], 0.3)}])
controller("Props", "FanSpin", [{"name": "Spin", "motion": "FanSpin"}])

# The belt's stripes run towards the runner: one stripe spacing (1 unit) every 0.5 s.
clip("TreadmillRun", 0.5, True, [{"path": "Belt/Stripes", "position": keys([[0, 0, 0], [0, 0, -1]], 0.5)}])
controller("Props", "TreadmillRun", [{"name": "Run", "motion": "TreadmillRun"}])

# The trampoline's pad squashes and springs back when the runner lands on it.
clip("TrampolineIdle", 1.0, True, [{"path": "Pad", "scale": keys([[2.2, 0.12, 2.2], [2.2, 0.12, 2.2]], 1.0),
                                    "position": keys([[0, 0.55, 0], [0, 0.55, 0]], 1.0)}])
clip("TrampolineActive", 0.45, False, [{
    "path": "Pad",
    "scale": keys([[2.2, 0.12, 2.2], [2.4, 0.05, 2.4], [2.1, 0.2, 2.1], [2.25, 0.1, 2.25], [2.2, 0.12, 2.2]], 0.45),
    "position": keys([[0, 0.55, 0], [0, 0.3, 0], [0, 0.65, 0], [0, 0.52, 0], [0, 0.55, 0]], 0.45),
}])
controller("Props", "TrampolineBounce", [
    {"name": "Idle", "motion": "TrampolineIdle"},
    {"name": "Active", "motion": "TrampolineActive",
     "transitions": [{"destination": "Idle", "hasExitTime": True, "exitTime": 1, "duration": 0.05}]},
], default="Idle")

# ---------------------------------------------------------------------------------------------
# Effects (destroy effects of pick-ups and gates, and the finish's confetti)

PINK = [1.0, 0.45, 0.72, 1]
GOLD = [1.0, 0.85, 0.25, 1]


def burst_fx(name, color_a, color_b, count=36, speed=(3.0, 5.5), size=(0.1, 0.2), gravity=0.6, duration=0.9):
    prefab("Props", node(name, comps=[particles(duration, False, bursts=[(0.0, count)], lifetime=(0.5, 0.85),
                                                speed=speed, size=size, colors=(color_a, color_b),
                                                gravity=gravity, shape_type=1, radius=0.25)]))
    return name


FX_YUM = burst_fx("FX_PickupYum", GOLD, [1.0, 0.55, 0.2, 1])
FX_BURN = burst_fx("FX_PickupBurn", [0.35, 0.75, 1.0, 1], [1, 1, 1, 1], gravity=-0.2)
FX_OUTFIT = burst_fx("FX_OutfitPop", PINK, GOLD, count=48, size=(0.12, 0.24))

# ---------------------------------------------------------------------------------------------
# Pick-ups (Consumables)


def sign(up):
    """The floating sign over a pick-up: a green plus for energy up, a red minus for energy down."""
    m = PLUS if up else MINUS
    parts = [shape("Bar", "PropBox", m, scale=[0.36, 0.1, 0.06])]
    if up:
        parts.append(shape("Post", "PropBox", m, scale=[0.1, 0.36, 0.06]))
    return node("Sign", pos=[0, 1.45, 0], children=parts)


def burger(s):
    return [
        shape("BunBottom", "PropCylinder", BUN, pos=[0, -0.14 * s, 0], scale=[0.62 * s, 0.12 * s, 0.62 * s]),
        shape("Patty", "PropCylinder", PATTY, pos=[0, -0.04 * s, 0], scale=[0.66 * s, 0.1 * s, 0.66 * s]),
        shape("Cheese", "PropBox", CHEESE, pos=[0, 0.02 * s, 0], rot=[0, 45, 0], scale=[0.5 * s, 0.03 * s, 0.5 * s]),
        shape("Lettuce", "PropCylinder", LETTUCE, pos=[0, 0.05 * s, 0], scale=[0.7 * s, 0.04 * s, 0.7 * s]),
        shape("BunTop", "PropSphere", BUN, pos=[0, 0.12 * s, 0], scale=[0.64 * s, 0.34 * s, 0.64 * s]),
    ]


def donut(s):
    return [
        shape("Dough", "PropDonut", DOUGH, rot=[75, 0, 0], scale=s),
        shape("Icing", "PropDonut", ICING, pos=[0, 0, -0.03 * s], rot=[75, 0, 0], scale=[s * 1.02, s * 0.8, s * 1.02]),
    ]


def cake(s):
    return [
        shape("Sponge", "PropCylinder", SPONGE, pos=[0, -0.05 * s, 0], scale=[0.6 * s, 0.3 * s, 0.6 * s]),
        shape("Cream", "PropCylinder", CREAM, pos=[0, 0.12 * s, 0], scale=[0.64 * s, 0.08 * s, 0.64 * s]),
        shape("Cherry", "PropSphere", CHERRY, pos=[0, 0.24 * s, 0], scale=0.16 * s),
        shape("Sprinkles", "PropRing", SPRINKLE, pos=[0, 0.1 * s, 0], scale=[0.62 * s, 0.5 * s, 0.62 * s]),
    ]


def dumbbell(s):
    return [
        shape("Bar", "PropCylinder", METAL, rot=[0, 0, 90], scale=[0.07 * s, 0.7 * s, 0.07 * s]),
        shape("PlateLeft", "PropCylinder", DARK, pos=[-0.28 * s, 0, 0], rot=[0, 0, 90], scale=[0.34 * s, 0.12 * s, 0.34 * s]),
        shape("PlateRight", "PropCylinder", DARK, pos=[0.28 * s, 0, 0], rot=[0, 0, 90], scale=[0.34 * s, 0.12 * s, 0.34 * s]),
    ]


def kettlebell(s):
    return [
        shape("Bell", "PropSphere", DARK, scale=[0.5 * s, 0.46 * s, 0.5 * s]),
        shape("Handle", "PropRing", METAL, pos=[0, 0.28 * s, 0], rot=[90, 0, 0], scale=[0.36 * s, 0.5 * s, 0.36 * s]),
        shape("Base", "PropCylinder", DARK, pos=[0, -0.2 * s, 0], scale=[0.3 * s, 0.05 * s, 0.3 * s]),
    ]


BROCCOLI = mat("FoodBroccoli", [0.25, 0.65, 0.22, 1])
STEM = mat("FoodStem", [0.6, 0.82, 0.4, 1])


def broccoli(s):
    florets = [shape("Stem", "PropCylinder", STEM, pos=[0, -0.12 * s, 0], scale=[0.16 * s, 0.32 * s, 0.16 * s])]
    for i, (x, y, z, d) in enumerate([(0, 0.12, 0, 0.3), (-0.13, 0.06, 0.05, 0.22), (0.13, 0.06, 0.05, 0.22),
                                      (0, 0.05, -0.13, 0.22), (0, 0.06, 0.14, 0.2)]):
        florets.append(shape(f"Floret{i}", "PropSphere", BROCCOLI, pos=[x * s, y * s, z * s], scale=d * s))
    return florets


def pickup(name, model, up, blend, value, size=1.0):
    fx = FX_YUM if up else FX_BURN
    prefab("Props", node(name, layer="Prop", comps=[
        {"$type": "Consumables", "destroyFX": fx, "blendShape": blend, "blendShapeValue": value},
        box_collider([0.9 * size, 1.2, 0.9 * size], trigger=True, center=[0, 0.6, 0]),
        animator("PickupSpinController"),
        {"$type": "BlobShadow", "size": 0.7 * size, "opacity": 0.35, "maxHeight": 2},
    ], children=[node("Model", pos=[0, 0.55, 0], children=model(size)), sign(up)]))


PICKUPS = [
    # name, model, energy up, blend shape, energy, size
    ("Pickup_Burger", burger, True, "Body", 10, 1.0),
    ("Pickup_BurgerBig", burger, True, "Body", 20, 1.4),
    ("Pickup_Donut", donut, True, "Bosom", 10, 1.0),
    ("Pickup_DonutBig", donut, True, "Bosom", 20, 1.4),
    ("Pickup_Cake", cake, True, "Buns", 10, 1.0),
    ("Pickup_CakeBig", cake, True, "Buns", 20, 1.4),
    ("Pickup_Dumbbell", dumbbell, False, "Body", -10, 1.0),
    ("Pickup_Kettlebell", kettlebell, False, "Body", -20, 1.2),
    ("Pickup_Broccoli", broccoli, False, "Buns", -10, 1.0),
]
for p in PICKUPS:
    pickup(*p)

# ---------------------------------------------------------------------------------------------
# Gates: outfits (ClothingProp) and colours (SkinPeeler). An arch the runner runs through, with
# what it gives shown inside it.


def arch(curtain, width=1.6):
    h = 2.3
    return [
        shape("PostLeft", "PropRoundBox", ARCH, pos=[-width / 2, h / 2, 0], scale=[0.16, h, 0.2]),
        shape("PostRight", "PropRoundBox", ARCH, pos=[width / 2, h / 2, 0], scale=[0.16, h, 0.2]),
        shape("Beam", "PropRoundBox", ARCH, pos=[0, h, 0], scale=[width + 0.16, 0.18, 0.22]),
        # Behind what the gate shows, seen from the runner's side.
        shape("Curtain", "PropBox", curtain, pos=[0, h / 2, 0.22], scale=[width - 0.16, h - 0.1, 0.02]),
    ]


# The runner's own pieces (the runner's template, Runner/Runner.prefab, written by
# shape-runner-figure): gates show the very outfit or hairstyle they put on, drawn as a still
# mesh in its rest pose.
PACKAGE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "DefaultPackage")
with open(os.path.join(PACKAGE, "Runner", "Runner.prefab"), encoding="utf-8") as f:
    RUNNER = json.load(f)["root"]


def find_node(n, name):
    if n.get("name") == name:
        return n
    for c in n.get("children", []):
        found = find_node(c, name)
        if found:
            return found
    return None


FIGURE = find_node(RUNNER, "Figure")


def piece(name):
    """(mesh, materials) of a piece of the runner's figure."""
    for c in find_node(FIGURE, name)["components"]:
        if c["$type"] == "SkinnedMeshRenderer":
            return c["mesh"], c["materials"]
    raise KeyError(name)


def still(name, piece_name, pos=None, scale=None, rot=None, materials=None):
    mesh, mats = piece(piece_name)
    return node(name, pos, rot, scale, [{"$type": "MeshFilter", "mesh": mesh},
                                        {"$type": "MeshRenderer", "materials": materials or mats}])


def mannequin(hair=None, hair_mats=None, skin=None, y=0.0, size=0.76):
    """A small still figure: body, face and a hairstyle (the base hair unless one is given)."""
    body_mesh, body_mats = piece("Body")
    if skin:
        body_mats = [skin, body_mats[1], skin, body_mats[3]]
    return node("Mannequin", pos=[0, y, 0], rot=[0, 180, 0], scale=size, children=[
        still("Body", "Body", materials=body_mats),
        still("Face", "Face"),
        still("Hair", hair or "BaseHair", materials=hair_mats),
    ])


OUTFITS = [
    # gate, outfit, pieces shown, curtain colour, blend shape, value, pop effect, big
    ("OutfitGate_Dress", "Clothing_Dress", ["Dress"], [0.78, 0.6, 1.0], "Bosom", 60, True, False),
    ("OutfitGate_Sporty", "Clothing_Sporty", ["SportTop", "SportShorts"], [0.2, 0.8, 0.8], "Buns", 60, True, True),
    ("OutfitGate_Swimsuit", "Clothing_Swimsuit", ["Swimsuit"], [1.0, 0.35, 0.35], "Body", 30, False, False),
    ("OutfitGate_Tracksuit", "Clothing_Tracksuit", ["TrackJacket", "TrackPants"], [1.0, 0.5, 0.75], "None", 0,
     False, False),
]
HAIRSTYLES = [
    ("HairGate_Ponytail", "Clothing_Ponytail", "HairPonytail", [0.55, 0.35, 0.2]),
    ("HairGate_Bob", "Clothing_Bob", "HairBob", [0.3, 0.2, 0.15]),
    ("HairGate_LongHair", "Clothing_LongHair", "HairLong", [0.95, 0.8, 0.4]),
    ("HairGate_Buns", "Clothing_Buns", "HairBuns", [0.85, 0.45, 0.35]),
]


def clothing_gate(name, outfit, shown, curtain_rgb, blend, value, pop, big):
    curtain = mat("Curtain" + name.split("_")[1], curtain_rgb + [0.28], mode="Transparent", double_sided=True)
    prefab("Props", node(name, layer="Prop", comps=[
        {"$type": "ClothingProp", "destroyFX": FX_OUTFIT, "blendShape": blend, "blendShapeValue": value,
         "clothingData": outfit, "isApplyEffect": pop, "parent": None, "big": big},
        box_collider([1.4, 2.2, 0.4], trigger=True, center=[0, 1.1, 0]),
    ], children=arch(curtain) + [shown]))


for name, outfit, pieces_shown, rgb, blend, value, pop, big in OUTFITS:
    # The garment alone, floating in the arch at its own size.
    garment = node("Garment", pos=[0, 0.12, 0], rot=[0, 180, 0], scale=1.05,
                   children=[still(pn, pn) for pn in pieces_shown])
    clothing_gate(name, outfit, garment, rgb, blend, value, pop, big)
for name, outfit, hair, rgb in HAIRSTYLES:
    clothing_gate(name, outfit, mannequin(hair=hair, y=0.4), rgb, "None", 0, False, False)

COLOURS = [
    # name, colour, part, effect on the hair
    ("ColourGate_HairPink", [1.0, 0.42, 0.7, 1], "Hair", True),
    ("ColourGate_HairBlue", [0.3, 0.62, 1.0, 1], "Hair", True),
    ("ColourGate_SkinTan", [0.78, 0.52, 0.34, 1], "Body", False),
    ("ColourGate_SkinPale", [1.0, 0.86, 0.78, 1], "Body", False),
]
for name, color, part, on_hair in COLOURS:
    key = name.replace("ColourGate_", "")
    paint = mat("Colour" + key, color)
    curtain = mat("ColourCurtain" + key, color[:3] + [0.4], mode="Transparent", double_sided=True)
    fx = burst_fx("FX_Colour" + key, color, [1, 1, 1, 1], count=40)
    # A small figure whose hair or skin is the new colour.
    icon = mannequin(hair_mats=[paint] if part == "Hair" else None, skin=paint if part == "Body" else None, y=0.4)
    prefab("Props", node(name, layer="Prop", comps=[
        {"$type": "SkinPeeler", "destroyFX": fx, "blendShape": "None", "blendShapeValue": 0,
         "targetColor": r(color), "skinPart": part, "isOverrideFXPos": on_hair, "parent": None},
        box_collider([1.4, 2.2, 0.4], trigger=True, center=[0, 1.1, 0]),
    ], children=arch(curtain) + [icon]))

# ---------------------------------------------------------------------------------------------
# Obstacles (Obstacle: knock back) and walls (CollisionProp: solid)


def stripes(length, height, depth, count, y, a, b, name="Stripe"):
    w = length / count
    return [shape(f"{name}{i}", "PropBox", a if i % 2 == 0 else b,
                  pos=[-length / 2 + w * (i + 0.5), y, 0], scale=[w, height, depth]) for i in range(count)]


prefab("Props", node("Obstacle_Barrier", layer="Prop", comps=[
    {"$type": "Obstacle", "impactForce": 3, "blendShape": "None", "blendShapeValue": 0},
    box_collider([1.8, 1.0, 0.4], trigger=True, center=[0, 0.5, 0]),
], children=stripes(1.8, 0.22, 0.14, 6, 0.75, RED, WHITE) + [
    shape("LegLeft", "PropBox", DARK, pos=[-0.75, 0.32, 0], scale=[0.08, 0.64, 0.08]),
    shape("LegRight", "PropBox", DARK, pos=[0.75, 0.32, 0], scale=[0.08, 0.64, 0.08]),
    shape("FootLeft", "PropBox", DARK, pos=[-0.75, 0.03, 0], scale=[0.12, 0.06, 0.5]),
    shape("FootRight", "PropBox", DARK, pos=[0.75, 0.03, 0], scale=[0.12, 0.06, 0.5]),
    shape("Light", "PropSphere", ORANGE, pos=[0, 0.92, 0], scale=0.12),
]))


def cone(name, x):
    return node(name, pos=[x, 0, 0], children=[
        shape("Base", "PropBox", ORANGE, pos=[0, 0.025, 0], scale=[0.42, 0.05, 0.42]),
        shape("Body", "PropCone", ORANGE, pos=[0, 0.05, 0], scale=[0.34, 0.62, 0.34]),
        shape("Band", "PropCylinder", WHITE, pos=[0, 0.36, 0], scale=[0.2, 0.08, 0.2]),
    ])


prefab("Props", node("Obstacle_Cones", layer="Prop", comps=[
    {"$type": "Obstacle", "impactForce": 2, "blendShape": "None", "blendShapeValue": 0},
    box_collider([1.6, 0.7, 0.5], trigger=True, center=[0, 0.35, 0]),
], children=[cone("ConeLeft", -0.55), cone("ConeMiddle", 0), cone("ConeRight", 0.55)]))


def bricks(width, height, depth):
    rows = int(round(height / 0.3))
    out = [shape("Core", "PropBox", MORTAR, pos=[0, height / 2, 0], scale=[width - 0.04, height - 0.02, depth - 0.04])]
    for row in range(rows):
        offset = 0.25 if row % 2 else 0.0
        x = -width / 2 - offset
        i = 0
        while x < width / 2 - 0.01:
            x0, x1 = max(x, -width / 2), min(x + 0.5, width / 2)
            if x1 - x0 > 0.05:
                out.append(shape(f"Brick{row}_{i}", "PropRoundBox", BRICK, pos=[(x0 + x1) / 2, 0.15 + row * 0.3, 0],
                                 scale=[x1 - x0 - 0.04, 0.26, depth]))
            x += 0.5
            i += 1
    return out


prefab("Props", node("Wall_Block", layer="Prop", comps=[
    {"$type": "CollisionProp", "blendShape": "None", "blendShapeValue": 0},
    box_collider([2.0, 1.8, 0.6], center=[0, 0.9, 0]),
], children=bricks(2.0, 1.8, 0.6)))

prefab("Props", node("Wall_Pillar", layer="Prop", comps=[
    {"$type": "CollisionProp", "blendShape": "None", "blendShapeValue": 0},
    box_collider([0.8, 2.4, 0.8], center=[0, 1.2, 0]),
], children=[
    shape("Shaft", "PropCylinder", STONE, pos=[0, 1.2, 0], scale=[0.7, 2.2, 0.7]),
    shape("Base", "PropRoundBox", STONE, pos=[0, 0.08, 0], scale=[0.86, 0.16, 0.86]),
    shape("Cap", "PropRoundBox", STONE, pos=[0, 2.32, 0], scale=[0.86, 0.16, 0.86]),
    shape("BandLow", "PropCylinder", RED, pos=[0, 0.6, 0], scale=[0.72, 0.1, 0.72]),
    shape("BandHigh", "PropCylinder", RED, pos=[0, 1.8, 0], scale=[0.72, 0.1, 0.72]),
]))

# ---------------------------------------------------------------------------------------------
# Raised road (Road): ramps up, a raised stretch, ramps down; the volume over it tells the camera.

RAISE, RUN, RAMP_LEN = 1.0, 6.0, 2.5


def chevrons(length):
    """Stripes across a ramp's top, so the slope reads from a distance."""
    return [shape(f"Chevron{i}", "PropBox", RAMP_SIDE, pos=[0, 0.101, -length / 2 + 0.4 + i * 0.6],
                  scale=[3.6, 0.01, 0.22]) for i in range(int((length - 0.4) / 0.6))]
angle = math.degrees(math.atan2(RAISE, RAMP_LEN))
slope = math.hypot(RAISE, RAMP_LEN)
total = RUN + 2 * RAMP_LEN
prefab("Props", node("Road_Raised", layer="Road", comps=[
    {"$type": "Road", "up": 1, "blendShape": "None", "blendShapeValue": 0},
    box_collider([4.0, 2.0, total], trigger=True, center=[0, 1.0 + RAISE / 2, total / 2]),
], children=[
    node("RampUp", pos=[0, RAISE / 2 - 0.1, RAMP_LEN / 2], rot=[-angle, 0, 0], layer="Road",
         comps=[box_collider([4.0, 0.2, slope])],
         children=[shape("Top", "PropBox", RAMP, scale=[4.0, 0.2, slope])] + chevrons(slope)),
    node("Deck", pos=[0, RAISE - 0.2, RAMP_LEN + RUN / 2], layer="Road", comps=[box_collider([4.0, 0.4, RUN])],
         children=[shape("Top", "PropBox", RAMP, scale=[4.0, 0.4, RUN])]),
    shape("SideLeft", "PropBox", RAMP_SIDE, pos=[-1.95, RAISE / 2, RAMP_LEN + RUN / 2], scale=[0.1, RAISE, RUN]),
    shape("SideRight", "PropBox", RAMP_SIDE, pos=[1.95, RAISE / 2, RAMP_LEN + RUN / 2], scale=[0.1, RAISE, RUN]),
    node("RampDown", pos=[0, RAISE / 2 - 0.1, RAMP_LEN * 1.5 + RUN], rot=[angle, 0, 0], layer="Road",
         comps=[box_collider([4.0, 0.2, slope])],
         children=[shape("Top", "PropBox", RAMP, scale=[4.0, 0.2, slope])] + chevrons(slope)),
] + [shape(f"Arrow{i}", "PropBox", WHITE, pos=[0, RAISE + 0.005, RAMP_LEN + 1 + i * 2], rot=[0, 45, 0],
           scale=[0.5, 0.01, 0.5]) for i in range(3)]))

# ---------------------------------------------------------------------------------------------
# Fans: a fan at the track's edge blowing across it, its air visible as a stream of wisps.


def fan(name, side):
    """side = +1: the fan stands on the right and blows to the left (-x); -1 the other way."""
    blow = -side
    head_rot = [0, -90 * side, 0]  # the head's +z faces the blowing direction
    air = particles(1.0, True, rate=70, lifetime=(0.4, 0.55), speed=(7, 9), size=(0.14, 0.3),
                    colors=([0.8, 0.93, 1.0, 0.7], [1, 1, 1, 0.5]), shape_type=2, radius=0.45, angle=8,
                    max_particles=160, size_end=1.8)
    prefab("Props", node(name, layer="Prop", comps=[
        {"$type": "Fan", "dir": [blow * 1.0, 0, 0], "blendShape": "None", "blendShapeValue": 0},
        box_collider([4.0, 2.0, 1.6], trigger=True, center=[0, 1.0, 0]),
        animator("FanSpinController"),
    ], children=[
        shape("Stand", "PropCylinder", DARK, pos=[2.45 * side, 0.45, 0], scale=[0.12, 0.9, 0.12]),
        shape("Foot", "PropCylinder", DARK, pos=[2.45 * side, 0.03, 0], scale=[0.6, 0.06, 0.6]),
        node("Head", pos=[2.45 * side, 1.05, 0], rot=head_rot, children=[
            shape("Back", "PropCylinder", FAN_BODY, pos=[0, 0, -0.12], rot=[90, 0, 0], scale=[1.0, 0.12, 1.0]),
            shape("Housing", "PropRing", FAN_BODY, rot=[90, 0, 0], scale=[1.1, 3.0, 1.1]),
            shape("Grille", "PropRing", METAL, pos=[0, 0, 0.14], rot=[90, 0, 0], scale=[1.05, 1, 1.05]),
            shape("GrilleBar", "PropBox", METAL, pos=[0, 0, 0.14], scale=[1.0, 0.03, 0.03]),
            node("Blades", pos=[0, 0, 0.05], children=[
                shape(f"Blade{i}", "PropRoundBox", WHITE, rot=[0, 0, i * 120], pos=[0, 0, 0],
                      scale=[0.16, 0.9, 0.04]) for i in range(3)
            ] + [shape("Hub", "PropSphere", DARK, scale=0.16)]),
            node("Air", pos=[0, 0, 0.2], comps=[air]),
        ]),
    ]))


fan("Fan_BlowLeft", 1)
fan("Fan_BlowRight", -1)

# ---------------------------------------------------------------------------------------------
# Treadmill: a dark belt with yellow stripes running towards the runner, rollers at both ends.

TREAD_LEN = 8.0
stripes_nodes = [shape(f"Stripe{i}", "PropBox", BELT_STRIPE, pos=[0, 0.061, 1.0 + i], scale=[2.6, 0.01, 0.25])
                 for i in range(int(TREAD_LEN) - 1)]
prefab("Props", node("Treadmill", layer="Prop", comps=[
    {"$type": "Treadmill", "AddEnergyNum": -2, "DotTimer": 0, "DotTime": 0.25, "blendShape": "Body",
     "blendShapeValue": 0},
    box_collider([3.0, 2.0, TREAD_LEN], trigger=True, center=[0, 1.0, TREAD_LEN / 2]),
    animator("TreadmillRunController"),
], children=[
    node("Belt", children=[shape("Surface", "PropBox", BELT, pos=[0, 0.03, TREAD_LEN / 2], scale=[2.8, 0.06, TREAD_LEN]),
                           node("Stripes", children=stripes_nodes)]),
    shape("RollerFront", "PropCylinder", METAL, pos=[0, 0.06, 0.25], rot=[0, 0, 90], scale=[0.5, 3.2, 0.5]),
    shape("RollerBack", "PropCylinder", METAL, pos=[0, 0.06, TREAD_LEN - 0.25], rot=[0, 0, 90], scale=[0.5, 3.2, 0.5]),
    shape("RailLeft", "PropRoundBox", ORANGE, pos=[-1.55, 0.1, TREAD_LEN / 2], scale=[0.2, 0.2, TREAD_LEN]),
    shape("RailRight", "PropRoundBox", ORANGE, pos=[1.55, 0.1, TREAD_LEN / 2], scale=[0.2, 0.2, TREAD_LEN]),
    shape("ArrowA", "PropBox", RED, pos=[0, 0.065, 0.6], rot=[0, 45, 0], scale=[0.4, 0.01, 0.4]),
]))

# ---------------------------------------------------------------------------------------------
# Bridges over a gap in the track: a glass bridge (GlassBridge, panes with GlassBridgePiece on the
# layer "Piece") and a single-log bridge (SingleLogBridge). Both are 10 long with a stone landing
# of 1 at each end.

BRIDGE_LEN = 10.0


def landings():
    return [
        node("LandingStart", pos=[0, -0.2, 0.5], layer="Road", comps=[box_collider([4.0, 0.4, 1.0])],
             children=[shape("Top", "PropRoundBox", STONE, scale=[4.0, 0.4, 1.0])]),
        node("LandingEnd", pos=[0, -0.2, BRIDGE_LEN - 0.5], layer="Road", comps=[box_collider([4.0, 0.4, 1.0])],
             children=[shape("Top", "PropRoundBox", STONE, scale=[4.0, 0.4, 1.0])]),
    ]


chips = particles(0.6, False, bursts=[(0.0, 14)], lifetime=(0.5, 0.8), speed=(1.0, 2.5), size=(0.06, 0.12),
                  colors=([0.75, 0.93, 1.0, 0.9], [1, 1, 1, 0.9]), gravity=1.0, shape_type=1, radius=0.5,
                  play_on_awake=False)
panes = []
for row in range(4):
    for col in range(2):
        x = -0.95 + col * 1.9
        z = 1.0 + 1.0 + row * 2.0
        panes.append(node(f"Pane{row}{col}", pos=[x, -0.05, z], layer="Piece", comps=[
            box_collider([1.8, 0.1, 1.9]), {"$type": "GlassBridgePiece"},
        ], children=[
            shape("Glass", "PropBox", GLASS, scale=[1.8, 0.1, 1.9]),
            shape("EdgeFront", "PropBox", GLASS_EDGE, pos=[0, 0.03, -0.93], scale=[1.8, 0.06, 0.04]),
            shape("EdgeBack", "PropBox", GLASS_EDGE, pos=[0, 0.03, 0.93], scale=[1.8, 0.06, 0.04]),
            node("Chips", comps=[chips]),
        ]))
prefab("Props", node("GlassBridge", layer="Prop", comps=[
    {"$type": "GlassBridge", "blendShape": "None", "blendShapeValue": 0},
    box_collider([4.0, 2.5, BRIDGE_LEN - 2.0], trigger=True, center=[0, 1.0, BRIDGE_LEN / 2]),
], children=landings() + panes + [
    shape("FrameLeft", "PropRoundBox", METAL, pos=[-1.95, -0.05, BRIDGE_LEN / 2], scale=[0.1, 0.14, BRIDGE_LEN - 2]),
    shape("FrameRight", "PropRoundBox", METAL, pos=[1.95, -0.05, BRIDGE_LEN / 2], scale=[0.1, 0.14, BRIDGE_LEN - 2]),
    shape("FrameMiddle", "PropBox", METAL, pos=[0, -0.05, BRIDGE_LEN / 2], scale=[0.08, 0.12, BRIDGE_LEN - 2]),
] + [shape(f"Post{i}{s}", "PropCylinder", METAL, pos=[1.95 * (1 if s == "R" else -1), 0.5, 1.0 + i * 2.0],
           scale=[0.08, 1.0, 0.08]) for i in range(5) for s in "LR"] + [
    shape("RopeLeft", "PropCylinder", WHITE, pos=[-1.95, 1.0, BRIDGE_LEN / 2], rot=[90, 0, 0],
          scale=[0.04, BRIDGE_LEN - 2, 0.04]),
    shape("RopeRight", "PropCylinder", WHITE, pos=[1.95, 1.0, BRIDGE_LEN / 2], rot=[90, 0, 0],
          scale=[0.04, BRIDGE_LEN - 2, 0.04]),
]))

prefab("Props", node("SingleLogBridge", layer="Prop", comps=[
    {"$type": "SingleLogBridge", "blendShape": "None", "blendShapeValue": 0},
    box_collider([2.0, 2.5, BRIDGE_LEN - 2.0], trigger=True, center=[0, 1.0, BRIDGE_LEN / 2]),
], children=landings() + [
    node("Log", pos=[0, -0.22, BRIDGE_LEN / 2], layer="Road", comps=[box_collider([0.44, 0.44, BRIDGE_LEN - 1.8])],
         children=[
             shape("Bark", "PropCylinder", WOOD, rot=[90, 0, 0], scale=[0.48, BRIDGE_LEN - 1.8, 0.48]),
             shape("RingFront", "PropCylinder", WOOD_DARK, pos=[0, 0, -(BRIDGE_LEN - 1.8) / 2], rot=[90, 0, 0],
                   scale=[0.5, 0.06, 0.5]),
             shape("RingBack", "PropCylinder", WOOD_DARK, pos=[0, 0, (BRIDGE_LEN - 1.8) / 2], rot=[90, 0, 0],
                   scale=[0.5, 0.06, 0.5]),
         ] + [shape(f"Knot{i}", "PropSphere", WOOD_DARK, pos=[0.2 * (1 if i % 2 else -1), 0.08, -3 + i * 1.6],
                    scale=[0.1, 0.14, 0.2]) for i in range(4)]),
]))

# ---------------------------------------------------------------------------------------------
# Trampolines: a launcher with its bouncing pad, and the landing zone beyond the gap.

prefab("Props", node("Trampoline", layer="Prop", comps=[
    {"$type": "Trampoline", "jumpForce": [0, 15, 24], "exit": False, "speed": 100, "isEnter": False,
     "blendShape": "None", "blendShapeValue": 0},
    box_collider([2.6, 1.4, 2.2], trigger=True, center=[0, 0.7, 0]),
], children=[
    node("Bouncer", comps=[
        {"$type": "TrampolineTrigger", "animName": "Active", "animator": "Bouncer",
         "blendShape": "None", "blendShapeValue": 0},
        box_collider([2.4, 1.2, 2.0], trigger=True, center=[0, 0.6, 0]),
        animator("TrampolineBounceController"),
    ], children=[
        shape("Pad", "PropCylinder", PAD, pos=[0, 0.55, 0], scale=[2.2, 0.12, 2.2]),
        shape("Rim", "PropRing", RED, pos=[0, 0.55, 0], scale=[2.3, 1.6, 2.3]),
        shape("Skirt", "PropCylinder", RED, pos=[0, 0.3, 0], scale=[2.36, 0.4, 2.36]),
    ] + [shape(f"Leg{i}", "PropCylinder", DARK,
               pos=[math.cos(i * math.pi / 2 + math.pi / 4) * 0.95, 0.12, math.sin(i * math.pi / 2 + math.pi / 4) * 0.95],
               scale=[0.1, 0.24, 0.1]) for i in range(4)]),
]))

prefab("Props", node("Trampoline_Landing", layer="Prop", comps=[
    {"$type": "Trampoline", "jumpForce": [0, 5, 4], "exit": True, "speed": 100, "isEnter": False,
     "blendShape": "None", "blendShapeValue": 0},
    box_collider([4.0, 3.0, 5.0], trigger=True, center=[0, 1.5, 2.5]),
], children=[
    shape("Mat", "PropRoundBox", PAD, pos=[0, 0.03, 2.5], scale=[3.4, 0.06, 4.4]),
    shape("Target", "PropDisc", WHITE, pos=[0, 0.065, 2.5], scale=[2.2, 1, 2.2]),
    shape("Bull", "PropDisc", RED, pos=[0, 0.07, 2.5], scale=[1.0, 1, 1.0]),
]))

# ---------------------------------------------------------------------------------------------
# The finish: the line across the track (LevelEnd), the dance stage with the runner's spot, the
# waiting figure with its dance, the camera's finish shot and confetti.

DANCE_PERIOD = 1.2


def wave(phase, offset=0.0):
    return math.sin((phase + offset) * 2 * math.pi)


def cycle(f, n=16):
    return [{"time": r(DANCE_PERIOD * k / n), "value": r(f(0.0 if k == n else k / n))} for k in range(n + 1)]


# Bone paths from the dancer's root, which carries its animator (as the runner's figure node does).
BONES = {k: v for k, v in {
    "Hips": "Hips", "Chest": "Hips/Spine/Chest", "Head": "Hips/Spine/Chest/Neck/Head",
    "LeftUpperArm": "Hips/Spine/Chest/LeftUpperArm", "RightUpperArm": "Hips/Spine/Chest/RightUpperArm",
    "LeftLowerArm": "Hips/Spine/Chest/LeftUpperArm/LeftLowerArm",
    "RightLowerArm": "Hips/Spine/Chest/RightUpperArm/RightLowerArm",
    "LeftUpperLeg": "Hips/LeftUpperLeg", "RightUpperLeg": "Hips/RightUpperLeg",
    "LeftLowerLeg": "Hips/LeftUpperLeg/LeftLowerLeg", "RightLowerLeg": "Hips/RightUpperLeg/RightLowerLeg",
}.items()}
# The partner's dance: a side-step with one arm up pointing and the other on the hip, the
# mirror of the runner's wave so the two read as dancing together.
dance_curves = [
    {"path": BONES["Hips"], "eulerAngles": cycle(lambda p: [0, -12 * wave(p), 6 * wave(p)])},
    {"path": BONES["Chest"], "eulerAngles": cycle(lambda p: [0, 10 * wave(p), -8 * wave(p)])},
    {"path": BONES["Head"], "eulerAngles": cycle(lambda p: [0, 0, 8 * wave(p, 0.5)])},
    {"path": BONES["LeftUpperArm"], "eulerAngles": cycle(lambda p: [0, 0, -130 + 20 * wave(p)])},
    {"path": BONES["LeftLowerArm"], "eulerAngles": cycle(lambda p: [0, 0, -20 * abs(wave(p))])},
    {"path": BONES["RightUpperArm"], "eulerAngles": cycle(lambda p: [0, 0, 35 + 10 * wave(p)])},
    {"path": BONES["RightLowerArm"], "eulerAngles": cycle(lambda p: [-60, 0, 70])},
]
for side, s in (("Left", 1), ("Right", -1)):
    dance_curves.append({"path": BONES[side + "UpperLeg"],
                         "eulerAngles": cycle(lambda p, s=s: [-14 * max(0.0, s * wave(p)), 0, 0])})
    dance_curves.append({"path": BONES[side + "LowerLeg"],
                         "eulerAngles": cycle(lambda p, s=s: [28 * max(0.0, s * wave(p)), 0, 0])})
clip("FinishDance", DANCE_PERIOD, True, dance_curves)
clip("FinishWait", 2.0, True, [
    {"path": BONES["LeftUpperArm"], "eulerAngles": keys([[0, 0, -20], [0, 0, -25], [0, 0, -20]], 2.0)},
    {"path": BONES["RightUpperArm"], "eulerAngles": keys([[0, 0, 20], [0, 0, 25], [0, 0, 20]], 2.0)},
    {"path": BONES["Chest"], "eulerAngles": keys([[0, 0, 0], [2, 0, 0], [0, 0, 0]], 2.0)},
])
controller("Finish", "FinishDancer", [
    {"name": "Idle", "motion": "FinishWait"},
    {"name": "Dance", "motion": "FinishDance"},
], default="Idle")



def figure_copy(name, keep, skin, prefix=""):
    """A copy of the runner's figure (bones and renderers) named `name`, without her outfit
    machinery, animator and effect points: the body in the material `skin`, and of her other
    renderers only those in `keep` (piece name -> materials, or None for the piece's own), shown.
    Bone references become paths from the copy's root, or from a root `prefix` above it (a copy
    nested as the child "Figure" of a prop takes prefix "Figure/")."""
    source = "Model/SkinModel/RotateModel/Figure/"
    effects = {"shou_xigua_D", "shou_chengzi_D", "da_pi_gu"}

    def rewrite(value):
        if isinstance(value, str) and value.startswith(source):
            return prefix + value[len(source):]
        if isinstance(value, list):
            return [rewrite(v) for v in value]
        return value

    def copy(n, top):
        out = {k: v for k, v in n.items() if k not in ("children", "components")}
        comps = []
        for c in n.get("components", []):
            if c["$type"] in ("Clothing", "Animator"):
                continue
            c = {k: rewrite(v) for k, v in c.items()}
            if c["$type"] == "SkinnedMeshRenderer":
                piece_name = n["name"]
                if piece_name == "Body":
                    c["materials"] = [skin, c["materials"][1], skin, c["materials"][3]]
                elif keep.get(piece_name):
                    c["materials"] = keep[piece_name]
            comps.append(c)
        if comps:
            out["components"] = comps
        kids = []
        for ch in n.get("children", []):
            if ch.get("name") in effects:
                continue
            if top and any(c["$type"] == "SkinnedMeshRenderer" for c in ch.get("components", [])):
                if ch["name"] not in keep:
                    continue
                ch = dict(ch, active=True)
            kids.append(copy(ch, False))
        if kids:
            out["children"] = kids
        return out

    root = copy(FIGURE, True)
    root["name"] = name
    root.pop("transform", None)
    return root


def dancer():
    """The finish figure: the runner's figure with its animator driving the dancer's controller,
    in a sporty outfit and a bob of its own colours."""
    root = figure_copy("FinishDancer", {"Body": None, "Face": None, "HairBob": [DANCER_HAIR],
                                        "SportTop": [DANCER_TOP], "SportShorts": [DANCER_SHORTS]}, DANCER_SKIN)
    root["components"] = [animator("FinishDancerController")] + root.get("components", [])
    return root


prefab("Finish", dancer())

confetti_colors = [([1.0, 0.4, 0.7, 1], [1.0, 0.85, 0.2, 1]), ([0.3, 0.65, 1.0, 1], [0.4, 0.9, 0.5, 1])]


def confetti(name, x, colors):
    return node(name, pos=[x, 0, 0], rot=[-80, 0, 0], comps=[
        particles(2.0, True, rate=28, lifetime=(1.4, 2.0), speed=(7, 10), size=(0.08, 0.16), colors=colors,
                  gravity=0.35, shape_type=2, radius=0.15, angle=22, max_particles=150, fade=(1, 1, 1, 0.6)),
    ], children=[shape("Cannon", "PropCylinder", STAGE_RIM, rot=[90, 0, 0], scale=[0.3, 0.5, 0.3])])


STAGE_Z = 5.0
prefab("Finish", node("Finish_LevelEnd", layer="Prop", comps=[
    {"$type": "LevelEnd", "playerAnimName": "Dance", "manAnimName": "Dance", "playerMovePoint": "Stage/PlayerSpot",
     "man_Finish": "Stage/Dancer", "cameraPoint": "CameraPoint", "blendShape": "None", "blendShapeValue": 0},
    box_collider([4.0, 3.0, 0.6], trigger=True, center=[0, 1.5, 0.3]),
], children=[
    instance("Track_FinishMarker", name="Line"),
    node("Stage", pos=[0, 0, STAGE_Z], children=[
        node("Platform", pos=[0, 0.1, 0], layer="Road", comps=[{"$type": "CapsuleCollider", "radius": 2.0,
                                                                  "height": 4.0, "direction": 1,
                                                                  "center": [0, -1.9, 0]}],
             children=[shape("Top", "PropCylinder", STAGE, scale=[3.8, 0.2, 3.8]),
                       shape("Rim", "PropRing", STAGE_RIM, pos=[0, 0.1, 0], scale=[3.8, 2.0, 3.8])]),
        node("PlayerSpot", pos=[-0.6, 0.2, 0.2]),
        instance("FinishDancer", name="Dancer", pos=[0.7, 0.2, 0.4], rot=[0, 240, 0]),
        confetti("ConfettiLeft", -2.3, confetti_colors[0]),
        confetti("ConfettiRight", 2.3, confetti_colors[1]),
    ]),
    # Inside the arch, a little to the right, looking down at the dancers.
    node("CameraPoint", pos=[1.2, 2.7, STAGE_Z - 4.4], rot=[19, -15, 0]),
]))

# ---------------------------------------------------------------------------------------------
# The gallery level: every prop kind once (the pick-ups in all their sizes), on a plain track.


def track(kind, z):
    return instance(kind, name=f"{kind}@{int(z)}", pos=[0, 0, z])


def put(kind, x, z, name=None):
    return instance(kind, name=name or f"{kind}@{int(z)}", pos=[x, 0, z])


# Track pieces: straight 10 and short 5 pieces from z = 0, with gaps where the bridges and the
# trampoline's jump are, and where the features of Features/ (tools/gen_features) bring their own
# ground: the hole, the half pool, the slideway, the swim path and the drone ride.
gallery = [instance("Track_Start", name="Start")]
pieces = []
z = 0.0
layout = ([(10, True)] * 9 + [(20, False)] + [(10, True)] + [(5, False), (5, True), (5, True)] +
          [(10, True)] * 3 + [(10, False)] * 2 + [(30, False)] + [(10, True)] + [(20, False)] + [(10, True)] +
          [(25, False)] + [(5, True)] + [(10, True)] * 2)
for length, solid in layout:
    if solid:
        pieces.append(track("Track_Straight" if length == 10 else "Track_Short", z))
    z += length
TRACK_END = z
gallery += pieces
gallery += [
    put("Pickup_Burger", -1.0, 6), put("Pickup_Donut", 0.0, 6), put("Pickup_Cake", 1.0, 6),
    put("Pickup_BurgerBig", -1.0, 11), put("Pickup_DonutBig", 0.0, 11), put("Pickup_CakeBig", 1.0, 11),
    put("Pickup_Dumbbell", -1.0, 16), put("Pickup_Broccoli", 0.0, 16), put("Pickup_Kettlebell", 1.0, 16),
    put("Obstacle_Barrier", -0.9, 22), put("Obstacle_Cones", 0.9, 26),
    put("Wall_Block", 0.9, 31), put("Wall_Pillar", -1.1, 35),
    put("OutfitGate_Dress", -1.0, 38), put("OutfitGate_Sporty", 1.0, 38),
    put("OutfitGate_Swimsuit", -1.0, 41.5), put("OutfitGate_Tracksuit", 1.0, 41.5),
    put("HairGate_Ponytail", -1.0, 53), put("HairGate_Bob", 1.0, 53), put("HairGate_LongHair", -1.0, 57),
    put("HairGate_Buns", 1.0, 57),
    put("ColourGate_HairPink", -1.0, 45), put("ColourGate_SkinTan", 1.0, 45),
    put("ColourGate_HairBlue", -1.0, 49), put("ColourGate_SkinPale", 1.0, 49),
    put("Fan_BlowLeft", 0, 61), put("Fan_BlowRight", 0, 65),
    put("Road_Raised", 0, 68),
    put("Treadmill", 0, 81.5),
    put("GlassBridge", 0, 90), put("SingleLogBridge", 0, 100),
    # She meets the launcher's volume 1.1 before its middle (117.7); the landing zone's tall
    # volume catches her in the air as soon as she is over it and she drops where it caught her.
    # It starts a metre past the gap (120 to 125), so she drops onto the road. The gallery's gap is
    # wider than the levels' 3, so this launcher throws her further forward in the same low arc.
    instance("Trampoline", name="Trampoline@118", pos=[0, 0, 118.8],
             overrides=[{"component": "Trampoline", "fields": {"jumpForce": [0, 15, 30]}}]),
    put("Trampoline_Landing", 0, 126),
    put("Enemy_Female", 0, 140), put("Enemy_Girl", 0.8, 150), put("BreakWall_Blocks", 0, 160),
    put("Hole_Tunnel", 0, 165), put("Water_Right", 0, 175), put("Slideway_ThreeLanes", 0, 185),
    put("SwimPath_Pool", 0, 225), put("UAV_Drone", 0, 255),
    put("Finish_LevelEnd", 0, TRACK_END - 12),
]
prefab("Props", node("Gallery", comps=[{"$type": "Level", "bodyEnergy": 20}], children=gallery))

# ---------------------------------------------------------------------------------------------


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--out", default=os.path.join(here, "..", "..", "assets", "DefaultPackage"))
    parser.add_argument("--list", action="store_true", help="print the files it would write and stop")
    args = parser.parse_args()
    for name, data in sorted(MATERIALS.items()):
        folder = "Finish" if name.startswith("Finish") else "Props"
        emit(f"{folder}/{name}.mat", data)
    for name, data in sorted(MESHES.items()):
        emit(f"Props/{name}.mesh", data)
    if args.list:
        print("\n".join(sorted(FILES)))
        return
    for path, text in sorted(FILES.items()):
        full = os.path.join(args.out, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8", newline="\n") as f:
            f.write(text)
    print(f"wrote {len(FILES)} files under {os.path.normpath(args.out)}")


if __name__ == "__main__":
    main()
