#!/usr/bin/env bash
# End-to-end: the figures of every row, read as a screen reader reads them, against the
# kernel's own counters. The program runs in a network namespace of the test's own, joined by
# a veth pair to a second one; traffic shaped to a known rate flows between the two while the
# interval changes, the program is stopped and resumed, links come and go by the hundred and
# more than 4 GiB pass. figures.py drives the steps and holds the checks.
# Skipped (77) without root, the X tools, tc, D-Bus, AT-SPI or its Python bindings.
# Usage: figures_e2e_test.sh TARNWICK
set -euo pipefail
tarnwick=$1
here=$(cd "$(dirname "$0")" && pwd)
command -v tc >/dev/null || { echo "SKIP: tc is not installed"; exit 77; }
. "$here/netns_session.sh" twfig
. "$here/a11y_session.sh"

join_peer twfigpeer figa figb 10.77.0
tc -n "$ns" qdisc add dev figa root tbf rate 2mbit burst 5kb latency 400ms ||
    fail "the token bucket filter could not be set on the veth link"

export TARNWICK_CONFIG_DIR=$work/config
mkdir -p "$TARNWICK_CONFIG_DIR"
cd "$work"
# Ethernet-kind links only: the veth link and the links the steps make, not loopback.
start_program ip netns exec "$ns" "$tarnwick" /lan 2>"$work/stderr"

"$python" "$here/figures.py" --pid "$app" --window "$window" --netns "$ns" --peer "$peer" \
    --link figa --stderr "$work/stderr"
close_program
status=0
wait "$app" || status=$?
[ "$status" -eq 0 ] || fail "the program ended with status $status after its window was closed"
grep -q 'ioctl' "$work/stderr" && fail "the statistics requests failed: $(cat "$work/stderr")"
echo "figures_e2e: all checks passed"
