"""Firefox ESR through Marionette and WebKitGTK through WebKitWebDriver:
the W3C WebDriver commands the engine table needs, over each engine's own
wire (Debian has no geckodriver).  Standard library only."""

import base64
import json
import os
import shutil
import socket
import subprocess
import tempfile
import time
import urllib.request

import vpe2e
from vpe2e import Failure

TIMEOUT = vpe2e.DEFAULT_TIMEOUT
KEYS = {"Enter": "\ue007", "Escape": "\ue00c", "Backspace": "\ue003", "Tab": "\ue004", "ArrowRight": "\ue014",
        "Shift": "\ue008"}


def _free_port():
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
    s.close()
    return port


class Session:
    """What both engines offer, on top of one `command(name, params)`."""

    def navigate(self, url):
        self.command("Navigate", {"url": url})

    def evaluate(self, expression):
        return self.command("ExecuteScript", {"script": "return (%s);" % expression, "args": []})

    def evaluate_async(self, promise):
        return self.command("ExecuteAsyncScript", {
            "script": "var done = arguments[arguments.length - 1]; Promise.resolve(%s).then(done, "
                      "function(e) { done({vpError: String(e)}); });" % promise, "args": []})

    def wait(self, condition, what, timeout=None, pause=0.05):
        vpe2e.poll_until(condition, what, timeout or TIMEOUT, pause)

    def key(self, key, shift=False):
        value = KEYS.get(key, key)
        strokes = [{"type": "keyDown", "value": value}, {"type": "keyUp", "value": value}]
        if shift:
            shifted = [{"type": "keyDown", "value": KEYS["Shift"]}, {"type": "keyUp", "value": KEYS["Shift"]}]
            strokes = shifted[:1] + strokes + shifted[1:]
        self.command("PerformActions", {"actions": [{"type": "key", "id": "keyboard", "actions": strokes}]})

    def click_at(self, x, y, right=False):
        button = 2 if right else 0
        moves = [{"type": "pointerMove", "x": int(x), "y": int(y), "origin": "viewport", "duration": 0},
                 {"type": "pointerDown", "button": button}, {"type": "pointerUp", "button": button}]
        self.command("PerformActions", {"actions": [{"type": "pointer", "id": "mouse",
                                                     "parameters": {"pointerType": "mouse"}, "actions": moves}]})
        self.command("ReleaseActions", {})

    def new_window(self):
        handle = self.command("NewWindow", {"type": "tab"})["handle"]
        return handle

    def window(self):
        return self.command("GetWindowHandle", {})

    def handles(self):
        return self.command("GetWindowHandles", {})

    def close_window(self):
        self.command("CloseWindow", {})

    def switch_to(self, handle):
        self.command("SwitchToWindow", {"handle": handle, "name": handle})

    def screenshot(self, path):
        """The current window's page as a PNG file."""
        with open(path, "wb") as f:
            f.write(base64.b64decode(self.command("TakeScreenshot", {})))

    def window_size(self):
        rect = self.command("GetWindowRect", {})
        return rect["width"], rect["height"]

    def set_window_size(self, width, height):
        self.command("SetWindowRect", {"width": width, "height": height})

    def element(self, selector):
        """The reference of the first element `selector` finds."""
        found = self.command("FindElement", {"using": "css selector", "value": selector})
        return next(iter(found.values()))


class Firefox(Session):
    """firefox-esr --headless --marionette; each message is LENGTH:JSON."""

    name = "firefox"

    def __init__(self, width, height):
        exe = shutil.which("firefox-esr") or shutil.which("firefox")
        if not exe:
            raise Failure("firefox-esr is not installed (scripts/install-deps test installs it)")
        self.work = tempfile.mkdtemp(prefix="vp-firefox-")
        profile = os.path.join(self.work, "profile")
        os.makedirs(profile)
        port = _free_port()
        prefs = {"marionette.port": port, "browser.shell.checkDefaultBrowser": False,
                 "datareporting.policy.dataSubmissionEnabled": False, "toolkit.telemetry.reportingpolicy.firstRun":
                 False, "browser.startup.homepage_override.mstone": "ignore", "app.update.disabledForTesting": True,
                 "media.autoplay.default": 0, "dom.serviceWorkers.testing.enabled": True,
                 "browser.tabs.remote.autostart": True, "network.proxy.type": 0}
        with open(os.path.join(profile, "user.js"), "w") as f:
            for k, v in prefs.items():
                f.write("user_pref(%s, %s);\n" % (json.dumps(k), json.dumps(v)))
        self.log = open(os.path.join(self.work, "firefox.log"), "wb")
        env = dict(os.environ, MOZ_HEADLESS="1")
        self.proc = subprocess.Popen([exe, "--headless", "--marionette", "-no-remote", "--profile", profile,
                                      "--width", str(width), "--height", str(height)], stdout=self.log,
                                     stderr=self.log, env=env, start_new_session=True,
                                     preexec_fn=vpe2e._die_with_parent)
        deadline = time.monotonic() + TIMEOUT
        while True:
            try:
                self.sock = socket.create_connection(("127.0.0.1", port), timeout=TIMEOUT)
                break
            except OSError:
                if time.monotonic() > deadline or self.proc.poll() is not None:
                    raise Failure("firefox did not start (see %s)" % self.log.name)
                time.sleep(0.1)
        self.buffer = b""
        self.next_id = 0
        self._read()  # the greeting
        self.command("NewSession", {"capabilities": {"alwaysMatch": {"acceptInsecureCerts": True}}})
        self.command("SetTimeouts", {"script": TIMEOUT * 1000, "pageLoad": TIMEOUT * 1000})

    def _read(self):
        while b":" not in self.buffer:
            self.buffer += self.sock.recv(65536)
        length, _, rest = self.buffer.partition(b":")
        n = int(length)
        while len(rest) < n:
            chunk = self.sock.recv(max(65536, n - len(rest)))
            if not chunk:
                raise Failure("Marionette closed the connection")
            rest += chunk
        self.buffer = rest[n:]
        return json.loads(rest[:n])

    def computed_label(self, selector):
        """The element's accessible name, as the engine computes it for
        its accessibility tree."""
        return self.command("GetComputedLabel", {"id": self.element(selector)})

    def command(self, name, params):
        self.next_id += 1
        wire = "WebDriver:" + name
        data = json.dumps([0, self.next_id, wire, params]).encode()
        self.sock.sendall(str(len(data)).encode() + b":" + data)
        while True:
            msg = self._read()
            if msg[0] == 1 and msg[1] == self.next_id:
                if msg[2]:
                    raise Failure("%s: %s" % (name, msg[2].get("message", msg[2])))
                result = msg[3]
                return result.get("value", result) if isinstance(result, dict) else result

    def close(self):
        try:
            self.command("DeleteSession", {})
            self.sock.close()
        except Exception:
            pass
        vpe2e.end_process(self.proc)
        self.log.close()
        shutil.rmtree(self.work, ignore_errors=True)


