#!/usr/bin/env bash
# End-to-end: a second start on the same settings folder. It ends at once with status 0, saying
# so on standard error, and the running copy comes to the front: above a window covering it,
# and back from being minimised; it sends no signal to anything. A copy on another settings
# folder runs beside it, and a copy killed outright leaves nothing that stops the next start.
# A lock on the claim's file that another program holds (of either kind) is left alone, its
# holder alive, and the start runs as a second copy, saying why.
# Skipped (77) without the X tools. Usage: second_start_e2e_test.sh TARNWICK LOCK_HOLDER
set -euo pipefail
tarnwick=$1
lock_holder=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/x_session.sh"
cd "$work"
mkdir -p "$work/first" "$work/other"

# The window on top of the stacking order the window manager keeps.
topmost() { xprop -root _NET_CLIENT_LIST_STACKING | awk '{print $NF}'; }
same_window() { [ "$(printf '%d' "$1")" -eq "$(printf '%d' "$2")" ]; }
# Whether $1 is on top, and whether it is the active window, read anew at each look.
on_top() { same_window "$(topmost)" "$1"; }
active() { same_window "$(xdotool getactivewindow)" "$1"; }
# The signals a command sends, traced where strace is at hand: none is the answer wanted.
# LeakSanitizer cannot run under a tracer, so a sanitizer build's traced start goes without it.
traced=()
command -v strace >/dev/null &&
    traced=(env "ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
            strace -f -qq -e trace=kill,tkill,tgkill,rt_sigqueueinfo -o "$work/signals")
# Starts the program again on the first copy's folder and checks that it ended at once, with
# status 0 and its message, made no window and signalled nobody.
start_again() {
    local status=0
    TARNWICK_CONFIG_DIR=$work/first timeout 10 "${traced[@]}" "$tarnwick" /lan 2>"$work/again" || status=$?
    [ "$status" -eq 0 ] || fail "the second start ended with status $status"
    grep -q "already running with these settings" "$work/again" || fail "the second start said: $(cat "$work/again")"
    [ "$(xdotool search --name '' 2>/dev/null | wc -l)" -eq "$windows" ] || fail "the second start made a window"
    if [ ${#traced[@]} -gt 0 ] && grep -v -e '^[0-9]* +++ exited' -e '^[0-9]* --- SIG' "$work/signals" | grep -q .; then
        fail "the second start sent signals: $(cat "$work/signals")"
    fi
}

TARNWICK_CONFIG_DIR=$work/first start_program "$tarnwick" /all
first=$app
first_window=$window
# A copy on its own settings folder runs beside the first, in the same corner: over it.
TARNWICK_CONFIG_DIR=$work/other start_program "$tarnwick" /all
other_window=$window
eventually on_top "$other_window" || fail "the other copy does not cover the first"
windows=$(xdotool search --name '' 2>/dev/null | wc -l)

start_again
eventually on_top "$first_window" || fail "the running copy was not brought above the covering window"
eventually active "$first_window" || fail "the running copy was not activated"

xdotool windowminimize "$first_window"
eventually bash -c "xprop -id $first_window WM_STATE | grep -q Iconic" || fail "the window did not minimise"
start_again
eventually bash -c "xprop -id $first_window WM_STATE | grep -q Normal" || fail "the minimised copy was not brought back"

# A copy killed outright: its claim goes with it, and the next start runs.
kill -KILL "$first"
wait "$first" 2>/dev/null || true
TARNWICK_CONFIG_DIR=$work/first start_program "$tarnwick" /all
close_program

# Locks that programs other than Tarnwick hold on the claim's file.
for kind in ofd process; do
    folder=$work/held-$kind
    mkdir -p "$folder"
    coproc HOLDER { exec "$lock_holder" "$folder/running.lock" "$kind"; }
    holder=$HOLDER_PID
    read -r said <&"${HOLDER[0]}" || true
    [ "$said" = locked ] || fail "the $kind lock holder did not take its lock"
    TARNWICK_CONFIG_DIR=$folder start_program "$tarnwick" /all 2>"$folder.said"
    grep -q "$folder/running.lock is locked, but no running copy of Tarnwick answers" "$folder.said" ||
        fail "beside a $kind lock the start said: $(cat "$folder.said")"
    kill -0 "$holder" || fail "the $kind lock's holder was ended"
    close_program
    kill -0 "$holder" || fail "the $kind lock's holder was ended"
    eval "exec ${HOLDER[1]}>&-"
    status=0
    wait "$holder" || status=$?
    [ "$status" -eq 0 ] || fail "the $kind lock's holder ended with status $status"
done
echo "second_start_e2e: all checks passed"
