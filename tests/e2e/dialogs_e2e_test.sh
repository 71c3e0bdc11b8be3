#!/usr/bin/env bash
# End-to-end: the three dialogs of the real program, driven only from outside with X tools as
# a user would, in a network namespace of the test's own where a dial-up link comes up.
# Usage: dialogs_e2e_test.sh TARNWICK PPP_LINK [SCREENSHOT_DIR]
set -euo pipefail
tarnwick=$1
ppp_link=$2
shots=${3:-}
. "$(dirname "$0")/netns_session.sh" twdlg

# A private desktop whose one application only leaves a marker behind.
export XDG_DATA_HOME=$work/data XDG_DATA_DIRS=$work/system-data XDG_CONFIG_HOME=$work/xdg
export HOME=$work/home TARNWICK_CONFIG_DIR=$work/config
mkdir -p "$XDG_DATA_HOME/applications" "$XDG_DATA_DIRS" "$HOME"
cat > "$XDG_DATA_HOME/applications/tarnwick-e2e-marker.desktop" <<ENTRY
[Desktop Entry]
Type=Application
Name=Marker
Exec=/usr/bin/touch $work/marker
ENTRY

cd "$work"
# Loopback shows too, so there are counters that keep changing.
start_program ip netns exec "$ns" "$tarnwick" /loopback
sleep 1

# The pop-up menu of the window without title bar, then an item by its mnemonic.
menu() {
    xdotool mousemove --window "$window" 20 10 click 3
    sleep 0.7
    xdotool key "$1"
}
# A dialog as the user sees it, with the window manager's frame and title.
shoot() {
    [ -n "$shots" ] || return 0
    local x y width height left right top bottom
    read -r x y < <(geometry "$1")
    read -r width height < <(xwininfo -id "$1" | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w, h}')
    read -r left right top bottom < <(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
    import -window root -crop "$((width + left + right))x$((height + top + bottom))+$((x - left))+$((y - top))" \
        +repage "$shots/$2"
}

# Startup objects: pick the application in the right-hand list by typing, add it with Enter,
# then Tab to OK and press it.
menu s
dialog=$(window_named "What to start on dialup success") || fail "no Startup-objects dialog"
xdotool windowactivate --sync "$dialog"
xdotool key Tab
xdotool type --delay 50 "<APP:tarnwick-e2e"
sleep 0.3
xdotool key Return
sleep 0.3
shoot "$dialog" dialog-startup.png
xdotool key Tab space
sleep 0.5
xdotool search --onlyvisible --name "What to start" >/dev/null 2>&1 && fail "Startup-objects dialog still open"
list=$TARNWICK_CONFIG_DIR/QUARLOX.INI
grep -q '^<APP:tarnwick-e2e-marker> = ' "$list" || fail "chosen list not saved beside the settings: $(cat "$list")"
[ -e QUARLOX.INI ] && fail "a list was written into the folder the program started from"

# A dial-up link comes up: the chosen application starts.
ip netns exec "$ns" "$ppp_link" twppp0 || fail "no PPP link"
ip -n "$ns" addr add 10.98.0.1 peer 10.98.0.2 dev twppp0
ip -n "$ns" link set twppp0 up
for _ in $(seq 100); do [ -e marker ] && break; sleep 0.1; done
[ -e marker ] || fail "the chosen application did not start on the dial-up connection"

# The title names the dial-up link and leaves out the speed a PPP link does not have.
expect_title "I/Face twppp0"

# About, from the keyboard: Shift+F10 opens the pop-up menu at the window, the mnemonic picks
# the item. The picture changes within an interval (1 second).
xdotool windowactivate --sync "$window" key shift+F10
sleep 0.7
xdotool key a
about=$(window_named "^Tarnwick$") || fail "no About dialog"
shoot "$about" dialog-about.png
import -window "$about" "$work/about-1.png"
sleep 1.3
import -window "$about" "$work/about-2.png"
cmp -s "$work/about-1.png" "$work/about-2.png" && fail "the About picture did not change"
xdotool windowactivate --sync "$about" key Escape
sleep 0.5
xdotool search --onlyvisible --name "^Tarnwick$" >/dev/null 2>&1 && fail "About still open after Esc"

# Interval: 45 is no interval, so Enter leaves the dialog open showing the one it keeps; then
# 5 with the keyboard, and OK (the default button) with Enter.
menu i
interval=$(window_named "Interval time after current interval") || fail "no Interval dialog"
xdotool windowactivate --sync "$interval" key ctrl+a type 45
xdotool key Return
sleep 0.5
xdotool search --onlyvisible --name "Interval time" >/dev/null 2>&1 || fail "an interval of 45 closed the dialog"
xdotool windowactivate --sync "$interval" key ctrl+a type 5
shoot "$interval" dialog-interval.png
xdotool key Return
sleep 0.5
xdotool search --onlyvisible --name "Interval time" >/dev/null 2>&1 && fail "Interval still open after Enter"

# With traffic on loopback, the rows now change once every 5 seconds, not every second.
ip netns exec "$ns" bash -c 'while :; do echo x > /dev/udp/127.0.0.1/9; sleep 0.2; done' 2>/dev/null &
pids+=($!)
sleep 6
changes=0
previous=
for i in $(seq 12); do
    import -window "$window" "$work/rows.png"
    sum=$(md5sum < "$work/rows.png")
    [ -n "$previous" ] && [ "$sum" != "$previous" ] && changes=$((changes + 1))
    previous=$sum
    sleep 1
done
[ "$changes" -ge 1 ] && [ "$changes" -le 3 ] || fail "$changes changes of the rows in 12 seconds"

# The new interval is saved on close.
close_program
grep -q 'Winint = "\\x05\\x00\\x00\\x00"' "$TARNWICK_CONFIG_DIR/profile.ini" || fail "interval not saved"
echo "dialogs e2e: all checks passed"
