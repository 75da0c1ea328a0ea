#!/usr/bin/env bash
# One run of bench/idle_cpu.sh with the sound driver of SDL_AUDIODRIVER.
set -euo pipefail
seconds=${IDLE_SECONDS:-30}
export SDL_AUDIODRIVER
# Melodies off, so that the correction follows the game after five seconds.
settings="+-:*  all  aus  an  an  +-  2  N  1"
. "$(dirname "$0")/real_window.sh" "${1:-}"

# CPU time of all the threads of a process, in nanoseconds on the CPU.
nanos() { cat /proc/"$1"/task/*/schedstat | awk '{ s += $1 } END { printf "%.0f\n", s }'; }
click() {
  xdotool mousemove $(((2 * $1 + 1) * 1024 / 1280)) $(((2 * $2 + 1) * 768 / 700)) click 1 mousemove 1023 767
}
threads() { cat /proc/"$game_pid"/task/*/comm | sed 's/-[0-9]*$//' | sort | uniq -c | awk '{ printf "%s%s x%d", (NR > 1 ? ", " : ""), $2, $1 }'; }

echo "sound driver: $SDL_AUDIODRIVER; over $seconds s on each screen:"

ratios=()
measure_screen() {
  if [ -n "${SHOTS:-}" ]; then
    mkdir -p "$SHOTS"
    convert "xwd:$work/Xvfb_screen0" "$SHOTS/idle-${1// /-}.png"
  fi
  # The sound of the step before has ended and its device is closed.
  sleep 4
  ( while :; do :; done ) &
  local busy=$!
  pids+=("$busy")
  sleep 0.2
  local g0 b0 g1 b1 t
  t=$(threads)
  g0=$(nanos "$game_pid"); b0=$(awk '{print $1}' "/proc/$busy/schedstat")
  sleep "$seconds"
  g1=$(nanos "$game_pid"); b1=$(awk '{print $1}' "/proc/$busy/schedstat")
  kill "$busy"
  # A thread that ended meanwhile would take its time with it.
  [ "$(threads)" = "$t" ] || t="$t-> $(threads)(a thread ended: its time is missing)"
  awk -v g=$((g1 - g0)) -v b=$((b1 - b0)) -v s="$seconds" -v what="$1" -v t="$t" 'BEGIN {
    r = (b > 0) ? g / b : 1
    printf "  %-22s game %7.2f ms on the CPU (%.4f %% of one core), busy loop %.0f ms: ratio %.5f  [threads: %s]\n", what, g / 1e6, 100 * g / (s * 1e9), b / 1e6, r, t
  }'
  ratios+=("$(awk -v g=$((g1 - g0)) -v b=$((b1 - b0)) 'BEGIN { print (b > 0) ? g / b : 1 }')")
}

measure_screen "player-count dialog"
for _ in 1 2 3 4 5; do xdotool key Return; sleep 0.4; done   # count, names, maxima
sleep 1.5
measure_screen "calculation field"
click 530 303   # " Alles OK ": results, five seconds, then the correction
sleep 7
measure_screen "correction"
printf '%s\n' "${ratios[@]}" | awk '{ if ($1 > w) w = $1 } END { printf "worst %.6f\n", w }'
