#!/usr/bin/python3
"""The browser edition in headless Chromium, driven through its DevTools
protocol.

    run_web.py parity|game|no-storage|input|conformance|history --build BUILD --web WEB_BUILD

parity      the scripted game of game.steps on the headless machine, built
            natively and for the browser: the same pictures at the same
            moments, the same sounds, the same files
game        the same steps played on the page as a child would (mouse,
            touch, keyboard); pixels checked at each point; the notes handed
            to Web Audio against the headless machine's; then a reload finds
            both files in the browser's storage byte for byte, the game
            starts again with the server gone (service worker), and a
            damaged file stops it with the error screen
no-storage  a browser without IndexedDB: the game runs on the default files
            and the page says once, beside the picture, that nothing is kept;
            a browser that refuses a save: said once, and the game goes on
two-tabs    two tabs of the game saving one file each keep both saves; two
            tabs appending to a stand-in history while a third replaces it
            keep every line
page        the page's controls: Tab between them, their focus rings and
            names, keys that stay with them, a click giving the keys back
            to the game, mute and volume (kept over a reload), the keyboard
            button, zooming
update      the service worker: a build with a file that does not match its
            digest is refused and the old one stays; a whole new build
            waits while a page of the old one is open, is offered above the
            picture, and comes in on a click; then starts offline
input       keys as the browser reports them against the bytes the game must
            get, and the pointer's mapping onto the picture at the edges of
            its pixels and in the black bands beside it
history     what each child has learned, on the page: a game's lines in the
            browser's history; the parents' panel names the children and
            opens the report and the sheet (from their worker) in a new tab
            under their own strict policy; the download is the stored bytes;
            loading it back doubles nothing, another device's lines come in
            once; two tabs merging at once keep both; deleting a child;
            switched off, a game writes nothing; a history the browser
            refuses is said in the page's notice line
locked      another tab that keeps the history's storage busy: the result
            screen follows at once, a game's lines wait, the wait is said
            once at the next game, they go in with the next game's; kept
            busy to the end, they go into a file of their own that the next
            start takes in; a tab hidden or closed while they wait leaves them
            kept in the browser for the next start, which takes them in once; a
            last line torn after its CR gets its LF alone
conformance the backend conformance cases (tests/conformance/cases.txt) on
            the web backend, with this run as their driver

Pictures and page screenshots go into BUILD/e2e/web-<run>/.  Run with
/usr/bin/python3 (Debian's python3-websocket).
"""

import argparse
import base64
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import browser  # noqa: E402
import vpe2e  # noqa: E402
from vpe2e import Failure  # noqa: E402

STEPS = os.path.join(HERE, "game.steps")
WANT_SET = b"+-:*\r\n1\r\nan\r\nan\r\nan\r\n+-\r\n4\r\nN\r\n1\r\n"
WANT_MAX = b" 1 \r\n 1 \r\n 2 \r\nLea\r\nTom\r\n"
VIEWPORT = (1280, 900)
NOTICE = "Dieser Browser speichert nichts: Einstellungen und Namen gehen beim Schließen verloren."
REFUSED = "Der Browser hat das Speichern verweigert: die letzte Änderung geht beim Schließen verloren."


lamp, answer_area, plate, inside = vpe2e.lamp, vpe2e.answer_area, vpe2e.plate, vpe2e.inside
confirmation_shown, melody_choice_shown = vpe2e.confirmation_shown, vpe2e.melody_choice_shown
BACKGROUND_NUMBER = vpe2e.LAYOUT["setup.background.value"]


def native_parity(build):
    out = subprocess.run([os.path.join(build, "web", "vp_parity"), STEPS, os.path.join(build, "data")],
                         check=True, stdout=subprocess.PIPE, timeout=120).stdout.decode()
    return out.splitlines()


def read_steps():
    """(point, action) pairs: each action with the point it waits for."""
    steps, point = [], None
    for line in open(STEPS, encoding="utf-8"):
        line = line.strip()
        if not line or line.startswith("#"):
            continue
        if line.startswith("@"):
            if point:
                steps.append((point, None))
            point = line[1:].split()[0]
            continue
        steps.append((point, line))
        point = None
    if point:
        steps.append((point, None))
    return steps


class Run:
    def __init__(self, name, args):
        self.name = name
        self.build = os.path.abspath(args.build)
        self.web = os.path.abspath(args.web)
        self.shots = os.path.join(self.build, "e2e", "web-" + name)
        shutil.rmtree(self.shots, ignore_errors=True)
        os.makedirs(self.shots)
        self.checks = vpe2e.Checks()
        self.font = vpe2e.load_font_8x8(os.path.dirname(os.path.dirname(HERE)))
        self.servers, self.browsers = [], []

    def serve(self, folder):
        s = browser.Server(folder)
        self.servers.append(s)
        return s

    def open_browser(self, init_script=None, flags=()):
        b = browser.Browser(*VIEWPORT, flags=flags)
        self.browsers.append(b)
        prepare_tab(b.tab)
        if init_script:
            b.tab.send("Page.addScriptToEvaluateOnNewDocument", source=init_script)
        return b

    def finish(self):
        for b in self.browsers:
            b.close()
        for s in self.servers:
            s.stop()
        if self.checks.failed:
            print("%d check(s) failed; pictures in %s" % (len(self.checks.failed), self.shots))
            return 1
        print("all checks passed; pictures in %s" % self.shots)
        return 0


class Page:
    """The game's page in a tab: its picture, its input, its state."""

    def __init__(self, run, tab):
        self.run, self.tab = run, tab
        self.area = None

    def info(self):
        return self.tab.evaluate("window.vpTest ? vpTest.info() : null")

    def picture(self):
        return browser.Picture(self.tab.evaluate("vpTest.picture()"), self.run.font)

    def wait_started(self):
        self.tab.wait(lambda: (self.info() or {}).get("presents", 0) > 0, "the game's first picture")
        self.area = browser.Area(self.tab)

    def reload(self):
        """A visitor's reload, and the game started again."""
        self.tab.evaluate("location.reload()")
        time.sleep(0.5)
        self.wait_started()

    def wait(self, condition, what, timeout=None):
        last = [None]

        def check():
            last[0] = self.picture()
            return condition(last[0])
        try:
            self.tab.wait(check, what, timeout, pause=0.03)
        except Failure:
            if last[0]:
                self.save(last[0], "failed-" + vpe2e.slug(what))
            raise
        return last[0]

    def save(self, picture, name):
        vpe2e.write_png(os.path.join(self.run.shots, name + ".png"), picture.indexes())

    def click(self, x, y, right=False):
        self.tab.click_at(*self.area.to_page(x, y), right=right, park=self.area.to_page(639, 349))

    def tap(self, x, y):
        self.tab.tap_at(*self.area.to_page(x, y))

    def act(self, action):
        verb, _, rest = action.partition(" ")
        if verb == "key":
            if rest.startswith('"'):
                key, code = rest[1:rest.index('"', 1)], None
            else:
                key, _, code = rest.partition(" ")
            self.tab.key(key, code or None)
        elif verb == "type":
            for ch in rest:
                self.tab.key(ch)
                time.sleep(0.03)
        elif verb in ("click", "tap"):
            words = rest.split()
            x, y = int(words[0]), int(words[1])
            if verb == "tap":
                self.tap(x, y)
            else:
                self.click(x, y, right=words[2:] == ["right"])
        else:
            raise Failure("unknown step " + action)


# ------------------------------------------------------------------ parity

def prepare_tab(tab, beside=False, size=True):
    """A tab's events on, the test's viewport; `beside` another tab, it
    goes on drawing as a visible one does."""
    tab.send("Page.enable")
    tab.send("Runtime.enable")
    if size:
        tab.send("Emulation.setDeviceMetricsOverride", width=VIEWPORT[0], height=VIEWPORT[1], deviceScaleFactor=1,
                 mobile=False)
    if beside:
        tab.send("Emulation.setFocusEmulationEnabled", enabled=True)


def open_site(r, **browser_options):
    """The site served, a browser opened on it and the game started: the
    server, the browser, its tab and the page."""
    server = r.serve(os.path.join(r.web, "site"))
    b = r.open_browser(**browser_options)
    tab = b.tab
    tab.navigate(server.origin + "/")
    page = Page(r, tab)
    page.wait_started()
    return server, b, tab, page


def run_parity(r):
    c = r.checks
    want = native_parity(r.build)
    server = r.serve(os.path.join(r.web, "tests"))
    b = r.open_browser()
    b.tab.navigate(server.origin + "/runner.html?vp_parity")
    b.tab.wait(lambda: b.tab.evaluate("vpRun.exitCode !== null || vpRun.error !== null"), "the parity run",
               timeout=90)
    run = b.tab.evaluate("vpRun")
    c.equal(run["error"], None, "the browser build ran to its end")
    have = run["lines"]
    c.expect(len([line for line in want if line.startswith("picture")]) > 100, "the native run presented its pictures")
    c.expect(want[-1] == "exit 0 steps-left 0", "the native run played every step and left the game: " + want[-1])
    first = next((i for i, (a, b_) in enumerate(zip(want, have)) if a != b_), None)
    if first is None and len(want) != len(have):
        first = min(len(want), len(have))
    c.expect(first is None, "the browser build prints the native build's %d lines%s" % (
        len(want), "" if first is None else " (first difference at line %d: %r against %r)" % (
            first + 1, have[first] if first < len(have) else None, want[first] if first < len(want) else None)))


# -------------------------------------------------------------------- game

def field_ready(p):
    return p.pixel(*plate("field.button.all-ok")) == 4 and p.pixel(*lamp(1, 1)) == 8 and p.pixel(*lamp(2, 1)) == 8


def setup_title(p):
    return p.shows_text(" PLOXTER-SETUP", 115, 52, 0)


def announced(p, colour):
    return p.count(19, 72, 60, 90, colour)


def backdrop(p):
    corners = ((10, 300), (630, 300), (12, 302), (628, 302))
    return sum(p.pixel(x, y) in (0, 1) for x, y in corners) >= 3


def yellow(p, area):
    return p.count(*area, 14)


NAME_1, NAME_2 = inside("name.1", 1), inside("name.2", 1)
MAX_1, MAX_2 = inside("max.1", 1), inside("max.2", 1)

# What each point of game.steps looks like: the browser test waits for it.
POINTS = {
    "title": vpe2e.title_shown,
    "player-count": lambda p: p.pixel(113, 165) == 7 and p.pixel(*plate("count.two")) == 14
    and p.pixel(*plate("count.one")) == 3,
    "one-player": lambda p: p.pixel(*plate("count.one")) == 14 and p.pixel(*plate("count.two")) == 3,
    "two-players": lambda p: p.pixel(*plate("count.two")) == 14 and p.pixel(*plate("count.one")) == 3,
    "name-1": lambda p: yellow(p, NAME_1) > 20,
    "name-1-erased": lambda p: yellow(p, NAME_1) == 0,
    "name-1-typed": lambda p: yellow(p, NAME_1) > 20,
    "name-2": lambda p: yellow(p, NAME_2) > 20,
    "name-2-erased": lambda p: yellow(p, NAME_2) == 0,
    "name-2-typed": lambda p: yellow(p, NAME_2) > 20,
    "max-1": lambda p: yellow(p, MAX_1) > 10,
    "max-1-erased": lambda p: yellow(p, MAX_1) == 0,
    "max-1-typed": lambda p: yellow(p, MAX_1) > 5,
    "max-2": lambda p: yellow(p, MAX_2) > 10,
    "max-2-erased": lambda p: yellow(p, MAX_2) == 0,
    "max-2-typed": lambda p: yellow(p, MAX_2) > 5,
    "field": field_ready,
    "confirm-setup": lambda p: confirmation_shown(p.pixel) and p.pixel(35, 105) == 12,
    "setup": lambda p: setup_title(p) and p.pixel(*plate("setup.ok")) == 4,
    "melody-1": lambda p: melody_choice_shown(p.pixel, "one"),
    "background-3": lambda p: p.shows_text("3", *BACKGROUND_NUMBER, 15),
    "background-4": lambda p: p.shows_text("4", *BACKGROUND_NUMBER, 15),
    "setup-closed": lambda p: not setup_title(p) and field_ready(p),
    "keys-dropped": field_ready,
    "typed-39": lambda p: p.count(415, 162, 435, 178, 9) > 0,
    "chain-ended": lambda p: p.pixel(*lamp(2, 4)) == 8,
    "winner": lambda p: backdrop(p) and announced(p, 12) > 20 and announced(p, 10) <= 3,
    "loser": lambda p: backdrop(p) and announced(p, 10) > 20 and announced(p, 12) <= 3,
    "correction": lambda p: p.pixel(20, 78) == 5 and p.shows_text("EINGABE", 27, 115, 14),
    "statistics": lambda p: p.shows_text("SPIELE", 27, 115, 14) and p.pixel(393, 78) == 5,
    "next-field": field_ready,
    "confirm-leave": lambda p: confirmation_shown(p.pixel) and p.pixel(300, 150) == 12,
    "farewell": lambda p: p.pixel(150, 170) == 11 and p.count(160, 165, 480, 180, 14) > 50,
}
for _p in (1, 2):
    for _t in (1, 2, 3, 4):
        POINTS["box-%d-%d" % (_p, _t)] = (lambda p_, t_: lambda p: p.pixel(*lamp(p_, t_)) == 4)(_p, _t)
SLOW = {"loser": 60, "correction": 60}
SHOTS = {"title", "player-count", "name-1", "max-2-typed", "field", "setup", "typed-39", "winner", "loser",
         "correction", "statistics", "farewell"}
PAGE_SHOTS = {"title", "player-count", "typed-39", "winner"}


def check_point(r, page, point, p):
    """What the desktop test checks at the same points."""
    c = r.checks
    if point == "setup":
        c.expect(melody_choice_shown(p.pixel, "all"), "the setup shows ALLE chosen")
        c.expect(p.shows_text("2", *BACKGROUND_NUMBER, 15), "the setup shows background 2")
    elif point == "keys-dropped":
        # The two keys were taken by the game, and opened no box.
        page.tab.wait(lambda: len(page.tab.evaluate("vpTest.keys()")) >= page.keys_before + 2, "the keys taken")
        time.sleep(0.3)
        p = page.picture()
        c.expect(p.pixel(*lamp(1, 1)) == 8 and p.count(*answer_area(1, 1), 9) == 0,
                 "keys before the first tap on a lamp open no box")
    elif point == "chain-ended":
        for player, task, shown in ((1, 1, True), (1, 2, False), (2, 2, True), (2, 3, True), (2, 4, True)):
            c.expect((p.count(*answer_area(player, task), 9) > 0) == shown, "answer box %d of player %d %s" % (
                task, player, "shows its answer" if shown else "stays empty"))
        x1, y1, _, y2 = answer_area(2, 2)
        c.expect(p.count(x1, y1, x1 + 20, y2, 9) > 0 and p.count(x1 + 21, y1, x1 + 60, y2, 9) == 0,
                 "Backspace left the one digit 3 in box 2 of player 2")
    elif point == "correction":
        c.expect(p.pixel(20, 100) == 12 and p.pixel(20, 200) == 10, "correction bars in the players' colours")
        for text, x, y, colour in vpe2e.CORRECTION_TEXTS:
            c.expect(p.shows_text(text, x, y, colour), "correction shows " + text)
    elif point == "statistics":
        for row, x, y, colour in vpe2e.STATISTICS_ROWS:
            c.expect(p.shows_text(row, x, y, colour), "statistics row '%s'" % row)


def play_steps(r, page):
    shots = 0
    for point, action in read_steps():
        if point:
            if point == "keys-dropped":
                page.keys_before = len(page.tab.evaluate("vpTest.keys()")) - 2
            p = page.wait(POINTS[point], "the point '%s'" % point, timeout=SLOW.get(point))
            print("ok    reached %s" % point, flush=True)
            check_point(r, page, point, p)
            if point in SHOTS:
                shots += 1
                page.save(p, "%02d-%s" % (shots, point))
            if point in PAGE_SHOTS:
                page.tab.screenshot(os.path.join(r.shots, "page-%s.png" % point))
        if action:
            page.act(action)


IDB_FILES = """new Promise(function(resolve, reject) {
  var open = indexedDB.open('/ploxter');
  open.onerror = function() { reject(String(open.error)); };
  open.onsuccess = function() {
    var out = {}, db = open.result;
    var tx = db.transaction('FILE_DATA', 'readonly'), store = tx.objectStore('FILE_DATA');
    ['PLOXTER.SET', 'PLOXTER.MAX', 'ploxter.fnt'].forEach(function(n) {
      var get = store.get('/ploxter/' + n);
      get.onsuccess = function() {
        out[n] = get.result && get.result.contents ? Array.from(get.result.contents) : null;
      };
    });
    tx.oncomplete = function() { db.close(); resolve(out); };
  };
})"""

DAMAGE_SET = """new Promise(function(resolve, reject) {
  var open = indexedDB.open('/ploxter');
  open.onsuccess = function() {
    var db = open.result, tx = db.transaction('FILE_DATA', 'readwrite'), store = tx.objectStore('FILE_DATA');
    var get = store.get('/ploxter/PLOXTER.SET');
    get.onsuccess = function() {
      var entry = get.result;
      entry.contents = new Uint8Array([43, 45, 13, 10]);
      store.put(entry, '/ploxter/PLOXTER.SET');
    };
    tx.oncomplete = function() { db.close(); resolve(true); };
    tx.onerror = function() { reject(String(tx.error)); };
  };
})"""


def check_schedule(c, headless, scheduled, least=50):
    """Each sound's start and end on the audio clock against the headless
    machine's: the same length, and each note of a melody starting where
    the one before it ends.  A string handed over after the one before has
    ended (the game waited for it) may start as late as the program wakes
    (up to 50 ms under a loaded test machine); the moments of the clicks between melodies are the
    test's, not the game's."""
    slips, exact, late = [], 0, 0.0
    last_music = None
    for i, ((f, d, kind, start), at) in enumerate(zip(headless, scheduled)):
        if at is None:
            continue
        if abs((at[1] - at[0]) * 1e6 - int(d)) > 1:
            slips.append("sound %d lasts %.1f us, not %s" % (i, (at[1] - at[0]) * 1e6, d))
        if kind != "music":
            continue
        if last_music is not None:
            h_end, a_end = last_music
            gap = at[0] - a_end
            if gap < -1e-6:
                slips.append("note %d starts %.1f us before the one before it ends" % (i, -gap * 1e6))
            elif int(start) == h_end:
                exact += gap <= 1e-6
                late = max(late, gap)
                if gap > 0.05:
                    slips.append("note %d starts %.1f ms after the end of the one before, not at it" % (i, gap * 1e3))
        last_music = (int(start) + int(d), at[1])
    timed = sum(1 for at in scheduled if at is not None)
    said = "" if not slips else ": " + "; ".join(slips[:5])
    c.expect(timed > least and exact > least and not slips,
             "%d sounds scheduled on the audio clock as the headless machine has them, %d notes exactly after the "
             "one before (the latest %.1f ms after)%s" % (timed, exact, late * 1e3, said))


