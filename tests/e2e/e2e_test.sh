#!/usr/bin/env bash
# End-to-end: the real program on a virtual display with a window manager, checked from
# outside with X tools. Usage: e2e_test.sh TARNWICK [SCREENSHOT]
set -euo pipefail
tarnwick=$1
screenshot=${2:-}
. "$(dirname "$0")/x_session.sh"

# A saved place and float on top, in the profile's own text form.
export TARNWICK_CONFIG_DIR=$work/config
mkdir -p "$TARNWICK_CONFIG_DIR"
cat > "$TARNWICK_CONFIG_DIR/profile.ini" <<'INI'
[zelquorbit]
Winfloat = "\x01\x00\x00\x00"
Winpos = "\x00\x00\x00\x00\x2c\x00\x00\x00\xf8\x00\x00\x00\x58\x02\x00\x00\x64\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
INI

cd "$work"
start_program "$tarnwick"

# The saved place, 248 by 44 at x 100, y 600 (origin bottom left), fitted to the rows with
# its top-right corner kept: right edge at 348, top edge 124 pixels below the screen's top.
# Place and width come from one reading, taken once the fit has changed the width (or after 20
# seconds), so a fit landing between two readings cannot mix them.
fitted() {
    read -r x y width < <(xwininfo -id "$window" |
        awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} /Width:/{w=$2} END{print x, y, w}')
    [ "$width" -ne 248 ]
}
eventually fitted || true
[ $((x + width)) -eq 348 ] || fail "right edge at $((x + width)), saved 348"
[ "$y" -eq 124 ] || fail "top edge at $y, saved 124"

# The title follows the connection: no dial-up link exists here.
expect_title "No dialup IP connection"

# Float on top: a window raised later is covered again within about a second.
xmessage -geometry 300x200+50+500 "covering" &
other=$!
pids+=($other)
cover=$(xdotool search --sync --onlyvisible --class xmessage | head -n 1)
xdotool windowraise "$cover"
on_top() {
    stacking=$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,//g')
    top=$(echo "$stacking" | awk '{print $NF}')
    [ $((top)) -eq $((window)) ]
}
eventually on_top || fail "window not on top: stacking $stacking, window $window"

# The window manager keeps it above too, while the setting is on: the state hint comes and goes
# with the pop-up menu's "Float on top".
above() { xprop -id "$window" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE; }
not_above() { ! above; }
# "Float on top" from the pop-up menu, by its mnemonic once the menu is there.
toggle_float() {
    xdotool mousemove --window "$window" 20 10 click 3
    eventually menu_shown || fail "no pop-up menu"
    xdotool key l
}
above || fail "no keep-above hint while floating: $(xprop -id "$window" _NET_WM_STATE)"
toggle_float
eventually not_above || fail "keep-above hint left after float on top was switched off"
toggle_float
eventually above || fail "no keep-above hint after float on top was switched on again"

# A drag by the client moves the window. The drag's outline, a window of the program's own the
# size of the window, is shown once the drag has taken the pointer's starting place; it follows
# the pointer, and the window goes where it was when the button is released.
read -r x0 y0 < <(geometry "$window")
read -r width height < <(xwininfo -id "$window" | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w, h}')
outline_at() {
    local id
    for id in $(xdotool search --onlyvisible --pid "$app" 2>/dev/null); do
        [ "$((id))" -ne "$((window))" ] &&
            [ "$(xwininfo -id "$id" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} /Width:/{w=$2}
                /Height:/{h=$2} END{print x, y, w, h}')" = "$1 $2 $width $height" ] && return 0
    done
    return 1
}
moved_to() {
    read -r x1 y1 < <(geometry "$window")
    [ "$x1" -eq "$1" ] && [ "$y1" -eq "$2" ]
}
xdotool mousemove --window "$window" 20 20 mousedown 1
eventually outline_at "$x0" "$y0" || fail "no outline when the drag began"
xdotool mousemove_relative -- 40 30
eventually outline_at $((x0 + 40)) $((y0 + 30)) || fail "the outline did not follow the pointer"
xdotool mouseup 1
eventually moved_to $((x0 + 40)) $((y0 + 30)) || fail "drag moved by $((x1 - x0)),$((y1 - y0))"

[ -n "$screenshot" ] && import -window root "$screenshot"

# Closing writes every setting the window keeps.
close_program
keys=$(sed -n '/^\[zelquorbit\]/,/^\[/p' "$TARNWICK_CONFIG_DIR/profile.ini" | grep -c ' = ')
[ "$keys" -eq 12 ] || fail "$keys settings saved"
echo "e2e: all checks passed"
