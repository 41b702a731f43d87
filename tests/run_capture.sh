#!/usr/bin/env bash
# Runs a capture switch and checks its capture lines and that a 1280 by 720 PNG was written.
# The duel's captures print "DUEL_CAPTURE=0" in place of the general capture lines.
# usage: run_capture.sh [--duel] <vesk> <png path> <switch and values...>
set -uo pipefail
duel=no
[ "${1:-}" = "--duel" ] && { duel=yes; shift; }
vesk="$1" png="$2"
shift 2
source "$(dirname "$0")/own_game_folder.sh"
rm -f "$png"
mkdir -p "$(dirname "$png")"
output="$("$vesk" "$@")" || { echo "$output"; echo "capture exited with $?" >&2; exit 1; }
echo "$output"
if [ "$duel" = yes ]; then
    grep -q "^DUEL_CAPTURE=0\$" <<<"$output" || { echo "no DUEL_CAPTURE=0 line" >&2; exit 1; }
else
    grep -q "^CAPTURE_RESULT=0 PATH=$png\$" <<<"$output" || { echo "no CAPTURE_RESULT=0 line" >&2; exit 1; }
    grep -Eq '^RENDER_STATS fps=[0-9.]+ elapsed=[0-9.e+-]+ enemies=[0-9]+$' <<<"$output" || { echo "no RENDER_STATS line" >&2; exit 1; }
fi
[ "$(head -c 8 "$png" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] || { echo "not a PNG" >&2; exit 1; }
size="$(od -An -tu1 -j16 -N8 "$png" | tr -s ' ' | sed 's/^ //')"
[ "$size" = "0 0 5 0 0 0 2 208" ] || { echo "PNG is not 1280x720: $size" >&2; exit 1; }
