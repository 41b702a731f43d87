#!/usr/bin/env bash
# Plays a same-computer duel through the real window on a virtual X display, in a game folder
# of its own with real progress files: Home, DUEL, SAME-PC DUEL, both seats on the keyboard
# and mouse, the match to three, a rematch and back Home. The solo run's checkpoint file and
# the wallet must be as they were before the duel: one computer pays nothing and touches no run.
# usage: duel_window_test.sh <vesk> [screenshot folder]
set -uo pipefail
vesk="$(realpath "$1")"
shots="${2:-$(dirname "$vesk")/desktop-play-duel}"
here="$(cd "$(dirname "$0")" && pwd)"

source "$here/window_trial.sh"
begin_window_trial "duel window test"
folder="$(dirname "$vesk")/own-folders/duel-$$"
trial_folder="$folder"
link_game_into "$vesk" "$folder"
mkdir -p "$folder/user-data"
cat >"$folder/user-data/vesk-profile.json" <<'PROFILE'
{"version":1,"bank_state":{"account_id":"","revision":0,"total":0,"debt":0},"wallet":250,"lifetime":250,"highest_clear":0,"highest_level":1,"username":"Runner","model":"runner","achievements":{"kills":0,"sectors":0,"bosses":0,"banks":0},"achievement_runs":{},"owned":[],"equipped":{"palette":"classic","halo":"none","trail":"none","weapon":"sidearm","ability":"pulse","bullet":"rig_rounds","class":"standard"},"duel_at_risk":0,"run_at_risk":0}
PROFILE
rm -rf "$shots"
mkdir -p "$shots"
checkpoint_state() { sha256sum "$folder"/user-data/vault-run.save* 2>/dev/null || echo "no checkpoint"; }
before="$(checkpoint_state)"

SDL_AUDIODRIVER=dummy "$folder/vesk" >"$shots/game.log" 2>&1 &
game_pid=$!
python3 "$here/duel_window.py" "Vesk Korvex" "$shots"
result=$?
kill -0 "$game_pid" 2>/dev/null || { echo "the game ended during the duel; see $shots/game.log"; result=1; }
stop_game  # a close request: the game saves and quits
if [ "$result" = 0 ]; then
    [ "$(checkpoint_state)" = "$before" ] || { echo "STEP checkpoint: FAILED (the solo checkpoint changed)"; result=1; }
    grep -q '"wallet":250' "$folder/user-data/vesk-profile.json" ||
        { echo "STEP wallet: FAILED (a same-computer duel changed the wallet)"; result=1; }
fi
echo "screenshots in $shots"
exit "$result"
