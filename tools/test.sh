#!/usr/bin/env bash
# Sets up, builds and runs every test: unit tests and the game's headless self-checks.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/build.sh
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
ctest --test-dir build --output-on-failure -j "$(nproc)"
