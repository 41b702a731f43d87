#!/usr/bin/env bash
# Compares two builds of the game: every self-check switch must give the same exit code and
# the same failures, and every still capture (one that draws the same on two runs of the old
# build) must be byte-identical. Captures that play first are only listed, to look at side by
# side in the output folder.
# usage: tools/compare_builds.sh <old build folder> <new build folder> [output folder]
set -uo pipefail
cd "$(dirname "$0")/.."
old_build="$(cd "$1" && pwd)" new_build="$(cd "$2" && pwd)"
out="${3:-compare-out}"
mkdir -p "$out"
out="$(cd "$out" && pwd)"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

# The switch tables are the source of truth for what can be run.
self_checks=$(grep -o '^    {"--[a-z0-9-]*", K::' src/*/self_checks.cpp | grep -o -- '--[a-z0-9-]*' | sort -u)
captures=(capture-menu capture-resume capture capture-boss capture-upgrade capture-dead capture-won
  capture-paused capture-backgrounds capture-upgrade-gallery capture-capped-upgrades capture-levelup
  capture-shards capture-roster capture-new-boss capture-custom capture-stalker-wave capture-banked
  capture-collision capture-flames capture-sector-recap capture-heavy-home)

# Runs one switch line from a private copy of a build's game folder (checks write beside it).
# usage: run_in_own_folder <build> <tag> <args...>; prints the output, returns the exit code
run_in_own_folder() {
  local build="$1" tag="$2"
  shift 2
  local folder
  folder="$(mktemp -d)"
  cp "$build/vesk" "$folder/vesk"
  ln -s "$build/assets" "$folder/assets"
  # Each run has its own data area too, so parallel runs never share the verification options.
  (cd "$folder" && XDG_DATA_HOME="$folder/data" timeout 300 ./vesk "$@" 2>/dev/null)
  local code=$?
  rm -rf "$folder"
  return $code
}

# A report's exit code and failure list, without timings and counters that move between runs.
report_summary() {
  local build="$1" switch="$2" output code
  output="$(run_in_own_folder "$build" "$switch" "$switch")"
  code=$?
  printf 'exit=%s %s\n' "$code" "$(grep -o '"failures":\[[^]]*\]' <<<"$output" | head -1)"
}
export -f run_in_own_folder report_summary

compare_self_check() {
  local switch="$1" old new
  old="$(report_summary "$old_build" "$switch")"
  new="$(report_summary "$new_build" "$switch")"
  if [ "$old" = "$new" ]; then echo "same      $switch  ($old)"; else echo "DIFFERENT $switch  old: $old  new: $new"; fi
}

capture_png() {
  local build="$1" name="$2" png="$3"
  run_in_own_folder "$build" "$name" "--$name" "$png" >/dev/null
}

compare_capture() {
  local name="$1"
  capture_png "$old_build" "$name" "$out/$name.old.png"
  capture_png "$old_build" "$name" "$out/$name.old2.png"
  capture_png "$new_build" "$name" "$out/$name.new.png"
  if ! cmp -s "$out/$name.old.png" "$out/$name.old2.png"; then
    echo "moving    $name  (differs between two old runs: look at $out/$name.old.png and .new.png)"
  elif cmp -s "$out/$name.old.png" "$out/$name.new.png"; then
    echo "identical $name"
  else
    echo "DIFFERENT $name"
  fi
  rm -f "$out/$name.old2.png"
}
export -f compare_self_check capture_png compare_capture
export old_build new_build out

jobs="$(nproc)"
echo "== self-checks"
printf '%s\n' $self_checks | xargs -P "$jobs" -I{} bash -c 'compare_self_check "$@"' _ {} | sort -k2
echo "== captures"
printf '%s\n' "${captures[@]}" | xargs -P "$jobs" -I{} bash -c 'compare_capture "$@"' _ {} | sort -k2
