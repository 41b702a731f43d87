#!/usr/bin/env bash
# The sanitizer stage: every unit test and self-check switch built by clang with
# AddressSanitizer and UndefinedBehaviorSanitizer (build-asan; clang, for its float-cast-overflow
# check of a real cast to a whole number it does not fit, which GCC lacks), then the threaded
# rasterizer's, the window scaler's and the network lanes' tests under ThreadSanitizer (build-tsan). The first report
# stops the program that made it, so the stage fails on it. The desktop play test is left to the normal build: it drives a real X display
# against timeouts that a sanitized build is too slow for.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="$(nproc)"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=abort_on_error=1:detect_stack_use_after_return=1:strict_string_checks=1:check_initialization_order=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
# Line tables are all a report needs; full debug info would take several gigabytes of disk.
lean=(-DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" -DVESK_BENCH=OFF)

tools/configure_tree.sh build-asan "${lean[@]}" -DVESK_SANITIZE=ON -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14
cmake --build build-asan -j "$jobs"
ctest --test-dir build-asan --output-on-failure -j "$jobs" -E '^(desktop_play|ScaledWindow\.)'
# The scaled window's test opens a window on SDL's offscreen video, which loads the system's EGL
# and unloads it again; LeakSanitizer then reports what that driver leaves behind, against a
# module no longer there to name. That test runs with every check but the leak check.
ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0" ctest --test-dir build-asan --output-on-failure -R '^ScaledWindow\.'

tools/configure_tree.sh build-tsan "${lean[@]}" -DVESK_TSAN=ON
cmake --build build-tsan -j "$jobs" --target vesk_thread_tests
ctest --test-dir build-tsan --output-on-failure -j "$jobs" -R '^(SoftwareRasterizer|RowBandPool|WindowScaler|NetLane)\.'