def run_game(r):
    c = r.checks
    want = native_parity(r.build)
    server = r.serve(os.path.join(r.web, "site"))
    b = r.open_browser()
    tab = b.tab
    tab.send("Network.enable")
    tab.navigate(server.origin + "/")
    page = Page(r, tab)
    page.wait_started()
    c.expect(tab.evaluate("document.documentElement.lang") == "de" and tab.evaluate("document.title") ==
             "VIREZI-PLOXTER", "a German page titled VIREZI-PLOXTER")
    c.expect(abs(page.area.aw * 3 - page.area.ah * 4) <= 4, "the picture is shown at 4:3 (%dx%d)" % (
        page.area.aw, page.area.ah))
    c.expect(tab.evaluate("getComputedStyle(document.getElementById('screen')).cursor") == "none" and
             tab.evaluate("getComputedStyle(document.getElementById('screen')).imageRendering") == "pixelated",
             "no system cursor over the picture, and sharp pixels")
    play_steps(r, page)

    tab.wait(lambda: page.info()["ended"], "the end of the program")
    c.equal(page.info()["exitCode"], 0, "exit code after a confirmed BEENDEN")
    c.expect(tab.evaluate("!document.getElementById('end').hidden && "
                          "document.getElementById('again').textContent") == "Nochmal spielen",
             "the page offers Nochmal spielen")
    tab.screenshot(os.path.join(r.shots, "page-end.png"))

    # The notes handed to Web Audio, against the headless machine's.
    headless = [line.split()[1:] for line in want if line.startswith("sound ")]
    want_sounds = [(float(f), int(d), k == "tone") for f, d, k, _ in headless]
    have_sounds = [(float(f), int(d), bool(t)) for f, d, t in tab.evaluate("vpTest.sounds()")]
    c.expect(len(want_sounds) > 50, "the headless game played its melodies (%d segments)" % len(want_sounds))
    first = next((i for i, (a, b_) in enumerate(zip(want_sounds, have_sounds)) if a != b_), None)
    c.expect(first is None and len(want_sounds) == len(have_sounds),
             "the page handed the headless machine's %d sound segments to Web Audio (it handed %d%s)" % (
                 len(want_sounds), len(have_sounds),
                 "" if first is None else "; first difference at %d: %r against %r" % (
                     first, have_sounds[first], want_sounds[first])))
    c.expect(page.info()["audio"] in ("running", "suspended"), "the audio was opened by the first gesture (%s)"
             % page.info()["audio"])
    check_schedule(c, headless, tab.evaluate("vpTest.scheduled()"))

    foreign = [e["params"]["request"]["url"] for e in tab.events if e["method"] == "Network.requestWillBeSent"
               and not e["params"]["request"]["url"].startswith((server.origin + "/", "data:", "blob:"))]
    c.equal(foreign, [], "no request to another origin")
    c.equal(tab.evaluate("Module.vpPage.violations()"), [], "no Content-Security-Policy violation")

    # A reload finds both files in the browser's storage as the game wrote them.
    page.reload()
    page.wait(POINTS["title"], "the title after a reload")
    files = tab.evaluate(IDB_FILES, await_promise=True)
    for name, bytes_ in (("PLOXTER.SET", WANT_SET), ("PLOXTER.MAX", WANT_MAX)):
        have = bytes(files.get(name) or [])
        c.equal(have, bytes_, "%s in the browser's storage after a reload" % name)
    with open(os.path.join(r.build, "data", "ploxter.fnt"), "rb") as f:
        c.expect(bytes(files.get("ploxter.fnt") or []) == f.read(), "ploxter.fnt in storage is the default one")

    # With the server gone the game still starts, from the service worker.
    tab.evaluate("navigator.serviceWorker.ready.then(function() { return true; })", await_promise=True)
    tab.wait(lambda: tab.evaluate("!!navigator.serviceWorker.controller"), "the service worker in control")
    server.stop()
    page.reload()
    page.wait(POINTS["title"], "the title with no server")
    print("ok    the game starts with no server", flush=True)

    # A damaged file stops the game with the error screen, as on the desktop.
    tab.evaluate(DAMAGE_SET, await_promise=True)
    page.reload()
    p = page.wait(lambda p: p.count(0, 0, 320, 13, 7) > 50 and p.count(0, 14, 639, 349, 7) > 50,
                  "the error screen of a damaged PLOXTER.SET")
    page.save(p, "error-screen")
    tab.key(" ")
    tab.wait(lambda: page.info()["ended"], "the end after the error screen")
    c.expect(page.info()["exitCode"] != 0, "a non-zero exit code after a damaged file")
    c.expect("beendet" in tab.evaluate("document.getElementById('end-text').textContent"),
             "the page says that the game stopped")


# ---------------------------------------------------------------- two tabs

def prepared(r, tab):
    prepare_tab(tab, beside=True)
    return Page(r, tab)


def through_dialogs(page, name=None):
    """From the title to the field, Enter on each dialog; a new first name
    if given.  The player dialogs save PLOXTER.MAX on the way out."""
    page.wait(POINTS["title"], "the title")
    page.click(320, 300, right=True)
    page.wait(POINTS["player-count"], "the player-count dialog")
    page.tab.key("Enter")
    page.wait(POINTS["name-1"], "the first name")
    if name:
        for _ in range(8):
            page.tab.key("Backspace")
        page.wait(POINTS["name-1-erased"], "the first name erased")
        page.act("type " + name)
        page.wait(POINTS["name-1-typed"], "the first name typed")
    for _ in range(4):
        page.tab.key("Enter")
    page.wait(field_ready, "the field")


def run_two_tabs(r):
    c = r.checks
    # Two game tabs: B saves the players first, then A a new name, then B a
    # setting.  Each save writes its own file alone: A's name stays.
    server = r.serve(os.path.join(r.web, "site"))
    b = r.open_browser()
    a_page = prepared(r, b.tab)
    b_page = prepared(r, b.new_tab())
    for page in (a_page, b_page):
        page.tab.navigate(server.origin + "/")
    for page in (a_page, b_page):
        page.wait_started()
    through_dialogs(b_page)
    through_dialogs(a_page, "Ada")
    b_page.click(190, 303)
    b_page.wait(POINTS["confirm-setup"], "the confirmation of SETUP")
    b_page.click(100, 138)
    b_page.wait(POINTS["setup"], "the setup")
    b_page.click(507, 193)
    b_page.wait(POINTS["background-3"], "background 3")
    b_page.click(470, 284)
    b_page.wait(POINTS["setup-closed"], "the setup closed")
    want_set = open(os.path.join(r.build, "data", "PLOXTER.SET"), "rb").read().replace(b"\r\n2\r\n", b"\r\n3\r\n")
    want_max = open(os.path.join(r.build, "data", "PLOXTER.MAX"), "rb").read().replace(b"Anna", b"Ada")
    b_page.tab.wait(lambda: bytes(b_page.tab.evaluate(IDB_FILES, await_promise=True).get("PLOXTER.SET") or [])
                    == want_set, "B's setting in storage", timeout=10)
    files = a_page.tab.evaluate(IDB_FILES, await_promise=True)
    c.equal(bytes(files.get("PLOXTER.MAX") or []), want_max, "PLOXTER.MAX holds tab A's name")
    c.equal(bytes(files.get("PLOXTER.SET") or []), want_set, "PLOXTER.SET holds tab B's setting")

    # Two tabs ending a game at once (Alles OK with nothing typed, so both
    # are counted): the history keeps both games whole.
    for page in (a_page, b_page):
        page.wait(field_ready, "the field")
    for page in (a_page, b_page):
        page.click(530, 303)
    for page in (a_page, b_page):
        page.wait(backdrop, "the result screen")

    def history_rows():
        stored = bytes(a_page.tab.evaluate(STORED_HISTORY, await_promise=True))
        return stored, stored.split(b"\r\n")[1:-1]
    a_page.tab.wait(lambda: len(history_rows()[1]) >= 16, "both games' lines in the history", timeout=10)
    stored, rows = history_rows()
    games = {}
    for row in rows:
        fields = row.split(b";")
        games.setdefault(fields[COLUMN["Spiel"]], []).append(
            (int(fields[COLUMN["Spieler"]]), int(fields[COLUMN["Aufgabe"]]), fields[COLUMN["Name"]].decode()))
    want = {("Ada", "Ben"), ("Anna", "Ben")}
    got = {tuple(name for who, task, name in sorted(lines) if task == 1) for lines in games.values()}
    whole = all(sorted((who, task) for who, task, _ in lines) == [(w, t) for w in (1, 2) for t in (1, 2, 3, 4)]
                for lines in games.values())
    c.expect(stored.startswith(HISTORY_HEADER) and stored.count(HISTORY_HEADER) == 1 and len(rows) == 16 and
             len(games) == 2 and got == want and whole,
             "two tabs' games are both kept, each with its eight lines, under one header (%r)" % sorted(got))

    # Two tabs appending to the stand-in history at once, and a third
    # replacing it meanwhile: every line stays, each writer's in order.
    tests = r.serve(os.path.join(r.web, "tests"))
    lines, edits = 200, 20
    jobs = [("A", lines, "append"), ("B", lines, "append"), ("E", edits, "edit")]
    tabs = [b.tab, b_page.tab, b.new_tab()]
    for tab, (who, count, mode) in zip(tabs, jobs):
        tab.send("Page.enable")
    at = int(time.time() * 1000) + 2000
    for tab, (who, count, mode) in zip(tabs, jobs):
        tab.navigate("%s/runner.html?vp_growing_probe&%s&%d&%s&@%d" % (tests.origin, who, count, mode, at))
    for tab, (who, _, _) in zip(tabs, jobs):
        tab.wait(lambda: tab.evaluate("window.vpRun && (vpRun.exitCode !== null || vpRun.error !== null)"),
                 "tab %s's writes" % who, timeout=60)
        run = tab.evaluate("vpRun")
        c.expect(run["exitCode"] == 0 and run["error"] is None, "tab %s wrote without a failure (%r)" % (
            who, run["lines"][-3:] + [run["error"]]))
    reader = tabs[0]
    reader.navigate(tests.origin + "/runner.html?vp_growing_probe&R&0&read")
    reader.wait(lambda: reader.evaluate("window.vpRun && vpRun.exitCode !== null"), "the reading tab")
    got = [line[5:] for line in reader.evaluate("vpRun.lines") if line.startswith("line ")]
    for who, count, _ in jobs:
        mine = [int(line.split()[1]) for line in got if line.split()[0] == who]
        c.expect(mine == list(range(count)), "the stand-in history holds every line of %s, in order (%d of %d)" % (
            who, len(mine), count))
    order = "".join(line[0] for line in got)
    print("info  the writers took turns %d times" % sum(1 for x, y in zip(order, order[1:]) if x != y), flush=True)
    c.equal(len(got), 2 * lines + edits, "the stand-in history holds nothing else")


# -------------------------------------------------------------------- page

# The page's controls in the order Tab reaches them, with their German names.
CONTROLS = [("mute", "Ton aus"), ("parents-open", "Für Eltern"), ("fullscreen", "Vollbild"),
            ("keyboard", "Bildschirmtastatur")]
FOCUSED = ("(function(){var e=document.activeElement, s=getComputedStyle(e);"
           "return [e.id, e.getAttribute('aria-label'), s.outlineStyle, parseFloat(s.outlineWidth)];})()")


# What a screen reader is told the page's buttons are, from the
# browser's accessibility tree.
def ax_buttons(tab):
    tab.send("Accessibility.enable")
    nodes = tab.send("Accessibility.getFullAXTree")["nodes"]
    return [n["name"]["value"] for n in nodes if n.get("role", {}).get("value") == "button" and "name" in n and
            not n.get("ignored")]


# The page's controls shown smaller than 24 CSS px either way, in `within`.
SMALL_TARGETS = ("(function(){return Array.prototype.filter.call(document.querySelectorAll("
                 "'%s button, %s input, %s select'), function(e){var r=e.getBoundingClientRect();"
                 "return r.width > 0 && (r.width < 24 || r.height < 24);}).map(function(e){"
                 "return e.id || e.getAttribute('aria-label') || e.textContent;});})()")
# The bar's words as shown (empty where hidden), and the picture's width;
# the words where they are shown.
BAR_WORDS = ("[Array.prototype.map.call(document.querySelectorAll('#bar .word'), function(w){"
             "return w.offsetWidth ? w.textContent : '';}), document.getElementById('screen').offsetWidth]")
BAR_SHOWN = ["Ton", "Eltern", "Vollbild", "Bildschirm\u00adtastatur"]


def contrast_on_black(colour):
    """WCAG's contrast of an rgb() colour against black."""
    def linear(v):
        v /= 255
        return v / 12.92 if v <= 0.04045 else ((v + 0.055) / 1.055) ** 2.4
    r, g, b = [int(v) for v in colour[colour.index("(") + 1:colour.index(")")].split(",")[:3]]
    return (0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b) + 0.05) / 0.05


def sized(tab, width, height):
    tab.send("Emulation.setDeviceMetricsOverride", width=width, height=height, deviceScaleFactor=1, mobile=False)
    time.sleep(0.2)


def check_bar(r, tab):
    """The bar's words beside their symbols where the window leaves room
    for them beside the picture, which they never make smaller; its
    buttons keep their names and sizes at every shape."""
    c = r.checks
    names = [name for _, name in CONTROLS]
    words = BAR_SHOWN
    for width, height, shown, picture in ((1280, 900, False, 1192), (1600, 900, True, 1200), (844, 390, True, 520),
                                          (768, 1024, True, 768), (390, 844, False, 390)):
        sized(tab, width, height)
        have = tab.evaluate(BAR_WORDS)
        c.equal(have, [words if shown else [""] * 4, picture],
                "at %dx%d the bar's words %s, the picture %d px wide" % (
                    width, height, "shown" if shown else "hidden", picture))
        c.expect(all(n in ax_buttons(tab) for n in names), "at %dx%d the bar's buttons are named %s for a screen "
                 "reader (%r)" % (width, height, ", ".join(names), ax_buttons(tab)))
        c.equal(tab.evaluate(SMALL_TARGETS % (("#bar",) * 3)), [], "at %dx%d no target of the bar below 24 px" % (
            width, height))
        tab.screenshot(os.path.join(r.shots, "bar-%dx%d.png" % (width, height)))
    sized(tab, *VIEWPORT)


def dealt_range(fields):
    """Whether a line's task is in the range the game deals for its
    maximum: numbers and result at most the maximum; for ":" a divisor at
    most the division's limit and a dividend above the maximum by less
    than half the divisor."""
    op, m = fields[COLUMN["Rechenzeichen"]], int(fields[COLUMN["Maximalzahl"]])
    a, b, r = (int(fields[COLUMN[c]]) for c in ("Zahl1", "Zahl2", "Ergebnis"))
    if op == ":":
        limit = m if m < 100 else m // 4 if m < 1000 else m // 10
        return 1 <= b <= limit and 2 * (a - m) < b and r <= m
    return 0 <= min(a, b, r) and max(a, b, r) <= m


def centre_of(tab, element):
    return tab.evaluate("(function(){var r=document.getElementById('%s').getBoundingClientRect();"
                        "return [Math.round(r.left + r.width / 2), Math.round(r.top + r.height / 2)];})()" % element)


def run_page(r):
    c = r.checks
    server, b, tab, page = open_site(r)
    page.wait(POINTS["title"], "the title")
    c.equal(tab.evaluate(FOCUSED)[0], "screen", "the picture has the keys at the start")
    viewport = tab.evaluate("document.querySelector('meta[name=viewport]').content")
    c.expect("user-scalable" not in viewport and "maximum-scale" not in viewport, "zooming allowed: " + viewport)
    c.equal(tab.evaluate("[getComputedStyle(document.body).touchAction, "
                         "getComputedStyle(document.getElementById('screen')).touchAction]"), ["auto", "none"],
            "touch-action none on the picture only")

    # Tab and Shift+Tab move between the page's controls, each with a ring
    # and a German name; none of those keys reaches the game.
    keys = len(tab.evaluate("vpTest.keys()"))
    for element, name in CONTROLS:
        tab.key("Tab")
        have = tab.evaluate(FOCUSED)
        c.expect(have[:2] == [element, name] and have[2] not in ("none", "") and have[3] >= 2,
                 "Tab reaches %s, named %s, with a focus ring (%r)" % (element, name, have))
    tab.key("Tab", modifiers=8)
    c.equal(tab.evaluate(FOCUSED)[0], "fullscreen", "Shift+Tab goes back")
    for _ in range(3):
        tab.key("Tab", modifiers=8)
    ring = tab.evaluate("(function(){var s=getComputedStyle(document.activeElement);"
                        "return [document.activeElement.id, s.outlineStyle, parseFloat(s.outlineWidth), "
                        "s.outlineColor];})()")
    c.expect(ring[:2] == ["screen", "solid"] and ring[2] >= 2 and contrast_on_black(ring[3]) >= 3,
             "back on the picture by Shift+Tab, its ring stands out from black at least 3:1 (%r, %.1f:1)" % (
                 ring, contrast_on_black(ring[3])))
    for _ in range(3):
        tab.key("Tab")

    # The parents' panel: Enter opens it on the volume, the arrows turn it
    # down, Escape closes it; the game gets none of these keys.
    tab.key("Tab", modifiers=8)
    tab.key("Enter")
    c.expect(tab.evaluate("!document.getElementById('parents').hidden") and tab.evaluate(FOCUSED)[0] == "volume",
             "Enter on Für Eltern opens the panel with the volume")
    tab.key("ArrowLeft")
    tab.key("ArrowLeft")
    c.equal(tab.evaluate("document.getElementById('volume').value"), "90", "the arrows turn the volume down")
    tab.key("Escape")
    c.expect(tab.evaluate("document.getElementById('parents').hidden") and
             tab.evaluate(FOCUSED)[0] == "parents-open", "Escape closes the panel")
    time.sleep(0.2)
    c.equal(len(tab.evaluate("vpTest.keys()")), keys, "no key for the page's controls reached the game")
    tab.screenshot(os.path.join(r.shots, "page-focus.png"))

    # A click on the picture gives the keys back to the game; it opens the
    # sound, and the title's notes play at the volume chosen.
    page.click(320, 300, right=True)
    c.equal(tab.evaluate(FOCUSED)[0], "screen", "a click on the picture gives it the keys")
    page.wait(POINTS["player-count"], "the player-count dialog")
    tab.key("1")
    tab.wait(lambda: tab.evaluate("vpTest.keys()")[-1:] == [[49]], "the game to take a key after the click")
    loud = lambda: tab.evaluate("vpTest.loudness()")  # noqa: E731
    try:
        tab.wait(lambda: loud()["peak"] > 0.01, "the notes to sound", timeout=5, pause=0.01)
        heard = True
    except Failure:
        heard = False
    c.expect(heard, "the title's notes sound (%r, %r)" % (loud(), page.info()))
    c.expect(abs(page.info()["level"] - 0.9) < 1e-6, "at the volume set (%r)" % page.info()["level"])

    # Mute silences the notes still playing, and is kept over a reload.
    tab.click_at(*centre_of(tab, "mute"))
    time.sleep(0.1)
    now = loud()
    c.expect(now["playing"] and now["peak"] == 0, "mute silences a melody in progress (%r)" % now)
    c.equal(tab.evaluate(FOCUSED)[0], "screen", "a click on the bar leaves the keys with the game")
    page.reload()
    page.wait(POINTS["title"], "the title after a reload")
    c.equal(tab.evaluate("[document.getElementById('mute').getAttribute('aria-pressed'), "
                         "document.getElementById('volume').value]"), ["true", "90"],
            "mute and volume kept over the reload")
    page.click(320, 300, right=True)
    page.wait(POINTS["player-count"], "the player-count dialog")
    c.equal(page.info()["level"], 0, "the first sounds after the reload are muted")

    # The keyboard button toggles the on-screen keyboard.
    for want in ("true", "false"):
        tab.click_at(*centre_of(tab, "keyboard"))
        time.sleep(0.1)
        c.equal([tab.evaluate("document.activeElement.id === 'typing'") and "true" or "false",
                 tab.evaluate("document.getElementById('keyboard').getAttribute('aria-pressed')")], [want, want],
                "the keyboard button %s the on-screen keyboard" % ("brings up" if want == "true" else "hides"))
    check_bar(r, tab)


