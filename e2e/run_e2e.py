#!/usr/bin/env python3
"""End-to-end runs of the real game binary in a virtual X server.

    run_e2e.py game|missing-file|launcher|startup --build BUILD_DIR [--source SRC]

game          title, player dialogs for two players, the setup opened from
              the field, a whole game along the Enter chain, result screens,
              correction, statistics, leaving; files byte for byte; sound
missing-file  start-up without "PLOXTER.SET": the error screen, a non-zero
              exit code after a key, no file created
launcher      the installed launcher prepares the per-user folder and starts
              the game in a window (installed by cmake --install into a
              temporary prefix, or the installation given by --prefix)
practice      --practice: a child's missed tasks on the field, the window's
              title ending with " \u2013 \u00dcbungsrunde" while they are there, the
              round's lines in the history
quiet         the sound device closed after a silence (its thread gone) and a
              note after it on time and whole (the device log); the pointer
              moved during a pause drawn at its new place before it ends
startup       a data folder that cannot be made (a file in its place, an
              unwritable folder, no HOME) and a file that may not be read:
              the German error screen, its reason on stderr, exit code 1
speech        --keyboard --speak with a stand-in speech service on a private
              socket: Tab and Shift+Tab move the drawn pointer, Space
              presses, the texts reach the service in order, in German,
              each new one cancelling the stale; a service that never
              answers holds up neither the game nor the window's closing;
              with no service: one German line, and the game plays

Screenshots (PNG) go into BUILD_DIR/e2e/<run>/.  Exits non-zero on failure.
"""

import argparse
import filecmp
import os
import pwd
import shutil
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import vpe2e  # noqa: E402
from vpe2e import Failure  # noqa: E402

DATA_FILES = ("PLOXTER.SET", "PLOXTER.MAX", "ploxter.fnt")
SR = vpe2e.SAMPLE_RATE

WIN_MELODY_1 = ("mft254o3l8eg+al2bp8l8eg+al4bg+eg+l2f+p8l8g+g+f+l4e.l8el4g+bl8bl2al8ag+al4bg+ef+l2e")
LOSE_MELODY_1 = "mft200o1l6 b p5agfedc"

# X key codes of the number block (the same on every PC keyboard map).
NUM_LOCK, KP_ENTER, KP_4, KP_6 = "77", "104", "83", "85"
KP_DIGITS = ["90", "87", "88", "89", "83", "84", "85", "79", "80", "81"]

lamp, answer_area, hit, plate, inside = vpe2e.lamp, vpe2e.answer_area, vpe2e.hit, vpe2e.plate, vpe2e.inside
confirmation_shown, melody_choice_shown = vpe2e.confirmation_shown, vpe2e.melody_choice_shown
BACKGROUND_NUMBER = vpe2e.LAYOUT["setup.background.value"]


class Run:
    def __init__(self, name, args):
        self.name = name
        self.build = os.path.abspath(args.build)
        self.source = os.path.abspath(args.source)
        self.binary = os.path.join(self.build, "virezi-ploxter")
        self.data = os.path.join(self.build, "data")
        self.shots = os.path.join(self.build, "e2e", name)
        shutil.rmtree(self.shots, ignore_errors=True)
        os.makedirs(self.shots)
        self.work = vpe2e.fresh_folder("vp-e2e-%s-" % name)
        self.folder = os.path.join(self.work, "game")
        os.makedirs(self.folder)
        self.audio = os.path.join(self.work, "audio.raw")
        self.checks = vpe2e.Checks()
        self.font = vpe2e.load_font_8x8(self.source)
        self.x = None
        self.game = None

    def copy_defaults(self, names=DATA_FILES):
        for n in names:
            shutil.copy(os.path.join(self.data, n), os.path.join(self.folder, n))

    def start(self, args=None, env=None):
        if self.x is None:
            self.x = vpe2e.XServer(self.work)
        self.game = vpe2e.Game(self.x, self.binary, self.folder, self.audio, self.shots, self.font, args, env)
        self.game.wait_window()
        return self.game

    def file(self, name):
        with open(os.path.join(self.folder, name), "rb") as f:
            return f.read()

    def wait_file(self, name, want, what):
        def same():
            try:
                return self.file(name) == want
            except OSError:
                return False
        try:
            self.game.wait(same, what, timeout=10)
        except Failure:
            pass
        try:
            have = self.file(name)
        except OSError:
            have = None
        self.checks.equal(have, want, what)

    def finish(self):
        if self.game:
            self.game.kill()
        if self.x:
            self.x.stop()
        if self.checks.failed:
            print("%d check(s) failed; screenshots in %s" % (len(self.checks.failed), self.shots))
            return 1
        print("all checks passed; screenshots in %s" % self.shots)
        shutil.rmtree(self.work, ignore_errors=True)
        return 0


# ------------------------------------------------------------------ game

