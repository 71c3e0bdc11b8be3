#!/usr/bin/env bash
# End-to-end: how the real program ends when its environment ends it. SIGTERM and SIGHUP save
# the settings and end it cleanly; an X server that goes away ends it with a message and no
# core dump; no display at all, or limits too tight to run under, give a message and status 8. Usage: ending_e2e_test.sh TARNWICK
set -euo pipefail
tarnwick=$1
. "$(dirname "$0")/x_session.sh"
cd "$work"

settings_saved() { sed -n '/^\[zelquorbit\]/,/^\[/p' "$1/profile.ini" 2>/dev/null | grep -c ' = ' || true; }
# Every setting the window keeps, which a close writes whole.
keys_saved=12

# Starts the program with a fresh profile folder on the session's display and waits for its
# window; sets app and config.
start() {
    config=$work/config-$1
    mkdir -p "$config"
    TARNWICK_CONFIG_DIR=$config "$tarnwick" 2>"$work/stderr-$1" &
    app=$!
    pids+=($app)
    [ -n "$(window_of "$app")" ] || fail "$1: no window"
}

# Waits for the program to end and sets status to its exit status.
wait_end() {
    eventually ended "$1" || fail "still running"
    status=0
    wait "$1" || status=$?
}

for signal in TERM HUP; do
    start "$signal"
    kill -s "$signal" "$app"
    wait_end "$app"
    [ "$status" -eq 0 ] || fail "SIG$signal: status $status, expected the normal close's 0"
    [ "$(settings_saved "$config")" -eq "$keys_saved" ] || fail "SIG$signal: settings not saved"
done

# A shut-down signal while a dialog or a box waits for the user: the dialog ends as Cancel (the
# interval typed but not confirmed is not kept), the settings are saved, and the process is gone
# within a second or so (sanitizer builds are slower).
wait_quick_end() {
    eventually --within 3 ended "$1" || fail "$2: still running 3 seconds after SIGTERM"
    status=0
    wait "$1" || status=$?
    [ "$status" -eq 0 ] || fail "$2: status $status"
}
for item in i s a; do
    start "dialog-$item"
    xdotool windowactivate --sync "$(xdotool search --onlyvisible --pid "$app" | head -n 1)" key shift+F10
    eventually menu_shown || fail "dialog $item: no pop-up menu"
    xdotool key "$item"
    dialog=$(window_named "Interval time|What to start|^Tarnwick$") || fail "dialog $item did not open"
    [ "$item" = i ] && xdotool windowactivate --sync "$dialog" key ctrl+a type 9
    kill -TERM "$app"
    wait_quick_end "$app" "dialog $item"
    [ "$(settings_saved "$config")" -eq "$keys_saved" ] || fail "dialog $item: settings not saved"
    grep -q '^Winint = "\\x01\\x00\\x00\\x00"' "$config/profile.ini" || fail "dialog $item: the dialog's interval was kept"
done
config=$work/config-option
TARNWICK_CONFIG_DIR=$config "$tarnwick" /bogus 2>/dev/null &
app=$!
pids+=($app)
window_named "Error" >/dev/null || fail "no box for an unknown option"
kill -TERM "$app"
wait_quick_end "$app" "unknown option box"

# A save that fails (a read-only profile): a normal close shows the error box naming the file,
# and ends with the failure status once it is answered; SIGTERM ends with it at once.
for how in close TERM; do
    config=$work/config-readonly-$how
    mkdir -p "$config"
    printf '[zelquorbit]\nWinint = "\\x02\\x00\\x00\\x00"\n' > "$config/profile.ini"
    chmod 444 "$config/profile.ini"
    TARNWICK_CONFIG_DIR=$config "$tarnwick" 2>"$work/stderr-readonly" &
    app=$!
    pids+=($app)
    window=$(window_of "$app")
    if [ "$how" = close ]; then
        wmctrl -i -c "$window"
        box=$(window_named "^Error$") || fail "no box for a save that failed"
        xdotool windowactivate --sync "$box" key Return
    else
        kill -TERM "$app"
    fi
    wait_end "$app"
    [ "$status" -ne 0 ] || fail "$how with a read-only profile: status 0"
    [ "$status" -lt 128 ] || fail "$how with a read-only profile: killed by signal $((status - 128))"
    grep -q "profile.ini was not saved: it is read-only" "$work/stderr-readonly" || fail "$how: not said on standard error"
done

# A display of its own that then goes away.
start_virtual_display 800x600 || fail "the second display did not start"
pids+=("$virtual_display_pid")
# Limits too tight to run under: an open-files limit that cannot be raised ends the start at
# once with status 8 and the limit named (the display's toolkit would hang under it); a soft
# limit below the need is raised, and the program runs and closes as always.
status=0
(ulimit -n 12 && TARNWICK_CONFIG_DIR=$work/config-tight exec timeout 10 "$tarnwick") 2>"$work/stderr-tight" || status=$?
[ "$status" -eq 8 ] || fail "ulimit -n 12: status $status"
grep -q "the limit on open files (ulimit -n) is 12; Tarnwick needs" "$work/stderr-tight" ||
    fail "ulimit -n 12: $(cat "$work/stderr-tight")"
(ulimit -S -n 10 && TARNWICK_CONFIG_DIR=$work/config-soft exec "$tarnwick") 2>"$work/stderr-soft" &
app=$!
pids+=($app)
window=$(window_of "$app")
wmctrl -i -c "$window"
wait_end "$app"
[ "$status" -eq 0 ] || fail "ulimit -S -n 10: status $status after a close"
[ "$(settings_saved "$work/config-soft")" -eq "$keys_saved" ] || fail "ulimit -S -n 10: settings not saved"

server=$virtual_display_pid
lost=$virtual_display
mkdir -p "$work/config-lost"
DISPLAY=:$lost TARNWICK_CONFIG_DIR=$work/config-lost "$tarnwick" 2>"$work/stderr-lost" &
app=$!
pids+=($app)
[ -n "$(DISPLAY=:$lost window_of "$app")" ] || fail "lost display: no window"
kill "$server"
wait_end "$app"
[ "$status" -lt 128 ] || fail "lost display: killed by signal $((status - 128))"
[ "$status" -eq 1 ] || fail "lost display: status $status, expected the failure status 1"
grep -q "the X display was lost" "$work/stderr-lost" || fail "lost display: no message: $(cat "$work/stderr-lost")"
[ "$(settings_saved "$work/config-lost")" -eq "$keys_saved" ] || fail "lost display: settings not saved"

# No display at all, and one that does not answer.
for display in "" ":65000"; do
    status=0
    DISPLAY=$display TARNWICK_CONFIG_DIR=$work/config-none "$tarnwick" 2>"$work/stderr-none" || status=$?
    [ "$status" -eq 8 ] || fail "DISPLAY='$display': status $status"
    grep -q "no X display could be opened" "$work/stderr-none" || fail "DISPLAY='$display': $(cat "$work/stderr-none")"
done
echo "ending e2e: all checks passed"