# ------------------------------------------------------------------ update

UPDATE = "Neue Version bereit – neu laden"
STYLE_SERVED = "fetch('style.css').then(function(r) { return r.text(); })"
WORKER = """navigator.serviceWorker.getRegistration().then(function(r) {
  return {active: r.active && r.active.state, waiting: !!r.waiting, installing: !!r.installing,
          controlled: !!navigator.serviceWorker.controller};
})"""


def new_build(site, marker, serve_style=True):
    """Writes a build whose style.css ends in `marker` into the served
    folder: its worker's digests as the build writes them; with
    serve_style False the old style.css stays, one file the new worker's
    digest does not match."""
    style = open(os.path.join(site, "style.css"), "rb").read().split(b"/* build")[0]
    style += b"/* build " + marker.encode() + b" */\n"
    digest = hashlib.sha256(style).hexdigest()
    worker = open(os.path.join(site, "sw.js"), encoding="utf-8").read()
    worker = re.sub(r"'style.css': '[0-9a-f]+'", "'style.css': '%s'" % digest, worker)
    worker = re.sub(r"virezi-ploxter-[0-9a-z]+'", "virezi-ploxter-%s'" % marker, worker, count=1)
    if serve_style:
        open(os.path.join(site, "style.css"), "wb").write(style)
    open(os.path.join(site, "sw.js"), "w", encoding="utf-8").write(worker)


def run_update(r):
    c = r.checks
    site = os.path.join(r.shots, "site")
    shutil.copytree(os.path.join(r.web, "site"), site)
    server = r.serve(site)
    b = r.open_browser()
    tab = b.tab
    tab.navigate(server.origin + "/")
    page = Page(r, tab)
    page.wait_started()
    tab.wait(lambda: tab.evaluate(WORKER, await_promise=True)["controlled"], "the first build's worker in control")
    old_style = tab.evaluate(STYLE_SERVED, await_promise=True)
    caches = "caches.keys()"
    first = tab.evaluate(caches, await_promise=True)
    c.expect(len(first) == 1, "the first visit caches one build (%r)" % first)

    # A build whose files do not match its worker's digests (an upload half
    # done): refused, the old build stays in charge.
    new_build(site, "halfdone", serve_style=False)
    tab.evaluate("navigator.serviceWorker.getRegistration().then(function(r) { return r.update(); })"
                 ".then(function() { return true; }, function() { return true; })", await_promise=True)
    time.sleep(1.5)
    state = tab.evaluate(WORKER, await_promise=True)
    c.expect(state == {"active": "activated", "waiting": False, "installing": False, "controlled": True},
             "a build with a mismatched file is not installed (%r)" % state)
    c.equal(tab.evaluate(caches, await_promise=True), first, "its files are not kept")
    c.expect(tab.evaluate("document.getElementById('update').hidden"), "no new version is offered")

    # A whole new build, with a second page of the old one open: it waits,
    # the page says so outside the picture, the old pages keep the old
    # files, and a click does not take over while the other page is open.
    other = b.new_tab(server.origin + "/")
    other.send("Runtime.enable")
    other.wait(lambda: other.evaluate("!!navigator.serviceWorker.controller"), "the second page under the worker")
    new_build(site, "whole")
    tab.evaluate("navigator.serviceWorker.getRegistration().then(function(r) { return r.update(); })"
                 ".then(function() { return true; })", await_promise=True)
    tab.wait(lambda: tab.evaluate(WORKER, await_promise=True)["waiting"], "the new build installed and waiting")
    tab.wait(lambda: not tab.evaluate("document.getElementById('update').hidden"), "the offer of the new build")
    c.equal(tab.evaluate("document.getElementById('update').textContent"), UPDATE, "the offer's words")
    box = tab.evaluate("(function(){var n=document.getElementById('update').getBoundingClientRect(),"
                       "s=document.getElementById('screen').getBoundingClientRect();return [n.bottom, s.top];})()")
    c.expect(box[0] <= box[1], "the offer stands above the picture (%r)" % box)
    tab.screenshot(os.path.join(r.shots, "page-update.png"))
    for who, t in (("the page", tab), ("the other page", other)):
        c.expect(t.evaluate(STYLE_SERVED, await_promise=True) == old_style, "%s still gets the old build's files" % who)
    tab.click_at(*centre_of(tab, "update"))
    time.sleep(1)
    c.equal(tab.evaluate("document.getElementById('update').textContent"),
            "Neue Version bereit – zuerst die anderen Fenster des Spiels schließen",
            "the offer asks to close the others")
    c.expect(tab.evaluate(WORKER, await_promise=True)["waiting"] and
             tab.evaluate(STYLE_SERVED, await_promise=True) == old_style,
             "with another page of the old build open the new one still waits")
    # Asked once, the page comes in as soon as the other one is closed.
    b.browser_session().send("Target.closeTarget", targetId=other.target_id)
    tab.wait(lambda: "build whole" in (tab.evaluate(STYLE_SERVED, await_promise=True) or ""),
             "the page reloaded into the new build once the other page was closed", timeout=10)
    page.wait_started()
    page.wait(POINTS["title"], "the title of the new build")
    c.expect(tab.evaluate("document.getElementById('update').hidden"), "no offer once the new build runs")

    # And with no network, the new build starts from its cache.
    server.stop()
    page.reload()
    page.wait(POINTS["title"], "the title with no server")
    c.expect("build whole" in tab.evaluate(STYLE_SERVED, await_promise=True), "the offline start is the new build")


# ----------------------------------------------------------------- engines

class ChromiumSession:
    """Headless Chromium with the WebDriver-like calls of webdriver.py, over
    the DevTools protocol."""

    name = "chromium"

    def __init__(self, width, height):
        self.browser = browser.Browser(width, height)
        self.tab = self.browser.tab
        self.tabs = {"main": self.tab}
        prepare_tab(self.tab, size=False)

    def navigate(self, url):
        self.tab.navigate(url)

    def evaluate(self, expression):
        return self.tab.evaluate(expression)

    def evaluate_async(self, promise):
        return self.tab.evaluate(promise, await_promise=True)

    def wait(self, condition, what, timeout=None, pause=0.05):
        self.tab.wait(condition, what, timeout, pause)

    def screenshot(self, path):
        self.tab.screenshot(path)

    def key(self, key, shift=False):
        self.tab.key(key, None, 8 if shift else 0)

    def click_at(self, x, y, right=False):
        self.tab.click_at(x, y, right=right)

    def new_window(self):
        name = "tab%d" % len(self.tabs)
        self.tabs[name] = self.browser.new_tab()
        prepare_tab(self.tabs[name], beside=True, size=False)
        return name

    def window(self):
        return next(k for k, v in self.tabs.items() if v is self.tab)

    def switch_to(self, handle):
        self.tab = self.tabs[handle]
        self.tab.send("Page.bringToFront")

    def close(self):
        self.browser.close()


def engine_session(name, width, height):
    sys.path.insert(0, HERE)
    import webdriver
    return {"chromium": ChromiumSession, "firefox": webdriver.Firefox, "webkit": webdriver.WebKit}[name](width, height)


class Engine:
    """The game's page in one engine, for the table's steps."""

    def __init__(self, r, session, site, tests):
        self.r, self.s, self.site, self.tests = r, session, site, tests
        self.area = None

    def picture(self):
        return browser.Picture(self.s.evaluate("vpTest.picture()"), self.r.font)

    def wait_for(self, point, what=None):
        last = [None]

        def check():
            last[0] = self.picture()
            return POINTS[point](last[0]) if isinstance(point, str) else point(last[0])
        try:
            self.s.wait(check, what or "the point '%s'" % point, pause=0.1)
        except Failure:
            if last[0]:
                vpe2e.write_png(os.path.join(self.r.shots, "%s-failed-%s.png" % (self.s.name, vpe2e.slug(
                    what or point))), last[0].indexes())
            raise
        return last[0]

    def started(self):
        self.s.wait(lambda: (self.s.evaluate("window.vpTest && document.readyState === 'complete' ? "
                                             "vpTest.info().presents : 0") or 0) > 0, "the game's first picture")
        self.area = browser.Area(self.s)

    def click(self, x, y, right=False):
        self.s.click_at(*self.area.to_page(x, y), right=right)

    def keys(self, *keys):
        for k in keys:
            self.s.key(k)
            time.sleep(0.05)

    def reload(self):
        # location.reload(), as a visitor's reload: Marionette's own Refresh
        # is a reload that bypasses the service worker.
        self.s.evaluate("location.reload()")
        time.sleep(0.5)
        self.started()


def step_title(e):
    e.s.navigate(e.site.origin + "/")
    e.started()
    e.wait_for("title")
    return "the title drawn"


def step_click(e):
    e.area = a = browser.Area(e.s)  # the page laid out whole
    ratio = a.aw / a.ah
    e.click(320, 300)
    e.wait_for("player-count")
    e.click(130, 183)
    e.wait_for("one-player")
    return "clicks land on the picture's pixels in a %dx%d window (picture %dx%d, %.2f:1)" % (
        e.s.evaluate("window.innerWidth"), e.s.evaluate("window.innerHeight"), a.aw, a.ah, ratio)


def step_name(e):
    e.keys("Enter")
    e.wait_for("name-1")
    e.keys(*["Backspace"] * 8)
    e.wait_for("name-1-erased")
    e.keys("J", "ö", "r", "a", "n")
    e.wait_for("name-1-typed")
    e.s.wait(lambda: [0x94] in e.s.evaluate("vpTest.keys()"), "the game to get the ö")
    e.keys("Enter")
    e.wait_for("max-1")
    e.keys("Enter")
    e.wait_for(lambda p: p.pixel(490, 303) == 4 and p.pixel(*lamp(1, 1)) == 8, "the one player's field")
    return "a name typed with an umlaut (the game got 0x94 and, as a name takes letters only, kept Jran)"


def step_game(e):
    e.click(530, 303)
    e.wait_for(backdrop, "the result screen")
    return "the game evaluated to its result screen"


def step_sound(e):
    e.s.wait(lambda: any(e.s.evaluate("vpTest.scheduled()")), "a sound scheduled on the audio clock", timeout=10)
    return "sounds scheduled on the audio clock (audio %s)" % e.s.evaluate("vpTest.info().audio")


def step_melody(e):
    """The notes of the result's melody on the audio clock, against the
    program's own clock (whose notes are the headless machine's: web.game)."""
    e.s.wait(lambda: e.s.evaluate("vpTest.scheduled().filter(function(a) { return a; }).length > 40 && "
                                  "!vpTest.loudness().playing"), "the melody's end", timeout=30, pause=0.2)
    sounds, scheduled = e.s.evaluate("[vpTest.sounds(), vpTest.scheduled()]")
    program = [(f, d, "tone" if t else "music", at[2] if at else 0) for (f, d, t), at in zip(sounds, scheduled)]
    checks = vpe2e.Checks()
    check_schedule(checks, program, scheduled, least=20)
    if checks.failed:
        raise Failure(checks.failed[0])
    return "%d notes each where the program's clock puts it" % sum(1 for a in scheduled if a)


def step_reload(e):
    e.reload()
    e.wait_for("title")
    files = e.s.evaluate_async(IDB_FILES)
    have = bytes(files.get("PLOXTER.MAX") or [])
    if b"\r\n 1 \r\nJran\r\n" not in have:
        raise Failure("PLOXTER.MAX after the reload: %r" % have)
    return "the players' save survives a reload"


def step_two_tabs(e):
    first = e.s.window()
    second = e.s.new_window()
    count = 400
    done = "location.search.indexOf('&%s&') > 0 && window.vpRun && vpRun.exitCode"
    at = int(time.time() * 1000) + 3000
    for handle, who in ((first, "A"), (second, "B")):
        e.s.switch_to(handle)
        e.s.navigate("%s/runner.html?vp_growing_probe&%s&%d&append&@%d" % (e.tests.origin, who, count, at))
    for handle, who in ((first, "A"), (second, "B")):
        e.s.switch_to(handle)
        e.s.wait(lambda: e.s.evaluate(done % who) == 0, "tab %s's appends" % who, timeout=60)
    e.s.navigate(e.tests.origin + "/runner.html?vp_growing_probe&R&0&read")
    e.s.wait(lambda: e.s.evaluate(done % "R") == 0, "the reading tab")
    got = [line.split()[1:] for line in e.s.evaluate("vpRun.lines") if line.startswith("line ")]
    for who in "AB":
        mine = [int(n) for w, n in got if w == who]
        if mine != list(range(count)):
            raise Failure("tab %s's appends: %d of %d, each once and in order" % (who, len(mine), count))
    if len(got) != 2 * count:
        raise Failure("the stand-in history holds %d lines, not the %d appended" % (len(got), 2 * count))
    e.s.switch_to(first)
    order = "".join(w for w, _ in got)
    return "two tabs appending at once keep all %d lines (they took turns %d times)" % (
        len(got), sum(1 for x, y in zip(order, order[1:]) if x != y))


def step_report(e):
    """The parents' panel opens the report of the short game in a new tab,
    served with its own policy: styled, no script, the child's name."""
    e.s.navigate(e.site.origin + "/")
    e.started()
    first = e.s.window()
    before = set(e.s.handles())
    e.s.click_at(*centre_of(e.s, "parents-open"))
    e.s.wait(lambda: e.s.evaluate("document.getElementById('children').textContent.indexOf('Jran') >= 0"),
             "the panel's buttons for Jran")
    e.s.click_at(*button_at(e.s, "Bericht über alle Kinder"))
    e.s.wait(lambda: set(e.s.handles()) - before, "the report's tab")
    e.s.switch_to((set(e.s.handles()) - before).pop())
    try:
        e.s.wait(lambda: "Jran" in (e.s.evaluate("document.body ? document.body.innerText : ''") or ""),
                 "the report in its tab")
        shown = e.s.evaluate(SHOWN)
        url = e.s.evaluate("location.pathname")
        e.s.screenshot(os.path.join(e.r.shots, "report-tab.png"))
        # A visitor's reload of the tab (a driver's own refresh would pass
        # the service worker by).
        e.s.evaluate("(window.vpBeforeReload = true, location.reload(), true)")
        e.s.wait(lambda: e.s.evaluate("!window.vpBeforeReload && document.readyState === 'complete' && "
                                      "document.body.innerText.indexOf('Jran') >= 0"),
                 "the report in its tab after a reload")
        again = e.s.evaluate(SHOWN)
    finally:
        e.s.close_window()
        e.s.switch_to(first)
    if not shown["styled"] or shown["scripts"] or not shown["svg"]:
        raise Failure("the report at %s: %r" % (url, {k: v for k, v in shown.items() if k != "text"}))
    if again != shown or "Als Datei speichern" not in shown["text"]:
        raise Failure("the report's tab reloaded shows %r" % again["text"][:200])
    saved = e.s.evaluate_async(SERVED % json.dumps(url + "?datei"))
    if saved[0] != 200 or saved[1] != "attachment; filename*=UTF-8''Bericht.html":
        raise Failure("its link to save it is answered %r" % saved)
    e.s.evaluate("(document.getElementById('parents-close').click(), true)")
    return "the report opens in a new tab (%s), styled under its own policy, no script, %d figures; reloaded, " \
        "it shows its page again, and its own link saves it" % (url, shown["svg"])


def step_panel_files(e):
    """Two histories added at once through the panel's choice of files,
    the children sorted by name, and the question before deleting one."""
    e.s.navigate(e.site.origin + "/")
    e.started()
    e.s.evaluate("(document.getElementById('parents-open').click(), true)")
    e.s.wait(lambda: e.s.evaluate("document.getElementById('children').textContent.indexOf('Jran') >= 0"),
             "the panel's list with Jran")
    said = "document.getElementById('history-said').textContent"
    e.s.evaluate("(function(files){var t=new DataTransfer(); files.forEach(function(f){"
                 "t.items.add(new File([f[1]], f[0]));}); var i=document.getElementById('history-file');"
                 "i.files=t.files; i.dispatchEvent(new Event('change')); return true;})(%s)" % json.dumps(
                     [["schule.csv", SCHOOL.decode()], ["hort.csv", AFTER_SCHOOL.decode()]]))
    e.s.wait(lambda: e.s.evaluate(said), "the message of the files added")
    want = "schule.csv: 5 Zeilen übernommen, 0 schon vorhanden.\nhort.csv: 3 Zeilen übernommen, 0 schon vorhanden."
    if e.s.evaluate(said) != want:
        raise Failure("two files added say %r" % e.s.evaluate(said))
    e.s.wait(lambda: "Jonas" in e.s.evaluate(CHILDREN_SHOWN)[0], "the panel's list with the files' children")
    names = e.s.evaluate(CHILDREN_SHOWN)[0]
    if names != sorted(names, key=lambda n: n.replace("Ö", "O")) or not {"Ida", "Jran", "Ömer", "Paul"} <= set(names):
        raise Failure("the children are listed as %r" % names)
    e.s.evaluate("(document.getElementById('forget-open').click(), true)")
    e.s.wait(lambda: not e.s.evaluate("document.getElementById('forget').hidden"), "the question which child")
    e.s.evaluate("(function(){var s=document.getElementById('forget-name'); s.value='Jonas';"
                 "s.dispatchEvent(new Event('change')); return true;})()")
    question = ("2 Spiele, 2 Aufgaben von Jonas löschen? In 1 Zeile der anderen Kinder wird der Name als Gegner "
                "entfernt.")
    e.s.wait(lambda: e.s.evaluate("document.getElementById('forget-what').textContent") == question,
             "the question before deleting Jonas")
    e.s.screenshot(os.path.join(e.r.shots, "panel-forget.png"))
    e.s.evaluate("(document.getElementById('forget-no').click(), document.getElementById('parents-close').click(),"
                 " true)")
    return "two files added at once, %d children sorted by name, and the delete question: %s" % (len(names), question)


