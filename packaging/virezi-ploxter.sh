#!/bin/sh
# Starts VIREZI-PLOXTER in the player's own folder: handed the default
# files, the game makes that folder by the XDG rules, copies the missing
# files into it (files already there are kept) and, where that fails, says
# why on its own screen.  The launcher sits in PREFIX/games and finds the
# rest from there, so the same script serves a package under /usr and an
# installation anywhere.
set -e
prefix=$(dirname "$(dirname "$(readlink -f "$0")")")
exec "$prefix/lib/games/virezi-ploxter/virezi-ploxter" --defaults "$prefix/share/games/virezi-ploxter/defaults" "$@"
