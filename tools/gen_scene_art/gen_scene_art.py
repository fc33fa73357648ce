#!/usr/bin/env python3
"""Writes the art of the game scene's loading overlay into the package's Scenes/ bundle.

    tools/gen_scene_art/gen_scene_art.py [assets/DefaultPackage/Scenes]

LoadingBarTexture.png is a white rounded rectangle with soft (anti-aliased) edges; LoadingBar.sprite
slices it so the bar keeps round ends at any length. The overlay tints it. Standard library only.
"""
import argparse
import json
import os
import struct
import zlib

SIZE = 64       # pixels square
RADIUS = 30.0   # corner radius in pixels (nearly a pill)
BORDER = 31     # slice border: the corners stay unscaled


def coverage(x, y):
    """Share of pixel (x, y) inside the rounded rectangle, from 4 x 4 samples."""
    inside = 0
    for sy in range(4):
        for sx in range(4):
            px = x + (sx + 0.5) / 4.0
            py = y + (sy + 0.5) / 4.0
            cx = min(max(px, RADIUS), SIZE - RADIUS)
            cy = min(max(py, RADIUS), SIZE - RADIUS)
            if (px - cx) ** 2 + (py - cy) ** 2 <= RADIUS ** 2:
                inside += 1
    return inside / 16.0


def png(width, height, rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    raw = b"".join(b"\x00" + bytes(r) for r in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("out", nargs="?", help="the folder to write into (default: the package's Scenes/ bundle)",
                        default=os.path.join(os.path.dirname(__file__), "..", "..", "assets", "DefaultPackage", "Scenes"))
    out = parser.parse_args().out
    os.makedirs(out, exist_ok=True)
    rows = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            row += [255, 255, 255, int(round(255 * coverage(x, y)))]
        rows.append(row)
    with open(os.path.join(out, "LoadingBarTexture.png"), "wb") as f:
        f.write(png(SIZE, SIZE, rows))
    with open(os.path.join(out, "LoadingBar.sprite"), "w") as f:
        json.dump({"texture": "LoadingBarTexture", "border": [BORDER, BORDER, BORDER, BORDER], "pixelsPerUnit": 100}, f)
        f.write("\n")


if __name__ == "__main__":
    main()