def step_panel_edits(e):
    """The parents' panel gathers another device's history and deletes a
    child with the desktop's C++, run in the report worker on this page's
    storage."""
    e.s.navigate(e.site.origin + "/")
    e.started()
    stored = STORED_HISTORY
    said = "document.getElementById('history-said').textContent"
    before = bytes(e.s.evaluate_async(stored))
    if not before.startswith(HISTORY_HEADER):
        raise Failure("no history of the short game to add to (%r)" % before[:80])
    e.s.evaluate_async("Module.vpPage.history().then(function(h) { return h.merge('tablet.csv', "
                       "new TextEncoder().encode(%s)); }).then(function() { return true; })"
                       % json.dumps((OTHER_DEVICE + b"junk;without;enough;fields\r\n").decode()))
    want = "tablet.csv: 3 Zeilen übernommen, 0 schon vorhanden, 1 Zeile beschädigt und nicht übernommen."
    if e.s.evaluate(said) != want:
        raise Failure("the import says %r" % e.s.evaluate(said))
    merged = bytes(e.s.evaluate_async(stored))
    if merged != before + OTHER_DEVICE[len(HISTORY_HEADER):]:
        raise Failure("the import left %d bytes, not the %d of the game's and the tablet's lines" % (
            len(merged), len(before) + len(OTHER_DEVICE) - len(HISTORY_HEADER)))
    e.s.evaluate("(document.getElementById('forget-open').click(), true)")
    e.s.wait(lambda: not e.s.evaluate("document.getElementById('forget').hidden"), "the question which child")
    e.s.evaluate("(function(){var s=document.getElementById('forget-name'); s.value='Zoë';"
                 "document.getElementById('history-said').textContent=''; "
                 "document.getElementById('forget-yes').click(); return true;})()")
    e.s.wait(lambda: e.s.evaluate(said), "the deletion's message")
    if not e.s.evaluate(said).startswith("Zoë: 1 Zeile gelöscht, als Gegner in 1 Zeile entfernt."):
        raise Failure("the deletion says %r" % e.s.evaluate(said))
    left = merged.replace(OTHER_DEVICE.split(b"\r\n")[1] + b"\r\n", b"").replace(";Max;Zoë;".encode(), b";Max;;")
    if bytes(e.s.evaluate_async(stored)) != left:
        raise Failure("the deletion left other bytes than the history without Zoë")
    e.s.evaluate("(document.getElementById('parents-close').click(), true)")
    return "another device's history gathered (3 lines, 1 damaged) and a child deleted, by the C++ in the worker"


# Jran's mistakes on another device, each twice, so that they come before
# the short game's (once each): the practice round's four tasks.
PRACTICE_FACTS = [("+", 3, 4, 7), ("-", 13, 5, 8), (":", 18, 3, 6), ("*", 4, 5, 20)]
PRACTICE_ON = "document.getElementById('practice-on').checked"
SUBTITLE = "[document.getElementById('subtitle').textContent, document.getElementById('subtitle').hidden]"


def in_view(tab, element):
    """The centre of an element of the panel, scrolled into its view."""
    tab.evaluate("(document.getElementById('%s').scrollIntoView({block: 'center'}), true)" % element)
    return centre_of(tab, element)


def step_practice(e):
    """The parents' panel's switch for practice rounds: the next game's
    tasks are Jran's own due facts, the page says so beside the picture,
    the round's lines carry it, and the switch survives a reload."""
    e.s.navigate(e.site.origin + "/")
    e.started()
    other = HISTORY_HEADER.decode() + "".join(
        "S-20260302-10%02d00-%08x;2026-03-02T10:%02d:00+01:00;1;%d;Jran;;20;N;%s;%d;%d;%d;;0;1,0;verloren\r\n"
        % (game, game, game, task, op, a, b, r)
        for game in (1, 2) for task, (op, a, b, r) in enumerate(PRACTICE_FACTS, 1))
    e.s.evaluate_async("Module.vpPage.history().then(function(h) { return h.merge('uebung.csv', "
                       "new TextEncoder().encode(%s)); }).then(function() { return true; })" % json.dumps(other))
    e.s.click_at(*centre_of(e.s, "parents-open"))
    e.s.wait(lambda: not e.s.evaluate("document.getElementById('parents').hidden"), "the parents' panel")
    e.s.click_at(*in_view(e.s, "practice-on"))
    e.s.wait(lambda: e.s.evaluate(PRACTICE_ON), "the switch on")
    kept = e.s.evaluate("localStorage.getItem('virezi-ploxter-uebungsrunden')")
    e.s.click_at(*in_view(e.s, "parents-close"))
    before = bytes(e.s.evaluate_async(STORED_HISTORY))
    e.click(320, 300)
    e.wait_for("one-player")
    e.keys("Enter")
    e.wait_for("name-1")
    e.keys("Enter")
    e.wait_for("max-1")
    e.keys("Enter")
    e.wait_for(lambda p: p.pixel(490, 303) == 4 and p.pixel(*lamp(1, 1)) == 8, "the practice round's field")
    e.s.wait(lambda: e.s.evaluate(SUBTITLE) == ["\u00dcbungsrunde", False], "the words beside the picture")
    e.s.screenshot(os.path.join(e.r.shots, "%s-practice-round.png" % e.s.name))
    e.click(530, 303)
    e.wait_for(backdrop, "the result screen")
    e.s.wait(lambda: e.s.evaluate(SUBTITLE)[1], "the words gone with the field")
    e.s.wait(lambda: len(bytes(e.s.evaluate_async(STORED_HISTORY))) > len(before), "the round's lines")
    added = bytes(e.s.evaluate_async(STORED_HISTORY))[len(before):].decode().split("\r\n")[:-1]
    # 3 + 4 and 4 * 5 are asked as last missed: by the short game the
    # other way round, if it dealt them so.

    def fact(op, a, b, r, *rest):
        return (op,) + (tuple(sorted((a, b))) if op in "+*" else (a, b)) + (r,) + rest
    asked = [fact(*line.split(";")[8:12], *line.split(";")[16:]) for line in added]
    want = [fact(op, str(a), str(b), str(r), "\u00dcbung") for op, a, b, r in PRACTICE_FACTS]
    if kept != "an" or asked != want:
        raise Failure("the switch kept as %r; the round asked %r, not Jran's mistakes %r" % (kept, asked, want))
    e.reload()
    if not e.s.evaluate(PRACTICE_ON):
        raise Failure("the switch is off after a reload")
    # Off again, for the steps after this one.
    e.s.click_at(*centre_of(e.s, "parents-open"))
    e.s.wait(lambda: not e.s.evaluate("document.getElementById('parents').hidden"), "the parents' panel")
    e.s.click_at(*in_view(e.s, "practice-on"))
    e.s.wait(lambda: not e.s.evaluate(PRACTICE_ON), "the switch off")
    e.s.click_at(*in_view(e.s, "parents-close"))
    return "switched on in the panel, the next game asked Jran's own four mistakes with \u00dcbungsrunde beside " \
        "the picture, its lines say so, and the switch survived a reload"


def step_update(e):
    e.s.navigate(e.site.origin + "/")
    e.started()
    e.s.wait(lambda: e.s.evaluate("!!navigator.serviceWorker.controller"), "the service worker in control")
    old_style = e.s.evaluate_async(STYLE_SERVED)
    first = e.s.evaluate_async("caches.keys()")
    update = ("navigator.serviceWorker.getRegistration().then(function(r) { return r.update(); })"
              ".then(function() { return true; }, function() { return true; })")
    new_build(e.site_folder, "halfdone", serve_style=False)
    e.s.evaluate_async(update)
    time.sleep(1.5)
    state = e.s.evaluate_async(WORKER)
    if state != {"active": "activated", "waiting": False, "installing": False, "controlled": True} or \
            e.s.evaluate_async("caches.keys()") != first:
        raise Failure("a build with a mismatched file was taken: %r" % state)
    new_build(e.site_folder, "whole")
    e.s.evaluate_async(update)
    e.s.wait(lambda: e.s.evaluate_async(WORKER)["waiting"], "the whole build installed and waiting")
    e.s.wait(lambda: not e.s.evaluate("document.getElementById('update').hidden"), "the offer of the new build")
    if e.s.evaluate("document.getElementById('update').textContent") != UPDATE:
        raise Failure("the offer says " + e.s.evaluate("document.getElementById('update').textContent"))
    if e.s.evaluate_async(STYLE_SERVED) != old_style:
        raise Failure("the open page was taken over by the new build")
    if e.s.name == "webkit":
        # WebKitWebDriver's pointer action does not return when the click
        # reloads the page into another worker; the click is the page's own.
        e.s.evaluate("(setTimeout(function() { document.getElementById('update').click(); }, 0), true)")
    else:
        e.s.click_at(*centre_of(e.s, "update"))
    try:
        e.s.wait(lambda: "build whole" in (e.s.evaluate_async(STYLE_SERVED) or ""), "the reload into the new build",
                 timeout=10)
    except Failure as err:
        raise Failure("%s (the page says %r; the worker %r)" % (err, e.s.evaluate(
            "document.getElementById('update').textContent"), e.s.evaluate_async(WORKER)))
    e.started()
    e.wait_for("title")
    e.updated = True
    return "a mismatched build refused; a whole one waits, is offered, and comes in on the click"


def step_offline(e):
    e.s.navigate(e.site.origin + "/")
    e.started()
    e.s.wait(lambda: e.s.evaluate("!!navigator.serviceWorker.controller"), "the service worker in control")
    if getattr(e, "updated", False) and "build whole" not in e.s.evaluate_async(STYLE_SERVED):
        raise Failure("the page does not run the new build")
    e.site.stop()
    e.reload()
    e.wait_for("title")
    return "the game starts with no server, from the service worker"


def step_bar(e):
    """The bar's buttons keep their names in the engine's accessibility
    tree, with their words shown beside the symbols in a wide window and
    without them in a narrower one."""
    e.s.navigate(e.site.origin + "/")
    e.started()
    size = e.s.window_size()
    said = []
    try:
        # Outer sizes: a wide window leaves room beside the picture
        # whatever the engine's own bars take of its height; the narrower
        # one (a shape from 4:3 to 8:5 inside) none.
        for width, height, shown in ((1500, 700, True), (1150, 850, False)):
            e.s.set_window_size(width, height)
            want = BAR_SHOWN if shown else [""] * len(BAR_SHOWN)
            try:
                e.s.wait(lambda: e.s.evaluate(BAR_WORDS)[0] == want, "the bar's words %s" % (
                    "shown" if shown else "hidden"), timeout=5)
            except Failure:
                raise Failure("in a window of %dx%d (%r inside) the bar's words are %r" % (
                    width, height, e.s.evaluate("[innerWidth, innerHeight]"), e.s.evaluate(BAR_WORDS)[0]))
            labels = [e.s.computed_label("#" + element) for element, _ in CONTROLS]
            if labels != [name for _, name in CONTROLS]:
                raise Failure("in a window of %dx%d the bar's buttons are named %r" % (width, height, labels))
            e.s.screenshot(os.path.join(e.r.shots, "%s-bar-%dx%d.png" % (e.s.name, width, height)))
            said.append("%dx%d %s" % (width, height, "with its words" if shown else "without them"))
    finally:
        e.s.set_window_size(*size)
        e.s.wait(lambda: e.s.evaluate("[outerWidth, outerHeight]") == list(size), "the window's own size again")
    return "the bar's buttons named %s in the accessibility tree, %s" % (
        ", ".join(name for _, name in CONTROLS), "; ".join(said))


# One table for every engine: a step an engine cannot run under automation
# names the reason in that engine's column.
ENGINE_STEPS = [
    ("title", step_title, {}),
    ("the bar's words and names", step_bar,
     {"chromium": "run by web.page at five shapes, its names from the DevTools accessibility tree"}),
    ("click on a non-4:3 window", step_click, {}),
    ("umlaut in a name", step_name, {}),
    ("short game", step_game, {}),
    ("sound", step_sound, {"firefox": "headless Firefox has no audio device: its AudioContext stays suspended"}),
    ("melody on the audio clock", step_melody, {"firefox": "no audio clock runs without an audio device"}),
    ("save survives a reload", step_reload, {}),
    ("two tabs appending", step_two_tabs, {}),
    ("the report in a new tab", step_report, {"chromium": "run by web.history, through the DevTools protocol"}),
    ("the panel's import and deletion", step_panel_edits,
     {"chromium": "run by web.history, through the DevTools protocol"}),
    ("the panel's list, two files at once, the delete question", step_panel_files,
     {"chromium": "run by web.history, through the DevTools protocol"}),
    ("practice rounds from the panel's switch", step_practice, {}),
    ("a new build on the host", step_update, {
        "chromium": "run by web.update in a fresh browser; late in this table's longer session Chromium under "
                    "DevTools sometimes never brings in the waiting worker the page asked for (not explained yet)"}),
    ("offline start", step_offline, {}),
]


def run_engine(r, name):
    c = r.checks
    # A copy of the site, so that a step can put a new build on the host.
    folder = os.path.join(r.shots, "site")
    shutil.copytree(os.path.join(r.web, "site"), folder)
    site = r.serve(folder)
    tests = r.serve(os.path.join(r.web, "tests"))
    session = engine_session(name, 1000, 800)
    try:
        e = Engine(r, session, site, tests)
        e.site_folder = folder
        for number, (step, body, cannot) in enumerate(ENGINE_STEPS, 1):
            if name in cannot:
                print("skip  %s: %s" % (step, cannot[name]), flush=True)
                continue
            started = time.monotonic()
            try:
                said = body(e)
                c.expect(True, "%s: %s (%.1f s)" % (step, said, time.monotonic() - started))
            except Failure as err:
                c.expect(False, "%s: %s" % (step, err))
                for later, _, _ in ENGINE_STEPS[number:]:
                    print("info  not run after the failure: %s" % later, flush=True)
                break
            finally:
                # What the engine shows after each step, to be looked at.
                try:
                    session.screenshot(os.path.join(r.shots, "%02d-%s.png" % (number, vpe2e.slug(step))))
                except Failure as err:
                    print("info  no screenshot after %s: %s" % (step, err), flush=True)
    finally:
        session.close()


# ------------------------------------------------- without a mouse, aloud

SPOKEN_GAME = os.path.join(os.path.dirname(HERE), "spoken_game.txt")
ACCESS_KEY = "virezi-ploxter-zugang"
BOTH_ON = "localStorage.setItem('%s', JSON.stringify({keyboard: true, speech: true}))" % ACCESS_KEY
# The spoken game's practice rounds, as the panel's switch keeps them.
SPOKEN_SWITCHES = "(%s, localStorage.setItem('virezi-ploxter-uebungsrunden', 'an'))" % BOTH_ON
# A speech synthesis with one German voice that speaks nothing and keeps
# what it is handed, in place of the browser's, before the page's scripts.
SYNTHESIS = """(function() {
  var voice = {name: 'Deutsch', lang: 'de-DE', localService: true, default: true, voiceURI: 'de'};
  var handed = [];
  var synthesis = {
    speaking: false, pending: false, paused: false,
    getVoices: function() { return [voice]; },
    speak: function(u) { handed.push(u.voice === voice && u.lang === 'de-DE' ? u.text : 'other voice: ' + u.text); },
    cancel: function() { handed.push(null); },
    pause: function() {}, resume: function() {}, addEventListener: function() {},
  };
  Object.defineProperty(window, 'speechSynthesis', {get: function() { return synthesis; }, configurable: true});
  window.SpeechSynthesisUtterance = function(text) { this.text = text; };
  window.vpHanded = function() { return handed.slice(); };
})();"""


def read_spoken():
    """The spoken game: ("say", text) and ("key", name, shift) in order."""
    out = []
    for line in open(SPOKEN_GAME, encoding="utf-8"):
        line = line.rstrip("\n")
        verb, _, rest = line.partition(" ")
        if verb == "say":
            out.append(("say", rest))
        elif verb in ("tab", "back"):
            out += [("key", "Tab", verb == "back")] * int(rest or 1)
        elif verb == "space":
            out.append(("key", " ", False))
        elif verb == "key":
            out.append(("key", rest, False))
        elif verb == "type":
            out += [("key", ch, False) for ch in rest]
    return out


def play_spoken(session, what, handed):
    """Plays the spoken game's keys, each once the game has said what comes
    before it, in the live region and to the speech synthesis (`handed`,
    the texts it has had), as a child would listen before the next key;
    returns what it should have said."""
    said = []
    written = "vpTest.written().length"
    for step in read_spoken():
        if step[0] == "say":
            said.append(step[1])
            continue
        n = len(said)
        session.wait(lambda: session.evaluate(written) >= n and len([t for t in handed() if t is not None]) >= n,
                     "%s: the game to say %r" % (what, said[-1]), timeout=60)
        session.key(step[1], step[2])
        # A press changes the screen: what the next key goes to.
        time.sleep(0.3 if step[1] == " " else 0.05)
    session.wait(lambda: session.evaluate(written) >= len(said), "%s: the last text" % what)
    return said


def service_log(log):
    """What the stand-in speech service had: each text, None for a cancel."""
    try:
        with open(log, encoding="utf-8") as f:
            lines = f.read().splitlines()
    except OSError:
        return []
    return [line[6:] if line.startswith("speak ") else None for line in lines
            if line.startswith("speak ") or line == "cancel"]


def check_spoken(c, session, said, handed, what, cancels):
    """The live region got each text, in order, and the speech synthesis the
    same (`handed`: what it was given, None for each cancel; with `cancels`
    a synthesis that sees every cancel, also of nothing being said)."""
    written = [t for t, _ in session.evaluate("vpTest.written()")]
    c.equal(written, said, "%s: the live region's texts" % what)
    c.equal([t for t in handed if t is not None], said, "%s: the texts handed to the speech synthesis" % what)
    if cancels:
        box = "Lea, Aufgabe 2: wie viel minus 1 gleich 0?"
        c.expect(box in handed and handed[handed.index(box) - 1] is None,
                 "%s: a new box cancels what was being said" % what)


