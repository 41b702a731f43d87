#!/usr/bin/env bash
# Builds the libFuzzer targets with clang-14 into build-fuzz and runs them all at once, each
# on its corpus: the seeds kept in tests/fuzz/corpus/<target> (only read) and the inputs found
# so far in build-fuzz/corpus/<target>. Each target runs in libFuzzer's fork mode, so that a
# crash does not end its run: every input that crashes a target, trips a sanitizer or times
# out is kept in build-fuzz/findings/<target>/, then replayed once to learn where it trips.
# Any finding fails the run unless that place is listed in tests/fuzz/open_findings.txt: a
# known fault waiting for its fix, with a failing input in tests/fuzz/regressions/.
#
#   tools/fuzz.sh                          every target for 30 s on one worker each (CI)
#   tools/fuzz.sh --time 600 --workers 2   every target for 10 minutes on two workers each
#   tools/fuzz.sh --runs 10000000 json     ten million inputs for the JSON reader
#   tools/fuzz.sh --runs 10000000 options:3 json   ... on three workers for the options
#   tools/fuzz.sh --no-build --runs 10000000 gates  the targets as built, for campaigns run side
#                                                    by side: a build would relink running targets
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=30 runs="" workers=1 build=1 targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --time) seconds="$2"; shift 2 ;;
    --runs) runs="$2"; shift 2 ;;
    --workers) workers="$2"; shift 2 ;;
    --no-build) build=0; shift ;;
    -*) echo "unknown option $1" >&2; exit 2 ;;
    *) targets+=("$1"); shift ;;
  esac
done
[ ${#targets[@]} -gt 0 ] || targets=(value_codec json checkpoint options profile hangar supplies career fleet gates
                                     relay net_protocol update_manifest cloud_save_request profile_slots
                                     cloud_link host_settings)

if [ "$build" -eq 1 ]; then
  # Without the precompiled headers, so a file that leans on them for an include it lacks fails here.
  CC=clang-14 CXX=clang++-14 tools/configure_tree.sh build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" -DVESK_BENCH=OFF -DVESK_FUZZ=ON \
    -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON >/dev/null
  cmake --build build-fuzz -j "$(nproc)" --target vesk_fuzz
fi

export ASAN_OPTIONS=detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
limit=(-max_total_time="$seconds")
[ -n "$runs" ] && limit=(-runs="$runs")
logs=build-fuzz/logs
mkdir -p "$logs"
started="$(mktemp)"  # findings of earlier runs stay, but are not looked at again
trap 'rm -f "$started"' EXIT

pids=() names=()
for entry in "${targets[@]}"; do
  target="${entry%%:*}" count="$workers"
  [ "$entry" != "$target" ] && count="${entry#*:}"
  names+=("$target")
  mkdir -p "build-fuzz/corpus/$target" "build-fuzz/findings/$target"
  build-fuzz/fuzz/fuzz_"$target" "${limit[@]}" -fork="$count" -ignore_crashes=1 -timeout=10 \
    -rss_limit_mb=2048 -artifact_prefix="build-fuzz/findings/$target/" \
    "build-fuzz/corpus/$target" "tests/fuzz/corpus/$target" >"$logs/$target.log" 2>&1 &
  pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid" || true; done

# Where an input trips: "src/<file>:<line>" of a sanitizer's report, "timeout:src/<file>" of
# the innermost source file of ours in a hang, "property:tests/fuzz/<file>" for a property of a
# target that failed; empty for anything else (a leak, say).
trip_site() {
  local report
  report=$(timeout 120 "build-fuzz/fuzz/fuzz_$1" -timeout=10 "$2" 2>&1 || true)
  if grep -q "ERROR: libFuzzer: timeout" <<<"$report"; then
    sed -n '/ERROR: libFuzzer: timeout/,$p' <<<"$report" | grep -m1 -oE "src/[^ :]+\.cpp" | sed 's/^/timeout:/'
  elif grep -q "in abort " <<<"$report" && ! grep -q "Sanitizer: " <<<"$report"; then
    grep -m1 -oE "in LLVMFuzzerTestOneInput [^ ]*tests/fuzz/[^ :]+" <<<"$report" | grep -oE "tests/fuzz/.*" |
      sed 's/^/property:/'
  else
    grep -m1 -oE "src/[^ :]+:[0-9]+:[0-9]+: runtime error|SUMMARY: AddressSanitizer: [^ ]+ [^ ]*src/[^ :]+:[0-9]+" \
      <<<"$report" | grep -oE "src/[^ :]+:[0-9]+" | head -n1 || true
  fi
}

known=$(grep -oE "^((timeout:)?src|property:tests)/[^ ]+" tests/fuzz/open_findings.txt || true)
failed=0
for target in "${names[@]}"; do
  # Fork mode's closing line counts a run bounded by inputs, its last status line one bounded by time.
  executed=$(awk '/^INFO: fuzzed for [0-9]+ iterations/ { n = $4; done = 1 }
                  /^#[0-9]+: cov:/ && !done { n = substr($1, 2) + 0 } END { print n + 0 }' "$logs/$target.log")
  new=0 open=0
  while IFS= read -r input; do
    site=$(trip_site "$target" "$input")
    if [ -n "$site" ] && grep -qxF "$site" <<<"$known"; then
      open=$((open + 1))
    else
      new=$((new + 1)) failed=1
      echo "NEW FINDING in $target: $input trips at ${site:-an unknown place}" >&2
    fi
  done < <(find "build-fuzz/findings/$target" -type f -newer "$started")
  echo "fuzz $target: $executed executions, $new new findings, $open inputs of open findings"
done
[ "$failed" -eq 0 ] || { echo "fuzzing FAILED; logs in $logs" >&2; exit 1; }
