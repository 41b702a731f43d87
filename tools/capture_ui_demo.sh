#!/usr/bin/env bash
# Renders the demo form of the standard controls headless into build/captures/ui_demo.png.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build build -j 8 --target vesk_tests
cd build
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ./vesk_tests --gtest_filter='DemoForm.*'
echo "$(pwd)/captures/ui_demo.png"
