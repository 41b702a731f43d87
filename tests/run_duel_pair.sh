#!/usr/bin/env bash
# Runs two duel driver processes against each other: the first (the host's role) starts, the
# second joins. Both must exit 0 with a passed DUEL_NETWORK_REPORT line. With relay arguments a
# relay process is started first and stopped at the end.
# With a code file, the client waits for the host to write its session code there and joins
# with it in place of @CODE@ in its arguments.
# With DUEL_PAIR_EXPECT set, both report lines must also match that extended pattern.
# DUEL_PAIR_REPORT names the report line's key (the co-op drivers print COOP_NETWORK_REPORT).
# usage: run_duel_pair.sh VESK OUT_DIR "HOST ARGS" "CLIENT ARGS" ["RELAY ARGS" [CODE FILE]]
set -u
vesk=$1 out=$2 host_args=$3 client_args=$4 relay_args=${5:-} code_file=${6:-}
report_key=${DUEL_PAIR_REPORT:-DUEL_NETWORK_REPORT}
mkdir -p "$out"
[ -n "$code_file" ] && rm -f "$code_file"
relay_pid=""
if [ -n "$relay_args" ]; then
  # shellcheck disable=SC2086
  timeout 90 "$vesk" --relay-server $relay_args > "$out/relay.log" 2>&1 &
  relay_pid=$!
  sleep 0.5
fi
# shellcheck disable=SC2086
timeout 60 "$vesk" $host_args > "$out/host.log" 2>&1 &
host_pid=$!
sleep 0.5
if [ -n "$code_file" ]; then
  for _ in $(seq 100); do [ -s "$code_file" ] && break; sleep 0.1; done
  client_args=${client_args//@CODE@/$(cat "$code_file" 2>/dev/null)}
fi
# shellcheck disable=SC2086
timeout 60 "$vesk" $client_args > "$out/client.log" 2>&1
client_code=$?
wait "$host_pid"
host_code=$?
[ -n "$relay_pid" ] && kill "$relay_pid" 2>/dev/null && wait "$relay_pid" 2>/dev/null
status=0
for side in host client; do
  line=$(grep "^$report_key=" "$out/$side.log" | tail -1)
  echo "$side: $line"
  case "$line" in *'"passed":true'*) ;; *) status=1 ;; esac
  if [ -n "${DUEL_PAIR_EXPECT:-}" ] && ! grep -Eq -- "$DUEL_PAIR_EXPECT" <<<"$line"; then
    echo "$side: no match for $DUEL_PAIR_EXPECT"
    status=1
  fi
done
[ "$host_code" -eq 0 ] && [ "$client_code" -eq 0 ] || { echo "exit codes: host $host_code, client $client_code"; status=1; }
[ $status -eq 0 ] || { echo "--- host log"; tail -20 "$out/host.log"; echo "--- client log"; tail -20 "$out/client.log"; }
exit $status
