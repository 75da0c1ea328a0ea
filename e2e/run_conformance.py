#!/usr/bin/env python3
"""The backend conformance cases (tests/conformance/cases.txt) in the desktop
window: the conformance program built on the SDL backend runs under Xvfb
(German keymap, SDL's disk audio driver, a stand-in speech service) and this
script is its driver.  It gives each case's input with xdotool when the
program says it waits, and checks what the window showed, what it sounded
and what it handed the speech service.

    run_conformance.py --build BUILD_DIR

Screenshots go into BUILD_DIR/e2e/conformance/.  Exits non-zero on failure.
"""

import argparse
import os
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import vpe2e  # noqa: E402
from vpe2e import Failure  # noqa: E402

SOURCE = os.path.dirname(HERE)
CASES = os.path.join(SOURCE, "tests", "conformance", "cases.txt")

# How xdotool presses the keys the cases name (its names of the X keysyms).
XKEYS = {"Enter": "Return", "Escape": "Escape", "Backspace": "BackSpace", "Tab": "Tab", "ArrowUp": "Up",
         "ArrowDown": "Down", "ArrowLeft": "Left", "ArrowRight": "Right", "Home": "Home", "End": "End",
         "PageUp": "Prior", "PageDown": "Next", "Insert": "Insert", "Delete": "Delete",
         "ä": "adiaeresis", "ö": "odiaeresis", "ü": "udiaeresis", "Ä": "Adiaeresis", "Ö": "Odiaeresis",
         "Ü": "Udiaeresis", "ß": "ssharp", " ": "space"}
XKEYS.update({"F%d" % n: "F%d" % n for n in range(1, 11)})
# X key codes of the number block (the same on every PC keyboard map).
NUM_LOCK = "77"
NUMBER_BLOCK = {"Numpad%d" % d: code for d, code in enumerate(
    ["90", "87", "88", "89", "83", "84", "85", "79", "80", "81"])}
NUMBER_BLOCK["NumpadDecimal"] = "91"


def cases():
    out = []
    for line in open(CASES, encoding="utf-8"):
        line = line.split("#", 1)[0].split()
        if line:
            out.append(line)
    return out


class Run:
    def __init__(self, args):
        self.build = os.path.abspath(args.build)
        self.shots = os.path.join(self.build, "e2e", "conformance")
        shutil.rmtree(self.shots, ignore_errors=True)
        os.makedirs(self.shots)
        self.work = vpe2e.fresh_folder("vp-e2e-conformance-")
        self.folder = os.path.join(self.work, "folder")
        os.makedirs(self.folder)
        self.audio = os.path.join(self.work, "audio.raw")
        self.checks = vpe2e.Checks()
        self.x = None
        self.game = None
        self.speech = None
        self.speech_log = os.path.join(self.work, "speech.log")
        self.speech_socket = os.path.join(self.work, "speechd.sock")

    def start_speech_service(self):
        self.speech = subprocess.Popen([sys.executable, os.path.join(HERE, "speechd_standin.py"), self.speech_socket,
                                        self.speech_log])
        vpe2e.poll_until(lambda: os.path.exists(self.speech_socket), "the stand-in speech service", 10, 0.05)

    def speech_events(self):
        try:
            with open(self.speech_log, encoding="utf-8") as f:
                return f.read().splitlines()
        except OSError:
            return []

    def finish(self):
        if self.speech:
            vpe2e.end_process(self.speech)
        if self.game:
            self.game.kill()
        if self.x:
            self.x.stop()
        shutil.rmtree(self.work, ignore_errors=True)
        if self.checks.failed:
            print("%d check(s) failed; pictures in %s" % (len(self.checks.failed), self.shots))
            return 1
        print("all checks passed; pictures in %s" % self.shots)
        return 0

    def lines(self):
        with open(os.path.join(self.shots, "game-output.txt"), encoding="utf-8", errors="replace") as f:
            return f.read().splitlines()

    def wait_line(self, line):
        g = self.game
        g.wait(lambda: line in self.lines(), "the program's line '%s'" % line)


def picture_shown(screen, colour):
    """The picture case's picture (tests/conformance/conformance.cpp), at the
    frame's corners, along the middle row and inside."""
    want = lambda x, y: 14 if x in (0, 639) or y in (0, 349) else 15 if y == 175 else colour  # noqa: E731
    points = [(0, 0), (639, 0), (0, 349), (639, 349), (320, 0), (1, 1), (638, 348)]
    points += [(x, y) for x in range(1, 639, 37) for y in (1, 100, 174, 175, 176, 300, 348)]
    return all(screen.pixel(x, y) == want(x, y) for x, y in points)


