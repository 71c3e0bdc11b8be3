#!/usr/bin/env bash
# End-to-end: the Usage dialog of the real program, opened and driven with the keyboard alone
# and read over AT-SPI as a screen reader reads it. The program runs in a network namespace of
# the test's own with a quiet veth pair; the store holds the link's bytes of the last weeks (put
# there by the test) and of today (traffic the program counted). The dialog lists the link,
# Alt+D and Left choose yesterday's bar, whose figures the line under the charts reads, and the
# month start and allowance typed in are stored on Enter. Skipped (77) without root, the X
# tools, python3, D-Bus or AT-SPI.
# Usage: usage_dialog_e2e_test.sh TARNWICK [SCREENSHOT_DIR]
set -euo pipefail
tarnwick=$1
shots=${2:-}
here=$(cd "$(dirname "$0")" && pwd)
command -v python3 >/dev/null || { echo "SKIP: python3 is not installed"; exit 77; }
. "$here/netns_session.sh" twusgdlg
. "$here/a11y_session.sh"

join_peer twusgdlgpeer udla udlb 10.78.0
export TARNWICK_CONFIG_DIR=$work/config
cd "$work"
store=$TARNWICK_STATE_DIR/usage.db

# The first run begins counting; traffic while no copy runs is counted by the next one.
start_program ip netns exec "$ns" "$tarnwick" /all
close_program
[ -s "$store" ] || fail "no usage store after the first run"
ip netns exec "$ns" python3 -c '
import socket
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
for _ in range(3000):
    s.sendto(b"u" * 1000, ("10.78.0.2", 9))'
start_program ip netns exec "$ns" "$tarnwick" /all
close_program

# The weeks before: the link counted since 40 days ago, noon of each day (d days back) holding
# (d % 7 + 1) * 10 MiB received and a quarter of that sent. Prints yesterday's date as the
# dialog writes it.
yesterday=$(python3 - "$store" <<'FILL'
import sqlite3, sys, time
now = int(time.time())
offset = time.localtime(now).tm_gmtoff
today = (now + offset) // 86400
db = sqlite3.connect(sys.argv[1])
link = db.execute("SELECT id FROM interfaces WHERE name = 'udla'").fetchone()[0]
db.execute("UPDATE interfaces SET since_utc = since_utc - 41 * 86400 WHERE id = ?", (link,))
for d in range(1, 41):
    received = (d % 7 + 1) * 10 * 1024 * 1024
    db.execute("INSERT INTO hours (interface, hour, utc_offset, received, sent) VALUES (?, ?, ?, ?, ?)",
               (link, (today - d) * 24 + 12, offset, received, received // 4))
db.commit()
day = time.gmtime((today - 1) * 86400)
print(f"{day.tm_mday} {time.strftime('%b', day)} {day.tm_year}")
FILL
)

start_program ip netns exec "$ns" "$tarnwick" /all
# The pop-up menu from the keyboard, then the item by its mnemonic.
xdotool windowactivate --sync "$window" key shift+F10
eventually menu_shown || fail "no pop-up menu"
xdotool key u
dialog=$(window_named "^Usage$") || fail "no Usage dialog"
xdotool windowactivate --sync "$dialog"
# The list leads, its first link chosen; Down takes the next, the veth end.
xdotool key alt+i Down alt+d Left
"$python" "$here/usage_dialog.py" "$app" "$yesterday: received 20.0 MiB, sent 5.00 MiB"

if [ -n "$shots" ]; then
    sleep 0.5
    read -r x y < <(geometry "$dialog")
    read -r width height < <(xwininfo -id "$dialog" | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w, h}')
    read -r left right top bottom < <(xprop -id "$dialog" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
    import -window root -crop "$((width + left + right))x$((height + top + bottom))+$((x - left))+$((y - top))" \
        +repage "$shots/usage-dialog.png"
fi

# The plan, typed in and stored on Enter.
xdotool key alt+s ctrl+a type 14
xdotool key alt+a ctrl+a
xdotool type "20 GiB"
xdotool key alt+r Return
gone() { ! xdotool search --onlyvisible --name "^Usage$" >/dev/null 2>&1; }
eventually gone || fail "the Usage dialog is still open after Enter"
plan=$("$tarnwick" --usage=json | python3 -c '
import json, sys
for link in json.load(sys.stdin)["interfaces"]:
    if link["name"] == "udla":
        month = link["months"][-1]
        print(month["start"][8:], month["allowance"])')
[ "$plan" = "14 21474836480" ] || fail "the plan stored is '$plan', not months from the 14th with 20 GiB"
close_program
echo "usage_dialog_e2e: all checks passed"
