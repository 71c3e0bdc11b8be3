#!/usr/bin/env bash
# End-to-end: the status icon as a StatusNotifierItem. A watcher of the test's own serves the
# session bus before the program starts; the program, with its icon on, runs in a network
# namespace of the test's own whose veth link carries a steady trickle both ways. The item must
# register, its ToolTip carry the link's rates each way, its picture light both lamps, a click
# (Activate) hide and show the window, and Exit in its menu end the program with the window
# hidden. Skipped (77) without root, the X tools, D-Bus or python3-dbus.
# Usage: status_icon_sni_e2e_test.sh TARNWICK
set -euo pipefail
tarnwick=$1
here=$(cd "$(dirname "$0")" && pwd)
# The distribution's own Python, for which python3-dbus is installed, whatever comes first on the path.
python=/usr/bin/python3
"$python" -c 'import dbus, gi' 2>/dev/null || { echo "SKIP: python3-dbus or python3-gi is not installed"; exit 77; }
. "$here/netns_session.sh" twsni
[ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || { echo "SKIP: dbus-daemon is not installed"; exit 77; }

join_peer twsnipeer snia snib 10.79.0
ip netns exec "$ns" "$python" "$here/traffic_flow.py" listen 10.79.0.1 5001 &
pids+=($!)

"$python" "$here/status_watcher.py" serve >"$work/items" &
pids+=($!)
eventually grep -q '^ready$' "$work/items" || fail "the watcher did not start"

export TARNWICK_CONFIG_DIR=$work/config
mkdir -p "$TARNWICK_CONFIG_DIR"
printf '[zelquorbit]\nWinicon = "\\x01\\x00\\x00\\x00"\n' >"$TARNWICK_CONFIG_DIR/profile.ini"
cd "$work"
start_program ip netns exec "$ns" "$tarnwick" /lan 2>"$work/stderr"
eventually test "$(wc -l <"$work/items")" -ge 2 || fail "no item registered with the watcher"
read -r name path < <(sed -n 2p "$work/items")
item() { "$python" "$here/status_watcher.py" "$1" "$name" "$path"; }

ip netns exec "$peer" "$python" "$here/traffic_flow.py" send 10.79.0.1 5001 &
pids+=($!)

# The tip: the title, then the link's rates each way, both moving.
tip_moves() {
    tip=$(item tooltip)
    grep -Eq '^snia: received [0-9.]+ [KM]?i?B/s, sent [0-9.]+ [KM]?i?B/s$' <<<"$tip" &&
        ! grep -Eq '^snia: received 0 B/s|sent 0 B/s$' <<<"$tip"
}
tip=
eventually tip_moves || fail "the tip carries no moving rates: '$tip'"
grep -q '^Tarnwick$\|^I/Face\|^No dialup' <<<"$tip" || fail "the tip does not start with the title: '$tip'"

# Both lamps lit: neither is the dark lamp's colour.
both_lit() {
    lamps=$(item lamps)
    [ "$(wc -l <<<"$lamps")" -eq 2 ] && ! grep -q '^4E545C$' <<<"$lamps"
}
lamps=
eventually both_lit || fail "the lamps are not both lit while traffic flows: $lamps"

# A click hides the window; another brings it back.
item activate
eventually --within 10 bash -c "! xdotool search --onlyvisible --pid $app >/dev/null" || fail "a click did not hide the window"
item activate
eventually visible_window_named . >/dev/null || fail "a second click did not show the window"
eventually --within 10 bash -c "xdotool search --onlyvisible --pid $app >/dev/null" || fail "the window did not come back"

# With the window hidden, Exit in the icon's menu still ends the program.
item activate
eventually --within 10 bash -c "! xdotool search --onlyvisible --pid $app >/dev/null" || fail "a click did not hide the window"
item menu
eventually menu_shown || fail "no menu after the icon's menu was asked for"
xdotool key x
eventually ended "$app" || fail "Exit in the icon's menu did not end the program"
status=0
wait "$app" || status=$?
[ "$status" -eq 0 ] || fail "the program ended with status $status: $(cat "$work/stderr")"
[ -s "$work/stderr" ] && fail "the program wrote to standard error: $(cat "$work/stderr")"
echo "status_icon_sni_e2e: all checks passed"