def give(r, case):
    g = r.game
    kind, words = case[0], case[1:]
    if kind == "picture":
        colour = int(words[0])
        try:
            g.wait(lambda: picture_shown(g.screen, colour), "picture %d" % colour, timeout=10)
            shown = True
        except Failure:
            shown = False
        r.checks.expect(shown, "the window shows the picture of colour %d" % colour)
        g.shot("picture-%d" % colour)
        g.keys("space")
    elif kind == "key":
        name = words[0]
        g.keys(XKEYS.get(name, name))
    elif kind == "numpad":
        code = NUMBER_BLOCK[words[0]]
        g.keys(*([NUM_LOCK, code, NUM_LOCK] if words[1] == "on" else [code]))
    elif kind == "click":
        g.click(int(words[0]), int(words[1]), 3 if words[2] == "right" else 1)
    elif kind == "subtitle":
        for title in ("VIREZI-PLOXTER \u2013 " + words[0], "VIREZI-PLOXTER"):
            try:
                g.wait(lambda: window_name(r) == title, "the title %r" % title, timeout=10)
            except Failure:
                pass
            r.checks.equal(window_name(r), title, "the window's title")
            g.keys("space")


def window_name(r):
    return r.x.run(["xdotool", "getwindowname", r.game.window], check=False).strip()


def run(r):
    c = r.checks
    table = cases()
    binary = os.path.join(r.build, "tests", "vp_conformance_sdl")
    r.x = vpe2e.XServer(r.work)
    r.start_speech_service()
    r.game = vpe2e.Game(r.x, binary, r.folder, r.audio, r.shots, None, [binary, CASES, r.folder],
                        {"SPEECHD_ADDRESS": "unix_socket:" + r.speech_socket})
    g = r.game
    g.wait_window()
    sounds = []
    for case in table:
        line = " ".join(case)
        r.wait_line("ready " + line)
        at = g.audio_position()
        give(r, case)
        g.wait(lambda: any(out.startswith(("ok ", "FAIL ")) and out.split(":")[0].split(" ", 1)[1] == line
                           for out in r.lines()), "the end of case '%s'" % line)
        if case[0] == "sound":
            sounds.append((case, at, g.audio_position()))
    g.wait(lambda: any(out.startswith("done ") for out in r.lines()), "the program's last line")
    for line in r.lines():
        if line.startswith(("ok ", "FAIL ")):
            c.expect(line.startswith("ok "), "the desktop window: " + line)
    c.equal(g.exit_code(), 0, "the program's exit code")
    for case in table:
        if case[0] == "say":
            text = " ".join(case[1:])
            g.wait(lambda: "speak " + text in r.speech_events(), "the speech service to get the text", timeout=10)
            events = r.speech_events()
            c.expect("language de" in events and events.index("language de") < events.index("speak " + text),
                     "the speech service is set to German, then gets the text (%r)" % events)
        if case[0] == "file":
            path = os.path.join(r.folder, case[1])
            size = os.path.getsize(path) if os.path.exists(path) else -1
            c.equal(size, 13 + 256, "%s is in the folder, whole" % case[1])

    # Each tone, in the stream SDL's disk driver wrote out in real time; it
    # starts as the program says it is ready, before the driver looks.
    c.expect(sounds, "the table has a sound case")
    samples = vpe2e.read_audio(r.audio)
    for case, at, end in sounds:
        start = max(at - vpe2e.SAMPLE_RATE, 0)
        hz, millis = float(case[1]), int(case[2])
        runs = [(a, b) for a, b in vpe2e.sounding_runs(samples, start, len(samples)) if a < end]
        c.expect(len(runs) >= 1, "the tone of %g Hz sounds" % hz)
        if runs:
            a, b = max(runs, key=lambda ab: ab[1] - ab[0])
            seconds = (b - a + 1) / vpe2e.SAMPLE_RATE
            c.expect(abs(seconds - millis / 1000) < 0.03, "the tone lasts %d ms (%.0f ms)" % (millis, seconds * 1000))
            rises = sum(1 for i in range(a + 1, b + 1) if samples[i - 1] <= 0 < samples[i])
            c.expect(abs(rises / seconds - hz) < hz * 0.02, "the tone is %g Hz (%.1f Hz)" % (hz, rises / seconds))


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--build", required=True)
    args = p.parse_args()
    vpe2e.load_palette(args.build)
    r = Run(args)
    return vpe2e.run_body("conformance", r, run)


if __name__ == "__main__":
    sys.exit(main())
