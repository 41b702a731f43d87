#!/usr/bin/env bash
# Sets up the machine and builds into build/ with every core: everything, or the targets given
# (tools/build.sh --target vesk).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
# Ninja starts each library's files as soon as their headers allow, not after the library
# below is done; a build/ made earlier by Make stays with Make.
generator=()
[ -f build/CMakeCache.txt ] || generator=(-G Ninja)
cmake -S . -B build "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)" "$@"
