#!/bin/sh
# Starts VIREZI-PLOXTER.  The game reads and writes its three files in the
# current directory, so it runs in a folder of the player's own, which gets
# the default files where they are missing; files already there are kept.
# The launcher sits in PREFIX/games and finds the rest from there, so the
# same script serves a package under /usr and an installation anywhere.
set -e
prefix=$(dirname "$(dirname "$(readlink -f "$0")")")
data=${XDG_DATA_HOME:-$HOME/.local/share}/virezi-ploxter
mkdir -p "$data"
for f in PLOXTER.SET PLOXTER.MAX ploxter.fnt; do
    [ -e "$data/$f" ] || cp "$prefix/share/games/virezi-ploxter/defaults/$f" "$data/$f"
done
cd "$data"
exec "$prefix/lib/games/virezi-ploxter/virezi-ploxter" "$@"
