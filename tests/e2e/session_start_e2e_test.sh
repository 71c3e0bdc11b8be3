#!/bin/bash
# Started together with the window manager, as at the start of a session: on a fresh virtual
# display each time, the program and openbox start at once, in either order, and the window
# must come up shown, in the corner where a start under a running window manager puts it.
# Usage: session_start_e2e_test.sh TARNWICK [STARTS]
set -u
tarnwick=$1
starts=${2:-20}
for tool in Xvfb openbox xdotool xwininfo xprop; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/virtual_display.sh"

work=$(mktemp -d)
pids=()
end_all() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    pids=()
}
trap 'end_all; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
export TARNWICK_CONFIG_DIR=$work/config TARNWICK_STATE_DIR=$work/state

# Starts the program and the window manager on a display of their own: the manager just
# before the program when $1 is "manager", just after it when "program", and the manager
# settled first when "settled". Prints where the window is shown, or "hidden" after 10 seconds.
start_together() {
    start_virtual_display 1024x768 || fail "the virtual display did not start"
    pids+=("$virtual_display_pid")
    export DISPLAY=:$virtual_display
    rm -rf "$TARNWICK_CONFIG_DIR"
    case $1 in
        manager) openbox >/dev/null 2>&1 & pids+=($!) ;;
        settled) start_window_manager || fail "the window manager did not start"; pids+=("$window_manager_pid") ;;
    esac
    (cd "$work" && exec "$tarnwick" /lan) >/dev/null 2>&1 &
    local app=$!
    pids+=($app)
    if [ "$1" = program ]; then openbox >/dev/null 2>&1 & pids+=($!); fi
    local window=
    for _ in $(seq 100); do
        window=$(xdotool search --onlyvisible --pid "$app" 2>/dev/null | head -n 1)
        [ -n "$window" ] && break
        sleep 0.1
    done
    if [ -n "$window" ]; then
        xwininfo -id "$window" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} END{print x, y}'
    else
        echo hidden
    fi
    end_all
}

# Where a start under a running window manager puts the window.
reference=$(start_together settled)
[ "$reference" = hidden ] && fail "not shown under a running window manager"
shown=0
for i in $(seq "$starts"); do
    order=program
    [ $((i % 2)) -eq 0 ] && order=manager
    at=$(start_together "$order")
    # A frame mapped before the manager came is taken over where it stands, which may differ
    # from a managed start's place by the manager's own offset; it must still be in that corner.
    read -r x y <<< "$at"
    read -r rx ry <<< "$reference"
    if [ "$at" != hidden ] && [ $((x > rx ? x - rx : rx - x)) -le 32 ] && [ $((y > ry ? y - ry : ry - y)) -le 32 ]; then
        shown=$((shown + 1))
    else
        echo "start $i ($order first): $at, not near $reference"
    fi
done
[ "$shown" -eq "$starts" ] || fail "shown in its corner $shown times of $starts"
echo "session start e2e: shown in its corner $shown times of $starts"