def run_game(r):
    c = r.checks
    r.copy_defaults()
    g = r.start()

    # Title: its frame and big lettering, then it ends on a key.
    g.wait(lambda: g.pixel(47, 125) == 3 and g.pixel(42, 12) == 3, "the title frame")
    g.wait(lambda: g.screen.count(60, 25, 590, 115, 14) > 500, "the big lettering of the title")
    g.shot("01-title")
    key_pressed = time.monotonic()
    g.keys("space")

    # Player count: the file says two; a click on " 1 ", then the key 2.
    g.wait(lambda: g.pixel(113, 165) == 7 and g.pixel(*plate("count.two")) == 14 and g.pixel(*plate("count.one")) == 3,
           "the player-count dialog with 2 chosen")
    c.expect(g.pixel(47, 125) != 3, "the title is gone when the dialogs open")
    # Left alone, the ring turns 484 frames, about 8 s.
    c.expect(time.monotonic() - key_pressed < 5, "the key ended the title (%.1f s)" % (time.monotonic() - key_pressed))
    g.shot("02-player-count")
    g.click(*hit("count.one"))
    g.wait(lambda: g.pixel(*plate("count.one")) == 14 and g.pixel(*plate("count.two")) == 3, "1 chosen by a click")
    g.keys("2")
    g.wait(lambda: g.pixel(*plate("count.two")) == 14 and g.pixel(*plate("count.one")) == 3, "2 chosen by the key")
    g.keys("Return")

    # Names: the stored names are shown, erased with Backspace and typed new;
    # the umlaut is no letter of a name and is dropped.
    def yellow(x1, y1, x2, y2):
        return g.screen.count(x1, y1, x2, y2, 14)
    name1, name2 = inside("name.1", 1), inside("name.2", 1)
    g.wait(lambda: yellow(*name1) > 20, "name entry of player 1 showing Anna")
    g.shot("03-name-player1")
    g.keys(*["BackSpace"] * 4)
    g.wait(lambda: yellow(*name1) == 0, "the name of player 1 erased")
    g.type("Lea")
    g.wait(lambda: yellow(*name1) > 20, "Lea typed")
    g.keys("Return")
    g.wait(lambda: yellow(*name2) > 20, "name entry of player 2 showing Ben")
    g.keys(*["BackSpace"] * 3)
    g.wait(lambda: yellow(*name2) == 0, "the name of player 2 erased")
    g.type("To\u00f6m")
    g.wait(lambda: yellow(*name2) > 20, "Tom typed")
    time.sleep(0.3)
    g.shot("04-name-player2")
    g.keys("Return")

    # Maximum numbers: 1 for both, so every task is fixed.
    max1, max2 = inside("max.1", 1), inside("max.2", 1)
    for area, who in ((max1, "player 1"), (max2, "player 2")):
        g.wait(lambda: yellow(*area) > 10, "maximum-number entry of %s showing 20" % who)
        g.keys("BackSpace", "BackSpace")
        g.wait(lambda: yellow(*area) == 0, "the maximum of %s erased" % who)
        g.keys("1")
        g.wait(lambda: yellow(*area) > 5, "1 typed as the maximum of %s" % who)
        if who == "player 2":
            g.shot("05-maximum-player2")
        g.keys("Return")

    # The calculation field.
    def field_ready():
        return g.pixel(*plate("field.button.all-ok")) == 4 and g.pixel(*lamp(1, 1)) == 8 and g.pixel(*lamp(2, 1)) == 8
    g.wait(field_ready, "the calculation field")
    g.shot("06-field")
    r.wait_file("PLOXTER.MAX", b" 1 \r\n 1 \r\n 2 \r\nLea\r\nTom\r\n", "PLOXTER.MAX after the player dialogs")

    # The setup from the field: " SETUP ", JA, then the melody choice, the
    # background by a click and by the Right arrow key, and Alles OK.
    strip_before = [g.pixel(x, 207) for x in range(8, 16)]
    g.click(*hit("field.button.setup"))
    g.wait(lambda: confirmation_shown(g.pixel) and g.pixel(35, 105) == 12,
           "the confirmation for the setup")
    g.shot("07-confirm-setup")
    g.click(*hit("confirm.yes"))
    setup_title = lambda: g.shows_text(" PLOXTER-SETUP", 115, 52, 0)  # noqa: E731
    g.wait(lambda: setup_title() and g.pixel(*plate("setup.ok")) == 4, "the setup screen")
    c.expect(melody_choice_shown(g.pixel, "all"), "the setup shows ALLE chosen")
    c.expect(g.shows_text("2", *BACKGROUND_NUMBER, 15), "the setup shows background 2")
    g.shot("08-setup")
    g.click(*hit("setup.melody.one"))
    g.wait(lambda: melody_choice_shown(g.pixel, "one"), "melody choice 1 chosen")
    g.click(*hit("setup.background.up"))
    g.wait(lambda: g.shows_text("3", *BACKGROUND_NUMBER, 15), "background 3 after the up arrow")
    g.keys("Right")
    g.wait(lambda: g.shows_text("4", *BACKGROUND_NUMBER, 15), "background 4 after the Right key")
    # The number block's arrows with NumLock off (sent as key codes: xdotool
    # would switch NumLock on itself for the keypad's names).
    g.keys(KP_6)
    g.wait(lambda: g.shows_text("5", *BACKGROUND_NUMBER, 15), "background 5 after the keypad's 6")
    g.keys(KP_4)
    g.wait(lambda: g.shows_text("4", *BACKGROUND_NUMBER, 15), "background 4 again after the keypad's 4")
    time.sleep(0.2)
    strip_preview = [g.pixel(x, 207) for x in range(400, 408)]
    g.shot("09-setup-changed")
    g.click(*hit("setup.ok"))
    g.wait(lambda: not setup_title(), "the setup closed")
    r.wait_file("PLOXTER.SET", b"+-:*\r\n1\r\nan\r\nan\r\nan\r\n+-\r\n4\r\nN\r\n1\r\n", "PLOXTER.SET after the setup")
    c.expect(strip_preview != strip_before, "background 4 looks different from background 2")
    g.wait(lambda: field_ready() and [g.pixel(x, 207) for x in range(8, 16)] == strip_preview,
           "the field redrawn in background 4")
    c.expect(g.pixel(*plate("field.button.setup")) == 3, "SETUP is back at rest")
    g.shot("10-field-background-4")

    # A whole game along the Enter chain.  Tasks with maximum 1: player 1
    # (+-:*) 1+1 1-1 1:1 1*1, player 2 (+-) 1+1 1+1 1-1 1-1.
    chain = [((1, 1), ["2"]), ((2, 1), ["2"]), ((1, 2), []), ((2, 2), None),
             ((1, 3), ["1"]), ((2, 3), ["0"]), ((1, 4), ["5"]), ((2, 4), ["7"])]
    # Keys while no box is open are dropped: the first box opens only by a
    # click on its lamp.
    g.keys("7", "Return")
    time.sleep(0.5)  # also keeps the click tone of the lamp apart from earlier ones
    c.expect(g.pixel(*lamp(1, 1)) == 8 and g.screen.count(*answer_area(1, 1), 9) == 0,
             "keys before the first click on a lamp open no box")
    before_click = g.audio_position()
    g.click(*lamp(1, 1))
    for n, ((player, task), keys) in enumerate(chain):
        g.wait(lambda: g.pixel(*lamp(player, task)) == 4, "box %d of player %d open" % (task, player))
        if n == 0:
            after_click = g.audio_position()
        if (player, task) == (2, 2):
            g.keys("3", "9")
            g.wait(lambda: g.screen.count(415, 162, 435, 178, 9) > 0, "39 typed into box 2 of player 2")
            g.shot("11-field-typing")
            keys = ["BackSpace"]
        if n == 0:
            # A child who types on the number block, NumLock on: its digit
            # and its Enter.
            g.keys(NUM_LOCK, KP_DIGITS[int(keys[0])], KP_ENTER, NUM_LOCK)
            continue
        if keys:
            g.keys(*keys)
        g.keys("Return")
    g.wait(lambda: g.pixel(*lamp(2, 4)) == 8, "the chain ended after the last box")
    for player, task, shown in ((1, 1, True), (1, 2, False), (2, 2, True), (2, 3, True), (2, 4, True)):
        x1, y1, x2, y2 = answer_area(player, task)
        c.expect((g.screen.count(x1, y1, x2, y2, 9) > 0) == shown,
                 "answer box %d of player %d %s" % (task, player, "shows its answer" if shown else "stays empty"))
    x1, y1, _, y2 = answer_area(2, 2)
    c.expect(g.screen.count(x1, y1, x1 + 20, y2, 9) > 0 and g.screen.count(x1 + 21, y1, x1 + 60, y2, 9) == 0,
             "Backspace left the one digit 3 in box 2 of player 2")
    g.shot("12-field-answered")

    # " Alles OK ": player 1 has 3 right, player 2 has 2.
    g.click(*hit("field.button.all-ok"))

    # The first letters of the announcement, in the role colour; a picture
    # with a star sky may put a star or two of any colour there.
    def announced(colour):
        return g.screen.count(19, 72, 60, 90, colour)

    def backdrop():
        corners = ((10, 300), (630, 300), (12, 302), (628, 302))
        return sum(g.pixel(x, y) in (0, 1) for x, y in corners) >= 3
    g.wait(lambda: backdrop() and announced(12) > 20 and announced(10) <= 3, "the winner screen of Lea")
    at_winner = g.audio_position()
    g.shot("13-winner")
    # An impatient child clicks during the melodies: the clicks must not
    # skip the correction or the statistics that follow.
    g.click(300, 200)
    g.click(300, 200, button=3)
    g.wait(lambda: backdrop() and announced(10) > 20 and announced(12) <= 3, "the loser screen of Tom",
           timeout=60)
    g.shot("14-loser")

    # Correction: the wrong tasks with the right answers.
    g.wait(lambda: g.pixel(20, 78) == 5 and g.shows_text("EINGABE", 27, 115, 14), "the correction screen",
           timeout=60)
    g.shot("15-correction")
    time.sleep(0.8)
    c.expect(g.pixel(20, 78) == 5 and g.shows_text("EINGABE", 27, 115, 14),
             "the correction stays after the clicks made during the melodies")
    c.expect(g.pixel(20, 100) == 12 and g.pixel(20, 200) == 10, "correction bars in the players' colours")
    for text, x, y, colour in vpe2e.CORRECTION_TEXTS:
        c.expect(g.shows_text(text, x, y, colour), "correction shows %s at (%d, %d)" % (text, x, y))
    c.expect(g.screen.count(27, 145, 400, 152, 15) == 0, "no second wrong task of player 1")
    c.expect(g.screen.count(27, 260, 400, 267, 15) == 0, "no third wrong task of player 2")
    g.keys("space")

    # Statistics.
    g.wait(lambda: g.shows_text("SPIELE", 27, 115, 14) and g.pixel(393, 78) == 5, "the statistics screen")
    g.shot("16-statistics")
    c.expect(g.pixel(20, 100) == 12 and g.pixel(20, 200) == 10, "statistics bars in the players' colours")
    for row, x, y, colour in vpe2e.STATISTICS_ROWS:
        c.expect(g.shows_text(row, x, y, colour), "statistics row '%s'" % row)

    def mouth(centre):
        if g.pixel(500, centre + 8) == 14 and g.pixel(500, centre + 14) == 5:
            return "smile"
        if g.pixel(500, centre + 8) == 5 and g.pixel(500, centre + 14) == 14:
            return "frown"
        return "other"
    c.equal(mouth(150), "smile", "the winner's face")
    c.equal(mouth(250), "frown", "the loser's face")
    g.keys("space")

    # The next game's field, then " BEENDEN " and JA.
    g.wait(field_ready, "the field of the next game")
    before_leaving = g.audio_position()
    g.click(*hit("field.button.leave"))
    g.wait(lambda: confirmation_shown(g.pixel) and g.pixel(300, 150) == 12,
           "the confirmation for leaving")
    g.shot("17-confirm-leave")
    g.click(*hit("confirm.yes"))
    g.wait(lambda: g.pixel(150, 170) == 11 and g.screen.count(160, 165, 480, 180, 14) > 50, "the farewell")
    g.shot("18-farewell")
    c.equal(g.exit_code(), 0, "exit code after a confirmed BEENDEN")
    c.equal(r.file("PLOXTER.SET"), b"+-:*\r\n1\r\nan\r\nan\r\nan\r\n+-\r\n4\r\nN\r\n1\r\n", "PLOXTER.SET at the end")
    c.equal(r.file("PLOXTER.MAX"), b" 1 \r\n 1 \r\n 2 \r\nLea\r\nTom\r\n", "PLOXTER.MAX at the end")
    c.equal(sorted(os.listdir(r.folder)), sorted(DATA_FILES + ("verlauf.csv",)),
            "the game folder holds its three files and the history")
    check_history(c, r.file("verlauf.csv"))

    check_sound(r, before_click, after_click, at_winner, before_leaving)


