#!/usr/bin/env bash
# End-to-end: the real program opened and closed many times, each close with its threads
# asleep in their intervals, then once as in a Wayland session. Every run must end with the
# normal close's status and nothing on standard error from a sanitizer.
# Usage: close_e2e_test.sh TARNWICK [RUNS]
set -euo pipefail
tarnwick=$1
runs=${2:-50}
. "$(dirname "$0")/x_session.sh"
cd "$work"
export TARNWICK_CONFIG_DIR=$work/config

for run in $(seq "$runs"); do
    "$tarnwick" 2>"$work/stderr" &
    app=$!
    pids+=($app)
    window=$(window_of "$app")
    [ -n "$window" ] || fail "run $run: no window"
    wmctrl -i -c "$window"
    eventually ended "$app" || fail "run $run: still running after close"
    status=0
    wait "$app" || status=$?
    [ "$status" -eq 0 ] || fail "run $run: status $status: $(cat "$work/stderr")"
    if grep -E "Sanitizer|runtime error" "$work/stderr"; then
        fail "run $run: sanitizer report"
    fi
done
# Under a Wayland session with no platform chosen the program comes up on X, as XWayland
# offers it (here the virtual display), and ends the same way.
start_program env -u QT_QPA_PLATFORM WAYLAND_DISPLAY=wayland-tarnwick-none XDG_SESSION_TYPE=wayland \
    "$tarnwick"
close_program
status=0
wait "$app" || status=$?
[ "$status" -eq 0 ] || fail "under Wayland: status $status"
echo "close e2e: $runs runs passed"
