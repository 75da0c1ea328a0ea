"""The README's ./play commands tried as a new user tries them: in a fresh
clone of the repository's committed state, with a fresh home (a new empty
HOME, no XDG_DATA_HOME), each switch of ./play run until it shows what it
must (SWITCHES below).  The clone builds as ./play builds, with as many
jobs; its tests are not run again.  Failing rows keep the clone and its
logs and name them.

    fresh_clone.py --build BUILD [--source SRC] [--keep]

BUILD is a native build of the tree, for the harness's palette only.
Needs what ./run-tests installs (Xvfb, xdotool, Chromium): run with
/usr/bin/python3.
"""

import argparse
import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "web"))
import browser  # noqa: E402
import vpe2e  # noqa: E402
from vpe2e import Failure  # noqa: E402

# The first command of a clone builds it: minutes, not seconds.
BUILD_TIMEOUT = 1200
REPORT_EMPTY = "Im Verlauf steht noch kein gezähltes Spiel."


def end_group(proc):
    """Ends a command and whatever it started (its build, its server): each
    runs in a session of its own, so its process group is its id."""
    if proc.poll() is None:
        try:
            os.killpg(proc.pid, signal.SIGTERM)
            proc.wait(10)
        except subprocess.TimeoutExpired:
            os.killpg(proc.pid, signal.SIGKILL)
            proc.wait()
        except ProcessLookupError:
            pass


def tail(path, lines=40):
    try:
        with open(path, "rb") as f:
            return b"\n".join(f.read().splitlines()[-lines:]).decode(errors="replace")
    except OSError:
        return ""


class Run:
    def __init__(self, args):
        self.work = tempfile.mkdtemp(prefix="vp-fresh-clone-")
        self.clone = os.path.join(self.work, "virezi-ploxter")
        self.home = os.path.join(self.work, "home")
        os.makedirs(self.home)
        self.checks = vpe2e.Checks()
        commit = subprocess.run(["git", "-C", args.source, "rev-parse", "HEAD"], check=True,
                                stdout=subprocess.PIPE).stdout.decode().strip()
        subprocess.run(["git", "clone", "--quiet", "--no-checkout", args.source, self.clone], check=True)
        subprocess.run(["git", "-C", self.clone, "checkout", "--quiet", "--detach", commit], check=True)
        print("fresh clone of %s at %s in %s" % (args.source, commit[:12], self.clone), flush=True)
        # Everything from here on, the harness's own X server and browser
        # too, sees the new user's home and nothing of the old one's.
        os.environ["HOME"] = self.home
        os.environ.pop("XDG_DATA_HOME", None)
        self.folder = os.path.join(self.home, ".local", "share", "virezi-ploxter")

    def log(self, name):
        return os.path.join(self.work, name + ".log")


def window_title(run, switches, name):
    """The desktop window under Xvfb draws the title, and the per-user
    folder holds the three files."""
    x = vpe2e.XServer(os.path.join(run.work, name))
    shots = os.path.join(run.work, name)
    game = vpe2e.Game(x, None, run.clone, os.path.join(shots, "audio.raw"), shots, None,
                      ["./play"] + switches)
    try:
        game.wait_window(timeout=BUILD_TIMEOUT)
        game.wait(lambda: vpe2e.title_shown(game.screen), "the title", timeout=60)
        game.shot("title")
        present = sorted(f for f in ("PLOXTER.SET", "PLOXTER.MAX", "ploxter.fnt")
                         if os.path.isfile(os.path.join(run.folder, f)))
        if len(present) != 3:
            raise Failure("the per-user folder %s holds %s, not the three files" % (run.folder, present))
        return "the title in the window, the three files in %s" % run.folder
    except Failure:
        print(tail(os.path.join(shots, "game-output.txt")))
        raise
    finally:
        end_group(game.proc)
        game.out.close()
        x.stop()


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def page_title(run, switches, name):
    """The site is built and served; a headless browser reaches the title
    from the address the command prints."""
    lines, log = [], open(run.log(name), "wb")
    # Another port than 8000, which another run on this machine may hold;
    # the README names PORT for this.
    proc = subprocess.Popen(["./play"] + switches, cwd=run.clone, env=dict(os.environ, PORT=str(free_port())),
                            stdout=subprocess.PIPE, stderr=log, start_new_session=True,
                            preexec_fn=vpe2e._die_with_parent)

    def read():
        for line in proc.stdout:
            log.write(line)
            log.flush()
            lines.append(line.decode(errors="replace"))
    reader = threading.Thread(target=read, daemon=True)
    reader.start()
    chromium = None
    try:
        def address():
            return next((m.group(0) for m in map(re.compile(r"http://\S+").search, lines) if m), None)
        vpe2e.poll_until(lambda: address() or proc.poll() is not None, "the address it serves",
                         timeout=BUILD_TIMEOUT, pause=0.2)
        url = address()
        if not url:
            raise Failure("it ended with exit code %s before it printed an address" % proc.returncode)
        chromium = browser.Browser()
        tab = chromium.tab
        tab.send("Page.enable")
        tab.send("Runtime.enable")
        tab.navigate(url)

        def title():
            digits = tab.evaluate("window.vpTest ? vpTest.picture() : null")
            return digits is not None and vpe2e.title_shown(browser.Picture(digits, None))
        tab.wait(title, "the title at " + url, timeout=60)
        tab.screenshot(os.path.join(run.work, name + ".png"))
        return "the title in Chromium at " + url
    except Failure:
        print(tail(run.log(name)))
        raise
    finally:
        if chromium:
            chromium.close()
        end_group(proc)
        reader.join(5)
        log.close()


