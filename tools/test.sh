#!/usr/bin/env bash
# Sets up, builds and runs every test: unit tests and the game's headless self-checks, then
# the same under the sanitizers, then every fuzz target for 30 s on its corpus.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/build.sh
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
ctest --test-dir build --output-on-failure -j "$(nproc)"
tools/sanitize.sh
tools/fuzz.sh --time 30

