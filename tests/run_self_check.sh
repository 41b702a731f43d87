#!/usr/bin/env bash
# Runs the game with a self-check switch and checks its exit code and its report line.
# usage: run_self_check.sh <vesk> <expected exit code> <line pattern> <switch and values...>
set -uo pipefail
vesk="$1" expected_code="$2" pattern="$3"
shift 3
source "$(dirname "$0")/own_game_folder.sh"
output="$("$vesk" "$@")"
code=$?
echo "$output"
if [ "$code" -ne "$expected_code" ]; then
  echo "exit code $code, expected $expected_code" >&2
  exit 1
fi
if ! grep -Eq -- "$pattern" <<<"$output"; then
  echo "no line matches: $pattern" >&2
  exit 1
fi
