#!/usr/bin/env bash
# Without a usable sound device the game mixes silently and says so once on the error output.
# usage: sound_device_log_test.sh <vesk>
set -uo pipefail
vesk="$1"
source "$(dirname "$0")/own_game_folder.sh"
errors="$(SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=no-such-driver "$vesk" --key-binding-test 2>&1 >/dev/null)"
echo "$errors"
count="$(grep -c '^Sound: no sound device (.*); mixing silently$' <<<"$errors")"
if [ "$count" -ne 1 ]; then
  echo "the missing sound device was reported $count times, expected once" >&2
  exit 1
fi
