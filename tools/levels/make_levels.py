#!/usr/bin/env python3
"""Expands the level descriptions (assets/levels/*.level) into level prefabs and the level table.

A description is a few lines of text: the runner's starting energy, then the track from the start
pad to the finish as segments (road, gap, finish), each with the props that stand on it. This tool
lays the track pieces end to end, places every prop as a nested prefab instance at its lane and
distance, and writes `Levels/<name>.prefab` into the package. `assets/levels/table.txt` lists the
rows of `Tables/LevelConfig.asset` in table order. The format is described in docs/levels.md.

    tools/levels/make_levels.py            # write the prefabs and the table
    tools/levels/make_levels.py --check    # exit 1 when a committed file differs from what it makes
"""

import argparse
import json
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
SOURCES = os.path.join(ROOT, "assets", "levels")
PACKAGE = os.path.join(ROOT, "assets", "DefaultPackage")

# Lanes by letter: three running lanes, and the two halves where a pair of gates stands.
LANES = {"L": -1.2, "C": 0.0, "R": 1.2, "l": -1.0, "r": 1.0}
# Track pieces by length; a road is laid with as many long pieces as fit, then a short one.
PIECES = [(10, "Track_Straight"), (5, "Track_Short")]
# The finish segment: the finish line this far into it, and road on to its end under the stage.
FINISH_LENGTH = 15
FINISH_AT = 3
MODES = {"normal": 0, "challenge": 1}


class DescriptionError(Exception):
    """A line of a description that cannot be expanded; the message names the file and line."""


def fmt(v):
    """A number as the prefab writes it: whole numbers without a fraction."""
    v = round(float(v), 4)
    return int(v) if v == int(v) else v


def package_prefabs():
    """Location -> path of every prefab in the package (locations are unique package-wide)."""
    found = {}
    for folder, _, files in os.walk(PACKAGE):
        for f in files:
            if f.endswith(".prefab"):
                found[f[: -len(".prefab")]] = os.path.join(folder, f)
    return found


def root_component(path, fields=()):
    """The class of the component on a prefab's root that a designer tunes: the first that has
    every field named (the prop beside its animator or collider), else the first."""
    with open(path, encoding="utf-8") as f:
        root = json.load(f)["root"]
    comps = root.get("components", [])
    for comp in comps:
        if fields and all(k in comp for k in fields):
            return comp["$type"]
    return comps[0]["$type"] if comps else None


def parse_value(text):
    if text in ("true", "false"):
        return text == "true"
    try:
        return int(text)
    except ValueError:
        pass
    try:
        return float(text)
    except ValueError:
        return text


def parse_offsets(text, where):
    """`4`, `4,8,12` or `4:16:4` (first:last:step, both ends included) -> offsets in metres."""
    out = []
    for part in text.split(","):
        m = re.fullmatch(r"(-?[\d.]+):(-?[\d.]+):([\d.]+)", part)
        try:
            if m:
                a, b, s = (float(g) for g in m.groups())
                if s <= 0:
                    raise ValueError
                n = int(round((b - a) / s))
                out += [a + i * s for i in range(n + 1)]
            else:
                out.append(float(part))
        except ValueError:
            raise DescriptionError(f"{where}: \"{text}\" is not a distance list (4 or 4,8 or 4:16:4)") from None
    return out


class Level:
    def __init__(self, name, where):
        self.name = name
        self.where = where
        self.energy = None
        self.z = 0.0
        self.children = [{"prefab": "Track_Start", "name": "Start", "transform": {"position": [0, 0, 0]}}]
        self.props = []
        self.names = set()
        self.finished = False

    def unique(self, base):
        name, n = base, 2
        while name in self.names:
            name, n = f"{base}#{n}", n + 1
        self.names.add(name)
        return name

    def lay_road(self, length, where):
        left = length
        while left > 0:
            for size, piece in PIECES:
                if size <= left + 1e-6:
                    break
            else:
                raise DescriptionError(f"{where}: a road's length must be a multiple of 5, not {fmt(length)}")
            z = self.z + (length - left)
            self.children.append(
                {"prefab": piece, "name": self.unique(f"{piece}@{fmt(z)}"), "transform": {"position": [0, 0, fmt(z)]}}
            )
            left -= size


