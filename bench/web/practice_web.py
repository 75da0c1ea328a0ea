#!/usr/bin/python3
"""Practice rounds in the browser against a history of 10,000 games of two
children (several years of daily play on one device, one record of the
page's storage a game), in headless Chromium:

- the field of a practice round against a normal game's field, in the same
  page, alternately: from the Enter that ends the player dialogs to the
  field's picture shown (goal: later by at most one 60 Hz frame); the
  round's facts come from the page's report module, in its worker;
- the start-up read of that history: the report module's first reading of
  it from the page's storage, in a worker of its own, against the page
  merely reading the same records.

    practice_web.py [WEB_BUILD]   (default: build-web)
"""

import os
import random
import shutil
import statistics
import sys
import tempfile
import time
import types

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "e2e", "web"))
sys.path.insert(0, os.path.join(ROOT, "e2e"))
import browser  # noqa: E402
import run_web  # noqa: E402

GAMES = 10000
FRAME_MS = 1000 / 60
PRACTICE_KEY = "virezi-ploxter-uebungsrunden"


def history():
    """Anna ("+-:*") and Ben ("+-") of a fresh installation, up to 20, four
    answers in five right; a game every few hours from 2023 on.  The
    header, then each game's eight lines, as the game appends them."""
    rng = random.Random(25)
    games = []
    for game in range(GAMES):
        t = time.gmtime(1672560000 + game * 9000)
        stamp = time.strftime("%Y%m%d-%H%M%S", t)
        date = time.strftime("%Y-%m-%dT%H:%M:%S+00:00", t)
        lines = []
        for who, (name, other, slots) in enumerate((("Anna", "Ben", "+-:*"), ("Ben", "Anna", "++--")), 1):
            for task, op in enumerate(slots, 1):
                if op == "+":
                    a = rng.randint(1, 19)
                    b = rng.randint(1, 20 - a)
                    r = a + b
                elif op == "-":
                    a, b = sorted((rng.randint(1, 20), rng.randint(1, 20)), reverse=True)
                    r = a - b
                elif op == ":":
                    b, r = rng.randint(1, 5), rng.randint(1, 4)
                    a = b * r
                else:
                    a, b = rng.randint(1, 4), rng.randint(1, 4)
                    r = a * b
                right = rng.random() < 0.8
                lines.append("S-%s-%08x;%s;%d;%d;%s;%s;20;N;%s;%d;%d;%d;%d;%d;4,5;verloren\r\n" % (
                    stamp, game, date, who, task, name, other, op, a, b, r, r if right else r + 1, int(right)))
        games.append("".join(lines))
    games[0] = run_web.HISTORY_HEADER.decode() + games[0]
    return games


# The records put into the page's storage, one a game, in one transaction.
SEED = """fetch('bench-history.txt').then(function(r) { return r.text(); }).then(function(text) {
  var games = text.split('\\f'), encoder = new TextEncoder();
  return new Promise(function(resolve, reject) {
    var open = indexedDB.open('ploxter-growing');
    open.onerror = function() { reject(String(open.error)); };
    open.onsuccess = function() {
      var db = open.result, tx = db.transaction('records', 'readwrite'), store = tx.objectStore('records');
      games.forEach(function(g, i) { store.add({name: 'verlauf.csv', bytes: encoder.encode(g), mark: 'b' + i}); });
      tx.oncomplete = function() { db.close(); resolve(games.length); };
      tx.onerror = function() { reject(String(tx.error)); };
    };
  });
})"""

# A report module of its own, as the page's game has one: its first
# question loads it, then its first reading of the history is timed, and
# the page's own read of the same records.
STARTUP = """(function() {
  var ask = Module.vpPage.reportWorker(), times = {};
  var practice = function(text) { return ask({what: 'practice', text: text}); };
  return practice('due\\n20\\nAnna').then(function() {
    var t = performance.now();
    return practice('open').then(function(a) {
      times.open = performance.now() - t;
      times.answer = a.said;
    });
  }).then(function() {
    var t = performance.now();
    return new Promise(function(resolve) {
      Module.vpFiles.readGrowing('verlauf.csv', function(r) {
        times.read = performance.now() - t;
        times.bytes = r && r.bytes ? r.bytes.length : 0;
        resolve();
      });
    });
  }).then(function() { return times; });
})()"""

