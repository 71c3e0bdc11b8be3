#!/usr/bin/env bash
# End-to-end: a link hidden from its row's pop-up menu, in a network namespace of the test's own
# with two tunnels of its own beside loopback. "Hide NAME" over the last row takes that row away
# (the title, which names the last row, moves to the one before), the hidden name is kept in the
# settings, and after a restart the link is still hidden; clearing its box in "Show hidden..."
# shows it again.
# Skipped (77) without root, the X tools, D-Bus or AT-SPI. Usage: hide_e2e_test.sh TARNWICK TUN_LINK
set -euo pipefail
tarnwick=$1
tun_link=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/netns_session.sh" twhid
. "$here/a11y_session.sh"

export TARNWICK_CONFIG_DIR=$work/config
mkdir -p "$TARNWICK_CONFIG_DIR"
cd "$work"
for link in 1 2; do
    hold_tun "twhide$link" || fail "no tun link twhide$link"
    ip -n "$ns" addr add "10.96.$link.1/24" dev "twhide$link"
    ip -n "$ns" link set "twhide$link" up
done

# The rows' lines as a screen reader reads them, one a line.
rows_read() {
    PYTHONPATH=$here "$python" -c '
import sys
from atspi_rows import application, rows, wait_for
import pyatspi
app = wait_for("the program is not on the accessibility bus", lambda: application(int(sys.argv[1])))
frame = wait_for("no window", lambda: next((c for c in app if c.getRole() == pyatspi.ROLE_FRAME), None))
print("\n".join(rows(frame)))' "$app"
}
# Whether the rows are those of the addresses named, in that order.
rows_are() {
    seen=$(rows_read | grep -o ' [0-9.]* MTU=' | tr -d ' ' | sed 's/MTU=//' | paste -sd ' ')
    [ "$seen" = "$*" ]
}
expect_rows() {
    local seen=
    eventually rows_are "$@" || fail "rows of '$seen', not of '$*'"
}

start_program ip netns exec "$ns" "$tarnwick" /all
expect_rows 10.96.1.1 10.96.2.1 127.0.0.1
expect_title "I/Face twhide2 10000000000 bps"

# The pop-up menu over the second row names its link; Hide takes the row away.
read -r height < <(xwininfo -id "$window" | awk '/Height:/{print $2}')
xdotool mousemove --window "$window" 20 $((height / 2)) click 3
eventually menu_shown || fail "no pop-up menu"
xdotool key h
expect_rows 10.96.1.1 127.0.0.1
expect_title "I/Face twhide1 10000000000 bps"
close_program
grep -q '^Hidden = "twhide2\\x00"$' "$TARNWICK_CONFIG_DIR/profile.ini" ||
    fail "the hidden link was not saved: $(grep Hidden "$TARNWICK_CONFIG_DIR/profile.ini")"

# Still hidden after a restart.
start_program ip netns exec "$ns" "$tarnwick" /all
expect_title "I/Face twhide1 10000000000 bps"
expect_rows 10.96.1.1 127.0.0.1

# Show hidden..., from the keyboard: the list opens on its one name, checked; Space clears its
# box, and Enter (OK, in the list as anywhere in the dialog) gives the link its row back.
xdotool mousemove --window "$window" 20 10 click 3
eventually menu_shown || fail "no pop-up menu"
xdotool key e
dialog=$(window_named "^Hidden links$") || fail "no Hidden links dialog"
xdotool windowactivate --sync "$dialog" key space Return
expect_rows 10.96.1.1 10.96.2.1 127.0.0.1
expect_title "I/Face twhide2 10000000000 bps"
close_program
echo "hide_e2e: all checks passed"
