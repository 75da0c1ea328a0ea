#!/usr/bin/python3
"""The browser edition's figures, measured on this machine in headless
Chromium:

- each screen's complete drawing in the browser against the same drawing
  natively, in one run of each build (goal <= 3x), and against one 60 Hz
  frame (goal <= 10 %);
- the CPU of all the tab's processes together while the game waits in the
  player-count dialog (goal <= 0.5 % of a core), and the title's ring
  against the display's animation frames (one ring frame per frame);
- the files a first visit loads (the page, its style and script, the game
  module and the service worker) with brotli (goal <= 170 KB), and the
  whole site with gzip -9 of each file, summed (goal <= 600 KB);
- navigation to the title's first frame on 127.0.0.1 (goal <= 1 s).

    bench/web/web_bench.py [BUILD [WEB_BUILD]]   (default: build build-web)
"""

import gzip
import os
import shutil
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "e2e", "web"))
import browser  # noqa: E402

FRAME_US = 1e6 / 60


def timing_lines(lines):
    return {name: float(us) for _, name, us in (line.split() for line in lines if line.startswith("screen "))}


def screens(build, web):
    native = timing_lines(subprocess.run([os.path.join(build, "web", "vp_screens_timing")], check=True,
                                         stdout=subprocess.PIPE).stdout.decode().splitlines())
    # A cross-origin isolated page has a clock fine enough for a screen of
    # a few microseconds.
    server = browser.Server(os.path.join(web, "tests"), isolated=True)
    b = browser.Browser()
    try:
        b.tab.navigate(server.origin + "/runner.html?vp_screens_timing")
        b.tab.wait(lambda: b.tab.evaluate("vpRun.exitCode !== null || vpRun.error !== null"), "the timing run",
                   timeout=300, pause=0.2)
        run = b.tab.evaluate("vpRun")
    finally:
        b.close()
        server.stop()
    if run["error"]:
        raise SystemExit("the browser build failed: " + run["error"])
    wasm = timing_lines(run["lines"])
    print("\neach screen's complete drawing, browser against native (goal <= 3x) and against a 60 Hz frame "
          "(goal <= 10 %):")
    print("  %-24s %10s %10s %7s %9s" % ("screen", "native us", "browser us", "ratio", "of frame"))
    ratios = []
    for name, n in native.items():
        w = wasm[name]
        ratios.append(w / n)
        print("  %-24s %10.1f %10.1f %6.2fx %8.2f %%" % (name, n, w, w / n, 100 * w / FRAME_US))
    worst = max(wasm, key=wasm.get)
    print("  ratios %.2fx - %.2fx (median %.2fx); slowest in the browser: %s, %.2f %% of a frame" % (
        min(ratios), max(ratios), statistics.median(ratios), worst, 100 * wasm[worst] / FRAME_US))


def site_size(web):
    site = os.path.join(web, "site")
    total, raw = 0, 0
    for folder, _, files in os.walk(site):
        for f in files:
            data = open(os.path.join(folder, f), "rb").read()
            raw += len(data)
            total += len(gzip.compress(data, 9))
    print("\nthe whole site: %.1f KB, compressed (gzip -9 each file) %.1f KB (goal <= 600 KB)" % (
        raw / 1024, total / 1024))
    if not shutil.which("brotli"):
        print("brotli is not installed (scripts/install-deps test installs it)")
        return
    first = ["index.html", "style.css", "page.js", "ploxter.js", "ploxter.wasm", "sw.js"]
    sizes = {f: len(subprocess.run(["brotli", "-c", "-q", "11", os.path.join(site, f)], check=True,
                                   stdout=subprocess.PIPE).stdout) for f in first}
    print("a first visit's files with brotli -q 11: %.1f KB (goal <= 170 KB): %s" % (
        sum(sizes.values()) / 1024, ", ".join("%s %.1f" % (f, n / 1024) for f, n in sizes.items())))