ENTER_AT = ("window.vpEnterAt = 0; window.addEventListener('keydown', function(e) {"
            " if (e.key === 'Enter') window.vpEnterAt = performance.now(); }, true); true")


def main():
    web = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build-web"))
    work = tempfile.mkdtemp(prefix="vp-practice-web-")
    site = os.path.join(work, "site")
    shutil.copytree(os.path.join(web, "site"), site)
    games = history()
    with open(os.path.join(site, "bench-history.txt"), "w", encoding="utf-8", newline="") as f:
        f.write("\f".join(games))
    server = browser.Server(site)
    b = browser.Browser(1280, 900)
    tab = b.tab
    try:
        tab.send("Page.enable")
        tab.navigate(server.origin + "/")
        page = run_web.Page(types.SimpleNamespace(font=run_web.vpe2e.load_font_8x8(ROOT), shots=work), tab)
        started = lambda: (tab.evaluate("window.vpTest ? vpTest.info().presents : 0") or 0) > 0  # noqa: E731
        tab.wait(started, "the game's start", timeout=30)
        tab.evaluate(SEED, await_promise=True)
        times = tab.evaluate(STARTUP, await_promise=True)
        print("the start-up read of %d games (%.1f MB, %d records) by the page's report module in its worker: "
              "%.0f ms, %.1f frames; the page merely reading the records %.0f ms (%s)" % (
                  GAMES, times["bytes"] / 1e6, GAMES, times["open"], times["open"] / FRAME_MS, times["read"],
                  "ready" if times["answer"].startswith("1") else times["answer"]))

        # The game with the switch on: its module reads the history while
        # the title runs.
        tab.evaluate("localStorage.setItem('%s', 'an'), true" % PRACTICE_KEY)
        tab.send("Page.reload", ignoreCache=False)
        time.sleep(0.3)
        tab.wait(started, "the game's start again", timeout=30)
        tab.evaluate("Module.vpPage.reportModule('open')", await_promise=True)
        tab.evaluate(ENTER_AT)
        page.area = browser.Area(tab)

        def dialogs():
            for point in ("player-count", "name-1", "name-2", "max-1", "max-2"):
                page.wait(run_web.POINTS[point], point)
                tab.key("Enter")

        def field(practice):
            tab.evaluate("document.getElementById('practice-on').checked = %s, true" % str(practice).lower())
            dialogs()
            page.wait(run_web.field_ready, "the field")
            time.sleep(1.0)  # the field waits for its first key: its picture is whole
            enter, shown = tab.evaluate("[vpEnterAt, vpTest.presentTimes()]")
            subtitle = tab.evaluate(run_web.SUBTITLE)
            if subtitle != (["\u00dcbungsrunde", False] if practice else ["", True]):
                raise SystemExit("the field was %sa practice round: %r" % ("not " if practice else "", subtitle))
            return max(t for t in shown if t > enter) - enter

        page.click(320, 300)
        took = {False: [], True: []}
        for n in range(12):
            practice = n % 2 == 1
            if n:
                page.click(*run_web.vpe2e.hit("field.button.players"))
                page.wait(lambda p: run_web.confirmation_shown(p.pixel), "the confirmation")
                page.click(*run_web.vpe2e.hit("confirm.yes"))
            took[practice].append(field(practice))
        normal, practised = statistics.median(took[False]), statistics.median(took[True])
        print("from the dialogs' last Enter to the field shown, median of %d each: a normal game %.1f ms, a "
              "practice round %.1f ms: later by %.1f ms, %.2f frames (goal <= 1)" % (
                  len(took[False]), normal, practised, practised - normal, (practised - normal) / FRAME_MS))
        print("  normal: %s; practice rounds: %s" % (
            ", ".join("%.1f" % t for t in took[False]), ", ".join("%.1f" % t for t in took[True])))
    finally:
        b.close()
        server.stop()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
