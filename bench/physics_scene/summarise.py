#!/usr/bin/env python3
"""Summarises alternate.sh output: per variant and program, the median of the runs' median
microseconds per frame (and of their means and 99th percentiles), the ratio engine / floor, and
the event counts (which are the same in every run)."""
import json
import statistics
import sys

rows = [json.loads(line) for line in sys.stdin if line.strip()]
for variant in ("default", "large"):
    by_tool = {}
    for tool in ("bullet-floor", "physics-scene"):
        runs = [r for r in rows if r["variant"] == variant and r["tool"] == tool]
        if not runs:
            sys.exit(f"no {tool} runs for variant {variant}")
        by_tool[tool] = runs
        med = lambda key: statistics.median(r[key] for r in runs)
        counts = {k: sorted({r[k] for r in runs}) for k in ("trigger_enters", "trigger_exits", "contact_begins",
                                                             "contact_ends", "obstacle_contact_begins",
                                                             "ground_contact_begins", "physics_steps")}
        print(f"{variant:8} {tool:14} runs {len(runs):2}  us/frame median {med('us_per_frame'):6.2f}"
              f"  mean {med('us_per_frame_mean'):6.2f}  p99 {med('us_per_frame_p99'):6.2f}  {counts}")
    f = statistics.median(r["us_per_frame"] for r in by_tool["bullet-floor"])
    e = statistics.median(r["us_per_frame"] for r in by_tool["physics-scene"])
    print(f"{variant:8} ratio engine / floor (median us/frame): {e / f:.2f}")