def check_history(c, data):
    """The one counted game in the history: a line per task, agreeing with
    the statistics shown (3 right for Lea, 2 for Tom)."""
    c.expect(data.startswith(b"\xef\xbb\xbfSpiel;Datum;") and data.endswith(b"\r\n") and b"\n" not in
             data.replace(b"\r\n", b""), "verlauf.csv: byte-order mark, header, CR LF")
    lines = data[3:].decode("utf-8").split("\r\n")
    rows = [dict(zip(lines[0].split(";"), line.split(";"))) for line in lines[1:-1]]
    c.equal(len(rows), 8, "verlauf.csv: eight lines")
    c.equal(len({row["Spiel"] for row in rows}), 1, "verlauf.csv: one game id")
    c.equal(sorted((row["Spieler"], row["Name"], row["Gegner"]) for row in rows)[::4],
            [("1", "Lea", "Tom"), ("2", "Tom", "Lea")], "verlauf.csv: players and opponents")
    right = {name: sum(int(row["Richtig"]) for row in rows if row["Name"] == name) for name in ("Lea", "Tom")}
    c.equal(right, {"Lea": 3, "Tom": 2}, "verlauf.csv: Richtig agrees with the statistics")


def check_sound(r, before_click, after_click, at_winner, before_leaving):
    c = r.checks
    samples = vpe2e.read_audio(r.audio)
    c.expect(len(samples) > 10 * SR, "audio output of the whole run written (%.1f s)" % (len(samples) / SR))

    # The click tone of the lamp: 0.03 ticks of 50 Hz, about 72 samples.
    slack = SR // 10
    clicks = vpe2e.sounding_seconds(samples, before_click - slack, after_click + slack) * SR
    c.expect(50 <= clicks <= 100, "the click tone on the lamp reached the output (%d samples)" % clicks)

    # The winner's and the loser's melody (melody 1 of each, chosen in the
    # setup), back to back, then silence until the players act again.
    win_sound, win_total = vpe2e.music_seconds(WIN_MELODY_1)
    lose_sound, lose_total = vpe2e.music_seconds(LOSE_MELODY_1)
    start = max(at_winner - SR // 2, 0)
    runs = [run for run in vpe2e.sounding_runs(samples, start, before_leaving) if run[1] - run[0] > SR // 20]
    if not c.expect(runs, "the melodies after the game reached the output"):
        return
    first = runs[0][0]
    end = min(before_leaving, first + int((win_total + lose_total + 1.0) * 1.15 * SR))
    heard = vpe2e.sounding_seconds(samples, first, end)
    want = win_sound + lose_sound
    c.expect(abs(heard - want) < 0.05 * want + 0.1,
             "winner and loser melodies sound %.2f s (notation: %.2f s)" % (heard, want))
    last = max(run[1] for run in vpe2e.sounding_runs(samples, first, end))
    span = (last - first) / SR
    c.expect(win_total + lose_total - 0.5 < span < (win_total + lose_total) * 1.15 + 0.3,
             "the two melodies last %.2f s (notation: %.2f s)" % (span, win_total + lose_total))
    # The first note of the winner's melody is the E of octave 3, 329.6 Hz.
    first = [run for run in vpe2e.sounding_runs(samples, first, end, gap=0.002) if run[1] - run[0] > SR // 20][0][0]
    flips = sum(1 for i in range(first + 1, first + int(0.09 * SR)) if (samples[i] > 0) != (samples[i - 1] > 0))
    hz = flips / 2 / 0.09
    c.expect(abs(hz - 329.6) < 25, "the first note sounds at %.0f Hz (E: 329.6 Hz)" % hz)


# ----------------------------------------------------------- missing file

def run_missing_file(r):
    c = r.checks
    r.copy_defaults(("PLOXTER.MAX", "ploxter.fnt"))
    before = sorted(os.listdir(r.folder))
    g = r.start()
    g.wait(lambda: g.screen.count(0, 0, 320, 13, 7) > 50, "the error text at the top of the screen")
    g.shot("01-missing-file")
    c.expect(g.proc.poll() is None, "the error stays on the screen until a key")
    g.keys("space")
    code = g.exit_code()
    c.expect(code != 0, "non-zero exit code without PLOXTER.SET (%d)" % code)
    c.equal(sorted(os.listdir(r.folder)), before, "no file created")
    g.out.flush()
    with open(os.path.join(r.shots, "game-output.txt"), "rb") as f:
        out = f.read()
    c.expect(b"Datei nicht gefunden" in out and b"PLOXTER.SET" in out, "the reason names the missing file")

    # Closing the window on the error screen ends with the error's code too.
    g = r.start()
    g.wait(lambda: g.screen.count(0, 0, 320, 13, 7) > 50, "the error text again")
    g.close_window()
    code = g.exit_code()
    c.expect(code == 1, "closing the window on the error screen exits with 1 (%d)" % code)


# --------------------------------------------------------------- practice

PRACTICE_HISTORY = (
    "\ufeffSpiel;Datum;Spieler;Aufgabe;Name;Gegner;Maximalzahl;Modus;Rechenzeichen;Zahl1;Zahl2;Ergebnis;"
    "Eingabe;Richtig;Sekunden;Ausgang\r\n"
    "S-20260302-100000-0000000a;2026-03-02T10:00:00+01:00;1;1;Anna;;20;N;+;3;4;7;;0;1,0;verloren\r\n"
    "S-20260302-100000-0000000a;2026-03-02T10:00:00+01:00;1;2;Anna;;20;N;-;13;5;8;9;0;1,0;verloren\r\n"
    "S-20260302-100000-0000000a;2026-03-02T10:00:00+01:00;1;3;Anna;;20;N;:;18;3;6;;0;1,0;verloren\r\n"
    "S-20260302-100000-0000000a;2026-03-02T10:00:00+01:00;1;4;Anna;;20;N;*;4;5;20;21;0;1,0;verloren\r\n"
).encode()
PRACTICE_TITLE = "VIREZI-PLOXTER \u2013 \u00dcbungsrunde"


def run_practice(r):
    """--practice: Anna's missed tasks on the field, the window's title
    saying so while it is there, and the round's lines in the history."""
    c = r.checks
    r.copy_defaults()
    with open(os.path.join(r.folder, "PLOXTER.MAX"), "wb") as f:
        f.write(b" 20 \r\n 20 \r\n 1 \r\nAnna\r\nBen\r\n")
    with open(os.path.join(r.folder, "verlauf.csv"), "wb") as f:
        f.write(PRACTICE_HISTORY)
    g = r.start(args=[r.binary, "--practice"])

    def title():
        return r.x.run(["xdotool", "getwindowname", g.window], check=False).strip()

    def field_ready():
        return g.pixel(*plate("field.button.all-ok")) == 4 and g.pixel(*lamp(1, 1)) == 8

    g.wait(lambda: g.pixel(47, 125) == 3 and g.pixel(42, 12) == 3, "the title frame")
    c.equal(title(), "VIREZI-PLOXTER", "the window's title before the field")
    g.keys("space")
    g.wait(lambda: g.pixel(113, 165) == 7 and g.pixel(*plate("count.one")) == 14, "the player count, 1 chosen")
    g.keys("Return")
    g.wait(lambda: g.screen.count(*inside("name.1", 1), 14) > 20, "the name entry showing Anna")
    g.keys("Return")
    g.wait(lambda: g.screen.count(*inside("max.1", 1), 14) > 10, "the maximum-number entry showing 20")
    g.keys("Return")
    g.wait(field_ready, "the calculation field")
    c.settled(title, PRACTICE_TITLE, "the window's title on the practice round's field", timeout=5)
    g.shot("01-practice-field")

    g.click(*hit("field.button.all-ok"))
    g.wait(lambda: not field_ready(), "the result screen")
    c.settled(title, "VIREZI-PLOXTER", "the window's title on the result screens", timeout=5)
    g.shot("02-result")
    # The correction and the statistics wait for a key each; the next
    # round is a practice round again (the tasks missed once more).
    deadline = time.monotonic() + 60
    while not field_ready() and time.monotonic() < deadline:
        g.keys("space")
        time.sleep(1)
    g.wait(field_ready, "the next field")
    g.wait(lambda: title() == PRACTICE_TITLE, "the practice round's title again", timeout=5)
    g.close_window()
    c.equal(g.exit_code(), 0, "exit code after the window was closed")
    lines = r.file("verlauf.csv")[len(PRACTICE_HISTORY):].decode("utf-8").splitlines()
    c.equal([line.split(";")[8:12] + line.split(";")[16:] for line in lines],
            [["+", "3", "4", "7", "\u00dcbung"], ["-", "13", "5", "8", "\u00dcbung"],
             [":", "18", "3", "6", "\u00dcbung"],
             ["*", "4", "5", "20", "\u00dcbung"]],
            "the practice round's lines: Anna's tasks, each with its round")


# --------------------------------------------------------------- launcher

def run_launcher(r):
    c = r.checks
    prefix = r.prefix
    if not prefix:
        prefix = os.path.join(r.work, "prefix")
        subprocess.run(["cmake", "--install", r.build, "--prefix", prefix], check=True, stdout=subprocess.DEVNULL)
    launcher = os.path.join(prefix, "games", "virezi-ploxter")
    c.expect(os.access(launcher, os.X_OK), "the launcher is installed and executable")
    desktop = os.path.join(prefix, "share", "applications", "io.github.vireziploxter.desktop")
    icon = os.path.join(prefix, "share", "icons", "hicolor", "128x128", "apps", "virezi-ploxter.png")
    c.expect(os.path.isfile(desktop), "the .desktop entry is installed")
    with open(icon, "rb") as f:
        c.expect(f.read(8) == b"\x89PNG\r\n\x1a\n", "the icon is a PNG")
    v = subprocess.run(["desktop-file-validate", desktop], stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    c.expect(v.returncode == 0, "desktop-file-validate: " + (v.stdout.decode().strip() or "ok"))
    metainfo = os.path.join(prefix, "share", "metainfo", "io.github.vireziploxter.metainfo.xml")
    v = subprocess.run(["appstreamcli", "validate", "--no-net", metainfo], stdout=subprocess.PIPE,
                       stderr=subprocess.STDOUT)
    c.expect(v.returncode == 0, "appstreamcli validate: " + v.stdout.decode().strip())
    # The game is started the way the desktop starts it: by the entry's Exec.
    with open(desktop, encoding="utf-8") as f:
        execs = [line[len("Exec="):].split() for line in f if line.startswith("Exec=")]
    c.equal(execs, [[launcher]], "the desktop entry's Exec is the installed launcher")

    xdg = os.path.join(r.work, "xdg")
    os.makedirs(os.path.join(xdg, "virezi-ploxter"))
    # A file the player already has is kept; the missing ones are copied.
    own = b"+-\r\nall\r\nan\r\naus\r\naus\r\n+\r\n7\r\nL1\r\n3\r\n"
    with open(os.path.join(xdg, "virezi-ploxter", "PLOXTER.SET"), "wb") as f:
        f.write(own)
    g = r.start(args=execs[0] if execs else [launcher], env={"XDG_DATA_HOME": xdg, "HOME": r.work})
    g.wait(lambda: g.pixel(47, 125) == 3 and g.pixel(42, 12) == 3, "the title, started by the launcher")
    g.shot("01-launcher-title")
    folder = os.path.join(xdg, "virezi-ploxter")
    with open(os.path.join(folder, "PLOXTER.SET"), "rb") as f:
        c.equal(f.read(), own, "the player's own PLOXTER.SET is kept")
    for n in ("PLOXTER.MAX", "ploxter.fnt"):
        c.expect(filecmp.cmp(os.path.join(folder, n), os.path.join(r.data, n), shallow=False),
                 "%s copied from the defaults" % n)
    g.close_window()
    c.equal(g.exit_code(), 0, "exit code after the window was closed")
    c.equal(sorted(os.listdir(folder)), sorted(DATA_FILES), "the player's folder holds the three files")


# ---------------------------------------------------------------- startup

def run_startup(r):
    c = r.checks
    data = r.data

    def error_screen(case, args, said, env=None):
        """Starts the game, which must stop on its error screen: the
        screen's text rows, the reason on stderr, 1 after a key."""
        g = r.start(args=args, env=env)
        g.wait(lambda: g.screen.count(0, 0, 320, 13, 7) > 50, case + ": the error screen")
        g.shot("startup-" + vpe2e.slug(case))
        c.expect(g.screen.count(0, 28, 639, 69, 7) > 200, case + ": the reason is on the screen, below the title")
        c.expect(g.proc.poll() is None, case + ": the error stays until a key")
        g.keys("space")
        c.equal(g.exit_code(), 1, case + ": exit code after a key")
        g.out.flush()
        with open(os.path.join(r.shots, "game-output.txt"), "rb") as f:
            out = f.read().decode("utf-8", "replace")
        for text in said:
            c.expect(text in out, "%s: stderr says %r (%s)" % (case, text, out.strip().splitlines()[-1:]))
        c.expect("No such file" not in out and "Permission denied" not in out, case + ": stderr is German")

    blocked = os.path.join(r.work, "blocked")
    with open(blocked, "wb") as f:
        f.write(b"a file, not a folder")
    error_screen("a file in its place", [r.binary, "--data-folder", blocked, "--defaults", data],
                 ["Ordner kann nicht angelegt werden: " + blocked + " (kein Ordner)"])
    c.expect(os.path.isfile(blocked), "the file in the folder's place is left as it was")

    # Root may write and read everything: the rest runs as an unprivileged
    # user where there is one.
    if os.geteuid() == 0:
        try:
            user = pwd.getpwnam("nobody")
        except KeyError:
            print("skip  no unprivileged user: the permission cases need one")
            return
        if not shutil.which("setpriv"):
            print("skip  no setpriv: the permission cases need it")
            return
        as_user = ["setpriv", "--reuid=%d" % user.pw_uid, "--regid=%d" % user.pw_gid, "--clear-groups"]
        home = user.pw_dir
    else:
        as_user = []
        home = pwd.getpwuid(os.getuid()).pw_dir
    os.chmod(r.work, 0o755)
    os.chmod(r.folder, 0o755)
    locked = os.path.join(r.work, "locked")
    os.makedirs(locked)
    os.chmod(locked, 0o555)
    error_screen("an unwritable folder", as_user + [r.binary, "--data-folder", locked + "/virezi-ploxter",
                                                    "--defaults", data],
                 ["Ordner kann nicht angelegt werden: %s/virezi-ploxter (keine Berechtigung)" % locked])
    c.equal(os.listdir(locked), [], "nothing made in the unwritable folder")

    # No HOME: the home of the user database.  nobody's is a folder that
    # does not exist and cannot be made.
    no_home = ["env", "-u", "HOME", "-u", "XDG_DATA_HOME"] + as_user
    if home in ("", "/"):
        said = ["Kein Benutzerordner"]
    else:
        said = ["Ordner kann nicht angelegt werden: %s/.local/share/virezi-ploxter (" % home.rstrip("/")]
    if as_user or not os.path.isdir(home):
        error_screen("no HOME", no_home + [r.binary, "--defaults", data], said)
    else:
        print("skip  no HOME: this user's home %s exists, and only the superuser can run as nobody" % home,
              flush=True)

    # A file that is there but may not be read.
    r.copy_defaults()
    os.chmod(os.path.join(r.folder, "PLOXTER.MAX"), 0)
    error_screen("a file that may not be read", as_user + [r.binary],
                 ["Lesefehler in Datei: PLOXTER.MAX (keine Berechtigung)"])


# ------------------------------------------------------------------ quiet

def right_click_samples():
    """Sounding samples of "t254 l64 o3 c o4 a", worked out from the
    notation: two 64th notes at 254 quarters a minute, sounding 7/8 of
    their length, each rounded to whole microseconds and then cut to whole
    samples at 44100 Hz."""
    quarter = 60.0 / 254
    micros = round(quarter / 16 * 7 / 8 * 1e6)
    return 2 * (micros * SR // 1000000)


def run_quiet(r):
    c = r.checks
    r.copy_defaults()
    with open(os.path.join(r.folder, "PLOXTER.SET"), "wb") as f:
        f.write(b"+-:*\r\nall\r\naus\r\nan\r\nan\r\n+-\r\n2\r\nN\r\n1\r\n")
    log = os.path.join(r.work, "audio.log")
    g = r.start(env={"SDL_AUDIODRIVER": "dummy", "VP_AUDIO_LOG": log})

    def lines():
        try:
            with open(log) as f:
                return f.read().split("\n")
        except OSError:
            return []

    def closes():
        return [line.split() for line in lines() if line.startswith("close ")]

    def opens():
        return [line.split() for line in lines() if line.startswith("open ")]

    def audio_threads():
        task = "/proc/%d/task" % g.proc.pid
        names = []
        for t in os.listdir(task):
            try:
                with open(os.path.join(task, t, "comm")) as f:
                    names.append(f.read().strip())
            except OSError:
                pass
        return [n for n in names if n.startswith("SDLAudio")]

    g.wait(lambda: g.pixel(47, 125) == 3 and g.pixel(42, 12) == 3, "the title")
    c.expect(audio_threads() != [], "the sound device's thread runs while the title plays")
    g.keys("space")
    # The title's tunes end; three seconds of silence later the device closes.
    g.wait(lambda: len(closes()) >= 1, "the sound device closed after the title's tunes", timeout=20)
    time.sleep(0.3)
    c.equal(audio_threads(), [], "no sound thread left while the game waits in silence")
    time.sleep(2)
    g.click(300, 100, button=3)  # a right click: its short tune, after a long silence
    g.wait(lambda: len(closes()) >= 2, "the device closed again after the right click's tune", timeout=20)
    close = closes()[1]
    late, sounding = int(close[3]), int(close[5])
    c.expect(0 <= late <= 33334,
             "the first note after the silence is %.1f ms late (at most two frames)" % (late / 1000))
    c.equal(sounding, right_click_samples(), "the tune after the silence sounds whole (samples)")

    # A silence shorter than the closing time keeps the device open: a tune
    # a second after the last one needs no reopening, and the device closes
    # only once the closing time has passed after it.
    opened_before = len(opens())
    g.click(300, 100, button=3)
    g.wait(lambda: len(opens()) > opened_before, "the device opened again for a tune")
    time.sleep(1.0)
    g.click(300, 100, button=3)
    second = time.monotonic()
    g.wait(lambda: len(closes()) >= 3, "the device closed after the second tune", timeout=20)
    closed_after = time.monotonic() - second
    opened, close = opens()[opened_before], closes()[2]
    c.equal(len(opens()) - opened_before, 1, "one opening for two tunes a second apart")
    c.equal(int(close[5]), 2 * right_click_samples(), "both tunes sound whole in that one opening (samples)")
    kept = (int(close[1]) - int(opened[1])) / 1e6
    c.expect(kept >= 4.0, "the device stayed open through the second of silence and the closing time after "
             "the second tune (%.2f s)" % kept)
    c.expect(closed_after < 4.5, "and closed %.2f s after the second tune's click" % closed_after)

    # Into the field and on to the result: a draw, with a second's and two
    # seconds' pause.
    for _ in range(5):
        g.keys("Return")
        time.sleep(0.3)
    g.wait(lambda: g.pixel(490, 303) == 4 and g.pixel(*lamp(1, 1)) == 8, "the calculation field")
    time.sleep(0.5)
    g.click(530, 303)
    clicked = time.monotonic()
    time.sleep(0.6)
    here, there = (200, 250), (420, 250)

    def around(p):
        scr = g.screen
        return [scr.rgb(x, y) for y in range(p[1], p[1] + 12) for x in range(p[0], p[0] + 8)]

    def move(p):
        sx, sy = g.screen.to_screen(*p)
        g.x.run(["xdotool", "mousemove", str(sx), str(sy)])

    move(there)
    time.sleep(0.25)
    empty_here = around(here)
    move(here)
    time.sleep(0.25)
    with_pointer = around(here)
    g.shot("quiet-pointer-in-pause")
    move(there)
    time.sleep(0.25)
    again = around(here)
    during = time.monotonic() - clicked
    c.expect(during < 2.8, "the pointer was moved within the pauses (%.1f s after the click)" % during)
    c.expect(with_pointer != empty_here, "the pointer moved during the pause is drawn at its new place")
    c.expect(again == empty_here, "and taken away again when it moves on")
    # Long idle in the correction, asleep until an event: SIGTERM still
    # ends the game at once, as closing the window does.
    time.sleep(5)
    sent = time.monotonic()
    g.proc.send_signal(signal.SIGTERM)
    code = g.exit_code(timeout=5)
    took = time.monotonic() - sent
    c.expect(took < 1.0, "SIGTERM during a long idle wait ends the game in %.2f s" % took)
    c.equal(code, 0, "exit code after SIGTERM")


# ---------------------------------------------------------------- speech

# The pointer's arrow: its tip black, white inside one row down (the
# pointer the game draws over the picture).
def arrow_tip_at(g, x, y):
    return g.pixel(x, y) == 0 and g.pixel(x + 1, y + 3) == 15 and g.pixel(x + 2, y + 3) == 15


def run_speech(r):
    c = r.checks
    r.copy_defaults()
    here = os.path.dirname(os.path.abspath(__file__))
    socket_path = os.path.join(r.work, "speechd.sock")
    log = os.path.join(r.work, "speech.log")
    service = subprocess.Popen([sys.executable, os.path.join(here, "speechd_standin.py"), socket_path, log])
    try:
        vpe2e.poll_until(lambda: os.path.exists(socket_path), "the stand-in speech service", 10, 0.05)
        g = r.start([r.binary, "--keyboard", "--speak"], {"SPEECHD_ADDRESS": "unix_socket:" + socket_path})

        def events():
            with open(log, encoding="utf-8") as f:
                return f.read().splitlines()

        def said(text):
            g.wait(lambda: "speak " + text in events(), "the service to get %r" % text)

        said("VIREZI-PLOXTER, der spannende Rechenwettkampf für zwei Personen. Weiter mit Taste.")
        g.keys("space")
        said("Bitte die Anzahl der Spieler markieren! Gewählt: 2 Spieler.")
        g.keys("Tab")
        said("1 Spieler")
        g.keys("Tab")
        said("2 Spieler")
        count_two = hit("count.two")
        g.wait(lambda: arrow_tip_at(g, *count_two), "the pointer on \" 2 \"")
        g.shot("pointer-on-two")
        g.keys("shift+Tab")
        said("1 Spieler")
        g.wait(lambda: arrow_tip_at(g, *hit("count.one")), "the pointer back on \" 1 \"")
        g.keys("Escape")
        said("PLOXTER wirklich beenden?")
        g.wait(lambda: confirmation_shown(g.pixel), "the question")
        g.keys("Tab")
        said("Ja")
        g.wait(lambda: arrow_tip_at(g, *hit("confirm.yes")), "the pointer on \" JA \"")
        g.shot("pointer-on-yes")
        g.keys("space")
        said("Bis zum nächsten Spiel!")
        c.equal(g.exit_code(), 0, "the game ends after the yes")
        want = ["VIREZI-PLOXTER, der spannende Rechenwettkampf für zwei Personen. Weiter mit Taste.",
                "Bitte die Anzahl der Spieler markieren! Gewählt: 2 Spieler.", "1 Spieler", "2 Spieler", "1 Spieler",
                "PLOXTER wirklich beenden?", "Ja", "Bis zum nächsten Spiel!"]
        e = events()
        c.equal([x[6:] for x in e if x.startswith("speak ")], want, "the texts reach the speech service in order")
        c.equal(e[:2], ["language de", "voices"], "the service is set to German and asked for its voices first")
        # Each of them makes what was being said stale.
        c.equal(e[2:], sum((["cancel", "speak " + t] for t in want), []), "each new text cancels the one before")
        c.equal(r.file("PLOXTER.MAX"), open(os.path.join(r.data, "PLOXTER.MAX"), "rb").read(), "no file changed")
    finally:
        vpe2e.end_process(service)
    r.game.kill()

    # A service that takes the connection and never answers holds up
    # neither the game nor the closing of its window.
    mute = os.path.join(r.work, "mute.sock")
    service = subprocess.Popen([sys.executable, os.path.join(here, "speechd_standin.py"), mute,
                                os.path.join(r.work, "mute.log"), "--mute"])
    try:
        vpe2e.poll_until(lambda: os.path.exists(mute), "the mute speech service", 10, 0.05)
        g = r.start([r.binary, "--speak"], {"SPEECHD_ADDRESS": "unix_socket:" + mute})
        g.keys("space")
        g.wait(lambda: g.pixel(*plate("count.two")) == 14, "the player-count dialog, with a mute service")
        closed = time.monotonic()
        g.close_window()
        c.equal(g.exit_code(timeout=5), 0, "the window closes with a mute service")
        c.expect(time.monotonic() - closed < 2, "... at once (%.2f s)" % (time.monotonic() - closed))
    finally:
        vpe2e.end_process(service)
    r.game.kill()

    # No service, or one without a German voice: why, said once, and the
    # game plays on, silent.  (Built with the sanitizers, the client
    # library's own leak on the first way is known by its whole stack.)
    lsan = "suppressions=%s:print_suppressions=0:fast_unwind_on_malloc=0" % os.path.join(here, "lsan-suppressions.txt")
    english = os.path.join(r.work, "english.sock")
    english_log = os.path.join(r.work, "english.log")
    for socket_path, standin, why in (
            (os.path.join(r.work, "none.sock"), None, "kein Sprachdienst (speech-dispatcher) erreichbar"),
            (english, ["--no-german"], "keine deutsche Stimme (speech-dispatcher-espeak-ng)")):
        service = None
        if standin:
            service = subprocess.Popen([sys.executable, os.path.join(here, "speechd_standin.py"), socket_path,
                                        english_log] + standin)
        try:
            if service:
                vpe2e.poll_until(lambda: os.path.exists(socket_path), "the English speech service", 10, 0.05)
            g = r.start([r.binary, "--speak"], {"SPEECHD_ADDRESS": "unix_socket:" + socket_path, "LSAN_OPTIONS": lsan})
            g.keys("space")
            g.wait(lambda: g.pixel(*plate("count.two")) == 14, "the player-count dialog (%s)" % why)
            g.keys("Escape")
            g.wait(lambda: confirmation_shown(g.pixel), "the question (%s)" % why)
            g.click(*hit("confirm.yes"))
            c.equal(g.exit_code(), 0, "the game played on: %s" % why)
        finally:
            if service:
                vpe2e.end_process(service)
        with open(os.path.join(r.shots, "game-output.txt"), encoding="utf-8", errors="replace") as f:
            lines = [line for line in f.read().splitlines() if "VIREZI-PLOXTER:" in line]
        c.equal(lines, ["VIREZI-PLOXTER: Vorlesen geht nicht: %s. Das Spiel läuft ohne Sprache weiter." % why],
                "one German line says why it is silent: %s" % why)
    with open(english_log, encoding="utf-8") as f:
        spoken = [line for line in f.read().splitlines() if line.startswith("speak ")]
    c.equal(spoken, [], "nothing is handed to a service without a German voice")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    p = argparse.ArgumentParser()
    p.add_argument("run", choices=["game", "missing-file", "launcher", "startup", "quiet", "speech", "practice"])
    p.add_argument("--build", required=True)
    p.add_argument("--source", default=os.path.dirname(here))
    p.add_argument("--prefix", help="launcher: an installation to check instead of a fresh one")
    args = p.parse_args()
    vpe2e.load_palette(args.build)
    r = Run(args.run, args)
    r.prefix = args.prefix
    body = {"game": run_game, "missing-file": run_missing_file, "launcher": run_launcher,
            "startup": run_startup, "quiet": run_quiet, "speech": run_speech, "practice": run_practice}[args.run]
    return vpe2e.run_body(args.run, r, body)


if __name__ == "__main__":
    sys.exit(main())
