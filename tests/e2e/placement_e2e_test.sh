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

# The window manager's frame extents around a client window: left, right, top, bottom.
extents_of() { xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= //p'; }

# Top edge of the window manager's frame around a client window, from the frame extents.
frame_top() {
    local y top
    read -r _ y < <(geometry "$1")
    top=$(extents_of "$1" | awk -F', ' '{print $3}')
    echo $((y - ${top:-0}))
}
# Whether the window's frame, or the window itself when it has none, starts on the screen; leaves
# the frame's top edge in $top.
top_on_screen() {
    top=$(frame_top "$window")
    [ "$top" -ge 0 ]
}

# Whether a window of the program has the window manager's title bar; sets $window to it. A
# window without one has extents too, all 0.
titled() {
    local id top
    for id in $(xdotool search --onlyvisible --pid "$app" 2>/dev/null); do
        top=$(extents_of "$id" | awk -F', ' '{print $3}')
        [ "${top:-0}" -gt 0 ] && window=$id && return 0
    done
    return 1
}

# The top-right corner of the window's frame (the window itself when it has none).
frame_corner() {
    local x y width left right top
    read -r x y width < <(xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4}
        /Width:/{w=$2} END{print x, y, w}')
    IFS=', ' read -r left right top _ < <(extents_of "$1")
    echo "$((x + width + ${right:-0})) $((y - ${top:-0}))"
}

# The default place, 2 pixels below the top; the title bar switched on from the pop-up menu.
start_program ip netns exec "$ns" "$tarnwick" /all
corner=$(frame_corner "$window")
xdotool mousemove --window "$window" 20 10 click 3
eventually menu_shown || fail "no pop-up menu"
xdotool key t
eventually titled || fail "the window has no title bar: $(extents_of "$window")"
# The new frame is placed with the decoration the program assumes, then again with the one the
# window manager gave it, keeping its top-right corner: only then is it where the program put it.
kept_corner() { [ "$(frame_corner "$window")" = "$corner" ]; }
eventually kept_corner || fail "the frame's top-right corner moved from $corner to $(frame_corner "$window")"
top_on_screen || fail "title bar at y $top, above the screen"

# Maximised by the window manager, framed, the window returns to its own size and place.
before=$(xdotool getwindowgeometry "$window" | tail -n 2)
wmctrl -i -r "$window" -b add,maximized_vert,maximized_horz
maximised() { xprop -id "$window" _NET_WM_STATE | grep -q MAXIMIZED; }
returned() {
    after=$(xdotool getwindowgeometry "$window" | tail -n 2)
    [ "$after" = "$before" ]
}
# First the window manager's maximize, unless the program undid it before a look caught it; then
# the return, at the program's next cycle's layout.
eventually --within 1 maximised || true
eventually returned || fail "after maximize: $after; before: $before"
maximised && fail "still maximised"
close_program

# More rows than fit: 24 links of 12 veth pairs, each a row of at least 40 pixels on a
# 768-pixel screen.
for i in $(seq 1 12); do
    ip -n "$ns" link add "rowa$i" type veth peer name "rowb$i"
    ip -n "$ns" address add "10.9.$i.1/24" dev "rowa$i"
    ip -n "$ns" address add "10.9.$i.2/24" dev "rowb$i"
    ip -n "$ns" link set "rowa$i" up
    ip -n "$ns" link set "rowb$i" up
done
start_program ip netns exec "$ns" "$tarnwick" /all
taller_than_screen() {
    height=$(xwininfo -id "$window" | awk '/Height:/{print $2}')
    [ "$height" -gt 768 ]
}
eventually taller_than_screen || fail "only $height pixels tall; the case needs a window taller than the screen"
eventually top_on_screen || fail "the first row is above the screen: frame top at y $top"
[ -n "$screenshot" ] && import -window root "$screenshot"
close_program
echo "placement e2e: all checks passed"
