# Sourced by the real-window benchmarks: starts Xvfb (its screen kept as a
# file, $work/Xvfb_screen0) and the game in a scratch folder with the
# default files, ends the title with a key, and leaves the game waiting in
# the player-count dialog.  Sets: build, work, game_pid, win; cleans up on
# exit.   usage: . bench/real_window.sh [build folder]
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
game="$build/virezi-ploxter"
[ -x "$game" ] || { echo "no $game: build first" >&2; exit 1; }

work=$(mktemp -d)
display=:$((90 + RANDOM % 200))
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

cp "$build"/data/PLOXTER.SET "$build"/data/PLOXTER.MAX "$build"/data/ploxter.fnt "$work"/
# A caller may choose its own settings (the nine lines of PLOXTER.SET).
if [ -n "${settings:-}" ]; then printf '%s\r\n' $settings >"$work/PLOXTER.SET"; fi
Xvfb "$display" -screen 0 1024x768x24 -fbdir "$work" -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
export DISPLAY=$display
for _ in $(seq 50); do [ -e "$work/Xvfb_screen0" ] && break; sleep 0.1; done
sleep 0.5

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
