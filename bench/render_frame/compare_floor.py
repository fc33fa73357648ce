#!/usr/bin/env python3
"""Runs the bare-OpenGL floor (bench-gl-floor) and bench-render-frame alternately, ROUNDS times,
and prints the medians over the rounds and the ratios render frame / floor.

    compare_floor.py BUILD_DIR [ROUNDS] [THREADS]

Each round runs, in turn: the floor with the skinned mesh of the render benchmark's runner, then
the render benchmark's frames with edge smoothing off (the floor's GPU work) and on (the game's
setting). Both programs get the same LP_NUM_THREADS (default 4) and the offscreen SDL driver.
The floor's figures are medians over its frames; the render benchmark's are Google Benchmark's
means over its iterations, and the floor's mean back-to-back time is printed beside its median.
"""

import json
import os
import statistics
import subprocess
import sys


def run(cmd, env):
    return subprocess.run(cmd, env=env, check=True, capture_output=True, text=True).stdout


def main():
    if len(sys.argv) < 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    build = sys.argv[1]
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 7
    threads = sys.argv[3] if len(sys.argv) > 3 else "4"
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy", LP_NUM_THREADS=threads)
    floor = [os.path.join(build, "bench/gl_floor/bench-gl-floor"), "--skinned-verts", "5394", "--frames", "300"]
    frame = [os.path.join(build, "bench/render_frame/bench-render-frame"),
             "--benchmark_filter=BM_RenderFrame720x1280", "--benchmark_min_time=2", "--benchmark_format=json"]
    rows = {}

    def add(name, value):
        rows.setdefault(name, []).append(value)

    for r in range(rounds):
        f = json.loads(run(floor, env))
        add("floor back to back (median)", f["ms_back_to_back"])
        add("floor back to back (mean)", f["ms_back_to_back_mean"])
        add("floor finished", f["ms_finished"])
        add("floor main-thread CPU", f["cpu_ms_back_to_back"])
        for b in json.loads(run(frame, env))["benchmarks"]:
            add(b["name"].split("/")[0], b["real_time"])
            if b["name"].startswith("BM_RenderFrame720x1280Sharp/"):
                add("BM_RenderFrame720x1280Sharp CPU", b["cpu_time"])
        print("round %d of %d done" % (r + 1, rounds), file=sys.stderr)

    med = {k: statistics.median(v) for k, v in rows.items()}
    for k, v in med.items():
        print("%-40s %7.2f ms   (rounds: %s)" % (k, v, " ".join("%.2f" % x for x in rows[k])))
    print()
    pairs = [("back to back, smoothing off", "BM_RenderFrame720x1280Sharp", "floor back to back (median)"),
             ("back to back, smoothing off / floor mean", "BM_RenderFrame720x1280Sharp", "floor back to back (mean)"),
             ("finished, smoothing off", "BM_RenderFrame720x1280SharpFinished", "floor finished"),
             ("back to back, smoothing on", "BM_RenderFrame720x1280", "floor back to back (median)"),
             ("finished, smoothing on", "BM_RenderFrame720x1280Finished", "floor finished")]
    for label, a, b in pairs:
        ratios = [x / y for x, y in zip(rows[a], rows[b])]
        print("ratio %-42s %.2f (median of the rounds' ratios %.2f)" % (label, med[a] / med[b],
                                                                        statistics.median(ratios)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
