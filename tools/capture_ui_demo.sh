#!/usr/bin/env bash
# Renders the demo form of the standard controls headless, once in the fallback theme and once
# in the game's widget theme, into build/captures/, and prints the two pictures' paths.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/configure_tree.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build build -j 8 --target vesk_tests
cd build
# The captures write into captures/ below the folder they run in.
rm -f captures/ui_demo.png captures/ui_demo_widget_theme.png
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ./vesk_tests --gtest_filter='DemoForm.*'
for picture in ui_demo.png ui_demo_widget_theme.png; do
    if [[ ! -s "captures/$picture" ]]; then
        echo "capture_ui_demo: captures/$picture was not written" >&2
        exit 1
    fi
    echo "$(pwd)/captures/$picture"
done
