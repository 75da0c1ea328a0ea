#!/usr/bin/env python3
"""The report and the practice sheet against a long history, as ratios
against yardsticks measured in the same run:

  - the report (virezi-ploxter --report) against Python's csv module merely
    reading the same file;
  - the report's peak memory: its growth from a history of a tenth of the
    games to the whole, against the file's growth (the file is read as it
    comes, and what the report keeps does not grow with the lines), and
    the peak against the file's size;
  - the sheet (virezi-ploxter --sheet NAME) against the report.

    report_bench.py BUILD [--games N] [--keep FILE]

The history is generated: ten children of a class, two at a time, over two
school years, N games (100000: about 800000 lines).
"""

import argparse
import csv
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time

NAMES = ["Lea", "Tom", "Mia", "Ben", "J\u00f6rg", "Emma", "Paul", "Lina", "Noah", "Sophie"]
SETS = ["+-:*", "+", "-", ":", "*", "+-", "+:", "+*", "-:", "-*", ":*"]
SLOTS = {"+-:*": "+-:*", "+": "++++", "-": "----", ":": "::::", "*": "****", "+-": "++--", "+:": "++::",
         "+*": "++**", "-:": "--::", "-*": "--**", ":*": "::**"}
HEADER = ("Spiel;Datum;Spieler;Aufgabe;Name;Gegner;Maximalzahl;Modus;Rechenzeichen;Zahl1;Zahl2;Ergebnis;"
          "Eingabe;Richtig;Sekunden;Ausgang")


def task(rng, op, m):
    if op == "+":
        a = rng.randint(1, max(m, 1))
        b = rng.randint(1, max(m - a, 1))
        return a, b, a + b
    if op == "-":
        a, b = sorted((rng.randint(1, max(m, 1)), rng.randint(1, max(m, 1))), reverse=True)
        return a, b, a - b
    if op == ":":
        b = rng.randint(1, 10)
        q = rng.randint(1, 10)
        return b * q, b, q
    a, b = rng.randint(1, 10), rng.randint(1, 10)
    return a, b, a * b


def generate(path, games, seed=7):
    rng = random.Random(seed)
    start = 1756800000  # a Tuesday in September, 08:00 UTC
    span = 2 * 365 * 86400
    with open(path, "w", encoding="utf-8", newline="") as f:
        f.write("\ufeff" + HEADER + "\r\n")
        for g in range(games):
            t = start + g * span // games
            date = time.strftime("%Y-%m-%dT%H:%M:%S+01:00", time.gmtime(t + 3600))
            gid = time.strftime("S-%Y%m%d-%H%M%S-", time.gmtime(t + 3600)) + "%08x" % g
            p1, p2 = rng.sample(NAMES, 2)
            ops = rng.choice(SETS)
            mode = rng.choice(["N", "N", "L1", "L2"])
            rows = []
            scores = []
            for who, name, other in ((1, p1, p2), (2, p2, p1)):
                m = rng.choice([10, 20, 20, 50, 100])
                right = 0
                lines = []
                for n, op in enumerate(SLOTS[ops], 1):
                    a, b, r = task(rng, op, m)
                    want = {"N": r, "L1": a, "L2": b}[mode]
                    ok = rng.random() < 0.8
                    given = "" if rng.random() < 0.02 else str(want if ok else want + rng.choice([-2, -1, 1, 10]))
                    ok = given == str(want)
                    right += ok
                    tenths = rng.randint(15, 200)
                    lines.append([gid, date, str(who), str(n), name, other, str(m), mode, op, str(a), str(b),
                                  str(r), given, "1" if ok else "0", "%d,%d" % divmod(tenths, 10)])
                scores.append(right)
                rows.append(lines)
            for who, lines in enumerate(rows):
                mine, theirs = scores[who], scores[1 - who]
                out = "gewonnen" if mine > theirs else "verloren" if mine < theirs else "unentschieden"
                for line in lines:
                    f.write(";".join(line + [out]) + "\r\n")


def csv_read(path):
    t = time.perf_counter()
    n = 0
    with open(path, encoding="utf-8-sig", newline="") as f:
        for _ in csv.reader(f, delimiter=";"):
            n += 1
    return time.perf_counter() - t, n


def run(cmd, cwd):
    """Seconds of wall time and the peak resident memory in bytes."""
    t = time.perf_counter()
    p = subprocess.Popen(cmd, cwd=cwd, stdout=subprocess.DEVNULL)
    _, status, usage = os.wait4(p.pid, 0)
    seconds = time.perf_counter() - t
    if status != 0:
        sys.exit("failed: %s (%d)" % (" ".join(cmd), status))
    return seconds, usage.ru_maxrss * 1024


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build")
    ap.add_argument("--games", type=int, default=100000)
    ap.add_argument("--keep")
    ap.add_argument("--runs", type=int, default=3)
    args = ap.parse_args()
    exe = os.path.abspath(os.path.join(args.build, "virezi-ploxter"))
    work = tempfile.mkdtemp(prefix="vp-report-bench-")
    try:
        big = os.path.join(work, "big")
        small = os.path.join(work, "small")
        os.mkdir(big)
        os.mkdir(small)
        generate(os.path.join(big, "verlauf.csv"), args.games)
        generate(os.path.join(small, "verlauf.csv"), args.games // 10)
        size = os.path.getsize(os.path.join(big, "verlauf.csv"))
        small_size = os.path.getsize(os.path.join(small, "verlauf.csv"))

        def best(cmd, cwd):
            return min(run(cmd, cwd) for _ in range(args.runs))

        reading = min(csv_read(os.path.join(big, "verlauf.csv"))[0] for _ in range(args.runs))
        lines = csv_read(os.path.join(big, "verlauf.csv"))[1]
        report, report_peak = best([exe, "--data-folder", big, "--report", os.path.join(work, "b.html")], work)
        _, small_peak = best([exe, "--data-folder", small, "--report", os.path.join(work, "s.html")], work)
        # A run of a tenth of a second is more at the mercy of the machine's
        # other work than one of half a second: the sheet gets more tries.
        sheet = min(run([exe, "--data-folder", big, "--sheet", "Lea", os.path.join(work, "u.html")], work)[0]
                    for _ in range(3 * args.runs))

        print("history: %d games, %d lines, %.1f MB" % (args.games, lines, size / 1e6))
        print("| What | Yardstick | Goal | Measured |")
        print("|---|---|---|---|")
        print("| the report, natively | Python's csv module reading the file (%.2f s) | <= 1 | %.2f (%.2f s) |"
              % (reading, report / reading, report))
        print("| the report's peak memory, its growth from %d to %d games | the file's growth (%.1f MB) | <= 1 | "
              "%.2f (%.1f MB) |" % (args.games // 10, args.games, (size - small_size) / 1e6,
                                    (report_peak - small_peak) / (size - small_size), (report_peak - small_peak) / 1e6))
        print("| the report's peak memory | the file (%.1f MB) | at most the file and a fixed part | "
              "%.2f (peak %.1f MB) |" % (size / 1e6, report_peak / size, report_peak / 1e6))
        print("| the practice sheet | the report | <= 0.5 | %.2f (%.3f s) |" % (sheet / report, sheet))
        if args.keep:
            os.replace(os.path.join(big, "verlauf.csv"), args.keep)
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
