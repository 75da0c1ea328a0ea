#!/usr/bin/env bash
# The CPU the real game takes while it waits for a child, against a loop
# that polls as busily as it can, both measured over the same seconds on
# this machine, on three screens: the player-count dialog, the calculation
# field and the correction.  Goal: the game at most 0.3 % of what the busy
# loop takes.   usage: bench/idle_cpu.sh [build folder]   (default: build)
set -euo pipefail
seconds=${IDLE_SECONDS:-5}
# Melodies off, so that the correction follows the game after five seconds.
settings="+-:*  all  aus  an  an  +-  2  N  1"
. "$(dirname "$0")/real_window.sh" "${1:-}"

# CPU time of a process in nanoseconds on the CPU (/proc/PID/schedstat).
nanos() { awk '{print $1}' "/proc/$1/schedstat"; }
# The 1024x768 screen shows the 640x350 picture whole; a click at a
# picture pixel's centre.
click() {
  xdotool mousemove $(((2 * $1 + 1) * 1024 / 1280)) $(((2 * $2 + 1) * 768 / 700)) click 1 mousemove 1023 767
}

echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"

measure_screen() {
  # SHOTS=folder keeps a picture of each screen measured, to look at.
  if [ -n "${SHOTS:-}" ]; then
    mkdir -p "$SHOTS"
    convert "xwd:$work/Xvfb_screen0" "$SHOTS/idle-${1// /-}.png"
  fi
  ( while :; do :; done ) &
  local busy=$!
  pids+=("$busy")
  sleep 0.2
  local g0 b0 g1 b1
  g0=$(nanos "$game_pid"); b0=$(nanos "$busy")
  sleep "$seconds"
  g1=$(nanos "$game_pid"); b1=$(nanos "$busy")
  kill "$busy"
  awk -v g=$((g1 - g0)) -v b=$((b1 - b0)) -v s="$seconds" -v what="$1" 'BEGIN {
    r = (b > 0) ? g / b : 1
    printf "  %-24s game %6.1f ms on the CPU (%.3f %% of one core), busy loop %.0f ms: ratio %.4f\n", what, g / 1e6, 100 * g / (s * 1e9), b / 1e6, r
  }'
  ratios+=("$(awk -v g=$((g1 - g0)) -v b=$((b1 - b0)) 'BEGIN { print (b > 0) ? g / b : 1 }')")
}

ratios=()
echo "over $seconds s on each screen:"
measure_screen "player-count dialog"
for _ in 1 2 3 4 5; do xdotool key Return; sleep 0.4; done   # count, names, maxima
sleep 1.5
measure_screen "calculation field"
click 530 303   # " Alles OK ": results, five seconds, then the correction
sleep 7
measure_screen "correction"
printf '%s\n' "${ratios[@]}" | awk '{ if ($1 > w) w = $1 } END {
  printf "  worst ratio game / busy loop: %.4f (goal <= 0.003)\n", w
  exit !(w <= 0.003)
}'
