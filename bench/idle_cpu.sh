#!/usr/bin/env bash
# The CPU the real game takes while it waits in the player-count dialog,
# against a loop that polls as busily as it can, both measured over the
# same 5 s on this machine.  Goal: the game at most 1 % of one core.
#   usage: bench/idle_cpu.sh [build folder]   (default: build)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
game="$build/virezi-ploxter"
[ -x "$game" ] || { echo "no $game: build first" >&2; exit 1; }
seconds=${IDLE_SECONDS:-5}

work=$(mktemp -d)
display=:$((90 + RANDOM % 100))
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

cp "$build"/data/PLOXTER.SET "$build"/data/PLOXTER.MAX "$build"/data/ploxter.fnt "$work"/
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done 2>/dev/null || sleep 2

(cd "$work" && exec "$game") >"$work/game.log" 2>&1 &
game_pid=$!
pids+=("$game_pid")
for _ in $(seq 100); do
  win=$(xdotool search --name VIREZI-PLOXTER 2>/dev/null | head -1 || true)
  [ -n "$win" ] && break
  sleep 0.1
done
[ -n "${win:-}" ] || { echo "the game opened no window" >&2; cat "$work/game.log" >&2; exit 1; }
sleep 1
xdotool windowfocus --sync "$win" 2>/dev/null || true
xdotool key --window "$win" space   # ends the title: the player-count dialog waits
sleep 2

# CPU time of a process: utime + stime in clock ticks (/proc/PID/stat) and
# nanoseconds on the CPU (/proc/PID/schedstat).
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
nanos() { awk '{print $1}' "/proc/$1/schedstat"; }

( while :; do :; done ) &
busy=$!
pids+=("$busy")
sleep 0.2
g0=$(ticks "$game_pid"); gn0=$(nanos "$game_pid")
b0=$(ticks "$busy"); bn0=$(nanos "$busy")
sleep "$seconds"
g1=$(ticks "$game_pid"); gn1=$(nanos "$game_pid")
b1=$(ticks "$busy"); bn1=$(nanos "$busy")
kill "$busy"

hz=$(getconf CLK_TCK)
echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
echo "over $seconds s in the player-count dialog:"
awk -v g=$((g1 - g0)) -v b=$((b1 - b0)) -v gn=$((gn1 - gn0)) -v bn=$((bn1 - bn0)) -v s="$seconds" -v hz="$hz" 'BEGIN {
  printf "  game:      %d ticks, %.1f ms on the CPU (%.3f %% of one core)\n", g, gn / 1e6, 100 * gn / (s * 1e9)
  printf "  busy loop: %d ticks, %.1f ms on the CPU (%.1f %% of one core)\n", b, bn / 1e6, 100 * bn / (s * 1e9)
  r = (bn > 0) ? gn / bn : 0
  printf "  ratio game / busy loop: %.4f (goal <= 0.01)\n", r
  exit !(bn > 0 && gn / bn <= 0.01)
}'
