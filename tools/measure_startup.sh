#!/usr/bin/env bash
# Measures the time from starting the game to the first frame of the home hub on screen: the
# game runs on a virtual X display and the screen is read until the home hub's Play card
# shows. Prints one line per run and the median. Given several programs (an old and a new
# build), it takes turns between them, so that both see the same machine load.
# usage: tools/measure_startup.sh [vesk...] [runs]
set -uo pipefail
programs=()
runs=5
for argument in "$@"; do
    if [[ "$argument" =~ ^[0-9]+$ ]]; then runs="$argument"; else programs+=("$(realpath "$argument")"); fi
done
[ ${#programs[@]} -eq 0 ] && programs=("$(realpath build/vesk)")

for tool in Xvfb xdotool xwd python3; do
    command -v "$tool" >/dev/null || { echo "needs $tool"; exit 1; }
done

xvfb_pid=""
trap '[ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null' EXIT
source "$(dirname "$0")/../tests/virtual_display.sh"
start_virtual_display || { echo "Xvfb did not start"; exit 1; }

unset SDL_VIDEODRIVER
VESK="${programs[*]}" RUNS="$runs" python3 - <<'EOF'
import os, signal, struct, subprocess, time

PROBE = (580, 508)       # inside the home hub's Play card
CYAN = (96, 234, 223)
TIMEOUT = 10.0

def probe_pixel():
    data = subprocess.run(["xwd", "-root", "-silent"], capture_output=True).stdout
    if len(data) < 100:
        return None
    header, = struct.unpack(">I", data[0:4])
    line, = struct.unpack(">I", data[48:52])
    colours, = struct.unpack(">I", data[76:80])
    offset = header + colours * 12 + PROBE[1] * line + PROBE[0] * 4
    b, g, r = data[offset], data[offset + 1], data[offset + 2]
    return r, g, b

def first_frame_ms(program):
    env = dict(os.environ, SDL_AUDIODRIVER="dummy")
    start = time.monotonic()
    # A user argument keeps the profile in memory, as for every measured or scripted run.
    game = subprocess.Popen([program, "--measure-startup"], env=env,
                            stdout=subprocess.DEVNULL, stderr=open("/tmp/hf_err_%d.log" % os.getpid(), "a"))
    shown = None
    polls = 0
    while time.monotonic() - start < TIMEOUT:
        polls += 1
        pixel = probe_pixel()
        if pixel and all(abs(a - b) <= 24 for a, b in zip(pixel, CYAN)):
            shown = time.monotonic() - start
            break
    game.send_signal(signal.SIGTERM)
    game.wait()
    return None if shown is None else (shown * 1000, shown * 1000 / polls)

programs = os.environ["VESK"].split(" ")
times = {program: [] for program in programs}
poll_ms = []
for run in range(int(os.environ["RUNS"])):
    for program in programs:
        measured = first_frame_ms(program)
        if measured is None:
            print("%s run %d: the home hub did not show within %.0f s" % (program, run + 1, TIMEOUT))
            raise SystemExit(1)
        times[program].append(measured[0])
        poll_ms.append(measured[1])
        print("%s run %d: first home frame shown after %.0f ms" % (program, run + 1, measured[0]))
        time.sleep(0.3)
for program in programs:
    runs = sorted(times[program])
    print("STARTUP_TO_FIRST_HOME_FRAME_MS median=%.0f min=%.0f max=%.0f (screen read every %.0f ms) %s"
          % (runs[len(runs) // 2], runs[0], runs[-1], sum(poll_ms) / len(poll_ms), program))
EOF
