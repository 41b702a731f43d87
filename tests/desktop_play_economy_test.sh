#!/usr/bin/env bash
# Tries the economy through the real window on a virtual X display, in a game folder of its
# own, with no user argument so the player's files are real and kept: a profile with 600
# shards at equipment level 5 is written before the first start; the game is closed and
# started again to find the weapon, the fleet name and the deployed pilot kept.
# usage: desktop_play_economy_test.sh <vesk> [screenshot folder]
set -uo pipefail
vesk="$(realpath "$1")"
shots="${2:-$(dirname "$vesk")/desktop-play-economy}"
here="$(cd "$(dirname "$0")" && pwd)"

source "$here/window_trial.sh"
begin_window_trial "economy trial"
folder="$(dirname "$vesk")/own-folders/economy-$$"
trial_folder="$folder"
link_game_into "$vesk" "$folder"
mkdir -p "$folder/user-data"
cat >"$folder/user-data/vesk-profile.json" <<'PROFILE'
{"version":1,"bank_state":{"account_id":"","revision":0,"total":0,"debt":0},"wallet":600,"lifetime":600,"highest_clear":0,"highest_level":5,"username":"Runner","model":"runner","achievements":{"kills":0,"sectors":0,"bosses":0,"banks":0},"achievement_runs":{},"owned":[],"equipped":{"palette":"classic","halo":"none","trail":"none","weapon":"sidearm","ability":"pulse","bullet":"rig_rounds","class":"standard"},"duel_at_risk":0,"run_at_risk":0}
PROFILE

rm -rf "$shots"
mkdir -p "$shots"

start_game() {
    SDL_AUDIODRIVER=dummy "$folder/vesk" >"$shots/game-$1.log" 2>&1 &
    game_pid=$!
}
start_game first
python3 "$here/desktop_play_economy.py" first "Vesk Korvex" "$folder/user-data" "$shots"
result=$?
kill -0 "$game_pid" 2>/dev/null || { echo "the game ended during the first start; see $shots/game-first.log"; result=1; }
if [ "$result" = 0 ]; then
    stop_game  # a close request: the game saves and quits
    start_game second
    python3 "$here/desktop_play_economy.py" second "Vesk Korvex" "$folder/user-data" "$shots"
    result=$?
    kill -0 "$game_pid" 2>/dev/null || { echo "the game ended during the second start; see $shots/game-second.log"; result=1; }
fi
echo "screenshots in $shots"
exit "$result"
