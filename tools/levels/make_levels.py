#!/usr/bin/env python3
"""Expands the level descriptions (assets/levels/*.level) into level prefabs and the level table.

A description is a few lines of text: the runner's starting energy, then the track from the start
pad to the finish as segments (road, gap, finish), each with the props that stand on it. This tool
lays the track pieces end to end, places every prop as a nested prefab instance at its lane and
distance, and writes `Levels/<name>.prefab` into the package. `assets/levels/table.txt` lists the
rows of `Tables/LevelConfig.asset` in table order. The format is described in docs/levels.md.

    tools/levels/make_levels.py            # write the prefabs and the table
    tools/levels/make_levels.py --check    # exit 1 when a committed file differs from what it makes
    tools/levels/make_levels.py FILE...    # only read these descriptions, write nothing

A description the tool cannot expand into a level the game plays (an unknown prop or field, a
value of the wrong type, a second finish, a number that is not finite, a file that is not UTF-8
text, ...) stops it with exit status 1 and one line `make_levels: FILE:LINE: what is wrong`.
"""

import argparse
import json
import math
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
# The longest road or gap: far longer than any level, short enough to lay.
MAX_SEGMENT = 1000
# Root components of prefabs that cannot be placed as props: a whole level, and the finish (each
# level has exactly one, laid by its `finish` line).
NOT_PROPS = {"Level": "is a level, not a prop",
             "LevelEnd": "is the finish, which the finish line lays (a level has exactly one)"}


class DescriptionError(Exception):
    """A line of a description that cannot be expanded; the message names the file and line."""


def shown(path):
    """A path as messages name it: relative to the checkout when inside it."""
    full = os.path.abspath(path)
    return os.path.relpath(full, ROOT) if full.startswith(ROOT + os.sep) else path


def read_text(path):
    """A description's lines; a file that cannot be read or is not UTF-8 text is an error naming
    the file (and the line of the first byte that is not UTF-8)."""
    try:
        with open(path, "rb") as f:
            data = f.read()
    except OSError as e:
        raise DescriptionError(f"{shown(path)}: cannot be read: {e.strerror}") from None
    try:
        return data.decode("utf-8").splitlines()
    except UnicodeDecodeError as e:
        line = data[: e.start].count(b"\n") + 1
        raise DescriptionError(f"{shown(path)}:{line}: not UTF-8 text (byte 0x{data[e.start]:02x})") from None


def number(text):
    """A finite number, else ValueError (`nan`, `inf` and `1e999` are not numbers of a level)."""
    v = float(text)
    if not math.isfinite(v):
        raise ValueError(text)
    return v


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


_roots = {}


def root_components(path):
    """The components on a prefab's root, read once."""
    if path not in _roots:
        try:
            with open(path, encoding="utf-8") as f:
                comps = json.load(f)["root"].get("components", [])
        except (OSError, ValueError, KeyError, TypeError, AttributeError) as e:
            raise DescriptionError(f"{shown(path)}: the prefab cannot be read ({e})") from None
        _roots[path] = [c for c in comps if isinstance(c, dict) and "$type" in c]
    return _roots[path]


_readouts = {}


def readouts(path):
    """The digit readouts in a prefab: (path inside it, field, places), one for each node named
    `Readout@<field>`. A readout has children Place0 (ones), Place1, ... each holding D0 to D9; the
    digits of the field's value are active, the rest (and places past its leading digit) not."""
    if path not in _readouts:
        with open(path, encoding="utf-8") as f:
            root = json.load(f)["root"]
        found = []

        def walk(n, at):
            for c in n.get("children", []):
                name = c.get("name", "")
                where = f"{at}/{name}" if at else name
                if name.startswith("Readout@"):
                    found.append((where, name[len("Readout@"):], len(c.get("children", []))))
                else:
                    walk(c, where)

        walk(root, "")
        _readouts[path] = found
    return _readouts[path]


def readout_overrides(name, path, fields, where):
    """Overrides that make the readouts of prefab `name` show the values `fields` gives them."""
    out = []
    for at, field, places in readouts(path):
        if field not in fields:
            continue
        value = fields[field]
        if value != int(value) or not 0 <= value < 10 ** places:
            raise DescriptionError(f"{where}: {name}'s {field} is shown on its sign: a whole number from 0 to "
                                   f"{10 ** places - 1}, not {fmt(value)}")
        text = str(int(value))
        for k in range(places):
            shown = text[-1 - k] if k < len(text) else None
            out += [{"path": f"{at}/Place{k}/D{d}", "active": shown == str(d)} for d in range(10)]
    return out


