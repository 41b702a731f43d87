#!/usr/bin/env bash
# Plays the game on a virtual X display as a player would: the home hub, PLAY, flying and
# firing with the keys and the mouse, clearing a room, an upgrade, the next sector, dying,
# the results, R for another run, pause and home; then, started again, a rebound key and a
# pad. Every step leaves a screenshot.
# usage: desktop_play_test.sh <vesk> [screenshot folder]
# Exits 0 when every step held, else 1 naming the step that failed or the tool that is missing
# (tools/setup.sh installs them all, so a missing one is a broken machine, not a skip).
set -uo pipefail
vesk="$(realpath "$1")"
shots="${2:-$(dirname "$vesk")/desktop-play}"
here="$(cd "$(dirname "$0")" && pwd)"

source "$here/window_trial.sh"
begin_window_trial "desktop play test"

rm -rf "$shots"
mkdir -p "$shots"
# A user argument keeps the profile in memory, so the play touches no progress file, and puts
# the options in the per-user data area: a fresh one of this test's own. No sound card.
export XDG_DATA_HOME="$shots/data-area"
SDL_AUDIODRIVER=dummy "$vesk" --desktop-play-test >"$shots/game.log" 2>&1 &
game_pid=$!

python3 "$here/desktop_play.py" "Vesk Korvex" "$shots"
result=$?
kill -0 "$game_pid" 2>/dev/null || { echo "the game ended during the play; see $shots/game.log"; result=1; }

# A second start: "right" rebound to F in the options file the first start wrote must hold,
# and a software pad plugged in by the game must fly the ship.
if [ "$result" = 0 ]; then
    stop_game
    python3 "$here/desktop_play.py" --rebind "$XDG_DATA_HOME/vesk-korvex/verification/test-options.json" right 9  # F
    SDL_AUDIODRIVER=dummy "$vesk" --desktop-play-test --virtual-pad-pilot >"$shots/game-second.log" 2>&1 &
    game_pid=$!
    python3 "$here/desktop_play.py" --second-start "Vesk Korvex" "$shots"
    result=$?
    kill -0 "$game_pid" 2>/dev/null || { echo "the game ended during the second play; see $shots/game-second.log"; result=1; }
fi
echo "screenshots in $shots"
exit "$result"
