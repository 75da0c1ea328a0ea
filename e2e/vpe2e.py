"""Driving the real game binary in a virtual X server, as a child would.

An Xvfb server keeps its screen in an XWD file (-fbdir); the harness reads
pixels straight from it, maps the game's 640x350 picture through the
letterboxed 4:3 area of the window, and sends keys and clicks with xdotool.
Everything waits for a condition on the screen (or on the process) with a
generous timeout, never for a fixed time alone, so that a loaded machine
only makes the run slower.  Python standard library only.
"""

import array
import ctypes
import ctypes.util
import json
import mmap
import os
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import traceback
import zlib

# The game's colours, as tools/mktables writes them from the core's palette
# (load_palette): a runner loads them before it reads a screen.
PALETTE = []
COLOUR_OF_RGB = {}
WIDTH, HEIGHT = 640, 350
SAMPLE_RATE = 44100  # the game opens its audio as S16 mono at this rate
DEFAULT_TIMEOUT = float(os.environ.get("VP_E2E_TIMEOUT", "30"))


def load_palette(build):
    """The palette of the build's tables (build/tables/palette.json)."""
    with open(os.path.join(build, "tables", "palette.json"), encoding="utf-8") as f:
        PALETTE[:] = json.load(f)
    COLOUR_OF_RGB.clear()
    COLOUR_OF_RGB.update({rgb: i for i, rgb in enumerate(PALETTE)})
    if len(PALETTE) != 16:
        raise Failure("%s: not 16 colours" % f.name)


def end_process(proc):
    """Asks a process to end, and makes it end if it does not."""
    if proc.poll() is None:
        proc.terminate()
        try:
            proc.wait(10)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()


class Failure(Exception):
    pass


def need_programs(*names):
    missing = [n for n in names if shutil.which(n) is None]
    if missing:
        raise Failure("missing programs: %s (scripts/install-deps test installs them)" % " ".join(missing))


def _die_with_parent():
    """Children (Xvfb, the game) end when the harness is killed, e.g. by
    the test driver's timeout."""
    try:
        libc = ctypes.CDLL(ctypes.util.find_library("c") or "libc.so.6", use_errno=True)
        libc.prctl(1, signal.SIGTERM)  # PR_SET_PDEATHSIG
    except OSError:
        pass


# ----------------------------------------------------------------- fonts

def load_font_8x8(source_dir):
    """The game's own 8x8 glyphs, read from its source: 128 glyphs of 8 rows."""
    text = open(os.path.join(source_dir, "platform", "fonts", "font_8x8.cpp")).read()
    rows = [int(b, 2) for b in re.findall(r"0b([01]{8})", text)]
    if len(rows) < 128 * 8:
        raise Failure("cannot read the 8x8 font from the source")
    return [rows[c * 8:(c + 1) * 8] for c in range(128)]


# ------------------------------------------------------------------ PNG

def write_png(path, indexes, width=WIDTH, height=HEIGHT):
    """An indexed PNG in the EGA palette."""
    if not PALETTE:
        raise Failure("no palette: load_palette(build) first")

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        raw += indexes[y * width:(y + 1) * width]
    plte = b"".join(struct.pack(">I", rgb)[1:] for rgb in PALETTE)
    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 3, 0, 0, 0)) +
           chunk(b"PLTE", plte) + chunk(b"IDAT", zlib.compress(bytes(raw), 6)) + chunk(b"IEND", b""))
    with open(path, "wb") as f:
        f.write(png)


# ------------------------------------------------------------ X server


def poll_until(condition, what, timeout=None, pause=0.02):
    """Polls `condition` until it holds or the time is up.  A Failure raised
    while asking (a page still loading has not defined what is asked for)
    counts as not yet, and is named if the time runs out."""
    deadline = time.monotonic() + (timeout or DEFAULT_TIMEOUT)
    error = ""
    while True:
        try:
            if condition():
                return
        except Failure as e:
            error = " (%s)" % e
        if time.monotonic() > deadline:
            raise Failure("timed out waiting for " + what + error)
        time.sleep(pause)


