"""Headless Chromium driven through its DevTools protocol, and a static
server for the pages it opens: the harness of the browser tests and
benchmarks.  Needs Debian's chromium and python3-websocket (run with
/usr/bin/python3, whose modules those are)."""

import base64
import functools
import http.server
import json
import os
import shutil
import socketserver
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request

import websocket

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import vpe2e  # noqa: E402
from vpe2e import Failure  # noqa: E402

TIMEOUT = vpe2e.DEFAULT_TIMEOUT


class Server:
    """A static server of one folder on 127.0.0.1, in a thread of its own;
    stop() takes it away as a lost network would."""

    def __init__(self, folder, port=0, isolated=False):
        handler = functools.partial(_IsolatedHandler if isolated else _QuietHandler, directory=folder)
        socketserver.TCPServer.allow_reuse_address = True
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
        self.port = self.httpd.server_address[1]
        self.origin = "http://127.0.0.1:%d" % self.port
        self.requests = []
        self.httpd.requests = self.requests
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def stop(self):
        if self.httpd:
            self.httpd.shutdown()
            self.httpd.server_close()
            self.httpd = None


class _QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map,
                          **{".wasm": "application/wasm", ".webmanifest": "application/manifest+json",
                             ".js": "text/javascript"})

    def log_message(self, *args):
        self.server.requests.append(self.path)


class _IsolatedHandler(_QuietHandler):
    def end_headers(self):
        self.send_header("Cross-Origin-Opener-Policy", "same-origin")
        self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        super().end_headers()


class Browser:
    """One headless Chromium with a fresh profile, and its first tab."""

    def __init__(self, width=1280, height=900, work=None, flags=()):
        exe = shutil.which("chromium") or shutil.which("chromium-browser")
        if not exe:
            raise Failure("chromium is not installed (scripts/install-deps test installs it)")
        self.work = work or tempfile.mkdtemp(prefix="vp-chromium-")
        self.profile = os.path.join(self.work, "profile")
        args = [exe, "--headless=new", "--disable-gpu", "--disable-quic", "--no-first-run",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                "--no-default-browser-check", "--mute-audio", "--autoplay-policy=user-gesture-required",
                "--user-data-dir=" + self.profile, "--remote-debugging-port=0",
                "--window-size=%d,%d" % (width, height), *flags, "about:blank"]
        if os.geteuid() == 0:
            args.insert(1, "--no-sandbox")  # Chromium refuses to run as root with its sandbox
        self.log = open(os.path.join(self.work, "chromium.log"), "wb")
        self.proc = subprocess.Popen(args, stdout=self.log, stderr=self.log, start_new_session=True,
                                     preexec_fn=vpe2e._die_with_parent)
        port_file = os.path.join(self.profile, "DevToolsActivePort")
        deadline = time.monotonic() + TIMEOUT
        while not (os.path.exists(port_file) and open(port_file).read().count("\n") >= 1):
            if time.monotonic() > deadline or self.proc.poll() is not None:
                raise Failure("chromium did not start (see %s)" % self.log.name)
            time.sleep(0.05)
        self.port = int(open(port_file).read().split()[0])
        targets = json.load(urllib.request.urlopen("http://127.0.0.1:%d/json/list" % self.port))
        page = [t for t in targets if t["type"] == "page"][0]
        self.tab = Tab(page["webSocketDebuggerUrl"])

    def new_tab(self, url="about:blank"):
        """Another tab of the same profile, as a child opens a second one."""
        target = self.browser_session().send("Target.createTarget", url=url)["targetId"]
        tab = Tab("ws://127.0.0.1:%d/devtools/page/%s" % (self.port, target))
        tab.target_id = target
        return tab

    def browser_session(self):
        version = json.load(urllib.request.urlopen("http://127.0.0.1:%d/json/version" % self.port))
        return Tab(version["webSocketDebuggerUrl"])

    def close(self):
        try:
            self.tab.ws.close()
        except Exception:
            pass
        vpe2e.end_process(self.proc)
        self.log.close()
        shutil.rmtree(self.work, ignore_errors=True)


