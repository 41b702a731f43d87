#!/usr/bin/env bash
# Writes every capture this version can stage into one folder (default: captures/), headless.
# usage: tools/capture_all.sh [folder]
set -uo pipefail
cd "$(dirname "$0")/.."
folder="${1:-captures}"
mkdir -p "$folder"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
captures=(capture-menu capture-resume capture capture-boss capture-upgrade capture-dead capture-won
  capture-paused capture-backgrounds capture-upgrade-gallery capture-capped-upgrades capture-levelup
  capture-shards capture-roster capture-new-boss capture-custom capture-stalker-wave capture-banked
  capture-collision capture-flames capture-sector-recap capture-modules)
failed=0
for name in "${captures[@]}"; do
  if build/vesk "--$name" "$folder/$name.png" > /dev/null 2>&1; then
    echo "$folder/$name.png"
  else
    echo "FAILED: --$name" >&2
    failed=1
  fi
done
exit $failed
