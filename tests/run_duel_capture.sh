#!/usr/bin/env bash
# Runs a duel capture switch and checks its "DUEL_CAPTURE=0" line and that a 1280 by 720 PNG
# was written.
# usage: run_duel_capture.sh <vesk> <png path> <switch and values...>
set -uo pipefail
vesk="$1" png="$2"
shift 2
source "$(dirname "$0")/own_game_folder.sh"
rm -f "$png"
mkdir -p "$(dirname "$png")"
output="$("$vesk" "$@")" || { echo "$output"; echo "capture exited with $?" >&2; exit 1; }
echo "$output"
grep -q "^DUEL_CAPTURE=0\$" <<<"$output" || { echo "no DUEL_CAPTURE=0 line" >&2; exit 1; }
[ "$(head -c 8 "$png" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] || { echo "not a PNG" >&2; exit 1; }
size="$(od -An -tu1 -j16 -N8 "$png" | tr -s ' ' | sed 's/^ //')"
[ "$size" = "0 0 5 0 0 0 2 208" ] || { echo "PNG is not 1280x720: $size" >&2; exit 1; }
