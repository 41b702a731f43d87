#!/usr/bin/env bash
# Configures the CMake tree DIR of this source with the options given
# (tools/configure_tree.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo). Ninja starts each
# library's files as soon as their headers allow, not after the library below is done; a tree
# made earlier by Make stays with Make.
set -euo pipefail
cd "$(dirname "$0")/.."
tree="$1"
shift
generator=()
[ -f "$tree/CMakeCache.txt" ] || generator=(-G Ninja)
cmake -S . -B "$tree" "${generator[@]}" "$@"