def run_speech(r, engine):
    """The spoken game on the page: in Chromium its speech synthesis is the
    test's; Firefox's own speaks through a stand-in for the speech service
    (e2e/speechd_standin.py), which keeps what reaches it."""
    c = r.checks
    server = r.serve(os.path.join(r.web, "site"))
    standin = log = None
    if engine != "chromium":
        log = os.path.join(r.shots, "speech-service.log")
        socket_path = os.path.join(tempfile.mkdtemp(prefix="vp-speechd-"), "speechd.sock")
        standin = subprocess.Popen([sys.executable, os.path.join(os.path.dirname(HERE), "speechd_standin.py"),
                                    socket_path, log])
        os.environ["SPEECHD_ADDRESS"] = "unix_socket:" + socket_path
        vpe2e.poll_until(lambda: os.path.exists(socket_path), "the stand-in speech service", 10, 0.05)
    session = engine_session(engine, *VIEWPORT)
    try:
        if engine == "chromium":
            # The synthesis of the test, and the switches on, before the page.
            session.tab.send("Page.addScriptToEvaluateOnNewDocument", source=SYNTHESIS + SPOKEN_SWITCHES)
            session.navigate(server.origin + "/")
        else:
            # The engine's own synthesis: its voices come from the speech
            # service; the game then starts with the switches on.
            session.navigate(server.origin + "/")
            session.evaluate(SPOKEN_SWITCHES)
            session.wait(lambda: session.evaluate("speechSynthesis.getVoices().length") > 0, "the engine's voices",
                         timeout=30)
            session.evaluate("location.reload()")
            time.sleep(0.5)
        session.wait(lambda: (session.evaluate("window.vpTest && vpTest.info().presents") or 0) > 0,
                     "the game's first picture")
        handed = (lambda: session.evaluate("vpHanded()")) if engine == "chromium" else (lambda: service_log(log))
        said = play_spoken(session, engine, handed)
        session.wait(lambda: session.evaluate("vpTest.info().ended"), "the end of the game")
        session.wait(lambda: len([t for t in handed() if t is not None]) >= len(said), "the last text spoken")
        # The stand-in service says each text in a moment, so that a cancel
        # of Firefox's reaches it only for a text still being said.
        check_spoken(c, session, said, handed(), engine, engine == "chromium")
        region = session.evaluate("(function(){var e=document.getElementById('said'), s=getComputedStyle(e);"
                                  "var r=e.getBoundingClientRect();return [e.getAttribute('aria-live'), s.display,"
                                  " s.visibility, r.width * r.height, e.textContent];})()")
        c.equal(region[:3], ["polite", "block", "visible"], "%s: the live region is polite and shown to a "
                "screen reader" % engine)
        c.expect(region[3] <= 1 and said[-1] in region[4], "%s: ... on no pixel of the page, holding the last "
                 "texts (%r)" % (engine, region))
        session.screenshot(os.path.join(r.shots, "%s-end.png" % engine))
    finally:
        session.close()
        if standin:
            vpe2e.end_process(standin)


def one_players_field(p):
    return p.pixel(*plate("field.button.all-ok")) == 4 and p.pixel(*lamp(1, 1)) == 8 and p.pixel(*lamp(2, 1)) == 0


def places_count(tab):
    return tab.evaluate("vpTest.places().count")


def leaves_and_returns(c, tab, screen):
    """From the screen shown, Tab reaches the page's controls within its
    number of places and one more; Escape there gives the keys back."""
    count = places_count(tab)
    presses = 0
    while tab.evaluate(FOCUSED)[0] == "screen" and presses <= count + 1:
        tab.key("Tab")
        presses += 1
    where = tab.evaluate(FOCUSED)[0]
    c.expect(where == CONTROLS[0][0] and presses <= count + 1,
             "%s: Tab leaves its %d places for the page's first control after %d presses (%s)"
             % (screen, count, presses, where))
    tab.key("Escape")
    c.equal(tab.evaluate(FOCUSED)[0], "screen", "%s: Escape on the control gives the keys back" % screen)


def backs_out_and_in(c, tab, screen):
    """From the screen's first place (or a screen without places) Shift+Tab
    goes round to the page's last control, never out of the page; Shift+Tab
    from the page's first control comes back on the screen's last place."""
    count = places_count(tab)
    if count:
        tab.key("Tab")
        tab.wait(lambda: tab.evaluate("vpTest.places().index") == 0, "%s: the first place" % screen)
    tab.key("Tab", modifiers=8)
    c.equal(tab.evaluate(FOCUSED)[0], CONTROLS[-1][0], "%s: Shift+Tab before the first place goes to the page's "
            "last control" % screen)
    for _ in CONTROLS:
        tab.key("Tab", modifiers=8)
    c.equal(tab.evaluate(FOCUSED)[0], "screen", "%s: Shift+Tab from the page's first control, the picture" % screen)
    c.settled(lambda: tab.evaluate("vpTest.places()"), {"count": count, "index": count - 1},
              "%s: ... on its last place at once" % screen, timeout=10)


def wait_said(tab, text, what=None):
    """Until the game has said `text` (or, ending in "...", a text that
    begins so)."""
    said = (lambda t: t.startswith(text[:-3])) if text.endswith("...") else (lambda t: t == text)
    tab.wait(lambda: any(said(t) for t, _ in tab.evaluate("vpTest.written()")), what or "the game to say %r" % text,
             timeout=60)


def press_place(tab, tabs, text):
    """Tab to a place (the pointer's arrow goes there; Shift+Tab for a
    negative count) and Space on it."""
    # The place reached is the last text said since the first of these
    # Tabs (with none, the last said at all): the log holds every place
    # passed before, so a text found anywhere in it would let a wrong count
    # press the wrong place.
    before = len(tab.evaluate("vpTest.written()")) if tabs else 0
    for _ in range(abs(tabs)):
        tab.key("Tab", None, 8 if tabs < 0 else 0)
    tab.wait(lambda: [t for t, _ in tab.evaluate("vpTest.written()")[before:]][-1:] == [text],
             "the game to say %r at the place reached" % text, timeout=60)
    tab.key(" ")
    time.sleep(0.3)


def keys_taken(tab, keys, what):
    """The bytes the game read for these keys, as a keyboard gives them
    (key, code, modifiers)."""
    before = len(tab.evaluate("vpTest.keys()"))
    for key, code, mods in keys:
        tab.key(key, code, mods)
        time.sleep(0.05)
    tab.wait(lambda: len(tab.evaluate("vpTest.keys()")) - before >= len(keys), what, timeout=10)
    return tab.evaluate("vpTest.keys()")[before:]


# Editing keys as a keyboard gives them, and the bytes the desktop's key
# table makes of the same keys (tests/conformance/cases.txt).
EDITING = [(("Backspace", None, 0), [8]), (("Delete", None, 0), [0, 83]), (("ArrowLeft", "Numpad4", 0), [0, 75]),
           (("4", "Numpad4", 0), [52]), (("Delete", "NumpadDecimal", 0), [0, 83]), (("0", "Numpad0", 0), [48])]


def run_keyboard(r):
    c = r.checks
    server = r.serve(os.path.join(r.web, "site"))
    b = r.open_browser(init_script="localStorage.setItem('%s', JSON.stringify({keyboard: true, speech: false}))"
                       % ACCESS_KEY)
    tab = b.tab
    tab.navigate(server.origin + "/")
    page = Page(r, tab)
    page.wait_started()
    page.wait(POINTS["title"], "the title")
    leaves_and_returns(c, tab, "the title")
    backs_out_and_in(c, tab, "the title")
    tab.key(" ")
    page.wait(POINTS["player-count"], "the player-count dialog")
    c.equal(places_count(tab), 6, "the player-count dialog's places")
    leaves_and_returns(c, tab, "the player-count dialog")
    backs_out_and_in(c, tab, "the player-count dialog")
    press_place(tab, 0, "Hilfe")
    c.equal(places_count(tab), 0, "the help pop-up hides the dialog's places")
    leaves_and_returns(c, tab, "the help pop-up")
    tab.key(" ")
    time.sleep(0.3)
    c.equal(tab.evaluate("vpTest.places()"), {"count": 6, "index": 5},
            "the dialog's places back after the pop-up, the pointer on its \"?\" again")
    press_place(tab, -5, "1 Spieler")
    press_place(tab, 4, "OK")
    page.wait(POINTS["name-1"], "the first name's entry")
    leaves_and_returns(c, tab, "the name entry")
    # The editing keys in the name entry: Backspace takes a letter back.
    taken = keys_taken(tab, [k for k, _ in EDITING], "the editing keys in the name entry")
    c.equal(taken, [v for _, v in EDITING], "the name entry reads the editing keys as the desktop does")
    wait_said(tab, "a gelöscht", "the name entry's Backspace")
    c.equal(keys_taken(tab, [("Escape", None, 0)], "Escape"), [[27]], "Escape in the name entry")
    wait_said(tab, "PLOXTER wirklich beenden?")
    c.equal(places_count(tab), 2, "the confirmation's places")
    leaves_and_returns(c, tab, "the confirmation")
    backs_out_and_in(c, tab, "the confirmation")
    press_place(tab, 0, "Nein")
    c.equal(keys_taken(tab, [("Enter", None, 0)], "Enter"), [[13]], "Enter in the name entry")
    page.wait(POINTS["max-1"], "the maximum's entry")
    leaves_and_returns(c, tab, "the maximum's entry")
    tab.key("Enter")
    page.wait(one_players_field, "the field")
    c.equal(places_count(tab), 10, "one player's field: four lamps and six buttons")
    leaves_and_returns(c, tab, "the field")
    backs_out_and_in(c, tab, "the field")
    press_place(tab, -9, "Lampe, Aufgabe 1")
    # The editing keys in an answer box: the number block types with
    # NumLock, and moves without.
    taken = keys_taken(tab, [k for k, _ in EDITING], "the editing keys in an answer box")
    c.equal(taken, [v for _, v in EDITING], "the answer box reads the editing keys as the desktop does")
    c.equal(keys_taken(tab, [("Enter", "NumpadEnter", 0), ("Escape", None, 0)], "Enter and Escape"), [[13], [27]],
            "Enter (of the number block) and Escape in the answer boxes")
    press_place(tab, 6, "Setup")
    wait_said(tab, "Damit gehen bereits beantwortete Aufgaben verloren!")
    press_place(tab, 1, "Ja")
    wait_said(tab, "Setup. ...")
    c.equal(places_count(tab), 38, "the setup's places")
    leaves_and_returns(c, tab, "the setup")
    tab.key("Enter")
    page.wait(one_players_field, "the field again")
    press_place(tab, 9, "Alles OK")
    page.wait(backdrop, "the result screen")
    leaves_and_returns(c, tab, "the result screen")
    wait_said(tab, "Weiter mit Taste.", "the correction")
    leaves_and_returns(c, tab, "the correction")
    tab.key(" ")
    tab.wait(lambda: sum(1 for t, _ in tab.evaluate("vpTest.written()") if t == "Weiter mit Taste.") >= 2,
             "the statistics", timeout=30)
    leaves_and_returns(c, tab, "the statistics")
    page.save(page.picture(), "statistics")

    # The switches are in the open panel, named, in its tab order (web.history
    # goes through it).
    tab.click_at(*centre_of(tab, "parents-open"))
    tab.wait(lambda: tab.evaluate("!document.getElementById('parents').hidden"), "the parents' panel")
    tree = tab.send("Accessibility.getFullAXTree")["nodes"]
    boxes = {}
    for n in tree:
        if (n.get("role") or {}).get("value") == "checkbox":
            props = {p["name"]: p["value"].get("value") for p in n.get("properties", [])}
            boxes[(n.get("name") or {}).get("value")] = props
    for name, on in zip(ACCESS_SWITCHES, (True, False)):
        props = boxes.get(name)
        c.expect(props is not None and props.get("focusable") is True and props.get("checked") == ("true" if on
                 else "false"), "the panel's switch %r in the accessibility tree, focusable, %s (%r of %r)"
                 % (name, "on" if on else "off", props, sorted(k for k in boxes if k)))
    live = [n for n in tree if any(p["name"] == "live" and p["value"].get("value") == "polite"
                                   for p in n.get("properties", []))]
    c.expect(live, "a polite live region in the accessibility tree")


# ----------------------------------------------------------------- history

STORED_HISTORY = ("Module.vpPage.history().then(function(h) { return h.read(); })"
                  ".then(function(b) { return Array.from(b); })")
HISTORY_HEADER = ("\ufeffSpiel;Datum;Spieler;Aufgabe;Name;Gegner;Maximalzahl;Modus;Rechenzeichen;Zahl1;Zahl2;"
                  "Ergebnis;Eingabe;Richtig;Sekunden;Ausgang;Runde\r\n").encode()
# A column's place in a line, by its name in the header.
COLUMN = {name: i for i, name in enumerate(HISTORY_HEADER[3:-2].decode().split(";"))}
# Another device's games: a duel of Zoë and Max, and one of Max alone.
OTHER_DEVICE = HISTORY_HEADER + (
    "S-20260301-101500-0000abcd;2026-03-01T10:15:00+01:00;1;1;Zoë;Max;20;N;*;7;8;56;54;0;4,5;verloren\r\n"
    "S-20260301-101500-0000abcd;2026-03-01T10:15:00+01:00;2;1;Max;Zoë;20;N;+;3;4;7;7;1;2,0;gewonnen\r\n"
    "S-20260302-090000-0000beef;2026-03-02T09:00:00+01:00;1;1;Max;;20;N;-;9;4;5;5;1;1,5;verloren\r\n").encode()
# A school's tablet: five more children, a class of nine with the others.
SCHOOL = HISTORY_HEADER + "".join(
    "S-20260303-0800%02d-0000c1a5;2026-03-03T08:00:%02d+01:00;1;1;%s;;10;N;+;1;1;2;2;1;1,0;verloren\r\n" % (
        i, i, name) for i, name in enumerate(["Ömer", "Emil", "Lukas", "Paul", "Greta"])).encode()
# After school: a duel of Jonas and Ida, and Jonas alone.
AFTER_SCHOOL = HISTORY_HEADER + (
    "S-20260304-150000-0000d0e1;2026-03-04T15:00:00+01:00;1;1;Jonas;Ida;10;N;+;2;2;4;4;1;1,0;gewonnen\r\n"
    "S-20260304-150000-0000d0e1;2026-03-04T15:00:00+01:00;2;1;Ida;Jonas;10;N;+;3;2;5;4;0;1,0;verloren\r\n"
    "S-20260305-150000-0000d0e2;2026-03-05T15:00:00+01:00;1;1;Jonas;;10;N;-;5;2;3;3;1;1,0;verloren\r\n").encode()
# The panel's children as it lists them, and the search's answer.
CHILDREN_SHOWN = ("(function(){return [Array.prototype.filter.call(document.querySelectorAll('#children li'),"
                  "function(li){return !li.hidden;}).map(function(li){return li.querySelector('.name').textContent;}),"
                  "document.getElementById('children-find').hidden,"
                  "document.getElementById('children-found').textContent];})()")


# The parents' panel's switches of the keyboard mode and the speech.
ACCESS_SWITCHES = ("Ohne Maus: Tab und Umschalt+Tab zeigen, Leertaste klickt", "Vorlesen")

PANEL_FOCUSED = ("(function(){var e=document.activeElement, s=getComputedStyle(e);"
                 "var name=e.getAttribute('aria-label') || (e.labels && e.labels.length ? e.labels[0].textContent :"
                 " e.textContent);return [name.trim(), s.outlineStyle, parseFloat(s.outlineWidth)];})()")


def same_bytes(c, have, want, what):
    at = next((i for i, (x, y) in enumerate(zip(have, want)) if x != y), min(len(have), len(want)))
    c.expect(have == want, what + ("" if have == want else " (%d bytes against %d, first difference at %d: %r)" % (
        len(have), len(want), at, have[at:at + 80])))


def short_game(page):
    """A game of the two players left by Alles OK with nothing typed:
    counted, so its eight lines go to the history."""
    through_dialogs(page)
    page.click(530, 303)
    page.wait(backdrop, "the result screen")


def opened_tab(b, url_part, before):
    """The DevTools session of the tab the page opened, once it shows `url_part`."""
    deadline = time.monotonic() + 20
    while time.monotonic() < deadline:
        targets = json.load(urllib.request.urlopen("http://127.0.0.1:%d/json/list" % b.port))
        for t in targets:
            if t["type"] == "page" and url_part in t["url"] and t["id"] not in before:
                tab = browser.Tab(t["webSocketDebuggerUrl"])
                tab.send("Runtime.enable")
                return tab, t["id"]
        time.sleep(0.1)
    raise Failure("no tab showing %s" % url_part)


def page_ids(b):
    return {t["id"] for t in json.load(urllib.request.urlopen("http://127.0.0.1:%d/json/list" % b.port))}


SHOWN = ("(function(){var s=document.styleSheets[0];"
         "return {text: document.body ? document.body.innerText : '', svg: document.querySelectorAll('svg').length,"
         "styled: !!s && s.cssRules.length > 0, scripts: document.scripts.length};})()")


def check_opened(r, b, tab, button, url_part, words, what, keep_open=False):
    """The page a button opens in a new tab, checked; with `keep_open`, its
    tab is left open and handed back with its target."""
    c = r.checks
    before = page_ids(b)
    tab.click_at(*button)
    opened, target = opened_tab(b, url_part, before)
    opened.wait(lambda: opened.evaluate("document.readyState") == "complete" and
                any(w in opened.evaluate("document.body ? document.body.innerText : ''") for w in words[:1]),
                "the %s in its tab" % what)
    shown = opened.evaluate(SHOWN)
    text = " ".join(shown["text"].split())
    missing = [w for w in words if w not in text]
    c.expect(not missing and shown["styled"] and shown["scripts"] == 0,
             "the %s opens in a new tab, styled under its policy, without script, and shows %s (missing %r)" % (
                 what, ", ".join(words), missing))
    opened.send("Page.enable")
    opened.screenshot(os.path.join(r.shots, "%s.png" % vpe2e.slug(what)))
    if keep_open:
        return shown, opened, target
    b.browser_session().send("Target.closeTarget", targetId=target)
    return shown


def set_file(tab, selector, paths):
    root = tab.send("DOM.getDocument")["root"]["nodeId"]
    node = tab.send("DOM.querySelector", nodeId=root, selector=selector)["nodeId"]
    tab.send("DOM.setFileInputFiles", files=paths if isinstance(paths, list) else [paths], nodeId=node)


# Whether the panel's own style sheet, which comes after the game's start,
# is in.
PANEL_STYLED = ("Array.prototype.some.call(document.styleSheets, function(s){"
                "return /parents\\.css$/.test(s.href || '') && s.cssRules.length > 0;})")
# The panel's kept pages, by path; one of them made to look `ms` older;
# the status the service worker answers for an address.
KEPT_PAGES = ("caches.open('ploxter-berichte').then(function(c){return c.keys();}).then(function(k){"
              "return k.map(function(r){return new URL(r.url).pathname;});})")
AGED = ("caches.open('ploxter-berichte').then(function(c){return c.match(%(url)s).then(function(p){"
        "var h=new Headers(p.headers); h.set('X-Kept-Since', String(Date.now() - %(ms)d));"
        "return p.blob().then(function(b){return c.put(%(url)s, new Response(b, {headers: h}));});"
        "}).then(function(){return true;});})")
SERVED = ("fetch(%s).then(function(r){return r.text().then(function(t){"
          "return [r.status, r.headers.get('Content-Disposition'), t.slice(0, 15)];});})")
