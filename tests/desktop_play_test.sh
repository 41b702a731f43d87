#!/usr/bin/env bash
# Plays the game on a virtual X display as a player would: the home hub, PLAY, flying and
# firing with the keys and the mouse, clearing a room, an upgrade, the next sector, dying,
# the results, R for another run, pause and home. Every step leaves a screenshot.
# usage: desktop_play_test.sh <vesk> [screenshot folder]
# Exits 0 when every step held, 1 naming the step that failed, 77 when Xvfb, xdotool, xwd or
# import is missing (the test is then skipped).
set -uo pipefail
vesk="$(realpath "$1")"
shots="${2:-$(dirname "$vesk")/desktop-play}"
here="$(cd "$(dirname "$0")" && pwd)"

# It plays in real time, so a busy machine can lose a fight: it runs only when asked
# (tools/desktop_play.sh sets VESK_DESKTOP_PLAY=1).
[ "${VESK_DESKTOP_PLAY:-0}" = "1" ] || { echo "desktop play test skipped: set VESK_DESKTOP_PLAY=1"; exit 77; }
for tool in Xvfb xdotool xwd import python3; do
    command -v "$tool" >/dev/null || { echo "desktop play test skipped: $tool is not installed"; exit 77; }
done

xvfb_pid="" game_pid=""
cleanup() {
    [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null && wait "$game_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
}
trap cleanup EXIT

source "$here/virtual_display.sh"
start_virtual_display || { echo "STEP display: FAILED (Xvfb did not start)"; exit 1; }

rm -rf "$shots"
mkdir -p "$shots"
# A real window and no sound card. A user argument keeps the profile in memory, so the play
# touches no progress file.
unset SDL_VIDEODRIVER
SDL_AUDIODRIVER=dummy "$vesk" --desktop-play-test >"$shots/game.log" 2>&1 &
game_pid=$!

python3 "$here/desktop_play.py" "Vesk Korvex" "$shots"
result=$?
kill -0 "$game_pid" 2>/dev/null || { echo "the game ended during the play; see $shots/game.log"; result=1; }
echo "screenshots in $shots"
exit "$result"