class XServer:
    """Xvfb on a display of its own choosing, 1280x960x24, German keymap."""

    def __init__(self, workdir):
        need_programs("Xvfb", "xdotool", "setxkbmap")
        self.fbdir = os.path.join(workdir, "fb")
        os.makedirs(self.fbdir, exist_ok=True)
        read_end, write_end = os.pipe()
        self.log = open(os.path.join(workdir, "xvfb.log"), "wb")
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-fbdir", self.fbdir, "-noreset", "-nolisten", "tcp",
             "-screen", "0", "1280x960x24"],
            pass_fds=(write_end,), stdout=self.log, stderr=self.log, start_new_session=True,
            preexec_fn=_die_with_parent)
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + DEFAULT_TIMEOUT
        while not number.endswith(b"\n"):
            if time.monotonic() > deadline or self.proc.poll() is not None:
                raise Failure("Xvfb did not start")
            chunk = os.read(read_end, 16)
            if not chunk:
                raise Failure("Xvfb did not name its display")
            number += chunk
        os.close(read_end)
        self.display = ":" + number.decode().strip()
        self.env = dict(os.environ, DISPLAY=self.display)
        self.run(["setxkbmap", "de"])
        self.screen = Screen(os.path.join(self.fbdir, "Xvfb_screen0"))

    def run(self, args, check=True):
        r = subprocess.run(args, env=self.env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60)
        if check and r.returncode != 0:
            raise Failure("%s failed: %s" % (" ".join(args), r.stderr.decode(errors="replace").strip()))
        return r.stdout.decode(errors="replace")

    def stop(self):
        end_process(self.proc)
        self.log.close()


