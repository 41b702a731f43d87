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

for needed in Xvfb:xvfb xdotool:xdotool xwd:x11-apps import:imagemagick python3:python3; do
    tool="${needed%%:*}" package="${needed#*:}"
    command -v "$tool" >/dev/null || {
        echo "pad walk FAILED: $tool is not installed (package $package; tools/setup.sh installs it)"
        exit 1
    }
done

# Its own game folder: the options the walk changes (a slider) stay out of the shared one.
source "$here/own_game_folder.sh"
xvfb_pid="" game_pid=""
cleanup() {
    [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null && wait "$game_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$own_folder"
}
trap cleanup EXIT

source "$here/virtual_display.sh"
start_virtual_display || { echo "STEP display: FAILED (Xvfb did not start)"; exit 1; }

rm -rf "$shots"
mkdir -p "$shots"
feed="$own_folder/pad-feed.txt"
: >"$feed"
unset SDL_VIDEODRIVER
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