GONE = "Dieser Bericht ist nicht mehr da: bitte im Spiel neu öffnen."
MINUTES = 60 * 1000


def last_opened(tab):
    return tab.evaluate("Module.vpPage.history().then(function(h){var o=h.opened();return o[o.length-1];})",
                        await_promise=True)


def body_text(tab):
    return tab.evaluate("document.body ? document.body.innerText : ''") or ""


def check_class(r, tab):
    """A class of nine: sorted as German sorts names, with a search that
    finds a name by any part, any case, and "Zoe" for "Zoë"."""
    c = r.checks
    tab.screenshot(os.path.join(r.shots, "panel-class.png"))
    c.equal(tab.evaluate(CHILDREN_SHOWN), [["Anna", "Ben", "Emil", "Greta", "Lukas", "Max", "Ömer", "Paul", "Zoë"],
                                           False, ""], "nine children sorted by name, with a search")
    for typed, names, said in (("m", ["Emil", "Max", "Ömer"], "3 von 9"), ("ZOE", ["Zoë"], "1 von 9"),
                               ("q", [], "Kein Kind heißt so."),
                               ("", ["Anna", "Ben", "Emil", "Greta", "Lukas", "Max", "Ömer", "Paul", "Zoë"], "")):
        tab.evaluate("(function(){var s=document.getElementById('children-search'); s.value=%s;"
                     "s.dispatchEvent(new Event('input')); return true;})()" % json.dumps(typed))
        c.equal(tab.evaluate(CHILDREN_SHOWN), [names, False, said], "the search for %r" % typed)
    c.expect(all("%s für %s" % (page, name) in ax_buttons(tab) for page in ("Bericht", "Übungsblatt")
                 for name in ("Anna", "Ömer", "Zoë")), "each child's buttons are named with the child for a screen "
             "reader (%r)" % ax_buttons(tab))
    # A phone's width and a desktop's: every target of the panel at least 24 px.
    for width, height in ((390, 844), (1600, 900), VIEWPORT):
        sized(tab, width, height)
        c.equal(tab.evaluate(SMALL_TARGETS % (("#parents",) * 3)), [],
                "at %dx%d no target of the panel below 24 px" % (width, height))
        tab.screenshot(os.path.join(r.shots, "panel-%dx%d.png" % (width, height)))


def check_kept(r, b, tab, opened, target):
    """A reloaded report tab shows its page, its own link saves it, a
    page whose tab was closed goes with the next one kept, and every page
    a day after it was made."""
    c = r.checks
    report = opened.evaluate("location.pathname")
    opened.send("Page.reload")
    opened.wait(lambda: opened.evaluate("document.readyState") == "complete" and "Anna" in body_text(opened),
                "the report after its tab's reload")
    c.expect("Als Datei speichern" in body_text(opened), "a reloaded report tab shows its page again")
    downloads = os.path.join(r.shots, "downloads")
    os.makedirs(downloads)
    b.browser_session().send("Browser.setDownloadBehavior", behavior="allow", downloadPath=downloads)
    opened.click_at(*opened.evaluate("(function(){var r=document.querySelector('#als-datei a')"
                                     ".getBoundingClientRect();"
                                     "return [r.left + r.width / 2, r.top + r.height / 2];})()"))
    saved = os.path.join(downloads, "Bericht.html")
    vpe2e.poll_until(lambda: os.path.exists(saved), "the report saved as a file", 10, 0.1)
    with open(saved, "rb") as f:
        page = f.read()
    c.expect(page.startswith(b"<!DOCTYPE html>") and b"Anna" in page and b"Ben" in page,
             "Als Datei speichern saves the report as Bericht.html (%d bytes)" % len(page))
    c.equal(tab.evaluate(SERVED % json.dumps(report + "?datei"), await_promise=True)[1],
            "attachment; filename*=UTF-8''Bericht.html", "served as a download")
    pdf = os.path.join(r.shots, "report.pdf")
    with open(pdf, "wb") as f:
        f.write(base64.b64decode(opened.send("Page.printToPDF", printBackground=True)["data"]))
    printed = subprocess.run(["pdftotext", pdf, "-"], stdout=subprocess.PIPE, check=True).stdout.decode()
    c.expect("Anna" in printed and "Als Datei speichern" not in printed, "the link to save it is left out in print")

    # The sheet's tab closed, both pages older than a page on its way into
    # its tab: the next page kept takes the sheet with it, not the report.
    check_opened(r, b, tab, button_at(tab, "Übungsblatt für Anna"), "/bericht/", ["Anna"], "sheet tab")
    sheet = "/" + last_opened(tab)
    c.equal(tab.evaluate(SERVED % json.dumps(sheet + "?datei"), await_promise=True)[1],
            "attachment; filename*=UTF-8''%C3%9Cbungsblatt%20Anna.html", "the sheet saved under its name")
    for path in (report, sheet):
        tab.evaluate(AGED % {"url": json.dumps(path), "ms": 2 * MINUTES}, await_promise=True)
    check_opened(r, b, tab, button_at(tab, "Bericht für Ben"), "/bericht/", ["Ben"], "report of Ben")
    ben = "/" + last_opened(tab)
    c.settled(lambda: sorted(tab.evaluate(KEPT_PAGES, await_promise=True)), sorted([report, ben]),
              "the page of a closed tab goes when the next is kept; an open one and the new one stay")
    c.equal(tab.evaluate(SERVED % json.dumps(sheet), await_promise=True), [404, None, GONE[:15]],
            "the closed sheet's address says it is gone")
    tab.evaluate(AGED % {"url": json.dumps(report), "ms": 24 * 60 * MINUTES + MINUTES}, await_promise=True)
    opened.send("Page.reload")
    opened.wait(lambda: GONE in body_text(opened), "a day-old report gone on its reload")
    b.browser_session().send("Target.closeTarget", targetId=target)
    return ben


def check_tidied(r, b, tab, page):
    """The pages of closed tabs go as the game's page loads, without
    waiting for another page to be kept: one past its loading grace, one
    two days old; the page of a tab still open stays."""
    c = r.checks
    _, left_open, target = check_opened(r, b, tab, button_at(tab, "Bericht für Anna"), "/bericht/", ["Anna"],
                                        "report left open", keep_open=True)
    open_one = left_open.evaluate("location.pathname")
    check_opened(r, b, tab, button_at(tab, "Übungsblatt für Ben"), "/bericht/", ["Ben"], "sheet closed")
    closed = "/" + last_opened(tab)
    check_opened(r, b, tab, button_at(tab, "Bericht für Ben"), "/bericht/", ["Ben"], "report closed")
    old = "/" + last_opened(tab)
    kept = tab.evaluate(KEPT_PAGES, await_promise=True)
    c.expect({open_one, closed, old} <= set(kept), "three pages kept before the reload (%r)" % kept)
    for path in kept:
        tab.evaluate(AGED % {"url": json.dumps(path), "ms": 2 * 24 * 60 * MINUTES if path == old else 2 * MINUTES},
                     await_promise=True)
    page.reload()
    c.settled(lambda: tab.evaluate(KEPT_PAGES, await_promise=True), [open_one],
              "the game's page reloaded, the pages of closed tabs are gone, the open tab's stays")
    b.browser_session().send("Target.closeTarget", targetId=target)
    tab.click_at(*centre_of(tab, "parents-open"))
    # The panel laid out whole, its own style come after the reload, before
    # its buttons are clicked.
    tab.wait(lambda: button_at(tab, "Bericht für Anna") and tab.evaluate(PANEL_STYLED), "the panel after the reload")


def dropped(c, tab, what):
    """After `what`, no page is kept."""
    c.settled(lambda: tab.evaluate(KEPT_PAGES, await_promise=True), [], what + " drops every kept page")


def button_at(tab, text):
    return tab.evaluate("(function(){var b=Array.prototype.find.call(document.querySelectorAll('#parents button'),"
                        "function(b){return (b.getAttribute('aria-label') || b.textContent) === %s;});"
                        "if (!b) return null; b.scrollIntoView({block: 'nearest'});"
                        "var r=b.getBoundingClientRect();"
                        "return [Math.round(r.left + r.width / 2), Math.round(r.top + r.height / 2)];})()"
                        % json.dumps(text))


def run_history(r):
    c = r.checks
    server, b, tab, page = open_site(r)
    tab.evaluate("navigator.serviceWorker.ready.then(function() { return true; })", await_promise=True)
    c.equal(tab.evaluate("performance.getEntriesByType('resource').filter(function(e) {"
                         "return /report|parents\\.js/.test(e.name); }).length"), 0,
            "neither the panel's history script nor the report module is loaded with the game")
    short_game(page)
    tab.wait(lambda: tab.evaluate(STORED_HISTORY, await_promise=True), "the game's lines in the history")
    stored = bytes(tab.evaluate(STORED_HISTORY, await_promise=True))
    rows = stored.split(b"\r\n")[1:-1]
    names = sorted({row.split(b";")[COLUMN["Name"]].decode() for row in rows})
    c.expect(stored.startswith(HISTORY_HEADER) and len(rows) == 8 and names == ["Anna", "Ben"],
             "the duel's eight lines are in the browser's history (%r)" % stored[:200])

    # The panel names the children and opens the report and the sheet.
    tab.click_at(*centre_of(tab, "parents-open"))
    tab.wait(lambda: button_at(tab, "Bericht für Anna"), "the panel's buttons for Anna")
    c.expect(button_at(tab, "Übungsblatt für Anna") is not None, "the panel offers Anna's practice sheet")
    # Tab goes from the volume through the switches of the keyboard mode
    # and the speech and the history's controls, each with its German name
    # and a focus ring.
    stops = []
    for _ in range(13):
        tab.key("Tab")
        stops.append(tab.evaluate(PANEL_FOCUSED))
    want = [ACCESS_SWITCHES[0], ACCESS_SWITCHES[1], "Verlauf aufzeichnen", "Übungsrunden aus den eigenen Fehlern",
            "Bericht über alle Kinder", "Kurzbericht über alle Kinder", "Bericht für Anna", "Übungsblatt für Anna",
            "Bericht für Ben", "Übungsblatt für Ben", "Verlauf herunterladen", "Verlauf hinzufügen…", "Kind löschen…"]
    ringed = all(style not in ("none", "") and width >= 2 for _, style, width in stops)
    c.expect([name for name, _, _ in stops] == want and ringed,
             "Tab reaches the panel's switches and the history's controls by name, each with a focus ring (%r)"
             % stops)
    tab.screenshot(os.path.join(r.shots, "panel.png"))
    shown, opened, target = check_opened(r, b, tab, button_at(tab, "Bericht über alle Kinder"), "/bericht/",
                                         ["Anna", "Ben", "Bericht", "Als Datei speichern",
                                          "Der Verlauf steht im Speicher dieses Browsers für diese Seite."],
                                         "report", keep_open=True)
    c.expect("IndexedDB" not in shown["text"], "the report names no storage of the browser")
    c.expect(shown["svg"] > 0, "the report draws its figures (%d pictures)" % shown["svg"])
    check_kept(r, b, tab, opened, target)
    check_tidied(r, b, tab, page)
    # The short report: each child's summary page, no details.
    brief = check_opened(r, b, tab, button_at(tab, "Kurzbericht über alle Kinder"), "/bericht/",
                         ["Anna", "Ben", "Zeit in den Antwortfeldern"], "short report")
    c.expect("Woche für Woche" in shown["text"] and "Woche für Woche" not in brief["text"],
             "the short report leaves out the detail pages the report has")
    # The sheet's first task is Anna's first one missed (nothing was typed)
    # that the game deals for her maximum.
    first = [row.decode().split(";") for row in rows if dealt_range(row.decode().split(";"))][0]
    sign = {"+": "+", "-": "\u2212", ":": ":", "*": "\u00b7"}[first[COLUMN["Rechenzeichen"]]]
    missed = "%s %s %s" % (first[COLUMN["Zahl1"]], sign, first[COLUMN["Zahl2"]])
    check_opened(r, b, tab, button_at(tab, "Übungsblatt für Anna"), "/bericht/", ["Anna", "1. %s =" % missed],
                 "sheet")
    c.equal(tab.evaluate("Module.vpPage.violations()"), [], "no Content-Security-Policy violation on the page")

    # The download is the stored bytes exactly.
    # (The file a click on a download link would save, caught at the click.)
    tab.evaluate("(function(){window.vpDownloads=[];var made={},make=URL.createObjectURL;"
                 "URL.createObjectURL=function(b){var u=make.call(URL,b);made[u]=b;return u;};"
                 "HTMLAnchorElement.prototype.click=function(){var name=this.download;"
                 "vpDownloads.push(made[this.href].arrayBuffer().then(function(a){"
                 "return [name, Array.from(new Uint8Array(a))];}));};return true;})()")
    tab.click_at(*button_at(tab, "Verlauf herunterladen"))
    tab.wait(lambda: tab.evaluate("vpDownloads.length"), "the download")
    name, downloaded = tab.evaluate("vpDownloads[0]", await_promise=True)
    c.expect(name == "verlauf.csv" and bytes(downloaded) == stored, "the download is verlauf.csv, the stored bytes")
    path = os.path.join(r.shots, "verlauf.csv")
    with open(path, "wb") as f:
        f.write(bytes(downloaded))

    # Loading it back doubles nothing; another device's lines come in once.
    said = "document.getElementById('history-said').textContent"
    tab.evaluate("document.getElementById('history-said').textContent = ''")
    set_file(tab, "#history-file", path)
    tab.wait(lambda: tab.evaluate(said), "the merge's message")
    c.equal(tab.evaluate(said), "verlauf.csv: 0 Zeilen übernommen, 8 schon vorhanden.", "the merge says so")
    same_bytes(c, bytes(tab.evaluate(STORED_HISTORY, await_promise=True)), stored, "loading it back leaves the bytes")
    # Two files at once, as a class's tablets give them: each said, all in.
    other, school = os.path.join(r.shots, "tablet.csv"), os.path.join(r.shots, "schule.csv")
    with open(other, "wb") as f:
        f.write(OTHER_DEVICE + b"junk;without;enough;fields\r\n")
    with open(school, "wb") as f:
        f.write(SCHOOL)
    tab.evaluate("document.getElementById('history-said').textContent = ''")
    set_file(tab, "#history-file", [other, school])
    tab.wait(lambda: tab.evaluate(said), "the second merge's message")
    c.equal(tab.evaluate(said), "tablet.csv: 3 Zeilen übernommen, 0 schon vorhanden, 1 Zeile beschädigt und nicht "
            "übernommen.\nschule.csv: 5 Zeilen übernommen, 0 schon vorhanden.",
            "the merge of two files at once says what it took of each")
    merged = bytes(tab.evaluate(STORED_HISTORY, await_promise=True))
    same_bytes(c, merged, stored + OTHER_DEVICE[len(HISTORY_HEADER):] + SCHOOL[len(HISTORY_HEADER):],
               "their good lines are added after the game's, in the order chosen")
    tab.wait(lambda: button_at(tab, "Bericht für Zoë"), "the panel's buttons for Zoë")
    dropped(c, tab, "adding histories")
    check_class(r, tab)

    # What is no history at all, however long: said, and nothing taken.
    for name, fill in (("nullen.bin", "new Uint8Array(8 << 20)"),
                       ("zeile.txt", "new TextEncoder().encode('x'.repeat(8 << 20))")):
        tab.evaluate("document.getElementById('history-said').textContent = ''")
        tab.evaluate("Module.vpPage.history().then(function(h) { return h.merge('%s', %s); }), true" % (name, fill))
        tab.wait(lambda: tab.evaluate(said), "the message on " + name)
        c.equal(tab.evaluate(said), name + " ist kein Verlauf von VIREZI-PLOXTER. Nichts wurde übernommen.",
                "a file that is no history is said to be none")
    same_bytes(c, bytes(tab.evaluate(STORED_HISTORY, await_promise=True)), merged, "and nothing of it is taken")

    # Two tabs merging at once: both kept.
    second = b.new_tab()
    prepare_tab(second, size=False)
    second.navigate(server.origin + "/")
    Page(r, second).wait_started()
    lines = {}
    for who, t in (("A", tab), ("B", second)):
        lines[who] = ("S-20260401-080000-0000000%s;2026-04-01T08:00:00+02:00;1;1;Ida;;10;N;+;1;1;2;2;1;1,0;"
                      "verloren\r\n" % who.lower()).encode()
    start = ("Module.vpPage.history().then(function(h){return Promise.all([0,1,2].map(function(i){"
             "return h.merge('%s.csv', new TextEncoder().encode(%s + %s.replace('0000000', '00000' + i + '0')));"
             "}));})")
    for who, t in (("A", tab), ("B", second)):
        t.evaluate("window.vpMerged = null; (%s).then(function(){ window.vpMerged = true; }), true" % (
            start % (who, json.dumps(HISTORY_HEADER.decode()), json.dumps(lines[who].decode()))))
    for who, t in (("A", tab), ("B", second)):
        t.wait(lambda: t.evaluate("window.vpMerged"), "tab %s's merges" % who)
    both = bytes(tab.evaluate(STORED_HISTORY, await_promise=True))
    got = [line for line in both.split(b"\r\n") if b";Ida;" in line]
    c.equal(len(got), 6, "two tabs merging at once keep all six lines")
    b.browser_session().send("Target.closeTarget", targetId=second.target_id)

    # Deleting a child: the question says what goes, as a warning, alone;
    # then its lines, and its name as Gegner; the rest byte for byte.
    check_opened(r, b, tab, button_at(tab, "Bericht für Max"), "/bericht/", ["Max"], "report of Max")
    before = bytes(tab.evaluate(STORED_HISTORY, await_promise=True))
    tab.evaluate("document.getElementById('history-said').textContent = 'an older message'")
    tab.click_at(*button_at(tab, "Kind löschen…"))
    tab.wait(lambda: not tab.evaluate("document.getElementById('forget').hidden"), "the question which child")
    c.equal(tab.evaluate("document.activeElement.id"), "forget-name", "the choice of the child has the focus")
    question = "document.getElementById('forget-what').textContent"
    for name, want in (("Anna", "1 Spiel, 4 Aufgaben von Anna löschen? In 4 Zeilen der anderen Kinder wird der Name "
                                "als Gegner entfernt."),
                       ("Max", "2 Spiele, 2 Aufgaben von Max löschen? In 1 Zeile der anderen Kinder wird der Name als "
                               "Gegner entfernt."),
                       ("Zoë", "1 Spiel, 1 Aufgabe von Zoë löschen? In 1 Zeile der anderen Kinder wird der Name als "
                               "Gegner entfernt.")):
        if name != "Anna":  # the first in the list, asked about at once
            tab.evaluate("(function(){var s=document.getElementById('forget-name'); s.value=%s;"
                         "s.dispatchEvent(new Event('change')); return true;})()" % json.dumps(name))
        c.settled(lambda: tab.evaluate(question), want, "the question before deleting " + name)
    c.equal(tab.evaluate("[getComputedStyle(document.getElementById('forget-what')).borderLeftColor, "
                         "document.getElementById('history-said').textContent]"), ["rgb(255, 85, 85)", ""],
            "the question looks like a warning, and the older message is gone")
    tab.screenshot(os.path.join(r.shots, "forget.png"))
    same_bytes(c, bytes(tab.evaluate(STORED_HISTORY, await_promise=True)), before, "nothing is deleted before the yes")
    tab.evaluate("document.getElementById('history-said').textContent = ''")
    tab.click_at(*button_at(tab, "Endgültig löschen"))
    tab.wait(lambda: tab.evaluate(said), "the deletion's message")
    c.equal(tab.evaluate(said), "Zoë: 1 Zeile gelöscht, als Gegner in 1 Zeile entfernt. Ein erneutes Hinzufügen "
            "einer Datei mit diesen Zeilen bringt sie zurück.", "the deletion says what it did")
    want = before.replace(OTHER_DEVICE.split(b"\r\n")[1] + b"\r\n", b"").replace(";Max;Zoë;".encode(), b";Max;;")
    same_bytes(c, bytes(tab.evaluate(STORED_HISTORY, await_promise=True)), want,
               "Zoë's line is gone, Max's duel line without her name, all else byte for byte")
    dropped(c, tab, "deleting a child")

    # Switched off, a game writes nothing, and off is kept over a reload.
    check_opened(r, b, tab, button_at(tab, "Bericht für Max"), "/bericht/", ["Max"], "report of Max")
    tab.click_at(*centre_of(tab, "history-on"))
    tab.wait(lambda: "ausgeschaltet" in tab.evaluate(said), "the switch's message")
    dropped(c, tab, "switching the history off")
    page.reload()
    c.equal(tab.evaluate("document.getElementById('history-on').checked || "
                         "!Module.vpFiles.exists('verlauf.aus')"), False, "off is kept over a reload")
    kept = bytes(tab.evaluate(STORED_HISTORY, await_promise=True))
    short_game(page)
    time.sleep(1)
    same_bytes(c, bytes(tab.evaluate(STORED_HISTORY, await_promise=True)), kept, "a game switched off writes nothing")
    tab.click_at(*centre_of(tab, "parents-open"))
    tab.wait(lambda: button_at(tab, "Bericht über alle Kinder"), "the panel's report button")
    check_opened(r, b, tab, button_at(tab, "Bericht über alle Kinder"), "/bericht/",
                 ["Die Aufzeichnung ist ausgeschaltet"], "report switched off")
    tab.click_at(*centre_of(tab, "history-on"))
    tab.wait(lambda: "eingeschaltet" in tab.evaluate(said), "the switch's message")
    c.expect(not tab.evaluate("Module.vpFiles.exists('verlauf.aus')"), "switched on again, the marker is gone")

    # A history the browser refuses to keep is said in the page's notice
    # line, when the game next looks (at its end); the game goes on.
    tab.evaluate("(function(){var add=IDBObjectStore.prototype.add;IDBObjectStore.prototype.add=function(v,k){"
                 "if (this.name === 'records') throw new DOMException('refused', 'QuotaExceededError');"
                 "return add.call(this, v, k);};document.getElementById('parents-close').click();"
                 "document.getElementById('screen').focus();return true;})()")
    for _ in range(2):
        page.wait(POINTS["correction"], "the correction", timeout=SLOW["correction"])
        tab.key(" ")
        page.wait(POINTS["statistics"], "the statistics")
        tab.key(" ")
        page.wait(POINTS["next-field"], "the next field")
        if not _:
            page.click(530, 303)
            page.wait(backdrop, "the result screen of a game the browser does not keep")
            # The refusal's notice above the picture moved it down.
            tab.wait(lambda: not tab.evaluate("document.getElementById('notice').hidden"), "the refusal's notice")
            time.sleep(0.2)
            page.area = browser.Area(tab)
    page.click(100, 303)
    page.wait(POINTS["confirm-leave"], "the question before leaving")
    page.click(100, 138)
    page.wait(POINTS["farewell"], "the farewell")
    tab.wait(lambda: page.info()["ended"], "the end of the program", timeout=30)
    notice = tab.evaluate("document.getElementById('notice').hidden ? '' : "
                          "document.getElementById('notice').textContent")
    c.expect(notice.startswith("Der Verlauf wurde nicht gespeichert") and notice.endswith("das Spiel geht weiter."),
             "the lost history is said in the page's notice line (%r)" % notice)
    c.equal(page.info()["exitCode"], 0, "the game ended as usual")
    site_under_bericht(r)
    without_worker(r)


