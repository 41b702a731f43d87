#!/usr/bin/env bash
# The HTTP cloud self-check against a real vesk-host on 127.0.0.1:18779, with a TLS
# certificate made for the address here and trusted by the game for this run only.
# usage: cloud_http_local_test.sh <vesk> <vesk-host>
set -uo pipefail
vesk="$1" host="$2"
work="$(mktemp -d)"
host_pid=""
cleanup() {
  [ -n "$host_pid" ] && kill "$host_pid" 2>/dev/null && wait "$host_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
"$(dirname "$0")/make_test_certificate.sh" "$work" || exit 1
"$host" --bind 127.0.0.1 --port 18779 --data "$work/data" --cert "$work/cert.pem" --key "$work/key.pem" \
  >"$work/host.log" 2>&1 &
host_pid=$!
for _ in $(seq 100); do
  grep -q VESK_HOST_READY "$work/host.log" && break
  kill -0 "$host_pid" 2>/dev/null || { cat "$work/host.log"; exit 1; }
  sleep 0.1
done
grep -q VESK_HOST_READY "$work/host.log" || { echo "vesk-host did not start" >&2; exit 1; }
VESK_CA_BUNDLE="$work/cert.pem" "$(dirname "$0")/run_self_check.sh" "$vesk" 0 \
  '^CLOUD_HTTP_REPORT=\{"checks":[0-9]+,"passed":[1-9][0-9]*,"failures":\[\],"real_player_files_touched":false,"two_independent_clients":true,"test_cloud_record_removed":true\}$' \
  --cloud-http-test --cloud-test-local