def page_figures(web):
    server = browser.Server(os.path.join(web, "site"))
    b = browser.Browser(1280, 900)
    tab = b.tab
    try:
        tab.send("Page.enable")
        starts = []
        for visit in range(4):
            tab.navigate(server.origin + "/") if visit == 0 else tab.send("Page.reload", ignoreCache=False)
            time.sleep(0.2)
            tab.wait(lambda: (tab.evaluate("window.vpTest ? vpTest.info().presents : 0") or 0) > 0, "the title")
            starts.append(tab.evaluate("vpTest.info().firstPresentMillis"))
        print("\nnavigation to the title's first frame: first visit %.0f ms, later visits %s ms (goal <= 1000)"
              % (starts[0], ", ".join("%.0f" % s for s in starts[1:])))

        # The ring: pictures shown against animation frames over two seconds.
        tab.evaluate("window.vpFrames = 0; (function tick() { if (vpFrames >= 0) { vpFrames++; "
                     "requestAnimationFrame(tick); } })()")
        p0, f0 = tab.evaluate("[vpTest.info().presents, vpFrames]")
        time.sleep(2)
        p1, f1 = tab.evaluate("[vpTest.info().presents, vpFrames]")
        tab.evaluate("vpFrames = -1")  # the counter's own frames must not count as the game's idle CPU
        print("the title's ring: %d pictures in %d animation frames (%.2f a frame)" % (
            p1 - p0, f1 - f0, (p1 - p0) / max(f1 - f0, 1)))

        # The player-count dialog, left alone for a while after its sounds.
        area = browser.Area(tab)
        tab.click_at(*area.to_page(320, 300), right=True, park=area.to_page(639, 349))
        time.sleep(6)  # past its sounds, once the audio has gone to sleep
        session = b.browser_session()
        seconds = 10
        before = cpu_times(session)
        time.sleep(seconds)
        after = cpu_times(session)
        print("CPU over %d s in the player-count dialog (goal: all the tab's processes <= 0.5 %% of a core):"
              % seconds)
        total = 0.0
        for pid, (kind, t) in sorted(after.items(), key=lambda kv: kv[1][0]):
            used = 100 * (t - before.get(pid, (kind, 0.0))[1]) / seconds
            total += used
            print("  %-10s %6.2f %% of a core" % (kind, used))
        print("  %-10s %6.2f %% of a core" % ("together", total))
        blank = blank_browser(seconds)
        print("  the same browser with a blank tab instead, in this run: %.2f %% of a core; the game's tab %.2f %% "
              "above it" % (blank, total - blank))
    finally:
        b.close()
        server.stop()


def cpu_times(session):
    """Each of the browser's processes: its kind and its CPU seconds so far."""
    return {p["id"]: (p["type"], p["cpuTime"]) for p in session.send("SystemInfo.getProcessInfo")["processInfo"]}


def blank_browser(seconds):
    """The yardstick of the idle figure: all processes of a browser whose
    one tab is blank, over the same time."""
    b = browser.Browser(1280, 900)
    try:
        time.sleep(3)
        session = b.browser_session()
        before = cpu_times(session)
        time.sleep(seconds)
        after = cpu_times(session)
        return sum(100 * (t - before.get(pid, (kind, 0.0))[1]) / seconds for pid, (kind, t) in after.items())
    finally:
        b.close()


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build"))
    web = os.path.abspath(sys.argv[2] if len(sys.argv) > 2 else os.path.join(ROOT, "build-web"))
    model = next((ln.split(":", 1)[1].strip() for ln in open("/proc/cpuinfo") if ln.startswith("model name")), "?")
    print("machine: %d cores, %s; %s" % (os.cpu_count(), model, subprocess.run(
        [browser.shutil.which("chromium") or "chromium", "--version"], stdout=subprocess.PIPE).stdout.decode().strip()))
    screens(build, web)
    site_size(web)
    page_figures(web)


if __name__ == "__main__":
    main()
