#!/usr/bin/env bash
# End-to-end: where the window stands on a real desktop with a window manager. At the default
# place, switching the title bar on keeps the title bar on the screen, and a maximize from the
# window manager is undone; a window of more rows
# than the screen holds keeps its first row in sight. The rows are veth links in a network
# namespace of the test's own. Usage: placement_e2e_test.sh TARNWICK [SCREENSHOT]
set -euo pipefail
tarnwick=$1
screenshot=${2:-}
. "$(dirname "$0")/netns_session.sh" twplc

export TARNWICK_CONFIG_DIR=$work/config
mkdir -p "$TARNWICK_CONFIG_DIR"
cd "$work"

# Top edge of the window manager's frame around a client window, from the frame extents.
frame_top() {
    local y top
    read -r _ y < <(geometry "$1")
    top=$(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //' | awk -F', ' '{print $3}')
    echo $((y - ${top:-0}))
}

start() {
    start_program ip netns exec "$ns" "$tarnwick" /all
    sleep 1.5
}

stop() {
    wmctrl -i -c "$window"
    for _ in $(seq 50); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
}

# The default place, 2 pixels below the top; the title bar switched on from the pop-up menu.
start
xdotool mousemove --window "$window" 20 10 click 3
sleep 0.5
xdotool key t
sleep 1.5
window=$(xdotool search --onlyvisible --pid "$app" | head -n 1)
extents=$(xprop -id "$window" _NET_FRAME_EXTENTS)
case "$extents" in *=*) ;; *) fail "the window has no title bar: $extents" ;; esac
top=$(frame_top "$window")
[ "$top" -ge 0 ] || fail "title bar at y $top, above the screen"

# Maximised by the window manager, framed, the window returns to its own size and place.
before=$(xdotool getwindowgeometry "$window" | tail -n 2)
wmctrl -i -r "$window" -b add,maximized_vert,maximized_horz
# The window returns at its next cycle's layout; a busy machine may take a while.
for _ in $(seq 50); do
    sleep 0.1
    after=$(xdotool getwindowgeometry "$window" | tail -n 2)
    [ "$after" = "$before" ] && break
done
[ "$after" = "$before" ] || fail "after maximize: $after; before: $before"
xprop -id "$window" _NET_WM_STATE | grep -q MAXIMIZED && fail "still maximised"
stop

# More rows than fit: 24 links of 12 veth pairs, each a row of at least 40 pixels on a
# 768-pixel screen.
for i in $(seq 1 12); do
    ip -n "$ns" link add "rowa$i" type veth peer name "rowb$i"
    ip -n "$ns" address add "10.9.$i.1/24" dev "rowa$i"
    ip -n "$ns" address add "10.9.$i.2/24" dev "rowb$i"
    ip -n "$ns" link set "rowa$i" up
    ip -n "$ns" link set "rowb$i" up
done
start
height=$(xwininfo -id "$window" | awk '/Height:/{print $2}')
[ "$height" -gt 768 ] || fail "only $height pixels tall; the case needs a window taller than the screen"
top=$(frame_top "$window")
[ "$top" -ge 0 ] || fail "the first row is above the screen: frame top at y $top"
[ -n "$screenshot" ] && import -window root "$screenshot"
stop
echo "placement e2e: all checks passed"