def instance(level, prefab, x, z, fields, component, where, y=0.0):
    node = {"prefab": prefab, "name": level.unique(f"{prefab}@{fmt(z)}"),
            "transform": {"position": [fmt(x), fmt(y), fmt(z)]}}
    if fields:
        if not component:
            raise DescriptionError(f"{where}: {prefab} has no component on its root to set fields of")
        node["overrides"] = [{"component": component, "fields": fields}]
    return node


def parse_placements(tokens, level, start, length, prefabs, where):
    """PREFAB[{field=value,...}] LANE[^HEIGHT] OFFSETS, or GATE|GATE OFFSETS (a choice of two)."""
    i = 0
    while i < len(tokens):
        spec = tokens[i]
        m = re.fullmatch(r"([^{}]+?)(?:\{([^}]*)\})?", spec)
        kinds, field_text = m.group(1), m.group(2)
        fields = {}
        if field_text:
            for pair in field_text.split(","):
                if "=" not in pair:
                    raise DescriptionError(f"{where}: \"{pair}\" in {spec} is not field=value")
                k, v = pair.split("=", 1)
                fields[k.strip()] = parse_value(v.strip())
        names = kinds.split("|")
        for n in names:
            if n not in prefabs:
                raise DescriptionError(f"{where}: no prefab \"{n}\" in the package")
        choice = len(names) == 2
        if len(names) > 2:
            raise DescriptionError(f"{where}: a choice is two gates, not {len(names)}")
        if choice:
            if i + 1 >= len(tokens):
                raise DescriptionError(f"{where}: {spec} needs its distance")
            offsets = parse_offsets(tokens[i + 1], where)
            i += 2
        else:
            if i + 2 >= len(tokens):
                raise DescriptionError(f"{where}: {spec} needs a lane (L, C, R, l, r or a number) and a distance")
            lane, _, height = tokens[i + 1].partition("^")
            try:
                x = LANES[lane] if lane in LANES else float(lane)
            except ValueError:
                raise DescriptionError(f"{where}: \"{lane}\" is not a lane (L, C, R, l, r or a number)") from None
            try:
                y = float(height) if height else 0.0
            except ValueError:
                raise DescriptionError(f"{where}: \"{height}\" in {tokens[i + 1]} is not a height") from None
            offsets = parse_offsets(tokens[i + 2], where)
            i += 3
        for off in offsets:
            if off < 0 or off > length:
                raise DescriptionError(f"{where}: {spec} at {fmt(off)} lies outside its segment of {fmt(length)}")
            z = start + off
            if choice:
                # Two gates under one node: taking either hides the pair (the gates' `parent`).
                group = level.unique(f"Choice@{fmt(z)}")
                kids = []
                for n, side in zip(names, (-1.0, 1.0)):
                    comp = root_component(prefabs[n], fields)
                    kid = instance(level, n, side, 0, dict(fields, parent=group), comp, where)
                    kids.append(kid)
                level.props.append({"name": group, "transform": {"position": [0, 0, fmt(z)]}, "children": kids})
            else:
                comp = root_component(prefabs[names[0]], fields)
                level.props.append(instance(level, names[0], x, z, fields, comp, where, y))


