#!/usr/bin/env bash
# Public crews through two real game windows, one after the other on a virtual X display, each
# game in a folder of its own, against one vesk-host on loopback with a fresh certificate the
# games trust. The host serves accounts (a fresh account key) and publishes this very build, so
# the games' update check lets them online. crews_window.py plays the games and reads the host.
# usage: crews_window_test.sh <vesk> <vesk-host> [screenshot folder]
set -uo pipefail
vesk="$(realpath "$1")"
host="$(realpath "$2")"
shots="${3:-$(dirname "$vesk")/desktop-play-crews}"
here="$(cd "$(dirname "$0")" && pwd)"

source "$here/window_trial.sh"
begin_window_trial "crews window test"
work="$(dirname "$vesk")/own-folders/crews-$$"
trial_folder="$work"
host_pid=""
stop_host() {
    [ -n "$host_pid" ] && kill "$host_pid" 2>/dev/null && wait "$host_pid" 2>/dev/null
    finish_window_trial
}
trap stop_host EXIT
rm -rf "$shots" "$work"
mkdir -p "$shots" "$work/host/packages"

# This build, as the host's only published one.
info="$here/../src/platform/build_info.hpp"
code="$(sed -n 's/.*int CODE = \([0-9]*\);.*/\1/p' "$info")"
version="$(sed -n 's/.*VERSION = "\([^"]*\)";.*/\1/p' "$info")"
[ -n "$code" ] && [ -n "$version" ] || { echo "STEP build: FAILED (no build code in $info)"; exit 1; }
echo "$version" >"$work/host/packages/build-$code.version"
python3 -c 'import os, sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w") as package: package.writestr("stand-in.bin", os.urandom(4096))' \
    "$work/host/packages/build-$code.apk"

"$here/make_test_certificate.sh" "$work" || { echo "STEP certificate: FAILED"; exit 1; }
printf '{"account_key":"%s"}\n' "$(openssl rand -hex 32)" >"$work/host-settings.json"
"$host" --bind 127.0.0.1 --port 0 --cert "$work/cert.pem" --key "$work/key.pem" --data "$work/host" \
    --password-work 10 --settings "$work/host-settings.json" >"$shots/host.log" 2>&1 &
host_pid=$!
port=""
for _ in $(seq 100); do
    port=$(sed -n 's/^VESK_HOST_READY port=\([0-9]*\).*/\1/p' "$shots/host.log")
    [ -n "$port" ] && break
    kill -0 "$host_pid" 2>/dev/null || break
    sleep 0.1
done
[ -n "$port" ] || { echo "STEP host: FAILED (the host did not start)"; cat "$shots/host.log"; exit 1; }

# Two game folders, each with a named pilot of its own.
for game in alder:Alder birch:Birch; do
    folder="$work/${game%%:*}"
    link_game_into "$vesk" "$folder"
    mkdir -p "$folder/user-data"
    cat >"$folder/user-data/vesk-profile.json" <<PROFILE
{"version":1,"bank_state":{"account_id":"","revision":0,"total":0,"debt":0},"wallet":250,"lifetime":250,"highest_clear":0,"highest_level":1,"username":"${game#*:}","model":"runner","achievements":{"kills":0,"sectors":0,"bosses":0,"banks":0},"achievement_runs":{},"owned":[],"equipped":{"palette":"classic","halo":"none","trail":"none","weapon":"sidearm","ability":"pulse","bullet":"rig_rounds","class":"standard"},"duel_at_risk":0,"run_at_risk":0}
PROFILE
done

VESK_CA_BUNDLE="$work/cert.pem" python3 "$here/crews_window.py" "$work/alder" "$work/birch" "$port" \
    "$work/host/vesk-host.sqlite3" "$shots"
result=$?
echo "screenshots in $shots"
exit "$result"