def without_worker(r):
    """On an address that is no secure context, where no service worker
    keeps the pages: a report and a sheet open from memory, styled under
    the game page's policy (the sheet's answers printed on a page of their
    own, the words about the blank page left to print); a deleted child's
    page goes with its address; a history the browser cannot read is
    said as such, not as no child."""
    c = r.checks
    server = r.serve(os.path.join(r.web, "site"))
    b = r.open_browser(flags=["--host-resolver-rules=MAP ploxter.test 127.0.0.1"])
    tab = b.tab
    tab.navigate("http://ploxter.test:%d/" % server.port)
    page = Page(r, tab)
    page.wait_started()
    c.equal(tab.evaluate("[isSecureContext, 'serviceWorker' in navigator]"), [False, False],
            "ploxter.test is no secure context: no service worker")
    tab.evaluate("Module.vpPage.history().then(function(h) { return h.merge('tablet.csv', "
                 "new TextEncoder().encode(%s)); }).then(function() { return true; })"
                 % json.dumps(OTHER_DEVICE.decode()), await_promise=True)
    tab.click_at(*centre_of(tab, "parents-open"))
    tab.wait(lambda: button_at(tab, "Bericht für Zoë"), "the panel's buttons for Zoë")
    shown, report, target = check_opened(r, b, tab, button_at(tab, "Bericht für Zoë"), "blob:", ["Zoë", "Max"],
                                         "report from memory", keep_open=True)
    sheet, opened, sheet_target = check_opened(r, b, tab, button_at(tab, "Übungsblatt für Zoë"), "blob:",
                                               ["Zoë", "Übungsblatt"], "sheet from memory", keep_open=True)
    c.expect("Diese Seite bleibt leer" not in sheet["text"], "the sheet from memory keeps its words about the "
             "blank page to print (%r)" % sheet["text"][:300])
    pdf = os.path.join(r.shots, "sheet-from-memory.pdf")
    with open(pdf, "wb") as f:
        f.write(base64.b64decode(opened.send("Page.printToPDF", printBackground=True)["data"]))
    printed = subprocess.run(["pdftotext", pdf, "-"], stdout=subprocess.PIPE, check=True).stdout.decode()
    c.expect(printed.count("\f") >= 3 and re.search(r"^\f?Lösungen$", printed, re.M) and "Diese Seite bleibt leer" in
             printed, "the sheet from memory prints its tasks, a blank page and its answers (%d pages)" %
             printed.count("\f"))
    b.browser_session().send("Target.closeTarget", targetId=sheet_target)
    said = "document.getElementById('history-said').textContent"
    tab.click_at(*button_at(tab, "Kind löschen…"))
    tab.wait(lambda: not tab.evaluate("document.getElementById('forget').hidden"), "the question which child")
    tab.evaluate("(function(){var s=document.getElementById('forget-name'); s.value='Zoë';"
                 "s.dispatchEvent(new Event('change')); document.getElementById('history-said').textContent='';"
                 "return true;})()")
    tab.wait(lambda: "von Zoë löschen?" in tab.evaluate("document.getElementById('forget-what').textContent"),
             "the question about Zoë")
    tab.click_at(*button_at(tab, "Endgültig löschen"))
    tab.wait(lambda: tab.evaluate(said), "the deletion's message")
    c.expect(tab.evaluate(said).startswith("Zoë: 1 Zeile gelöscht"), "Zoë deleted (%r)" % tab.evaluate(said))
    # (The game's page may fetch no Blob address: its reload tells.)
    report.send("Page.reload")
    time.sleep(0.5)
    report.wait(lambda: report.evaluate("document.readyState") == "complete", "the report's tab reloaded")
    c.expect("Zoë" not in body_text(report), "the report's tab reloaded no longer shows the deleted child (%r)" %
             body_text(report)[:100])
    b.browser_session().send("Target.closeTarget", targetId=target)

    # The history unreadable: the question which child to delete says so.
    tab.evaluate("(function(){var t=IDBDatabase.prototype.transaction;"
                 "IDBDatabase.prototype.transaction=function(store, mode){if (store === 'records' && "
                 "mode === 'readonly') throw new DOMException('unreadable', 'UnknownError');"
                 "return t.apply(this, arguments);};document.getElementById('forget-no').click();return true;})()")
    tab.click_at(*button_at(tab, "Kind löschen…"))
    tab.wait(lambda: tab.evaluate(said), "the message on the unreadable history")
    time.sleep(0.3)
    c.equal(tab.evaluate(said), "Der Browser hat den Verlauf nicht gelesen.",
            "a history the browser cannot read is said so, not as no child in it")
    tab.screenshot(os.path.join(r.shots, "panel-unreadable.png"))


def site_under_bericht(r):
    """The site in a host's folder whose path holds /bericht/: under the
    service worker, a reload still plays, and a report opens."""
    root = os.path.join(r.shots, "host")
    os.makedirs(os.path.join(root, "schule", "bericht"))
    os.symlink(os.path.join(r.web, "site"), os.path.join(root, "schule", "bericht", "spiel"))
    server = r.serve(root)
    tab = r.open_browser().tab
    base = server.origin + "/schule/bericht/spiel/"
    tab.navigate(base)
    page = Page(r, tab)
    page.wait_started()
    tab.evaluate("navigator.serviceWorker.ready.then(function() { return true; })", await_promise=True)
    tab.wait(lambda: tab.evaluate("!!navigator.serviceWorker.controller"), "the service worker in control")
    page.reload()
    page.wait(POINTS["title"], "the title after a reload under /bericht/")
    short_game(page)
    tab.wait(lambda: tab.evaluate(STORED_HISTORY, await_promise=True), "the game's lines in the history")
    tab.click_at(*centre_of(tab, "parents-open"))
    tab.wait(lambda: button_at(tab, "Bericht über alle Kinder"), "the panel's report button")
    b = r.browsers[-1]
    check_opened(r, b, tab, button_at(tab, "Bericht über alle Kinder"), base + "bericht/", ["Anna", "Ben", "Bericht"],
                 "report under /bericht/")
    print("ok    the site under /schule/bericht/spiel/ plays after a reload and opens its report", flush=True)


# ------------------------------------------------------------------ locked

# Keeps the history's store busy with one transaction that never runs out
# of requests, until window.vpRelease: no other tab's append can finish.
HOLD_RECORDS = ("(function(){window.vpRelease=false;window.vpHeld='opening';"
                "var rq=indexedDB.open('ploxter-growing');rq.onsuccess=function(){"
                "var tx=rq.result.transaction('records','readwrite'),st=tx.objectStore('records');"
                "(function again(){if(!window.vpRelease)st.count().onsuccess=again;})();"
                "tx.oncomplete=function(){rq.result.close();window.vpHeld='let go';};window.vpHeld='held';};"
                "return true;})()")
NOTICE_SHOWN = "document.getElementById('notice').hidden ? '' : document.getElementById('notice').textContent"


def run_locked(r):
    c = r.checks
    server, b, tab, page = open_site(r)
    # The other tab is any page of the site's origin; the game's tab stays
    # in front, where it draws.
    other = b.new_tab()
    prepare_tab(other, size=False)
    other.navigate(server.origin + "/manifest.webmanifest")
    tab.send("Page.bringToFront")

    def hold(on):
        other.evaluate(HOLD_RECORDS if on else "window.vpRelease = true")
        other.wait(lambda: other.evaluate("window.vpHeld") == ("held" if on else "let go"),
                   "the other tab " + ("holding" if on else "letting go of") + " the storage")

    def rows():
        stored = bytes(tab.evaluate(STORED_HISTORY, await_promise=True))
        return [line.split(b";")[0] for line in stored.split(b"\r\n")[1:] if line]

    def next_game(on=page):
        on.wait(POINTS["correction"], "the correction", timeout=SLOW["correction"])
        on.tab.key(" ")
        on.wait(POINTS["statistics"], "the statistics")
        on.tab.key(" ")
        on.wait(POINTS["next-field"], "the next field")

    def start_again(what):
        page.reload()
        page.wait(POINTS["title"], what)

    def show(game, shown, what):
        """Shows `game`'s tab, or hides it behind the other tab."""
        (game if shown else other).send("Page.bringToFront")
        state = "visible" if shown else "hidden"
        game.wait(lambda: game.evaluate("document.visibilityState") == state, what)

    hold(True)
    through_dialogs(page)
    started = time.monotonic()
    page.click(530, 303)
    page.wait(backdrop, "the result screen")
    waited = time.monotonic() - started
    c.expect(waited < 1.5, "the result screen follows at once, the other tab holding the storage (%.1f s)" % waited)
    # The append's own 3 s run out behind the result screens; the next
    # game says the wait.
    time.sleep(max(0.0, started + 3.5 - time.monotonic()))
    next_game()
    tab.wait(lambda: "gesperrt" in tab.evaluate(NOTICE_SHOWN), "the wait said")
    time.sleep(0.2)
    page.area = browser.Area(tab)  # the notice's band has moved the picture down
    tab.screenshot(os.path.join(r.shots, "locked.png"))
    c.equal(tab.evaluate(NOTICE_SHOWN), "Die Zeilen warten auf den Verlauf (verlauf.csv: von einem anderen Tab "
            "gesperrt) und kommen mit dem nächsten Spiel dazu; das Spiel geht weiter.",
            "the wait is said beside the picture")
    hold(False)
    c.equal(rows(), [], "nothing of the game is in until the next one")
    page.click(530, 303)
    page.wait(backdrop, "the second game's result screen")
    tab.wait(lambda: len(rows()) == 16, "both games' lines", timeout=10)
    ids = rows()
    c.expect(len(set(ids[:8])) == 1 and len(set(ids[8:])) == 1 and ids[0] != ids[8],
             "both games are in, the first one's lines first (%r)" % sorted(set(ids)))

    # Held to the end: the third game's lines go into a file of their own.
    hold(True)
    next_game()
    page.click(530, 303)
    page.wait(backdrop, "the third game's result screen")
    next_game()
    page.click(100, 303)
    page.wait(POINTS["confirm-leave"], "the question before leaving")
    page.click(100, 138)
    page.wait(POINTS["farewell"], "the farewell")
    tab.wait(lambda: page.info()["ended"], "the end of the program", timeout=30)
    said = tab.evaluate(NOTICE_SHOWN)
    late = re.search(r"verlauf-nachtrag-\d{8}-\d{6}-[0-9a-f]{8}\.csv", said)
    tab.screenshot(os.path.join(r.shots, "late-lines.png"))
    c.expect(said.startswith("verlauf.csv war gesperrt; was hinein sollte, steht in verlauf-nachtrag-") and
             said.endswith(" und kommt beim nächsten Start dazu.") and late, "the file of its own is said (%r)" % said)
    hold(False)
    c.equal(len(rows()), 16, "the third game is not in the history")
    start_again("the title after the reload")
    tab.wait(lambda: len(rows()) == 24, "the third game's lines taken in at the start", timeout=10)
    c.expect(late and not tab.evaluate("Module.vpFiles.exists(%s)" % json.dumps(late.group(0))),
             "the file of its own is gone once it is taken in")
    c.equal(tab.evaluate(NOTICE_SHOWN), "In den Verlauf nachgetragen: %s." % (late.group(0) if late else "?"),
            "the taking in is said")
    start_again("the title after another reload")
    c.expect(late and not tab.evaluate("Module.vpFiles.exists(%s)" % json.dumps(late.group(0))) and
             len(rows()) == 24, "the file of its own is gone from the browser's storage too")

    # A tab closed while its game's lines wait: the browser keeps them, and
    # the next start takes them in, once.
    kept = ("Object.keys(localStorage).filter(function(k) { "
            "return k.indexOf('virezi-ploxter-nachtrag:') === 0; }).length")
    hold(True)
    closing = b.new_tab()
    prepare_tab(closing)
    closing.navigate(server.origin + "/")
    closing.send("Page.bringToFront")
    closing_page = Page(r, closing)
    closing_page.wait_started()
    short_game(closing_page)
    c.equal(closing.evaluate(kept), 0, "nothing kept aside while the tab is open and shown")
    # Hidden, as a phone may end it unasked: kept; shown again: its own.
    show(closing, False, "the game's tab hidden")
    c.equal(closing.evaluate(kept), 1, "the waiting lines kept while the tab is hidden")
    show(closing, True, "the game's tab shown again")
    c.equal(closing.evaluate(kept), 0, "shown again, the tab goes on with its lines itself")
    b.browser_session().send("Target.closeTarget", targetId=closing.target_id)
    other.wait(lambda: other.evaluate(kept) == 1, "the waiting lines kept as the tab closed")
    hold(False)
    c.equal(len(rows()), 24, "the closed tab's game is not in the history by itself")
    tab.send("Page.bringToFront")
    start_again("the title in the next start")
    tab.wait(lambda: len(rows()) == 32, "the closed tab's lines taken in at the next start", timeout=10)
    c.expect(tab.evaluate(NOTICE_SHOWN).startswith("In den Verlauf nachgetragen: verlauf-nachtrag-"),
             "the taking in is said (%r)" % tab.evaluate(NOTICE_SHOWN))
    tab.wait(lambda: tab.evaluate(kept) == 0, "the kept lines gone from localStorage once stored")
    start_again("the title after one more reload")
    ids = rows()
    c.expect(len(ids) == 32 and len(set(ids[24:])) == 1 and ids[24] not in ids[:24],
             "the closed tab's game is in the history once (%d lines)" % len(ids))

    # What a hidden tab keeps stays its own while that tab lives: it goes
    # on with its lines itself.
    other.evaluate("window.vpGone = null; navigator.locks.request('virezi-ploxter-seite:versteckt', function() { "
                   "return new Promise(function(gone) { window.vpGone = gone; }); }), true")
    other.wait(lambda: other.evaluate("!!window.vpGone"), "the hidden tab's lock")
    hidden = "virezi-ploxter-nachtrag:versteckt:verlauf-nachtrag-20270101-090000-0000cafe.csv"
    other.evaluate("localStorage.setItem(%s, %s), true" % (json.dumps(hidden), json.dumps(
        (HISTORY_HEADER + b"S-20270101-090000-0000cafe;2027-01-01T09:00:00+01:00;1;1;Ida;;10;N;+;1;1;2;2;1;1,0;"
         b"verloren\r\n").decode("latin-1"))))
    start_again("the title beside the hidden tab")
    c.expect(len(rows()) == 32 and other.evaluate("localStorage.getItem(%s) !== null" % json.dumps(hidden)),
             "a living tab's kept lines are left to it")
    other.evaluate("window.vpGone(), true")
    start_again("the title once the hidden tab is gone")
    tab.wait(lambda: len(rows()) == 33, "a gone tab's kept lines taken in", timeout=10)

    # A last line torn between its CR and its LF: the next game's lines
    # follow it on a line of their own, with no second CR.
    torn = b"S-20270101-100000-0000beef;2027-01-01T10:00:00+01:00;1;1;Ida;;10;N;+;1;1;2;2;1;1,0;verloren\r"
    other.evaluate("window.vpTorn = null; (function(){var rq=indexedDB.open('ploxter-growing');"
                   "rq.onsuccess=function(){var tx=rq.result.transaction('records','readwrite');"
                   "tx.objectStore('records').add({name:'verlauf.csv',bytes:new Uint8Array(%s),mark:'torn'});"
                   "tx.oncomplete=function(){rq.result.close();window.vpTorn=true;};};})(), true" % list(torn))
    other.wait(lambda: other.evaluate("window.vpTorn"), "the torn line stored")
    page.reload()
    through_dialogs(page)
    page.click(530, 303)
    page.wait(backdrop, "the result screen after the torn line")
    tab.wait(lambda: len(rows()) == 42, "the game's lines after the torn line", timeout=10)
    stored = bytes(tab.evaluate(STORED_HISTORY, await_promise=True))
    c.expect(b"\r\r\n" not in stored and torn + b"\nS-" in stored,
             "a line torn after its CR gets its LF alone before the next lines")

    # A page without locks (no secure context) cannot tell a hidden tab
    # from one that is gone: the next start takes in what the hidden tab
    # keeps, and shown again, that tab leaves those lines out of its next
    # append.
    hold(True)
    lockless = b.new_tab()
    prepare_tab(lockless)
    lockless.send("Page.addScriptToEvaluateOnNewDocument", source="Object.defineProperty(Navigator.prototype, "
                  "'locks', {get: function() { return undefined; }, configurable: true});")
    lockless.navigate(server.origin + "/")
    lockless.send("Page.bringToFront")
    lockless_page = Page(r, lockless)
    lockless_page.wait_started()
    c.expect(lockless.evaluate("navigator.locks === undefined"), "a tab without locks")
    short_game(lockless_page)
    time.sleep(3.5)  # the append's own 3 s run out: the lines wait
    show(lockless, False, "the tab without locks hidden")
    c.equal(lockless.evaluate(kept), 1, "its waiting lines kept while it is hidden")
    hold(False)
    tab.send("Page.bringToFront")
    start_again("the title beside the hidden tab without locks")
    tab.wait(lambda: len(rows()) == 50, "the hidden tab's kept lines taken in", timeout=10)
    tab.wait(lambda: tab.evaluate(kept) == 0, "its kept lines gone from localStorage once stored")
    show(lockless, True, "the tab without locks shown")
    next_game(lockless_page)
    lockless_page.click(530, 303)
    lockless_page.wait(backdrop, "the next game's result screen in the tab without locks")
    tab.wait(lambda: len(rows()) >= 58, "the next game's lines", timeout=10)
    time.sleep(0.5)
    ids = rows()
    c.expect(len(ids) == 58 and len(set(ids[42:50])) == 1 and len(set(ids[50:])) == 1 and ids[42] != ids[50],
             "the hidden tab's first game is in the history once, its next game after it (%d lines)" % len(ids))


