#!/usr/bin/env bash
# Measures the time from starting the game to the first frame of the home hub on screen: the
# game runs on a virtual X display and the screen is read until the home hub's Play card
# shows. Prints one line per run and the median.
# usage: tools/measure_startup.sh [vesk] [runs]
set -uo pipefail
vesk="$(realpath "${1:-build/vesk}")"
runs="${2:-5}"

for tool in Xvfb xdotool xwd python3; do
    command -v "$tool" >/dev/null || { echo "needs $tool"; exit 1; }
done

xvfb_pid=""
trap '[ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null' EXIT
source "$(dirname "$0")/../tests/virtual_display.sh"
start_virtual_display || { echo "Xvfb did not start"; exit 1; }

unset SDL_VIDEODRIVER
VESK="$vesk" RUNS="$runs" python3 - <<'EOF'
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

times = []
poll_ms = []
for run in range(int(os.environ["RUNS"])):
    env = dict(os.environ, SDL_AUDIODRIVER="dummy")
    start = time.monotonic()
    # A user argument keeps the profile in memory, as for every measured or scripted run.
    game = subprocess.Popen([os.environ["VESK"], "--measure-startup"], env=env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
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
    if shown is None:
        print("run %d: the home hub did not show within %.0f s" % (run + 1, TIMEOUT))
        raise SystemExit(1)
    times.append(shown * 1000)
    poll_ms.append(shown * 1000 / polls)
    print("run %d: first home frame shown after %.0f ms" % (run + 1, shown * 1000))
    time.sleep(0.3)
times.sort()
print("STARTUP_TO_FIRST_HOME_FRAME_MS median=%.0f min=%.0f max=%.0f (screen read every %.0f ms)"
      % (times[len(times) // 2], times[0], times[-1], sum(poll_ms) / len(poll_ms)))
EOF
