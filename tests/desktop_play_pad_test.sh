#!/usr/bin/env bash
# Walks the game on a virtual X display with a pad alone (no mouse, no keyboard): the game
# plugs in a software pad fed from a file, and pad_walk.py appends its presses and stick
# positions there while it reads the screen. Every step leaves a screenshot.
# usage: desktop_play_pad_test.sh <vesk> [screenshot folder]
# Exits 0 when every step held, else 1 naming the step that failed or the tool that is missing.
set -uo pipefail
vesk="$(realpath "$1")"
shots="${2:-$(dirname "$vesk")/desktop-play-pad}"
here="$(cd "$(dirname "$0")" && pwd)"

source "$here/window_trial.sh"
begin_window_trial "pad walk"
# Its own game folder and per-user data area (where a start with a user argument keeps its
# options): the options the walk changes (a slider) stay out of the shared ones, and every walk
# starts from the defaults.
own_folder="$(dirname "$vesk")/own-folders/pad-$$"
trial_folder="$own_folder"
link_game_into "$vesk" "$own_folder"
vesk="$own_folder/vesk"
export XDG_DATA_HOME="$own_folder/data-area"

rm -rf "$shots"
mkdir -p "$shots"
feed="$own_folder/pad-feed.txt"
: >"$feed"
SDL_AUDIODRIVER=dummy "$vesk" --pad-feed "$feed" >"$shots/game.log" 2>&1 &
game_pid=$!

python3 "$here/pad_walk.py" "Vesk Korvex" "$feed" "$shots"
result=$?
kill -0 "$game_pid" 2>/dev/null || { echo "the game ended during the walk; see $shots/game.log"; result=1; }
if grep -q "pad feed: ignored" "$shots/game.log"; then
    echo "the game refused a line of the walk's feed:"
    grep "pad feed: ignored" "$shots/game.log"
    result=1
fi
echo "screenshots in $shots"
exit "$result"