class Screen:
    """The live XWD screen file of Xvfb (32 bits per pixel)."""

    def __init__(self, path):
        if not PALETTE:
            raise Failure("no palette: load_palette(build) first")
        deadline = time.monotonic() + DEFAULT_TIMEOUT
        while not os.path.exists(path) or os.path.getsize(path) < 100:
            if time.monotonic() > deadline:
                raise Failure("no screen file " + path)
            time.sleep(0.05)
        f = open(path, "rb")
        self.map = mmap.mmap(f.fileno(), 0, access=mmap.ACCESS_READ)
        f.close()
        h = struct.unpack(">25I", self.map[:100])
        header_size, self.width, self.height = h[0], h[4], h[5]
        bits_per_pixel, self.bytes_per_line, ncolours, byte_order = h[11], h[12], h[19], h[7]
        if bits_per_pixel != 32 or byte_order != 0:
            raise Failure("unexpected screen file layout")
        self.offset = header_size + ncolours * 12
        self.area(0, 0, self.width, self.height)

    def area(self, wx, wy, ww, wh):
        """The game window at (wx, wy), ww x wh: the letterboxed 4:3 picture."""
        if ww * 3 >= wh * 4:
            ah, aw = wh, (4 * wh + 1) // 3
        else:
            aw, ah = ww, (3 * ww + 2) // 4
        self.ax = wx + (ww - aw) // 2
        self.ay = wy + (wh - ah) // 2
        self.aw, self.ah = aw, ah
        self.col = [self.ax + ((2 * x + 1) * aw) // 1280 for x in range(WIDTH)]
        self.row = [self.ay + ((2 * y + 1) * ah) // 700 for y in range(HEIGHT)]

    def to_screen(self, x, y):
        return self.col[x], self.row[y]

    def rgb(self, x, y):
        sx, sy = self.to_screen(x, y)
        o = self.offset + sy * self.bytes_per_line + sx * 4
        b, g, r = self.map[o], self.map[o + 1], self.map[o + 2]
        return (r << 16) | (g << 8) | b

    def pixel(self, x, y):
        """EGA colour of a game pixel, -1 for a colour that is none of them."""
        return COLOUR_OF_RGB.get(self.rgb(x, y), -1)

    def grab(self):
        """The whole 640x350 picture as colour indexes (255: not an EGA colour)."""
        out = bytearray(WIDTH * HEIGHT)
        cols = self.col
        for y in range(HEIGHT):
            base = self.offset + self.row[y] * self.bytes_per_line
            line = self.map[base:base + self.bytes_per_line]
            o = y * WIDTH
            for x in range(WIDTH):
                p = cols[x] * 4
                out[o + x] = COLOUR_OF_RGB.get((line[p + 2] << 16) | (line[p + 1] << 8) | line[p], 255)
        return out

    def count(self, x1, y1, x2, y2, colour):
        n = 0
        for y in range(y1, y2 + 1):
            for x in range(x1, x2 + 1):
                if self.pixel(x, y) == colour:
                    n += 1
        return n


# ---------------------------------------------------------------- game

class Game:
    """The game binary in its own folder, on the X server, with disk audio."""

    def __init__(self, xserver, binary, folder, audio_file, shots_dir, font, args=None, env=None):
        self.x = xserver
        self.screen = xserver.screen
        self.folder = folder
        self.audio_file = audio_file
        self.shots_dir = shots_dir
        self.font = font
        os.makedirs(shots_dir, exist_ok=True)
        game_env = dict(xserver.env, SDL_VIDEODRIVER="x11", SDL_RENDER_DRIVER="software",
                        SDL_FRAMEBUFFER_ACCELERATION="0", SDL_AUDIODRIVER="disk",
                        SDL_DISKAUDIOFILE=audio_file)
        # With a sanitizer build, what the system libraries leak is theirs.
        supp = os.path.join(os.path.dirname(os.path.abspath(__file__)), "lsan-suppressions.txt")
        game_env["LSAN_OPTIONS"] = ":".join(filter(None, [os.environ.get("LSAN_OPTIONS"),
                                                          "suppressions=" + supp, "print_suppressions=0"]))
        if env:
            game_env.update(env)
        self.out = open(os.path.join(shots_dir, "game-output.txt"), "wb")
        self.proc = subprocess.Popen(args or [binary], cwd=folder, env=game_env, stdout=self.out,
                                     stderr=subprocess.STDOUT, start_new_session=True,
                                     preexec_fn=_die_with_parent)
        self.window = None
        self.park = (WIDTH - 1, HEIGHT - 1)

    # -------------------------------------------------------- waiting

    def wait(self, condition, what, timeout=None):
        """Polls `condition` until it holds; on a timeout keeps the screen."""
        deadline = time.monotonic() + (timeout or DEFAULT_TIMEOUT)
        while True:
            if condition():
                return
            if self.proc.poll() is not None and not getattr(condition, "after_exit", False):
                self.shot("failed-" + slug(what))
                raise Failure("the game ended (code %s) while waiting for %s" % (self.proc.returncode, what))
            if time.monotonic() > deadline:
                self.shot("failed-" + slug(what))
                raise Failure("timed out waiting for " + what)
            time.sleep(0.01)

    def wait_window(self, timeout=None):
        def found():
            r = self.x.run(["xdotool", "search", "--name", "^VIREZI-PLOXTER$"], check=False)
            ids = r.split()
            if not ids:
                return False
            geo = self.x.run(["xdotool", "getwindowgeometry", "--shell", ids[-1]], check=False)
            vals = dict(line.split("=", 1) for line in geo.split() if "=" in line)
            if int(vals.get("WIDTH", "0")) < 640:
                return False
            self.window = ids[-1]
            self.screen.area(int(vals["X"]), int(vals["Y"]), int(vals["WIDTH"]), int(vals["HEIGHT"]))
            return True
        self.wait(found, "the game window", timeout)
        self.x.run(["xdotool", "windowfocus", self.window], check=False)

    def close_window(self):
        """Asks the window to close as a window manager would: a
        WM_DELETE_WINDOW client message, sent with libX11."""
        send_delete_window(self.x.display, int(self.window))

    def exit_code(self, timeout=None):
        try:
            return self.proc.wait(timeout or DEFAULT_TIMEOUT)
        except subprocess.TimeoutExpired:
            self.shot("failed-no-exit")
            raise Failure("the game did not end")

    def kill(self):
        end_process(self.proc)
        self.out.close()

    # ---------------------------------------------------------- input

    def click(self, x, y, button=1):
        sx, sy = self.screen.to_screen(x, y)
        px, py = self.screen.to_screen(*self.park)
        self.x.run(["xdotool", "mousemove", str(sx), str(sy), "click", str(button),
                    "mousemove", str(px), str(py)])

    def keys(self, *names):
        self.x.run(["xdotool", "key", "--delay", "40"] + list(names))

    def type(self, text):
        self.x.run(["xdotool", "type", "--delay", "60", text])

    # -------------------------------------------------------- looking

    def pixel(self, x, y):
        return self.screen.pixel(x, y)

    def shot(self, name):
        write_png(os.path.join(self.shots_dir, name + ".png"), self.screen.grab())

    def text_mismatches(self, text, x, y, colour, dx=10):
        """Pixels that disagree with `text` in the 8x8 font at (x, y): set
        bits must show `colour`, clear bits anything else."""
        bad = 0
        for i, ch in enumerate(text):
            glyph = self.font[ord(ch) & 127]
            for r in range(8):
                for c in range(8):
                    on = (glyph[r] >> (7 - c)) & 1
                    if (self.pixel(x + i * dx + c, y + r) == colour) != bool(on):
                        bad += 1
        return bad

    def shows_text(self, text, x, y, colour, dx=10):
        return self.text_mismatches(text, x, y, colour, dx) == 0

    def audio_position(self):
        """Samples written so far: the disk driver writes in real time."""
        try:
            return os.path.getsize(self.audio_file) // 2
        except OSError:
            return 0


class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class _XEvent(ctypes.Union):
    _fields_ = [("xclient", _ClientMessage), ("pad", ctypes.c_long * 24)]


def send_delete_window(display_name, window):
    path = ctypes.util.find_library("X11")
    if not path:
        raise Failure("libX11 not found")
    x11 = ctypes.CDLL(path)
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                               ctypes.POINTER(_XEvent)]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    dpy = x11.XOpenDisplay(display_name.encode())
    if not dpy:
        raise Failure("cannot open the display " + display_name)
    try:
        e = _XEvent()
        e.xclient.type = 33  # ClientMessage
        e.xclient.display = dpy
        e.xclient.window = window
        e.xclient.message_type = x11.XInternAtom(dpy, b"WM_PROTOCOLS", 0)
        e.xclient.format = 32
        e.xclient.data[0] = x11.XInternAtom(dpy, b"WM_DELETE_WINDOW", 0)
        e.xclient.data[1] = 0  # CurrentTime
        if not x11.XSendEvent(dpy, window, 0, 0, ctypes.byref(e)):
            raise Failure("XSendEvent failed")
        x11.XFlush(dpy)
    finally:
        x11.XCloseDisplay(dpy)


def slug(text):
    return re.sub(r"[^a-z0-9]+", "-", text.lower()).strip("-")[:60]


# --------------------------------------------------------------- audio

def read_audio(path):
    samples = array.array("h")
    with open(path, "rb") as f:
        samples.frombytes(f.read())
    if sys.byteorder != "little":
        samples.byteswap()
    return samples


def sounding_seconds(samples, start, end):
    """Seconds of non-silent output between two sample positions."""
    return sum(1 for s in samples[start:end] if s != 0) / SAMPLE_RATE


def sounding_runs(samples, start, end, gap=0.05):
    """(first, last) sample positions of the stretches of sound, with
    silences shorter than `gap` seconds inside a stretch."""
    runs = []
    limit = int(gap * SAMPLE_RATE)
    first = last = None
    for i in range(max(start, 0), min(end, len(samples))):
        if samples[i] != 0:
            if first is None:
                first = i
            elif i - last > limit:
                runs.append((first, last))
                first = i
            last = i
    if first is not None:
        runs.append((first, last))
    return runs


def music_seconds(*strings):
    """(sounding, total) seconds of music strings in the game's notation:
    the notes A-G with +/-/#, lengths and dots, N, O, <, >, L, P, T, MB/MF
    and the articulations MN/ML/MS; settings carry over between strings."""
    tempo, length, octave, eighths = 120, 4, 4, 7
    sound = total = 0.0
    for text in strings:
        s = text.upper().replace(" ", "")
        i = 0

        def number():
            nonlocal i
            j = i
            while i < len(s) and s[i].isdigit():
                i += 1
            return int(s[j:i]) if i > j else -1

        def dots():
            nonlocal i
            n = 0
            while i < len(s) and s[i] == ".":
                i += 1
                n += 1
            return n

        def note(audible, ln, nd):
            nonlocal sound, total
            if ln < 1 or ln > 64:
                ln = length
            sec = 4.0 / ln * 60.0 / tempo * 1.5 ** min(nd, 8)
            total += sec
            if audible:
                sound += sec * eighths / 8.0

        while i < len(s):
            c = s[i]
            i += 1
            if c in "ABCDEFG":
                if i < len(s) and s[i] in "+#-":
                    i += 1
                n = number()
                note(True, length if n < 0 else n, dots())
            elif c == "N":
                n = number()
                d = dots()
                if 0 <= n <= 84:
                    note(n > 0, length, d)
            elif c == "O":
                n = number()
                if 0 <= n <= 6:
                    octave = n
            elif c == ">":
                octave = min(octave + 1, 6)
            elif c == "<":
                octave = max(octave - 1, 0)
            elif c == "L":
                n = number()
                if 1 <= n <= 64:
                    length = n
            elif c == "P":
                n = number()
                d = dots()
                if 1 <= n <= 64:
                    note(False, n, d)
            elif c == "T":
                n = number()
                if 32 <= n <= 255:
                    tempo = n
            elif c == "M" and i < len(s):
                m = s[i]
                i += 1
                eighths = {"N": 7, "L": 8, "S": 6}.get(m, eighths)
    return sound, total


# -------------------------------------------------------------- checks

class Checks:
    """Collects failed checks so that one run reports all it saw."""

    def __init__(self):
        self.failed = []

    def expect(self, ok, message):
        print(("ok    " if ok else "FAIL  ") + message, flush=True)
        if not ok:
            self.failed.append(message)
        return ok

    def equal(self, have, want, message):
        return self.expect(have == want, "%s (have %r, want %r)" % (message, have, want))

    def settled(self, read, want, message, timeout=None, pause=0.02):
        """Checks what `read` gives once it has had the time to come to
        `want`: a value still on its way is waited for, and one that never
        comes is reported as it stands, beside the others, not as a timeout
        that ends the run."""
        try:
            poll_until(lambda: read() == want, message, timeout, pause)
        except Failure:
            pass
        return self.equal(read(), want, message)


def _read_layout():
    """The places both runners aim at and look at (e2e/layout.txt): each
    name with its numbers."""
    table = {}
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "layout.txt")) as f:
        for line in f:
            words = line.split("#", 1)[0].split()
            if words:
                table[words[0]] = tuple(int(w) for w in words[1:])
    return table


