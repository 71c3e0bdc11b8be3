#!/usr/bin/env bash
# End-to-end: the margins of the rows as the window manager shows the window. An Ethernet row
# in a network namespace of the test's own is read from the window's pixels without the title
# bar and with it, each with the graph off and on: the interface line keeps the same margin on
# both sides, and nothing comes within two pixels of an edge (margins.py).
# Usage: margins_e2e_test.sh TARNWICK
set -euo pipefail
tarnwick=$1
here=$(cd "$(dirname "$0")" && pwd)
. "$here/netns_session.sh" twmrg
join_peer twmrgpeer mrga mrgb 10.79.0

export TARNWICK_CONFIG_DIR=$work/config HOME=$work/home
mkdir -p "$HOME"
cd "$work"
start_program ip netns exec "$ns" "$tarnwick" /lan

# The window's picture once its size has settled, checked under the name $1.
check_margins() {
    local before=
    settled() {
        local now
        now=$(xwininfo -id "$window" | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w "x" h}')
        [ "$now" = "$before" ] && return 0
        before=$now
        sleep 0.5
        return 1
    }
    eventually settled || fail "$1: the window's size did not settle"
    import -window "$window" "$work/$1.png"
    python3 "$here/margins.py" "$work/$1.png" "$1" || fail "$1: margins"
}
# The pop-up menu's item by its mnemonic, or with the title bar on the Configure menu's; the
# frame the title-bar toggle made is the window.
menu_item() {
    xdotool mousemove --window "$window" 20 10 click 3
    eventually menu_shown || fail "no pop-up menu"
    xdotool key "$1"
}
configure_item() {
    xdotool windowactivate --sync "$window" key alt+f
    eventually menu_shown || fail "no Configure menu"
    xdotool key "$1"
}
frame_again() {
    local id
    id=$(xdotool search --onlyvisible --pid "$app" 2>/dev/null | head -n 1)
    [ -n "$id" ] && [ "$id" != "$window" ] && window=$id
}

# A veth link reports 10,000 Mb/s, which the title writes whole.
expect_title "I/Face mrga 10000000000 bps"
check_margins plain
menu_item g
check_margins graph
menu_item t
eventually frame_again || fail "no frame with a title bar"
check_margins titled-graph
configure_item g
check_margins titled
close_program
