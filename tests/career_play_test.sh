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

source "$here/window_trial.sh"
begin_window_trial "career play test"

rm -rf "$folder"
mkdir -p "$folder/shots"
link_game_into "$vesk" "$folder"
data="$folder/user-data"
export SDL_AUDIODRIVER=dummy
export PYTHONPATH="$here"

start_game() {
    "$folder/vesk" >"$folder/game-$1.log" 2>&1 &
    game_pid=$!
}

# A first start writes the new player's files; the stage edits them while the game is closed.
start_game first
for _ in $(seq 100); do [ -f "$data/hangar.json" ] && [ -f "$data/vesk-profile.json" ] && break; sleep 0.1; done
python3 -c 'import sys, desktop_play as d; sys.exit(0 if d.wait_for(d.home_shown, 15) else 1)' ||
    { echo "STEP first_start: FAILED (no home hub)"; exit 1; }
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
