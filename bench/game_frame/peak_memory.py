#!/usr/bin/env python3
"""Peak memory of a headless play: runs the game with no window, the autoplay bot playing from
level ID on (and on to the next levels while frames are left), and prints the process's peak
resident set size.

    bench/game_frame/peak_memory.py build/release/app/shape-runner --level 3 [--frames 3600] [--limit 40]

Exits 1 when the game fails or its peak is above --limit MiB.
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
    parser.add_argument("--frames", type=int, default=3600, help="frames to run (default 3600: a minute)")
    parser.add_argument("--limit", type=float, default=40.0, help="MiB the peak must stay under")
    args = parser.parse_args()
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
    with tempfile.TemporaryDirectory() as data:
        command = [args.game, "--headless", "--autoplay", "--frames", str(args.frames), "--level", str(args.level),
                   "--data-dir", data]
        done = subprocess.run(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    peak = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss / 1024.0  # KiB on Linux
    print(f"level {args.level}, {args.frames} frames: peak resident {peak:.1f} MiB (limit {args.limit:g} MiB)")
    if done.returncode != 0:
        print(f"the game failed with status {done.returncode}:\n{done.stderr}", file=sys.stderr)
        return 1
    return 0 if peak < args.limit else 1


if __name__ == "__main__":
    sys.exit(main())
