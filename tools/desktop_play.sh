#!/usr/bin/env bash
# Builds, then plays the real window on a virtual display and leaves a screenshot per step in
# build/desktop-play/ (the same play CTest runs as the desktop_play test).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/build.sh
tests/desktop_play_test.sh build/vesk build/desktop-play
