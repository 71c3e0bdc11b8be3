#!/usr/bin/env bash
# End-to-end: a row's graph of a traffic step. The program runs with its graphs on in a network
# namespace of the test's own, joined by a veth pair to a second one whose end shapes what it
# sends to 1 MiB/s; the link is idle, carries that rate for 10 s, and is idle again.
# graph_step.py checks the step in the window's pixels and in what a screen reader hears.
# Skipped (77) without root, the X tools, tc, D-Bus, AT-SPI or its Python bindings.
# Usage: graph_e2e_test.sh TARNWICK [SCREENSHOT [IDLE_SECONDS]], the screenshot of the window
# saved where a person running it by hand asks, after quiet spells that long (6 s unless told).
set -euo pipefail
tarnwick=$1
screenshot=${2:-}
idle=${3:-6}
here=$(cd "$(dirname "$0")" && pwd)
command -v tc >/dev/null || { echo "SKIP: tc is not installed"; exit 77; }
. "$here/netns_session.sh" twgraph
. "$here/a11y_session.sh"

join_peer twgraphpeer grpa grpb 10.78.0
tc -n "$peer" qdisc add dev grpb root tbf rate 1mibps burst 16kb latency 400ms ||
    fail "the token bucket filter could not be set on the veth link"

export TARNWICK_CONFIG_DIR=$work/config
mkdir -p "$TARNWICK_CONFIG_DIR"
printf '[zelquorbit]\nWingraph = "\\x01\\x00\\x00\\x00"\n' >"$TARNWICK_CONFIG_DIR/profile.ini"
cd "$work"
start_program ip netns exec "$ns" "$tarnwick" /lan 2>"$work/stderr"

"$python" "$here/graph_step.py" --pid "$app" --window "$window" --netns "$ns" --peer "$peer" \
    --to 10.78.0.1 --work "$work" --idle "$idle" ${screenshot:+--screenshot "$screenshot"}
close_program
status=0
wait "$app" || status=$?
[ "$status" -eq 0 ] || fail "the program ended with status $status after its window was closed: $(cat "$work/stderr")"
[ -s "$work/stderr" ] && fail "the program wrote to standard error: $(cat "$work/stderr")"
echo "graph_e2e: all checks passed"