def root_component(name, path, fields, where):
    """The component on a prefab's root that a designer tunes: the first that has every field
    named (the prop beside its animator or collider), else the first; None with no fields."""
    comps = root_components(path)
    if not fields:
        return None
    for comp in comps:
        if all(k in comp for k in fields):
            return comp
    if not comps:
        raise DescriptionError(f"{where}: {name} has no component on its root to set fields of")
    first = comps[0]
    unknown = next(k for k in fields if k not in first)
    known = ", ".join(k for k in first if k != "$type")
    raise DescriptionError(f"{where}: {name} has no field \"{unknown}\" (its {first['$type']} has {known})")


def parse_value(name, field, text, shipped, where):
    """A field's value as written in a description, read as the type of the prefab's own value."""
    bad = f"{where}: {name}'s {field} takes"
    written = text if text.startswith('"') else f'"{text}"'
    if isinstance(shipped, bool):
        if text not in ("true", "false"):
            raise DescriptionError(f"{bad} true or false, not {written}")
        return text == "true"
    if isinstance(shipped, (int, float)):
        try:
            v = number(text)
        except ValueError:
            raise DescriptionError(f"{bad} a finite number, not {written}") from None
        # Whole numbers are written as the description writes them: 60 stays 60, 60.0 a fraction.
        return int(v) if re.fullmatch(r"[-+]?\d+", text) else v
    if isinstance(shipped, str):
        if len(text) >= 2 and text[0] == text[-1] == '"':
            text = text[1:-1]
        if not text or '"' in text:
            raise DescriptionError(f"{bad} a word, not {written}")
        return text
    raise DescriptionError(f"{where}: {name}'s {field} is a reference or a list, which a description cannot set")


def parse_offsets(text, where):
    """`4`, `4,8,12` or `4:16:4` (first:last:step, both ends included) -> offsets in metres."""
    out = []
    for part in text.split(","):
        try:
            if ":" in part:
                a, b, s = (number(g) for g in part.split(":"))
                n = (b - a) / s if s > 0 else -1
                if n < 0 or abs(n - round(n)) > 1e-6:
                    raise DescriptionError(f"{where}: \"{part}\" is not first:last:step from first up to last in "
                                           "steps that end on it (4:16:4)")
                out += [a + i * s for i in range(int(round(n)) + 1)]
            else:
                out.append(number(part))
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
        self.finished = None  # the line of the finish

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


def instance(level, prefab, x, z, fields, component, y=0.0, shown=()):
    node = {"prefab": prefab, "name": level.unique(f"{prefab}@{fmt(z)}"),
            "transform": {"position": [fmt(x), fmt(y), fmt(z)]}}
    if fields:
        node["overrides"] = [{"component": component["$type"], "fields": fields}] + list(shown)
    return node


def prop_fields(name, path, texts, where, extra=()):
    """The component of prefab `name` that the fields written for it (field -> text) and the
    tool's own fields `extra` belong to, and the written fields read as that component's types."""
    comp = root_component(name, path, list(texts) + list(extra), where)
    if not comp:
        return None, {}
    return comp, {k: parse_value(name, k, v, comp[k], where) for k, v in texts.items()}