def report_path(run, switches, name):
    """Without a display it writes the report, prints its path and opens
    nothing; in a fresh home the report says that no game is counted yet."""
    stubs = os.path.join(run.work, "stubs")
    opened = os.path.join(run.work, "opened")
    os.makedirs(stubs, exist_ok=True)
    with open(os.path.join(stubs, "xdg-open"), "w") as f:
        f.write("#!/bin/sh\necho \"$@\" >> '%s'\n" % opened)
    os.chmod(os.path.join(stubs, "xdg-open"), 0o755)
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    env["PATH"] = stubs + os.pathsep + env.get("PATH", "")
    with open(run.log(name + "-stderr"), "wb") as err:
        proc = subprocess.Popen(["./play"] + switches, cwd=run.clone, env=env, stdout=subprocess.PIPE, stderr=err,
                                start_new_session=True, preexec_fn=vpe2e._die_with_parent)
        try:
            out, _ = proc.communicate(timeout=BUILD_TIMEOUT)
        except subprocess.TimeoutExpired:
            end_group(proc)
            raise Failure("./play %s did not end" % " ".join(switches))
    with open(run.log(name), "wb") as f:
        f.write(out)
    printed = out.decode(errors="replace").strip().splitlines()
    # The build's words go to stderr: what is printed is the path alone.
    path = printed[0] if len(printed) == 1 else ""
    if proc.returncode != 0:
        raise Failure("exit code %d: %s" % (proc.returncode, tail(run.log(name + "-stderr"), 5)))
    if not (os.path.isabs(path) and os.path.isfile(path) and path.endswith(".html")):
        raise Failure("what is printed is not a report's path alone: %r" % printed[-3:])
    with open(path, encoding="utf-8") as f:
        if REPORT_EMPTY not in f.read():
            raise Failure("%s does not say that no game is counted yet" % path)
    if os.path.exists(opened):
        raise Failure("with no display it opened: " + open(opened).read().strip())
    return "the report's path printed, nothing opened: " + path


# Each switch of ./play, what it must show, and the check that looks for it;
# a new switch is one line more.
SWITCHES = [
    ([], window_title),
    (["--keyboard"], window_title),
    (["--speak"], window_title),
    (["--practice"], window_title),
    (["--report"], report_path),
    (["--report", "--short"], report_path),
    (["--web"], page_title),
]


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--build", required=True)
    p.add_argument("--source", default=os.path.dirname(HERE))
    p.add_argument("--keep", action="store_true", help="keep the clone and its logs")
    args = p.parse_args()
    vpe2e.load_palette(os.path.abspath(args.build))
    r = Run(args)
    for switches, check in SWITCHES:
        command = " ".join(["./play"] + switches)
        name = "play" + "".join("-" + s.strip("-") for s in switches)
        started = time.monotonic()
        try:
            said = check(r, switches, name)
            r.checks.expect(True, "%s (%.0f s): %s" % (command, time.monotonic() - started, said))
        except Failure as e:
            r.checks.expect(False, "%s: %s" % (command, e))
    if r.checks.failed or args.keep:
        print("the clone and its logs are kept in %s" % r.work)
    else:
        shutil.rmtree(r.work, ignore_errors=True)
    return 1 if r.checks.failed else 0


if __name__ == "__main__":
    sys.exit(main())
