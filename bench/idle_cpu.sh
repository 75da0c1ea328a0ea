#!/usr/bin/env bash
# The CPU the real game takes while it waits in the player-count dialog,
# against a loop that polls as busily as it can, both measured over the
# same 5 s on this machine.  Goal: the game at most 1 % of one core.
#   usage: bench/idle_cpu.sh [build folder]   (default: build)
set -euo pipefail
seconds=${IDLE_SECONDS:-5}
. "$(dirname "$0")/real_window.sh" "${1:-}"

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