LAYOUT = _read_layout()


def hit(name):
    """The centre of a button's hit rectangle, where a click goes."""
    x1, y1, x2, y2 = LAYOUT[name][:4]
    return (x1 + x2) // 2, (y1 + y2) // 2


def plate(name):
    """A point of a button's plate within the blank its text starts with,
    just inside the hit rectangle: the plate's colour shows there."""
    x1, y1 = LAYOUT[name][:2]
    return x1 + 4, y1 + 4


def plate_end(name):
    """A point of a button's plate past the end of its text, just inside
    the hit rectangle's right end (for texts that start with a glyph)."""
    x2, y1 = LAYOUT[name][2], LAYOUT[name][1]
    return x2 - 2, y1 + 5


def inside(name, inset):
    """A rectangle of the layout without its outer `inset` pixels."""
    x1, y1, x2, y2 = LAYOUT[name][:4]
    return x1 + inset, y1 + inset, x2 - inset, y2 - inset


def title_shown(p):
    """The title screen on `p` (a screen or a page's picture): its cyan
    frame and the yellow of its big lettering."""
    return p.pixel(47, 125) == 3 and p.pixel(42, 12) == 3 and p.count(60, 25, 590, 115, 14) > 500


def confirmation_shown(pixel):
    """Both plates of the confirmation in their colours (the layout's)."""
    return all(pixel(*plate(name)) == LAYOUT[name][8] for name in ("confirm.yes", "confirm.no"))


