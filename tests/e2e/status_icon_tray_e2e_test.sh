#!/usr/bin/env bash
# End-to-end: the status icon in an X tray (Debian's trayer at the screen's foot), where the
# session has no StatusNotifierWatcher. The program, with its icon on, runs in a network
# namespace of the test's own joined by a veth pair to a second one whose end shapes what it
# sends; the icon must dock, both its lamps light in their pixels while shaped traffic flows and
# go dark once it stops, and clicks on it hide and show the window.
# Skipped (77) without root, the X tools, tc or trayer.
# Usage: status_icon_tray_e2e_test.sh TARNWICK [SCREENSHOT], the tray with the lit icon saved
# where a person running it by hand asks.
set -euo pipefail
tarnwick=$1
screenshot=${2:-}
here=$(cd "$(dirname "$0")" && pwd)
python=/usr/bin/python3
for tool in tc trayer; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
. "$here/netns_session.sh" twtray

join_peer twtraypeer traya trayb 10.80.0
tc -n "$peer" qdisc add dev trayb root tbf rate 32kibps burst 8kb latency 400ms ||
    fail "the token bucket filter could not be set on the veth link"

trayer --edge bottom --align right --widthtype request --height 32 --SetDockType true >/dev/null 2>&1 &
tray=$!
pids+=($tray)
eventually bash -c "xdotool search --onlyvisible --pid $tray >/dev/null" || fail "the tray did not start"

export TARNWICK_CONFIG_DIR=$work/config
mkdir -p "$TARNWICK_CONFIG_DIR"
printf '[zelquorbit]\nWinicon = "\\x01\\x00\\x00\\x00"\n' >"$TARNWICK_CONFIG_DIR/profile.ini"
cd "$work"
start_program ip netns exec "$ns" "$tarnwick" /lan 2>"$work/stderr"

# The icon: the program's one other window, docked in the tray and no larger than the tray.
docked_icon() {
    local id
    for id in $(xdotool search --onlyvisible --pid "$app" 2>/dev/null); do
        [ "$id" = "$window" ] && continue
        read -r width height < <(xwininfo -id "$id" | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w, h}')
        [ "$width" -le 32 ] && [ "$height" -le 32 ] && icon=$id && return 0
    done
    return 1
}
icon=
eventually docked_icon || fail "no icon docked in the tray"
read -r width height < <(xwininfo -id "$icon" | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w, h}')
side=$((width < height ? width : height))
mapfile -t centres < <("$python" "$here/status_watcher.py" centres "$side")

# Each lamp's colour on the screen, the picture standing square in the middle of the icon.
lamp_colours() {
    local centre x y
    for centre in "${centres[@]}"; do
        read -r x y <<<"$centre"
        import -depth 8 -window "$icon" -crop "1x1+$(((width - side) / 2 + x))+$(((height - side) / 2 + y))" txt:- 2>/dev/null |
            grep -o '#[0-9A-F]\{6\}' | head -n 1
    done
}
dark=4E545C
both() {
    lamps=$(lamp_colours | tr '\n' ' ')
    [ "$(wc -w <<<"$lamps")" -eq 2 ] || return 1
    if [ "$1" = dark ]; then [ "$lamps" = "#$dark #$dark " ]; else ! grep -q "$dark" <<<"$lamps"; fi
}
lamps=
eventually both dark || fail "the lamps are not dark on an idle link: $lamps"

ip netns exec "$ns" "$python" "$here/traffic_flow.py" listen 10.80.0.1 5002 &
pids+=($!)
sleep 0.5
ip netns exec "$peer" "$python" "$here/traffic_flow.py" send 10.80.0.1 5002 &
sender=$!
pids+=($sender)
eventually both lit || fail "the lamps are not both lit while shaped traffic flows: $lamps"
[ -n "$screenshot" ] && import -window root -crop 96x32+928+736 +repage "$screenshot"
kill "$sender"
eventually both dark || fail "the lamps did not go dark once the traffic stopped: $lamps"

# A click on the icon hides the window; another brings it back.
xdotool mousemove --window "$icon" $((width / 2)) $((height / 2)) click 1
eventually --within 10 bash -c "! xdotool search --onlyvisible --name . 2>/dev/null | grep -qx $window" ||
    fail "a click on the icon did not hide the window"
xdotool mousemove --window "$icon" $((width / 2)) $((height / 2)) click 1
eventually --within 10 bash -c "xdotool search --onlyvisible --name . 2>/dev/null | grep -qx $window" ||
    fail "a second click on the icon did not show the window"

close_program
status=0
wait "$app" || status=$?
[ "$status" -eq 0 ] || fail "the program ended with status $status after its window was closed: $(cat "$work/stderr")"
[ -s "$work/stderr" ] && fail "the program wrote to standard error: $(cat "$work/stderr")"
echo "status_icon_tray_e2e: all checks passed"