def parse_level(path, prefabs):
    name = os.path.splitext(os.path.basename(path))[0]
    rel = os.path.relpath(path, ROOT)
    level = Level(name, rel)
    with open(path, encoding="utf-8") as f:
        lines = f.read().splitlines()
    for number, raw in enumerate(lines, 1):
        where = f"{rel}:{number}"
        text = raw.split("#", 1)[0].strip()
        if not text:
            continue
        tokens = text.split()
        word = tokens[0]
        if level.finished:
            raise DescriptionError(f"{where}: nothing may follow the finish")
        if word == "energy":
            if len(tokens) != 2 or not re.fullmatch(r"\d+(\.\d+)?", tokens[1]) or float(tokens[1]) > 100:
                raise DescriptionError(f"{where}: energy takes one number from 0 to 100")
            level.energy = float(tokens[1])
        elif word in ("road", "gap"):
            if len(tokens) < 2:
                raise DescriptionError(f"{where}: {word} needs its length in metres")
            try:
                length = float(tokens[1])
            except ValueError:
                raise DescriptionError(f"{where}: \"{tokens[1]}\" is not a length") from None
            if length <= 0:
                raise DescriptionError(f"{where}: a {word} must be longer than 0")
            if word == "road":
                level.lay_road(length, where)
            parse_placements(tokens[2:], level, level.z, length, prefabs, where)
            level.z += length
        elif word == "finish":
            level.lay_road(FINISH_LENGTH, where)
            level.props.append(
                {"prefab": "Finish_LevelEnd", "name": level.unique("Finish"),
                 "transform": {"position": [0, 0, fmt(level.z + FINISH_AT)]}}
            )
            parse_placements(tokens[1:], level, level.z, FINISH_LENGTH, prefabs, where)
            level.z += FINISH_LENGTH
            level.finished = True
        else:
            raise DescriptionError(f"{where}: unknown line \"{word}\" (energy, road, gap, finish)")
    if level.energy is None:
        raise DescriptionError(f"{rel}: the level has no energy line")
    if not level.finished:
        raise DescriptionError(f"{rel}: the level has no finish")
    root = {
        "name": name,
        "components": [{"$type": "Level", "bodyEnergy": fmt(level.energy)}],
        "children": level.children + level.props,
    }
    return {"root": root}, level.z


def parse_table(path):
    rows = []
    rel = os.path.relpath(path, ROOT)
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f.read().splitlines(), 1):
            text = raw.split("#", 1)[0].strip()
            if not text:
                continue
            parts = text.split()
            if len(parts) != 4 or parts[2] not in MODES or not parts[0].isdigit() or not parts[3].isdigit():
                raise DescriptionError(f"{rel}:{number}: a row is ID TEMPLATE normal|challenge UNLOCK")
            rows.append({"ID": int(parts[0]), "TemplatePath": parts[1], "Mode": MODES[parts[2]],
                         "LevelUnlock": int(parts[3])})
    ids = [r["ID"] for r in rows]
    if len(set(ids)) != len(ids):
        raise DescriptionError(f"{rel}: row ids must be unique")
    return rows


def table_text(rows):
    lines = ",\n".join("    " + json.dumps(r) for r in rows)
    return '{\n  "$type": "LevelConfig",\n  "datas": [\n' + lines + "\n  ]\n}\n"


def build():
    """Every file the tool writes: package-relative path -> text; and each level's length."""
    prefabs = package_prefabs()
    rows = parse_table(os.path.join(SOURCES, "table.txt"))
    files = {os.path.join("Tables", "LevelConfig.asset"): table_text(rows)}
    lengths = {}
    for row in rows:
        src = os.path.join(SOURCES, row["TemplatePath"] + ".level")
        if not os.path.exists(src):
            raise DescriptionError(f"assets/levels/table.txt: row {row['ID']} names {row['TemplatePath']}, "
                                   f"which has no description {os.path.relpath(src, ROOT)}")
        data, length = parse_level(src, prefabs)
        files[os.path.join("Levels", row["TemplatePath"] + ".prefab")] = json.dumps(data, indent=1) + "\n"
        lengths[row["TemplatePath"]] = length
    return files, lengths


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="compare with the committed files, write nothing")
    parser.add_argument("--lengths", action="store_true", help="print each level's track length")
    args = parser.parse_args()
    try:
        files, lengths = build()
    except DescriptionError as e:
        print(f"make_levels: {e}", file=sys.stderr)
        return 1
    if args.lengths:
        for name, length in lengths.items():
            print(f"{name} {fmt(length)} m")
    stale = []
    for rel, text in sorted(files.items()):
        full = os.path.join(PACKAGE, rel)
        old = None
        if os.path.exists(full):
            with open(full, encoding="utf-8") as f:
                old = f.read()
        if old == text:
            continue
        stale.append(rel)
        if not args.check:
            with open(full, "w", encoding="utf-8", newline="\n") as f:
                f.write(text)
    if args.check:
        for rel in stale:
            print(f"make_levels: {rel} is not what assets/levels makes: run tools/levels/make_levels.py", file=sys.stderr)
        print(f"{len(files)} files checked, {len(stale)} differ")
        return 1 if stale else 0
    print(f"{len(files)} files, {len(stale)} written")
    return 0


if __name__ == "__main__":
    sys.exit(main())
