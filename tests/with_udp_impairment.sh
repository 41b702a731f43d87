#!/usr/bin/env bash
# Runs a command while tests/net/udp_impairment.py forwards LISTEN_PORT to SERVER_PORT with
# loss, delay, jitter and reordering; prints the proxy's counts afterwards.
# usage: with_udp_impairment.sh OUT_DIR LISTEN_PORT SERVER_PORT COMMAND [ARGS...]
set -u
out=$1 listen=$2 server=$3
shift 3
mkdir -p "$out"
python3 "$(dirname "$0")/net/udp_impairment.py" "$listen" "$server" > "$out/impairment.log" 2>&1 &
proxy=$!
for _ in $(seq 50); do grep -q UDP_IMPAIRMENT_READY "$out/impairment.log" && break; sleep 0.1; done
"$@"
status=$?
kill -TERM "$proxy" 2>/dev/null
wait "$proxy" 2>/dev/null
grep '^UDP_IMPAIRMENT ' "$out/impairment.log"
exit $status
