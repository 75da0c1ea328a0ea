#!/usr/bin/env bash
# The CPU the real game takes while it waits for a child, summed over all
# its threads (the sound device's too), against a loop that polls as busily
# as it can, both measured over the same seconds on this machine, on three
# screens: the player-count dialog, the calculation field and the
# correction.  Goal: the game at most 0.1 % of what the busy loop takes.
# The sound driver is pinned and named: dummy always, and the real one
# where this machine has a sound device.
#   usage: bench/idle_cpu.sh [build folder]   (default: build)
#   IDLE_SECONDS (default 30) per screen; AUDIO_DRIVERS to choose drivers.
set -euo pipefail
seconds=${IDLE_SECONDS:-30}
if [ -z "${AUDIO_DRIVERS:-}" ]; then
  AUDIO_DRIVERS=dummy
  if compgen -G "/dev/snd/pcmC*p" >/dev/null; then AUDIO_DRIVERS="dummy alsa"; fi
fi
here=$(cd "$(dirname "$0")" && pwd)

echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
[ "$AUDIO_DRIVERS" = dummy ] && echo "no sound device here: the dummy driver only"

worst=0
for driver in $AUDIO_DRIVERS; do
  out=$(IDLE_SECONDS=$seconds SDL_AUDIODRIVER=$driver bash "$here/idle_cpu_run.sh" "${1:-}") || true
  echo "$out"
  w=$(echo "$out" | awk '/^worst/ { print $2 }')
  worst=$(awk -v a="$worst" -v b="${w:-1}" 'BEGIN { print (b > a) ? b : a }')
done
awk -v w="$worst" 'BEGIN {
  printf "worst ratio game / busy loop over all drivers: %.5f (goal <= 0.001)\n", w
  exit !(w <= 0.001)
}'
