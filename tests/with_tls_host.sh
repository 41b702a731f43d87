#!/usr/bin/env bash
# Starts a service host on loopback with a fresh self-signed certificate that the game trusts,
# then runs a command against it: "@RELAY@" in its arguments becomes the host's wss:// relay,
# and VESK_SITE names the host, so the game's own default relay is this host's "/relay".
# usage: with_tls_host.sh VESK_HOST OUT_DIR COMMAND [ARGS...]
set -u
host=$1 out=$2
shift 2
rm -rf "$out"
mkdir -p "$out/data"
"$(dirname "$0")/make_test_certificate.sh" "$out" || { echo "no test certificate"; exit 1; }
timeout 120 "$host" --bind 127.0.0.1 --port 0 --cert "$out/cert.pem" --key "$out/key.pem" --data "$out/data" \
  > "$out/host.log" 2>&1 &
host_pid=$!
port=""
for _ in $(seq 100); do
  port=$(sed -n 's/^VESK_HOST_READY port=\([0-9]*\).*/\1/p' "$out/host.log")
  [ -n "$port" ] && break
  sleep 0.1
done
[ -n "$port" ] || { echo "the host did not start"; cat "$out/host.log"; kill "$host_pid" 2>/dev/null; exit 1; }
args=()
for arg in "$@"; do args+=("${arg//@RELAY@/wss://127.0.0.1:$port/relay}"); done
VESK_CA_BUNDLE="$out/cert.pem" VESK_SITE="https://127.0.0.1:$port" "${args[@]}"
status=$?
kill "$host_pid" 2>/dev/null
wait "$host_pid" 2>/dev/null
exit $status
