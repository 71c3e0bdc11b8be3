#!/usr/bin/env bash
# End-to-end: the window follows the screen through RandR mode switches, with a window manager.
# At 1280x1024 the window is moved to (1000, 900) and the screen switched to 800x600: the
# window stands wholly on it within two seconds, with its size, while no row changes (the
# program runs in a network namespace of the test's own where nothing happens). A window wholly
# on the screen stays where it stands when the screen grows or shrinks, and a restart finds it
# there. Usage: screen_change_e2e_test.sh TARNWICK
set -euo pipefail
tarnwick=$1
command -v xrandr >/dev/null || { echo "SKIP: xrandr is not installed"; exit 77; }
x_session_screen=1280x1024
. "$(dirname "$0")/netns_session.sh" twscr

export TARNWICK_CONFIG_DIR=$work/config
mkdir -p "$TARNWICK_CONFIG_DIR"
cd "$work"

# The window's left and top edges and its size.
place() { xwininfo -id "$window" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4}
    /Width:/{w=$2} /Height:/{h=$2} END{print x, y, w, h}'; }

# The part of the window on the screen, WIDTHxHEIGHT.
visible() {
    local x y w h sw sh
    read -r x y w h < <(place)
    read -r sw sh < <(xdpyinfo | awk '/dimensions:/{split($2, d, "x"); print d[1], d[2]}')
    local left=$((x > 0 ? x : 0)) top=$((y > 0 ? y : 0))
    local right=$((x + w < sw ? x + w : sw)) bottom=$((y + h < sh ? y + h : sh))
    echo "$((right > left ? right - left : 0))x$((bottom > top ? bottom - top : 0))"
}

# switch_to WIDTH HEIGHT: the screen's output takes that mode, added first when it is new.
switch_to() {
    local name="$1x$2"
    if ! xrandr | grep -q "^ *$name "; then
        xrandr --newmode "$name" 60 "$1" $(($1 + 8)) $(($1 + 16)) $(($1 + 24)) "$2" $(($2 + 1)) $(($2 + 2)) $(($2 + 3))
        xrandr --addmode screen "$name"
    fi
    xrandr --output screen --mode "$name"
}

stands_at() { local at; read -r at < <(place); [ "${at% * *}" = "$1 $2" ]; }
placed() { [ "$(place)" = "$*" ]; }
# The frame's first size, before the fit to the rows.
fitted() { local size; read -r _ _ size _ < <(place); [ "$size" -ne 248 ]; }
whole() { [ "$(visible)" = "${width}x$height" ]; }

move_to() {
    xdotool windowmove "$window" "$1" "$2"
    eventually --within 5 stands_at "$1" "$2" || fail "the window did not move to $1,$2: it stands at $(place)"
}

# Started, the window is fitted to its rows once the monitor's first cycle has them.
start() {
    start_program ip netns exec "$ns" "$tarnwick"
    eventually --within 5 fitted || fail "the window was never fitted to its rows"
}

start
read -r _ _ width height < <(place)
move_to 1000 900

# Shrunk under the window: it comes back whole, at once, by itself.
switch_to 800 600
eventually --within 2 whole || fail "after the switch to 800x600 only $(visible) of ${width}x$height is on the screen, at $(place)"
read -r x y w h < <(place)
[ "$w $h" = "$width $height" ] || fail "the window changed its size to ${w}x$h"

# Grown, the screen leaves a window that stands on it where it is.
switch_to 1280 1024
eventually --within 1 eval '! stands_at "$x" "$y"' &&
    fail "the window moved when the screen grew: $(place), was $x $y $w $h"

# Shrunk, but not from under the window: it stays, and a restart finds it there.
move_to 100 100
switch_to 1024 768
eventually --within 1 eval '! stands_at 100 100' &&
    fail "the window moved when the screen shrank around it: $(place)"
close_program
start
eventually --within 5 placed 100 100 "$w" "$h" || fail "started again at $(place), not where it was closed (100 100 $w $h)"
close_program
echo "screen change e2e: all checks passed"
