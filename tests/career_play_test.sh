#!/usr/bin/env bash
# Plays the career loop in the real window on a virtual display: a run finishes a mission, the
# home hub claims it, the skills screen buys logs and invests a pilot point, the next run has
# the larger hull; then a second start must find all of it kept in the files beside the game.
# The game runs from a folder of its own with no user argument, so its progress files are real
# and nobody else's.
# usage: career_play_test.sh <vesk> [folder]
set -uo pipefail
vesk="$(realpath "$1")"
folder="${2:-$(dirname "$vesk")/career-play}"
here="$(cd "$(dirname "$0")" && pwd)"

for needed in Xvfb:xvfb xdotool:xdotool xwd:x11-apps import:imagemagick python3:python3; do
    tool="${needed%%:*}" package="${needed#*:}"
    command -v "$tool" >/dev/null || {
        echo "career play test FAILED: $tool is not installed (package $package; tools/setup.sh installs it)"
        exit 1
    }
done

xvfb_pid="" game_pid=""
stop_game() {
    [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null && wait "$game_pid" 2>/dev/null
    game_pid=""
}
cleanup() {
    stop_game
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
}
trap cleanup EXIT

source "$here/virtual_display.sh"
start_virtual_display || { echo "STEP display: FAILED (Xvfb did not start)"; exit 1; }

rm -rf "$folder"
mkdir -p "$folder/shots"
ln "$vesk" "$folder/vesk" 2>/dev/null || cp "$vesk" "$folder/vesk"
ln -s "$(dirname "$vesk")/assets" "$folder/assets"
data="$folder/user-data"
unset SDL_VIDEODRIVER
export SDL_AUDIODRIVER=dummy
export PYTHONPATH="$here"

start_game() {
    "$folder/vesk" >"$folder/game-$1.log" 2>&1 &
    game_pid=$!
}

# A first start writes the new player's files; the stage edits them while the game is closed.
start_game first
for _ in $(seq 100); do [ -f "$data/hangar.json" ] && [ -f "$data/vesk-profile.json" ] && break; sleep 0.1; done
sleep 1
stop_game
python3 "$here/career_play.py" --stage "$data" || { echo "STEP stage: FAILED"; exit 1; }

start_game play
python3 "$here/career_play.py" "Vesk Korvex" "$folder/shots" "$data"
result=$?
kill -0 "$game_pid" 2>/dev/null || { echo "the game ended during the play; see $folder/game-play.log"; result=1; }
stop_game  # the close request saves every store

if [ "$result" = 0 ]; then
    start_game restart
    python3 "$here/career_play.py" --after-restart "Vesk Korvex" "$folder/shots" "$data"
    result=$?
fi
echo "screenshots in $folder/shots"
exit "$result"
