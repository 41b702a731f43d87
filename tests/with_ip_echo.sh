#!/usr/bin/env bash
# Starts the IP-echo stand-in on loopback with a fresh certificate that the game trusts, then
# runs a command with the game's lookup sent to it (VESK_IP_ECHO), never to the internet.
# usage: with_ip_echo.sh OUT_DIR COMMAND [ARGS...]
set -u
out=$1
shift
rm -rf "$out"
mkdir -p "$out"
"$(dirname "$0")/make_test_certificate.sh" "$out" || { echo "no test certificate"; exit 1; }
timeout 120 python3 "$(dirname "$0")/ip_echo_stand_in.py" "$out/cert.pem" "$out/key.pem" > "$out/echo.log" 2>&1 &
echo_pid=$!
port=""
for _ in $(seq 100); do
  port=$(sed -n 's/^IP_ECHO_READY port=\([0-9]*\)$/\1/p' "$out/echo.log")
  [ -n "$port" ] && break
  sleep 0.1
done
[ -n "$port" ] || { echo "the stand-in did not start"; cat "$out/echo.log"; kill "$echo_pid" 2>/dev/null; exit 1; }
VESK_CA_BUNDLE="$out/cert.pem" VESK_IP_ECHO="https://127.0.0.1:$port" "$@"
status=$?
kill "$echo_pid" 2>/dev/null
wait "$echo_pid" 2>/dev/null
exit $status
