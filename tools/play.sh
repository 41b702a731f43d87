#!/usr/bin/env bash
# Sets up the machine, builds the game alone (no tests or benchmarks) and starts it.
# Progress lives in build/user-data beside the program.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/build.sh --target vesk
exec build/vesk "$@"