class Tab:
    """A DevTools session: commands, events, and the game page's helpers."""

    def __init__(self, url):
        self.ws = websocket.create_connection(url, suppress_origin=True, timeout=TIMEOUT)
        self.next_id = 0
        self.events = []

    def send(self, method, **params):
        self.next_id += 1
        mine = self.next_id
        self.ws.send(json.dumps({"id": mine, "method": method, "params": params}))
        while True:
            msg = json.loads(self.ws.recv())
            if msg.get("id") == mine:
                if "error" in msg:
                    raise Failure("%s: %s" % (method, msg["error"].get("message")))
                return msg.get("result", {})
            if "method" in msg:
                self.events.append(msg)

    def evaluate(self, expression, await_promise=False):
        r = self.send("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=await_promise)
        if "exceptionDetails" in r:
            raise Failure("%s: %s" % (expression[:60], r["exceptionDetails"].get("exception", {}).get(
                "description", r["exceptionDetails"].get("text"))))
        return r["result"].get("value")

    def wait(self, condition, what, timeout=None, pause=0.02):
        vpe2e.poll_until(condition, what, timeout or TIMEOUT, pause)

    def navigate(self, url):
        self.send("Page.enable")
        self.send("Page.navigate", url=url)

    def screenshot(self, path):
        data = self.send("Page.captureScreenshot", format="png")["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))

    # ---------------------------------------------------------- input

    def key(self, key, code=None, modifiers=0):
        """A key as a keyboard gives it: down (with its text) and up."""
        info = key_event(key, code)
        info["modifiers"] = modifiers
        text = info.pop("text", "")
        down = dict(info, type="keyDown" if text and not modifiers & 3 else "rawKeyDown")
        if text and not modifiers & 3:
            down["text"] = down["unmodifiedText"] = text
        self.send("Input.dispatchKeyEvent", **down)
        self.send("Input.dispatchKeyEvent", **dict(info, type="keyUp"))

    def mouse(self, kind, x, y, button="none", buttons=0, count=0):
        self.send("Input.dispatchMouseEvent", type=kind, x=x, y=y, button=button, buttons=buttons,
                  clickCount=count)

    def click_at(self, x, y, right=False, park=None):
        button, bit = ("right", 2) if right else ("left", 1)
        self.mouse("mouseMoved", x, y)
        self.mouse("mousePressed", x, y, button, bit, 1)
        self.mouse("mouseReleased", x, y, button, 0, 1)
        if park:
            self.mouse("mouseMoved", *park)

    def tap_at(self, x, y):
        self.send("Input.dispatchTouchEvent", type="touchStart", touchPoints=[{"x": x, "y": y}])
        self.send("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])


# Keys as Chromium reports them: KeyboardEvent key -> (code, Windows key code).
NAMED = {
    "Enter": ("Enter", 13, "\r"), "Escape": ("Escape", 27, ""), "Backspace": ("Backspace", 8, ""),
    "Tab": ("Tab", 9, ""), "ArrowUp": ("ArrowUp", 38, ""), "ArrowDown": ("ArrowDown", 40, ""),
    "ArrowLeft": ("ArrowLeft", 37, ""), "ArrowRight": ("ArrowRight", 39, ""), "Home": ("Home", 36, ""),
    "End": ("End", 35, ""), "PageUp": ("PageUp", 33, ""), "PageDown": ("PageDown", 34, ""),
    "Insert": ("Insert", 45, ""), "Delete": ("Delete", 46, ""), "Shift": ("ShiftLeft", 16, ""),
    "Control": ("ControlLeft", 17, ""), "Alt": ("AltLeft", 18, ""), "Dead": ("Equal", 221, ""),
    "Clear": ("Numpad5", 12, ""), "Unidentified": ("", 229, ""),
    " ": ("Space", 32, " "),
}
NAMED.update({"F%d" % n: ("F%d" % n, 111 + n, "") for n in range(1, 13)})
# A German keyboard's letters that are not on a US one.
GERMAN = {"ä": ("Quote", 222), "ö": ("Semicolon", 192), "ü": ("BracketLeft", 186), "ß": ("Minus", 219)}
NUMPAD_VK = {"Numpad%d" % d: 96 + d for d in range(10)}
NUMPAD_VK.update({"NumpadMultiply": 106, "NumpadAdd": 107, "NumpadSubtract": 109, "NumpadDecimal": 110,
                  "NumpadDivide": 111, "NumpadEnter": 13})


def key_event(key, code=None):
    if key in NAMED:
        c, vk, text = NAMED[key]
    else:
        lower = key.lower()
        if lower in GERMAN:
            c, vk = GERMAN[lower]
        elif lower.isalpha() and lower.isascii():
            c, vk = "Key" + lower.upper(), ord(lower.upper())
        elif key.isdigit():
            c, vk = "Digit" + key, ord(key)
        else:
            c, vk = "", 0
        text = key
    info = {"key": key, "code": code or c, "windowsVirtualKeyCode": vk, "nativeVirtualKeyCode": vk}
    if code and code.startswith("Numpad"):
        info["location"] = 3
        info["windowsVirtualKeyCode"] = info["nativeVirtualKeyCode"] = (
            NUMPAD_VK.get(code, vk) if text or key == "Enter" else vk)
    if text:
        info["text"] = text
    return info


class Picture:
    """The picture the page shows, as colour indexes, with the desktop
    tests' ways of looking at it."""

    def __init__(self, digits, font):
        self.px = [int(c, 16) if c != "?" else -1 for c in digits]
        self.font = font

    def pixel(self, x, y):
        return self.px[y * vpe2e.WIDTH + x]

    def count(self, x1, y1, x2, y2, colour):
        w = vpe2e.WIDTH
        return sum(1 for y in range(y1, y2 + 1) for x in range(x1, x2 + 1) if self.px[y * w + x] == colour)

    def shows_text(self, text, x, y, colour, dx=10):
        return vpe2e.Game.text_mismatches(self, text, x, y, colour, dx) == 0

    def indexes(self):
        return bytes(c if c >= 0 else 255 for c in self.px)


class Area:
    """The canvas's box on the page (CSS pixels, device pixel ratio 1) and
    the desktop's mapping of picture pixels to it, at pixel centres."""

    def __init__(self, tab):
        r = tab.evaluate("(function(){var r=document.getElementById('screen').getBoundingClientRect();"
                         "return [r.left, r.top, r.width, r.height, window.devicePixelRatio];})()")
        self.ax, self.ay, self.aw, self.ah = (round(v) for v in r[:4])
        if r[4] != 1:
            raise Failure("the tests expect a device pixel ratio of 1, not %s" % r[4])

    def to_page(self, x, y):
        return (self.ax + ((2 * x + 1) * self.aw) // 1280, self.ay + ((2 * y + 1) * self.ah) // 700)

    def to_picture(self, sx, sy):
        x = 0 if sx < self.ax else ((2 * (sx - self.ax) + 1) * vpe2e.WIDTH) // (2 * self.aw)
        y = 0 if sy < self.ay else ((2 * (sy - self.ay) + 1) * vpe2e.HEIGHT) // (2 * self.ah)
        return min(max(x, 0), vpe2e.WIDTH - 1), min(max(y, 0), vpe2e.HEIGHT - 1)
