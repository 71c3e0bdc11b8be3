# Sourced by the end-to-end tests: a virtual display with a window manager, a work folder, and
# the helpers the checks share. Everything started is ended when the test exits. The screen is
# 1024x768 unless x_session_screen names another size.
for tool in Xvfb xdpyinfo openbox xdotool xwininfo xprop wmctrl import; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

work=$(mktemp -d)
# Every copy of the program the test starts counts its links' usage into the work folder.
export TARNWICK_STATE_DIR=$work/state
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    [ -n "${on_exit:-}" ] && eval "$on_exit"
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/virtual_display.sh"
start_virtual_display "${x_session_screen:-1024x768}" || fail "the virtual display did not start"
pids+=("$virtual_display_pid")
export DISPLAY=:$virtual_display
# A session bus of the test's own. Without one, Qt's accessibility has D-Bus launch one for the
# display (dbus-launch), which under load now and then never answers, and the program's first
# window waits for it; a test that reads the window as a screen reader does starts its own.
if command -v dbus-daemon >/dev/null; then
    dbus-daemon --session --address="unix:dir=$work" --nofork --nopidfile --print-address=3 \
        3>"$work/session-bus" 2>/dev/null &
    pids+=($!)
    for _ in $(seq 50); do [ -s "$work/session-bus" ] && break; sleep 0.1; done
    [ -s "$work/session-bus" ] || fail "the session bus did not start"
    DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$work/session-bus")
    export DBUS_SESSION_BUS_ADDRESS
fi
start_window_manager || fail "the window manager did not start"
pids+=("$window_manager_pid")

# Left and top edge of a window on the screen.
geometry() { xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} END{print x, y}'; }

# Waits for a visible window whose name matches and prints its id.
window_named() {
    local id
    for _ in $(seq 50); do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.1
    done
    return 1
}

# Starts a command (the program, perhaps behind `ip netns exec`) and waits for its window:
# sets $app and $window.
start_program() {
    "$@" &
    app=$!
    pids+=($app)
    window=$(xdotool search --sync --onlyvisible --pid "$app" | head -n 1)
    [ -n "$window" ] || fail "no window"
}

# Waits up to 5 seconds for the window's title to be $1; fails saying what it is otherwise.
expect_title() {
    local title
    for _ in $(seq 50); do
        title=$(xdotool getwindowname "$window")
        [ "$title" = "$1" ] && return 0
        sleep 0.1
    done
    fail "title is '$title', not '$1'"
}

# Closes the window as the window manager's Close does and waits for the program to end.
close_program() {
    wmctrl -i -c "$window"
    for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$app" 2>/dev/null && fail "still running after close"
    return 0
}
