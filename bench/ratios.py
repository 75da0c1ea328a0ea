#!/usr/bin/env python3
"""Runs vp_bench and prints each result as a ratio against its yardstick:
flood fills against the plain fill of the same pixels (goal <= 3), each
screen against one 60 Hz frame (goal <= 5 %), the synthesiser against the
second it renders (goal <= 0.5 %), a practice round's field against a normal one's
(goal: later by at most one frame).   usage: bench/ratios.py [build folder]"""
import json
import os
import subprocess
import sys

build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "build")
out = subprocess.run([os.path.join(build, "vp_bench"), "--benchmark_format=json",
                      "--benchmark_min_time=0.5", "--benchmark_repetitions=3",
                      "--benchmark_report_aggregates_only=true"],
                     check=True, capture_output=True, text=True).stdout
data = json.loads(out)
t = {}
for b in data["benchmarks"]:
    if b.get("aggregate_name") == "median":
        unit = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[b["time_unit"]]
        # a fill that times itself apart from its preparation reports manual time
        t[b["run_name"].replace("/manual_time", "")] = b["real_time"] * unit
ctx = data["context"]
model = next((line.split(":", 1)[1].strip() for line in open("/proc/cpuinfo") if line.startswith("model name")), "?")
print("machine: %d cores (nproc %d), %s, %.0f MHz" % (ctx["num_cpus"], os.cpu_count(), model, ctx["mhz_per_cpu"]))
print("\nflood fills against the plain fill of the same pixels (goal <= 3x); a screen that must be put")
print("back before each fill (a clear, the field's panels) is put back outside the time:")
for fill, base in [("BM_FloodFillFullScreen", "BM_PlainFillFullScreen"),
                   ("BM_FloodFillTileFullScreen", "BM_PlainTileFullScreen"),
                   ("BM_FloodFillTileFieldWithHoles", "BM_PlainTileFieldWithHoles")]:
    if fill in t and base in t:
        print("  %-38s %8.1f us  %6.2fx  (%s %.1f us)" % (fill, t[fill] * 1e6, t[fill] / t[base], base, t[base] * 1e6))
frame = 1 / 60
print("\nthe complete drawing of each screen, against one frame of 16.7 ms (goal <= 5 %):")
for name, secs in t.items():
    if name.startswith(("BM_Title", "BM_Calc", "BM_Winner", "BM_Loser", "BM_Draw", "BM_Win", "BM_Lose",
                        "BM_Balance", "BM_Corr", "BM_Stat", "BM_Setup", "BM_Player", "BM_Fresh")):
        print("  %-38s %8.1f us  %6.2f %%" % (name, secs * 1e6, 100 * secs / frame))
if "BM_SynthesiseOneSecond" in t:
    s = t["BM_SynthesiseOneSecond"]
    print("\none second of square-wave sound (goal <= 0.5 %%): %.1f us, %.4f %%" % (s * 1e6, 100 * s))
if "BM_FieldPracticeRound" in t and "BM_FieldNormalGame" in t:
    later = t["BM_FieldPracticeRound"] - t["BM_FieldNormalGame"]
    print("\nthe field of a practice round from a history of 10,000 games, against the normal game's field, later by")
    print("at most one frame (goal <= 1): %.3f frames (%.2f ms; the field %.1f us, the normal one's %.1f us)" % (
        later / frame, later * 1e3, t["BM_FieldPracticeRound"] * 1e6, t["BM_FieldNormalGame"] * 1e6))
if "BM_PracticeStartupRead" in t:
    print("the start-up read of that history (8 MB): %.1f ms, %.2f frames (its bytes alone %.2f ms)" % (
        t["BM_PracticeStartupRead"] * 1e3, t["BM_PracticeStartupRead"] / frame, t.get("BM_HistoryBytesRead", 0) * 1e3))
