#!/usr/bin/env bash
# End-to-end: the objects opened when a dial-up link comes up, in a network namespace of the
# test's own. The list names an application and an ID no object has; the box that says so does
# not hold back the next connection's launch; a link set down and up again (its address kept)
# is a new connection; a shut-down signal with the box open ends the program cleanly.
# Usage: launcher_e2e_test.sh TARNWICK TUN_LINK
set -euo pipefail
tarnwick=$1
tun_link=$2
. "$(dirname "$0")/netns_session.sh" twlch

. "$(dirname "$0")/marker_desktop.sh" "<APP:tarnwick-e2e-marker>" "<APP:tarnwick-e2e-gone>"
cd "$work"

# How many times the application has opened.
launches() { cat marker 2>/dev/null | wc -l; }
opened_at_least() { [ "$(launches)" -ge "$1" ]; }
# Waits for the application to have opened $1 times in all.
expect_launches() {
    eventually opened_at_least "$1" || true
    [ "$(launches)" -eq "$1" ] || fail "$2: opened $(launches) times, not $1"
}

start_program ip netns exec "$ns" "$tarnwick"
hold_tun --ppp twppp0 || fail "no PPP link"
ip -n "$ns" addr add 10.98.0.1 peer 10.98.0.2 dev twppp0
ip -n "$ns" link set twppp0 up
expect_launches 1 "first connection"
box=$(window_named "^Error$") || fail "no box for the unknown ID"

# The box stays open; the link goes down and comes up twice, its address kept.
for connection in 2 3; do
    ip -n "$ns" link set twppp0 down
    expect_title "No dialup IP connection"
    ip -n "$ns" link set twppp0 up
    expect_launches "$connection" "connection $connection with the first box open"
done
xdotool search --onlyvisible --name "^Error$" >/dev/null || fail "the box went by itself"

# SIGTERM with a box open: the box goes, and the program ends at once with status 0.
kill -TERM "$app"
eventually --within 3 ended "$app" || fail "still running 3 seconds after SIGTERM with a box open"
status=0
wait "$app" || status=$?
[ "$status" -eq 0 ] || fail "status $status after SIGTERM with a box open"
echo "launcher e2e: all checks passed"
