#!/usr/bin/env python3
"""Peak memory of a headless play-through: runs the game with no window, playing level ID from the
menu with the benchmark's input script, and prints the process's peak resident set size.

    bench/game_frame/peak_memory.py build/release/app/shape-runner --level 3 [--frames 1200] [--limit 40]

Run from the repository root. Exits 1 when the game fails or its peak is above --limit MiB.
"""

import argparse
import os
import resource
import subprocess
import sys
import tempfile


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("game", help="the shape-runner program")
    parser.add_argument("--level", type=int, required=True, help="level row id to play")
    parser.add_argument("--frames", type=int, default=1200, help="frames to run (default 1200: 20 s)")
    parser.add_argument("--limit", type=float, default=40.0, help="MiB the peak must stay under")
    args = parser.parse_args()
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
    with tempfile.TemporaryDirectory() as data:
        command = [args.game, "--headless", "--frames", str(args.frames), "--input-script",
                   "bench/game_frame/play.script", "--level", str(args.level), "--data-dir", data]
        done = subprocess.run(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    peak = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss / 1024.0  # KiB on Linux
    print(f"level {args.level}, {args.frames} frames: peak resident {peak:.1f} MiB (limit {args.limit:g} MiB)")
    if done.returncode != 0:
        print(f"the game failed with status {done.returncode}:\n{done.stderr}", file=sys.stderr)
        return 1
    return 0 if peak < args.limit else 1


if __name__ == "__main__":
    sys.exit(main())
