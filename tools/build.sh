#!/usr/bin/env bash
# Sets up the machine and builds into build/ with every core: everything, or the targets given
# (tools/build.sh --target vesk).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
tools/configure_tree.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)" "$@"