# -------------------------------------------------------------- no storage

def run_no_storage(r):
    c = r.checks
    server, b, tab, page = open_site(r, init_script="Object.defineProperty(window, 'indexedDB', "
                                                    "{get: function() { return undefined; }, configurable: true});")
    page.wait(POINTS["title"], "the title")
    c.equal(page.info()["storage"], "memory", "the folder lives in memory")
    c.equal(tab.evaluate("document.getElementById('notice').hidden ? null : "
                         "document.getElementById('notice').textContent"), NOTICE, "the page says it keeps nothing")
    box = tab.evaluate("(function(){var n=document.getElementById('notice').getBoundingClientRect(),"
                       "s=document.getElementById('screen').getBoundingClientRect();"
                       "return [n.bottom, s.top, s.height];})()")
    c.expect(box[0] <= box[1] and box[2] > 600, "the notice stands outside the picture (%r)" % box)
    tab.screenshot(os.path.join(r.shots, "page-no-storage.png"))
    page.area = browser.Area(tab)
    page.click(320, 300, right=True)
    page.wait(POINTS["two-players"], "the player-count dialog of the default files")
    tab.key("Enter")
    page.wait(POINTS["name-1"], "the default name of player 1")
    c.equal(tab.evaluate("document.querySelectorAll('#notice:not([hidden])').length"), 1, "one notice")

    # A browser that kept the files until now refuses a save: the page says
    # so once, the game says its own notice and goes on.
    b = r.open_browser(init_script="(function() { var put = IDBObjectStore.prototype.put;"
                                   " IDBObjectStore.prototype.put = function() { if (window.vpRefuse) throw "
                                   "new DOMException('refused', 'QuotaExceededError');"
                                   " return put.apply(this, arguments); }; })();")
    tab = b.tab
    tab.navigate(server.origin + "/")
    page = Page(r, tab)
    page.wait_started()
    page.wait(POINTS["title"], "the title")
    c.equal(page.info()["storage"], "kept", "the files are kept at the start")
    tab.evaluate("window.vpRefuse = true")
    through_dialogs(page)
    c.equal(tab.evaluate("document.getElementById('notice').hidden ? null : "
                         "document.getElementById('notice').textContent"), REFUSED,
            "the page says the save was refused")
    time.sleep(2.5)  # the game's own notice of the failed save, for two seconds
    page.area = browser.Area(tab)  # the notice's band has moved the picture down
    page.click(190, 303)
    page.wait(POINTS["confirm-setup"], "the confirmation of SETUP")
    page.click(100, 138)
    page.wait(POINTS["setup"], "the setup")
    page.click(470, 284)
    page.wait(POINTS["setup-closed"], "the game going on after a second refused save")
    c.equal(tab.evaluate("document.querySelectorAll('#notice:not([hidden])').length"), 1, "still one notice")
    tab.screenshot(os.path.join(r.shots, "page-refused.png"))


# ------------------------------------------------------------------- input

# A key as the browser reports it (key, code, modifiers) -> the bytes the
# game must get, or None for a key the game has no use for.  The named keys
# and the number block come from the game's key table (build/tables/keys.json,
# written by tools/mktables), whose codes the platform's key test pins; these
# are the characters and the keys that are nothing of the game's.
KEYS = [
    (("a", None, 0), [97]), (("Z", None, 8), [90]), (("7", None, 0), [55]), ((" ", None, 0), [32]),
    (("ä", None, 0), [0x84]), (("ö", None, 0), [0x94]), (("ü", None, 0), [0x81]), (("Ä", None, 8), [0x8E]),
    (("Ö", None, 8), [0x99]), (("Ü", None, 8), [0x9A]), (("ß", None, 0), [0xE1]), (("é", None, 0), [0x82]),
    (("Enter", "NumpadEnter", 0), [13]), (("Clear", "Numpad5", 0), None),
    (("/", "NumpadDivide", 0), [47]), (("*", "NumpadMultiply", 0), [42]), (("-", "NumpadSubtract", 0), [45]),
    (("+", "NumpadAdd", 0), [43]),
    # Not the game's: modifiers, dead keys, the browser's own keys and
    # shortcuts, and characters the code page lacks.
    (("Shift", None, 8), None), (("Control", None, 2), None), (("Dead", None, 0), None),
    (("F11", None, 0), None), (("F12", None, 0), None), (("a", None, 2), None), (("x", None, 1), None),
    (("€", None, 0), None), (("Unidentified", None, 0), None),
]


def table_keys(build):
    """The key table's keys as the browser reports them: each named key, and
    each key of the number block with NumLock off (the key it stands for) and
    on (the character it types)."""
    with open(os.path.join(build, "tables", "keys.json"), encoding="utf-8") as f:
        table = json.load(f)
    # Tab is the page's: it moves between the page's controls.
    rows = [((k["name"], None, 0), k["bytes"]) for k in table["named"] if k["name"] != "Tab"]
    for k in table["numberBlock"]:
        if k["withoutNumLock"]:
            rows.append(((k["withoutNumLock"], k["code"], 0), k["bytesWithoutNumLock"]))
        if k["withNumLock"]:
            rows.append(((k["withNumLock"], k["code"], 0), k["bytesWithNumLock"]))
    return rows


# Not even prevented: the browser keeps its own meaning for these (and
# keys that name nothing have none).
NOT_PREVENTED = {("F11", None, 0), ("F12", None, 0), ("a", None, 2), ("Shift", None, 8), ("Control", None, 2),
                 ("Clear", "Numpad5", 0), ("Dead", None, 0), ("Unidentified", None, 0)}
ARROW = ["1", "11", "121", "1221", "12221", "122221", "1222221", "12222221", "122222221",
         "1222211111", "1221221", "121 1221", "11  1221", "1    1221", "     1221", "      11"]


def arrow_at(p, x0, y0, x1, y1):
    """Where the pointer's arrow has its tip (edge black, inside white), or
    None."""
    for y in range(y0, y1):
        for x in range(x0, x1):
            if all(p.pixel(x + i, y + j) == (0 if cell == "1" else 15)
                   for j, row in enumerate(ARROW) for i, cell in enumerate(row)
                   if cell != " " and 0 <= x + i < vpe2e.WIDTH and 0 <= y + j < vpe2e.HEIGHT):
                return x, y
    return None


def run_input(r):
    c = r.checks
    server, b, tab, page = open_site(r)
    page.wait(POINTS["title"], "the title")
    page.click(320, 300, right=True)
    page.wait(POINTS["player-count"], "the player-count dialog")

    # The first and the last page pixel of a picture pixel both land on it,
    # and the black bands beside and above the picture on its edge.
    a = page.area
    c.expect(a.ax > 20 and a.ay > 0, "black bands beside the picture (%d px) and above it (%d px)" % (a.ax, a.ay))
    points = []
    for lx, ly in ((150, 160), (333, 171), (420, 185)):
        sx, sy = a.to_page(lx, ly)
        first_x = min(s for s in range(sx - 4, sx + 1) if a.to_picture(s, sy)[0] == lx)
        last_y = max(s for s in range(sy, sy + 4) if a.to_picture(sx, s)[1] == ly)
        points += [((first_x, sy), (lx, ly)), ((sx, last_y), (lx, ly))]
    points += [((a.ax - 20, a.to_page(0, 250)[1]), (0, 250)), ((a.to_page(300, 0)[0], a.ay - 1), (300, 0))]
    for (sx, sy), (lx, ly) in points:
        tab.mouse("mouseMoved", sx, sy)
        try:
            page.wait(lambda p: arrow_at(p, lx - 3, ly - 3, lx + 4, ly + 4) is not None, "the pointer near (%d, %d)"
                      % (lx, ly), timeout=5)
            tip = arrow_at(page.picture(), lx - 3, ly - 3, lx + 4, ly + 4)
        except Failure:
            tip = None
        c.equal(tip, (lx, ly), "the page pixel (%d, %d) points at the picture pixel" % (sx, sy))

    # Keys: each one dispatched as a keyboard sends it, then a last one to
    # know when the game has taken them all.
    tab.evaluate("window.vpPrevented = []; window.addEventListener('keydown', function(e) {"
                 " vpPrevented.push(e.defaultPrevented); });")
    keys = table_keys(r.build) + KEYS
    c.expect(len(keys) > 60, "the key table's %d keys and the characters" % len(keys))
    before = len(tab.evaluate("vpTest.keys()"))
    for (key, code, mods), _ in keys:
        tab.key(key, code, mods)
    tab.key("q")
    tab.wait(lambda: tab.evaluate("vpTest.keys()")[-1:] == [[113]], "the game to take the keys")
    taken = tab.evaluate("vpTest.keys()")[before:-1]
    want = [bytes_ for _, bytes_ in keys if bytes_ is not None]
    c.equal(taken, want, "the bytes the game got for the table's keys")
    prevented = tab.evaluate("vpPrevented")[:len(keys)]
    for ((key, code, mods), bytes_), was in zip(keys, prevented):
        should = (key, code, mods) not in NOT_PREVENTED
        if was != should:
            c.expect(False, "%r %s the browser's own meaning" % ((key, code, mods), "kept" if was else "lost"))
    c.expect(len(prevented) == len(keys), "every key reached the page")

    # Full screen by Alt+Enter and back, and by the button beside the picture;
    # neither is a key of the game's.
    taken = len(tab.evaluate("vpTest.keys()"))
    for how, act in (("Alt+Enter", lambda: tab.key("Enter", None, 1)),
                     ("the button", lambda: tab.click_at(*centre_of(tab, "fullscreen")))):
        for state in (True, False):
            act()
            try:
                tab.wait(lambda: tab.evaluate("!!document.fullscreenElement") == state, "full screen", timeout=5)
                ok = True
            except Failure:
                ok = False
            c.expect(ok, "%s %s full screen" % (how, "enters" if state else "leaves"))
    c.equal(len(tab.evaluate("vpTest.keys()")), taken, "no key reached the game for full screen")

    # The on-screen keyboard types through the hidden input.
    tab.evaluate("document.getElementById('typing').focus()")
    tab.send("Input.insertText", text="Mü")
    try:
        tab.wait(lambda: tab.evaluate("vpTest.keys()")[-2:] == [[77], [0x81]], "letters from the on-screen keyboard",
                 timeout=5)
        typed = True
    except Failure:
        typed = False
    c.expect(typed, "letters from the on-screen keyboard reach the game (%r)" % tab.evaluate("vpTest.keys()")[-2:])


# ------------------------------------------------------------- conformance

CASES = os.path.join(os.path.dirname(os.path.dirname(HERE)), "tests", "conformance", "cases.txt")

STORED = """new Promise(function(resolve, reject) {
  var open = indexedDB.open('/ploxter');
  open.onerror = function() { reject(String(open.error)); };
  open.onsuccess = function() {
    var db = open.result, tx = db.transaction('FILE_DATA', 'readonly');
    var get = tx.objectStore('FILE_DATA').get('/ploxter/' + NAME);
    tx.oncomplete = function() {
      db.close();
      resolve(get.result && get.result.contents ? get.result.contents.length : -1);
    };
  };
})"""


def conformance_picture(p, colour):
    """The picture case's picture (tests/conformance/conformance.cpp)."""
    want = lambda x, y: 14 if x in (0, 639) or y in (0, 349) else 15 if y == 175 else colour  # noqa: E731
    return all(p.pixel(x, y) == want(x, y) for x in range(0, 640, 7) for y in (0, 1, 100, 174, 175, 176, 348, 349))


def run_conformance(r):
    """The backend conformance cases (tests/conformance/cases.txt) on the web
    backend, this run its driver: each case's input given the way a browser
    reports it, once the program says it waits."""
    c = r.checks
    with open(os.path.join(r.build, "tables", "keys.json"), encoding="utf-8") as f:
        number_block = {k["code"]: k for k in json.load(f)["numberBlock"]}
    cases = [line.split("#", 1)[0].split() for line in open(CASES, encoding="utf-8")]
    cases = [case for case in cases if case]
    server = r.serve(os.path.join(r.web, "tests"))
    b = r.open_browser(init_script=SYNTHESIS)
    tab = b.tab
    tab.navigate(server.origin + "/conformance.html?vp_conformance")
    page = Page(r, tab)
    tab.wait(lambda: tab.evaluate("!!window.vpTest"), "the web backend's page")
    page.area = browser.Area(tab)
    lines = lambda: tab.evaluate("vpRun.lines")  # noqa: E731
    sound_cases = []
    for case in cases:
        line = " ".join(case)
        tab.wait(lambda: "ready " + line in lines() or tab.evaluate("vpRun.error"), "the case '%s'" % line)
        kind, words = case[0], case[1:]
        if kind == "picture":
            colour = int(words[0])
            try:
                p = page.wait(lambda p: conformance_picture(p, colour), "picture %d" % colour, timeout=10)
                page.save(p, "picture-%d" % colour)
                shown = True
            except Failure:
                shown = False
            c.expect(shown, "the page shows the picture of colour %d" % colour)
            tab.key(" ")
        elif kind == "key":
            tab.key(words[0])
        elif kind == "numpad":
            k = number_block[words[0]]
            tab.key(k["withNumLock"] if words[1] == "on" else k["withoutNumLock"], words[0])
        elif kind == "click":
            page.click(int(words[0]), int(words[1]), right=words[2] == "right")
        elif kind == "sound":
            sound_cases.append(case)
        elif kind == "subtitle":
            for shown in (words[0], ""):
                c.settled(lambda: tab.evaluate("vpRun.subtitle"), shown, "the words beside the picture", timeout=10)
                tab.key(" ")
        tab.wait(lambda: any(out.split(":")[0] in ("ok " + line, "FAIL " + line) for out in lines()),
                 "the end of the case '%s'" % line)
    tab.wait(lambda: any(out.startswith("done ") for out in lines()), "the program's last line")
    for out in lines():
        if out.startswith(("ok ", "FAIL ")):
            c.expect(out.startswith("ok "), "the web backend: " + out)
    c.equal(tab.evaluate("vpRun.error"), None, "the program ran to its end")
    sounds = tab.evaluate("vpTest.sounds()")
    for case in sound_cases:
        c.expect([float(case[1]), int(case[2]) * 1000, 1] in sounds, "the page handed Web Audio the tone '%s'"
                 % " ".join(case))
    for case in cases:
        if case[0] == "file":
            c.expect(tab.evaluate(STORED.replace("NAME", repr(case[1])), await_promise=True) == 13 + 256,
                     "%s is kept in the browser's storage" % case[1])
        if case[0] == "say":
            c.equal(tab.evaluate("vpHanded()"), [" ".join(case[1:])], "the speech synthesis got the text to say")


def main():
    p = argparse.ArgumentParser()
    p.add_argument("run", choices=["parity", "game", "no-storage", "input", "conformance", "two-tabs", "page", "update",
                                   "history", "locked", "keyboard", "speech-chromium", "speech-firefox",
                                   "engine-chromium", "engine-firefox", "engine-webkit"])
    p.add_argument("--build", required=True)
    p.add_argument("--web", required=True)
    args = p.parse_args()
    vpe2e.load_palette(args.build)
    r = Run(args.run, args)
    runs = {"parity": run_parity, "game": run_game, "no-storage": run_no_storage, "input": run_input,
            "conformance": run_conformance, "two-tabs": run_two_tabs, "page": run_page, "update": run_update,
            "history": run_history, "locked": run_locked, "keyboard": run_keyboard}
    for engine in ("chromium", "firefox", "webkit"):
        runs["engine-" + engine] = (lambda n: lambda r_: run_engine(r_, n))(engine)
        runs["speech-" + engine] = (lambda n: lambda r_: run_speech(r_, n))(engine)
    return vpe2e.run_body(args.run, r, runs[args.run])


if __name__ == "__main__":
    sys.exit(main())
