#!/usr/bin/env bash
# Plays a same-computer co-op run through the real window on a virtual X display, in a game
# folder of its own with real progress files. Two solo runs are kept first: one banked in the
# run library, one the checkpoint. Then Home, CO-OP, SAME-PC CO-OP, both seats moving and
# firing, the first room cleared, the next sector, the shared hull lost there and Home again.
# Afterwards the solo store (checkpoint, banked run and its copies) must be byte for byte as it
# was, and the profile must have been paid exactly the shards the co-op runs paid (as their
# checkpoints held them), once: its wallet and its lifetime total both grown by that sum, and
# nothing left at risk.
# usage: coop_window_test.sh <vesk> [screenshot folder]
set -uo pipefail
vesk="$(realpath "$1")"
shots="${2:-$(dirname "$vesk")/desktop-play-coop}"
here="$(cd "$(dirname "$0")" && pwd)"

source "$here/window_trial.sh"
begin_window_trial "co-op window test"
folder="$(dirname "$vesk")/own-folders/coop-$$"
trial_folder="$folder"
data="$folder/user-data"
link_game_into "$vesk" "$folder"
mkdir -p "$data"
cat >"$data/vesk-profile.json" <<'PROFILE'
{"version":1,"bank_state":{"account_id":"","revision":0,"total":0,"debt":0},"wallet":250,"lifetime":250,"highest_clear":0,"highest_level":1,"username":"Runner","model":"runner","achievements":{"kills":0,"sectors":0,"bosses":0,"banks":0},"achievement_runs":{},"owned":[],"equipped":{"palette":"classic","halo":"none","trail":"none","weapon":"sidearm","ability":"pulse","bullet":"rig_rounds","class":"standard"},"duel_at_risk":0,"run_at_risk":0}
PROFILE
rm -rf "$shots"
mkdir -p "$shots"
solo_store() { sha256sum "$data"/vault-run.save* 2>/dev/null || echo "no solo store"; }
# wallet, lifetime and the run's shards at risk, as the profile file holds them
profile_figures() {
    python3 -c 'import json, sys; p = json.load(open(sys.argv[1])); print(p["wallet"], p["lifetime"], p["run_at_risk"])' \
        "$data/vesk-profile.json"
}

SDL_AUDIODRIVER=dummy "$folder/vesk" >"$shots/game.log" 2>&1 &
game_pid=$!
python3 "$here/coop_window.py" --solo "Vesk Korvex" "$shots"
result=$?
if [ "$result" = 0 ]; then
    held="$(python3 "$here/coop_window.py" --store "$data/vault-run.save")"
    [ "$held" = "active=1 banked=1" ] ||
        { echo "STEP solo_store: FAILED (the solo store holds $held, not a checkpoint and a banked run)"; result=1; }
fi
if [ "$result" = 0 ]; then
    before="$(solo_store)"
    read -r wallet lifetime _ <<<"$(profile_figures)"
    python3 "$here/coop_window.py" "Vesk Korvex" "$shots" "$data"
    result=$?
fi
kill -0 "$game_pid" 2>/dev/null || { echo "the game ended during the play; see $shots/game.log"; result=1; }
stop_game  # a close request: the game saves and quits
if [ "$result" = 0 ]; then
    [ "$(solo_store)" = "$before" ] || { echo "STEP solo_store_kept: FAILED (the solo checkpoint or bank changed)"; result=1; }
    paid="$(cat "$shots/coop-paid.txt")"
    read -r wallet_after lifetime_after at_risk <<<"$(profile_figures)"
    echo "wallet $wallet -> $wallet_after, lifetime $lifetime -> $lifetime_after, co-op runs paid $paid"
    [ "$paid" -gt 0 ] && [ "$wallet_after" = "$((wallet + paid))" ] && [ "$lifetime_after" = "$((lifetime + paid))" ] &&
        [ "$at_risk" = 0 ] || { echo "STEP wallet: FAILED (not paid the co-op runs' $paid shards once)"; result=1; }
fi
echo "screenshots in $shots"
exit "$result"
