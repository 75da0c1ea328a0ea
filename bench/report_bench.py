#!/usr/bin/env python3
"""The report and the practice sheet against a long history, as ratios
against yardsticks measured in the same run:

  - the report (virezi-ploxter --report) against Python's csv module merely
    reading the same file;
  - the report's peak memory: its growth from a history of a tenth of the
    games to the whole, against the file's growth (the file is read as it
    comes, and what the report keeps does not grow with the lines), and
    the peak against the file's size;
  - the sheet (virezi-ploxter --sheet NAME) against the report;
  - the import of the same history (virezi-ploxter --import FILE) into an
    empty one, and into one that holds it already, against the report; its
    peak memory against the two files, and for a file that is no history
    (zeros, one endless line) against the import of a file of one line.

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


def run(cmd, cwd, want=0):
    """Seconds of wall time and the peak resident memory in bytes."""
    t = time.perf_counter()
    p = subprocess.Popen(cmd, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(p.pid, 0)
    seconds = time.perf_counter() - t
    if os.waitstatus_to_exitcode(status) != want:
        sys.exit("failed: %s (%d)" % (" ".join(cmd), status))
    return seconds, usage.ru_maxrss * 1024


def import_into(exe, work, folder, source, empty, want=0):
    """The import of `source` into `folder`, emptied first if asked."""
    history = os.path.join(folder, "verlauf.csv")
    if empty and os.path.exists(history):
        os.remove(history)
    return run([exe, "--data-folder", folder, "--import", source], work, want)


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

        source = os.path.join(big, "verlauf.csv")
        into = os.path.join(work, "into")
        os.mkdir(into)
        imported, imported_peak = min(import_into(exe, work, into, source, True) for _ in range(args.runs))
        again, again_peak = min(import_into(exe, work, into, source, False) for _ in range(args.runs))
        one = os.path.join(work, "one.csv")
        with open(source, "rb") as f, open(one, "wb") as o:
            o.write(f.readline() + f.readline())
        _, one_peak = min(import_into(exe, work, into, one, True) for _ in range(args.runs))
        junk_peak = 0
        for name, byte in (("zeros.bin", b"\0"), ("line.txt", b"x")):
            # Written a block at a time: a child's peak counts what its
            # parent held when it was started.
            junk = os.path.join(work, name)
            with open(junk, "wb") as f:
                for _ in range(size // (1 << 20) + 1):
                    f.write(byte * (1 << 20))
            junk_peak = max(junk_peak, min(import_into(exe, work, into, junk, True, want=2)[1]
                                           for _ in range(args.runs)))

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
        print("| the import of the history into an empty one; into one that holds it already | the report | <= 2 | "
              "%.2f (%.2f s); %.2f (%.2f s) |" % (imported / report, imported, again / report, again))
        print("| the import's peak memory, into an empty history; into one that holds it | the two files (%.1f MB; "
              "%.1f MB) | at most the two and a fixed part | %.2f (peak %.1f MB); %.2f (peak %.1f MB) |"
              % (size / 1e6, 2 * size / 1e6, imported_peak / size, imported_peak / 1e6, again_peak / (2 * size),
                 again_peak / 1e6))
        print("| the import's peak memory for %.1f MB of zeros and one line of %.1f MB | the import of a file of one "
              "line (peak %.1f MB) | the fixed part alone | %+.1f MB |"
              % (size / 1e6, size / 1e6, one_peak / 1e6, (junk_peak - one_peak) / 1e6))
        if args.keep:
            os.replace(os.path.join(big, "verlauf.csv"), args.keep)
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
