#!/usr/bin/env bash
# Time from a key press to the changed picture in the real window: the game
# under Xvfb waits in the player-count dialog; keys "1" and "2" in turn
# change the marked choice; the X server's screen (Xvfb -fbdir) is polled
# until it changes.  Keys are sent through XTest from one long-lived
# process, so no program start is counted.  Goal: at most one frame
# (16.7 ms).   usage: bench/key_latency.sh [build folder]
set -euo pipefail
. "$(dirname "$0")/real_window.sh" "${1:-}"

python3 - "$work/Xvfb_screen0" <<'PY'
import ctypes, mmap, os, statistics, sys, time

x11 = ctypes.CDLL("libX11.so.6")
xtst = ctypes.CDLL("libXtst.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x11.XStringToKeysym.restype = ctypes.c_ulong
x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
x11.XFlush.argtypes = [ctypes.c_void_p]
xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
dpy = x11.XOpenDisplay(None)
if not dpy:
    sys.exit("no display")

def press(name):
    code = x11.XKeysymToKeycode(dpy, x11.XStringToKeysym(name.encode()))
    xtst.XTestFakeKeyEvent(dpy, code, 1, 0)
    xtst.XTestFakeKeyEvent(dpy, code, 0, 0)
    x11.XFlush(dpy)

f = open(sys.argv[1], "rb")
fb = mmap.mmap(f.fileno(), 0, access=mmap.ACCESS_READ)

def settle():
    # Waits until the picture has stood still for 100 ms.
    last, since = fb[:], time.perf_counter()
    while time.perf_counter() - since < 0.1:
        time.sleep(0.002)
        now = fb[:]
        if now != last:
            last, since = now, time.perf_counter()
    return last

latencies = []
keys = ["1", "2"] * 15
for k in keys:
    before = settle()
    t0 = time.perf_counter()
    press(k)
    while fb[:] == before:
        if time.perf_counter() - t0 > 1.0:
            break
    dt = time.perf_counter() - t0
    if dt <= 1.0:
        latencies.append(dt * 1000)
if not latencies:
    sys.exit("the picture never changed after a key")
latencies.sort()
n = len(latencies)
print("machine: %d cores, %s" % (os.cpu_count(), [l.split(":", 1)[1].strip() for l in open("/proc/cpuinfo") if l.startswith("model name")][0]))
print("key press to changed picture over %d presses: median %.1f ms, 90th percentile %.1f ms, max %.1f ms"
      % (n, statistics.median(latencies), latencies[int(0.9 * (n - 1))], latencies[-1]))
print("ratio median / frame (16.7 ms): %.2f (goal <= 1)" % (statistics.median(latencies) / 16.667))
sys.exit(0 if statistics.median(latencies) <= 16.667 else 1)
PY