class WebKit(Session):
    """WebKitWebDriver driving MiniBrowser, over W3C WebDriver's HTTP; needs
    an X display (the test runs under xvfb-run)."""

    name = "webkit"
    PATHS = {"Navigate": ("POST", "url"), "ExecuteScript": ("POST", "execute/sync"),
             "ExecuteAsyncScript": ("POST", "execute/async"), "PerformActions": ("POST", "actions"),
             "ReleaseActions": ("DELETE", "actions"),
             "NewWindow": ("POST", "window/new"), "GetWindowHandle": ("GET", "window"),
             "SwitchToWindow": ("POST", "window"),
             "SetTimeouts": ("POST", "timeouts"), "GetWindowHandles": ("GET", "window/handles"),
             "CloseWindow": ("DELETE", "window"), "TakeScreenshot": ("GET", "screenshot"),
             "GetWindowRect": ("GET", "window/rect"), "SetWindowRect": ("POST", "window/rect"),
             "FindElement": ("POST", "element")}
    BROWSER = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser"

    def __init__(self, width, height):
        exe = shutil.which("WebKitWebDriver")
        if not exe or not os.environ.get("DISPLAY"):
            raise Failure("WebKitWebDriver needs webkit2gtk-driver and an X display (xvfb-run)")
        self.work = tempfile.mkdtemp(prefix="vp-webkit-")
        self.port = _free_port()
        self.log = open(os.path.join(self.work, "webkit.log"), "wb")
        self.proc = subprocess.Popen([exe, "--port=%d" % self.port], stdout=self.log, stderr=self.log,
                                     start_new_session=True, preexec_fn=vpe2e._die_with_parent)
        self.base = "http://127.0.0.1:%d" % self.port
        deadline = time.monotonic() + TIMEOUT
        while True:
            try:
                urllib.request.urlopen(self.base + "/status", timeout=2)
                break
            except OSError:
                if time.monotonic() > deadline or self.proc.poll() is not None:
                    raise Failure("WebKitWebDriver did not start (see %s)" % self.log.name)
                time.sleep(0.1)
        caps = {"capabilities": {"alwaysMatch": {"browserName": "MiniBrowser", "webkitgtk:browserOptions": {
            "binary": self.BROWSER, "args": ["--automation", "--geometry=%dx%d" % (width, height)]}}}}
        self.session = self._http("POST", self.base + "/session", caps)["sessionId"]
        self.command("SetTimeouts", {"script": TIMEOUT * 1000, "pageLoad": TIMEOUT * 1000})

    def _http(self, method, url, body=None):
        data = json.dumps(body).encode() if body is not None else None
        req = urllib.request.Request(url, data=data, method=method, headers={"Content-Type": "application/json"})
        try:
            with urllib.request.urlopen(req, timeout=TIMEOUT + 10) as r:
                answer = json.loads(r.read() or b"{}")
        except urllib.error.HTTPError as e:
            answer = json.loads(e.read() or b"{}")
            raise Failure("%s %s: %s" % (method, url.rsplit("/", 1)[-1], answer.get("value", {}).get("message")))
        return answer.get("value", answer)

    def computed_label(self, selector):
        """The element's accessible name, as the engine computes it for
        its accessibility tree."""
        element = self.element(selector)
        return self._http("GET", "%s/session/%s/element/%s/computedlabel" % (self.base, self.session, element))

    def command(self, name, params):
        method, path = self.PATHS[name]
        return self._http(method, "%s/session/%s/%s" % (self.base, self.session, path),
                          params if method == "POST" else None)

    def close(self):
        try:
            self._http("DELETE", "%s/session/%s" % (self.base, self.session))
        except Exception:
            pass
        vpe2e.end_process(self.proc)
        self.log.close()
        shutil.rmtree(self.work, ignore_errors=True)