def melody_choice_shown(pixel, chosen):
    """The setup's melody choice with `chosen` ("one" or "all") in the
    pressed look and the other at rest."""
    other = "all" if chosen == "one" else "one"
    return pixel(*plate_end("setup.melody." + chosen)) == 14 and pixel(*plate_end("setup.melody." + other)) == 5


# Answer boxes of the calculation field: lamp centres and the areas the
# answers are typed into, within the boxes' bevels.
def lamp(player, task):
    return LAYOUT["field.lamp.%d.%d" % (player, task)]


def answer_area(player, task):
    return inside("field.box.%d.%d" % (player, task), 2)


# The game both end-to-end runs play (maximum 1 for both; player 1 three
# right, player 2 two): what its correction and its statistics show, as
# (text, x, y, colour).
CORRECTION_TEXTS = tuple((t, x, y, 15 if "=" in t else 14) for t, x, y in (
    ("1*1=5", 27, 130), ("1*1=1", 297, 130), ("1+1=3", 27, 230), ("1+1=2", 297, 230),
    ("1-1=7", 27, 245), ("1-1=0", 297, 245), ("RICHTIG", 297, 215)))
_STATISTICS_LABELS = ["SPIELE                     :", "GEWONNEN                   :", "VERLOREN                   :",
                      "UNENTSCHIEDEN              :", "RICHTIG GERECHNETE AUFGABEN:", "FALSCH  GERECHNETE AUFGABEN:"]
STATISTICS_ROWS = tuple((label + " %d" % v, 27, base + 13 * i, 14)
                        for base, values in ((115, (1, 1, 0, 0, 3, 1)), (215, (1, 0, 1, 0, 2, 2)))
                        for i, (label, v) in enumerate(zip(_STATISTICS_LABELS, values)))


def run_body(name, run, body):
    """Runs one named run's body, every failure a failed check of its own,
    and returns what the run's finish() says."""
    started = time.monotonic()
    try:
        body(run)
    except Failure as e:
        run.checks.expect(False, str(e))
    except Exception:
        traceback.print_exc()
        run.checks.expect(False, "the harness stopped on an error")
    print("%s: %.1f s" % (name, time.monotonic() - started))
    return run.finish()


def fresh_folder(prefix):
    return tempfile.mkdtemp(prefix=prefix)
