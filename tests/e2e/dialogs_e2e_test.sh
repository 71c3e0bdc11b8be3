#!/usr/bin/env bash
# End-to-end: the three dialogs of the real program, driven only from outside with X tools as
# a user would, in a network namespace of the test's own where a dial-up link comes up.
# Usage: dialogs_e2e_test.sh TARNWICK TUN_LINK [SCREENSHOT_DIR]
set -euo pipefail
tarnwick=$1
tun_link=$2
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

# The pop-up menu of the window without title bar, then an item by its mnemonic.
menu() {
    xdotool mousemove --window "$window" 20 10 click 3
    eventually menu_shown || fail "no pop-up menu"
    xdotool key "$1"
}
# Whether no visible window's name matches $1.
gone() { ! xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }
# A dialog as the user sees it, with the window manager's frame and title: a picture for a
# person, taken only when asked, a moment after the keys that changed it.
shoot() {
    [ -n "$shots" ] || return 0
    sleep 0.5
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
expect_dialog_window "$dialog" Startup-objects
xdotool windowactivate --sync "$dialog"
xdotool key Tab
xdotool type --delay 50 "<APP:tarnwick-e2e"
xdotool key Return
shoot "$dialog" dialog-startup.png
xdotool key Tab space
eventually gone "What to start" || fail "Startup-objects dialog still open"
list=$TARNWICK_CONFIG_DIR/QUARLOX.INI
grep -q '^<APP:tarnwick-e2e-marker> = ' "$list" || fail "chosen list not saved beside the settings: $(cat "$list")"
[ -e QUARLOX.INI ] && fail "a list was written into the folder the program started from"

# A dial-up link comes up: the chosen application starts.
hold_tun --ppp twppp0 || fail "no PPP link"
ip -n "$ns" addr add 10.98.0.1 peer 10.98.0.2 dev twppp0
ip -n "$ns" link set twppp0 up
eventually test -e marker || fail "the chosen application did not start on the dial-up connection"

# The title names the dial-up link and leaves out the speed a PPP link does not have.
expect_title "I/Face twppp0"

# About, from the keyboard: Shift+F10 opens the pop-up menu at the window, the mnemonic picks
# the item. The picture changes at every interval (1 second).
xdotool windowactivate --sync "$window" key shift+F10
eventually menu_shown || fail "no pop-up menu"
xdotool key a
about=$(window_named "^Tarnwick$") || fail "no About dialog"
expect_dialog_window "$about" About
shoot "$about" dialog-about.png
import -window "$about" "$work/about-1.png"
picture_changed() {
    import -window "$about" "$work/about-2.png"
    ! cmp -s "$work/about-1.png" "$work/about-2.png"
}
eventually picture_changed || fail "the About picture did not change"
xdotool windowactivate --sync "$about" key Escape
eventually gone "^Tarnwick$" || fail "About still open after Esc"

# Interval: 45 is no interval, so Enter brings a box that tells the range and leaves the dialog
# open with the entry selected; Enter closes the box, 5 replaces the entry, and OK (the default
# button) with Enter. An entry left unselected would read 455, and the dialog would stay.
menu i
interval=$(window_named "Interval time after current interval") || fail "no Interval dialog"
expect_dialog_window "$interval" Interval
xdotool windowactivate --sync "$interval" key ctrl+a type 45
xdotool key Return
range=$(window_named "^Interval$") || fail "no word of the range for an interval of 45"
gone "Interval time" && fail "an interval of 45 closed the dialog"
xdotool windowactivate --sync "$range" key Return
eventually gone "^Interval$" || fail "the box of the range still open after Enter"
xdotool windowactivate --sync "$interval" type 5
shoot "$interval" dialog-interval.png
xdotool key Return
eventually gone "Interval time" || fail "Interval still open after Enter"

# With traffic on loopback, the rows now change once every 5 seconds, not every second. The
# monitor was asleep on the old interval when the dialog closed: its next change of the rows is
# the last a second after the one before, so the count starts there and runs 12 seconds by the
# clock, however long each look at the rows takes.
ip netns exec "$ns" bash -c 'while :; do echo x > /dev/udp/127.0.0.1/9; sleep 0.2; done' 2>/dev/null &
pids+=($!)
rows_changed() {
    import -window "$window" "$work/rows.png"
    sum=$(md5sum < "$work/rows.png")
    [ "$sum" != "$previous" ]
}
previous=
rows_changed
previous=$sum
eventually rows_changed || fail "the rows did not change with traffic on loopback"
previous=$sum
changes=0
end=$((${EPOCHREALTIME//[!0-9]/} + 12000000))
while [ "${EPOCHREALTIME//[!0-9]/}" -lt "$end" ]; do
    sleep 1
    rows_changed && changes=$((changes + 1))
    previous=$sum
done
[ "$changes" -ge 1 ] && [ "$changes" -le 3 ] || fail "$changes changes of the rows in 12 seconds"

# The new interval is saved on close.
close_program
grep -q 'Winint = "\\x05\\x00\\x00\\x00"' "$TARNWICK_CONFIG_DIR/profile.ini" || fail "interval not saved"
echo "dialogs e2e: all checks passed"
