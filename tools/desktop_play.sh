#!/usr/bin/env bash
# Builds, then plays the real window on a virtual display and leaves a screenshot per step in
# build/desktop-play/.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/build.sh
VESK_DESKTOP_PLAY=1 tests/desktop_play_test.sh build/vesk build/desktop-play