def parse_placements(tokens, level, start, length, prefabs, where):
    """PREFAB[{field=value,...}] LANE[^HEIGHT] OFFSETS, or GATE|GATE OFFSETS (a choice of two)."""
    i = 0
    while i < len(tokens):
        item = tokens[i]
        m = re.fullmatch(r"([^{}]+?)(?:\{([^{}]*)\})?", item)
        if not m:
            raise DescriptionError(f"{where}: \"{item}\" is not PREFAB or PREFAB{{field=value,...}}")
        kinds, field_text = m.group(1), m.group(2)
        texts = {}
        if field_text:
            for pair in field_text.split(","):
                if "=" not in pair:
                    raise DescriptionError(f"{where}: \"{pair}\" in {item} is not field=value")
                k, v = (t.strip() for t in pair.split("=", 1))
                if k in texts:
                    raise DescriptionError(f"{where}: {item} sets {k} twice")
                texts[k] = v
        names = kinds.split("|")
        for n in names:
            if n not in prefabs:
                raise DescriptionError(f"{where}: no prefab \"{n}\" in the package")
            for comp in root_components(prefabs[n]):
                if comp["$type"] in NOT_PROPS:
                    raise DescriptionError(f"{where}: {n} {NOT_PROPS[comp['$type']]}")
        choice = len(names) == 2
        if len(names) > 2:
            raise DescriptionError(f"{where}: a choice is two gates, not {len(names)}")
        # Two gates of a choice get the tool's `parent`: a prefab without that field is no gate.
        extra = ("parent",) if choice else ()
        picked = []
        for n in names:
            if choice and not any("parent" in c for c in root_components(prefabs[n])):
                raise DescriptionError(f"{where}: {n} is not a gate, so it cannot stand in a choice")
            picked.append(prop_fields(n, prefabs[n], texts, where, extra))
        if choice:
            if i + 1 >= len(tokens):
                raise DescriptionError(f"{where}: {item} needs its distance")
            offsets = parse_offsets(tokens[i + 1], where)
            i += 2
        else:
            if i + 2 >= len(tokens):
                raise DescriptionError(f"{where}: {item} needs a lane (L, C, R, l, r or a number) and a distance")
            lane, _, height = tokens[i + 1].partition("^")
            try:
                x = LANES[lane] if lane in LANES else number(lane)
            except ValueError:
                raise DescriptionError(f"{where}: \"{lane}\" is not a lane (L, C, R, l, r or a number)") from None
            try:
                y = number(height) if height else 0.0
            except ValueError:
                raise DescriptionError(f"{where}: \"{height}\" in {tokens[i + 1]} is not a height") from None
            offsets = parse_offsets(tokens[i + 2], where)
            i += 3
        for off in offsets:
            if off < 0 or off > length:
                raise DescriptionError(f"{where}: {item} at {fmt(off)} lies outside its segment of {fmt(length)}")
            z = start + off
            if choice:
                # Two gates under one node: taking either hides the pair (the gates' `parent`).
                group = level.unique(f"Choice@{fmt(z)}")
                kids = []
                for n, side, (comp, fields) in zip(names, (-1.0, 1.0), picked):
                    kids.append(instance(level, n, side, 0, dict(fields, parent=group), comp))
                level.props.append({"name": group, "transform": {"position": [0, 0, fmt(z)]}, "children": kids})
            else:
                comp, fields = picked[0]
                shown = readout_overrides(names[0], prefabs[names[0]], fields, where)
                level.props.append(instance(level, names[0], x, z, fields, comp, y, shown))


def parse_level(path, prefabs):
    name = os.path.splitext(os.path.basename(path))[0]
    rel = shown(path)
    level = Level(name, rel)
    for line, raw in enumerate(read_text(path), 1):
        where = f"{rel}:{line}"
        text = raw.split("#", 1)[0].strip()
        if not text:
            continue
        tokens = text.split()
        word = tokens[0]
        if level.finished and word == "finish":
            raise DescriptionError(f"{where}: a second finish (the level's finish is on line {level.finished})")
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
                length = number(tokens[1])
            except ValueError:
                raise DescriptionError(f"{where}: \"{tokens[1]}\" is not a length") from None
            if length <= 0 or length > MAX_SEGMENT:
                raise DescriptionError(f"{where}: a {word} must be longer than 0 and at most {MAX_SEGMENT} m")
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
            level.finished = line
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
    first_line = {}  # row id -> the line that gave it
    rel = shown(path)
    for line, raw in enumerate(read_text(path), 1):
        text = raw.split("#", 1)[0].strip()
        if not text:
            continue
        parts = text.split()
        if len(parts) != 4 or parts[2] not in MODES or not parts[0].isdigit() or not parts[3].isdigit():
            raise DescriptionError(f"{rel}:{line}: a row is ID TEMPLATE normal|challenge UNLOCK")
        row_id = int(parts[0])
        if row_id in first_line:
            raise DescriptionError(f"{rel}:{line}: row id {row_id} is taken by line {first_line[row_id]}")
        first_line[row_id] = line
        rows.append({"ID": row_id, "TemplatePath": parts[1], "Mode": MODES[parts[2]],
                     "LevelUnlock": int(parts[3])})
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
    parser.add_argument("descriptions", nargs="*", metavar="FILE",
                        help="only read these level descriptions and write nothing")
    args = parser.parse_args()
    try:
        if args.descriptions:
            prefabs = package_prefabs()
            for path in args.descriptions:
                parse_level(path, prefabs)
            print(f"{len(args.descriptions)} of {len(args.descriptions)} descriptions expand")
            return 0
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
