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
# A runtime folder of the test's own, as a desktop session has one: without it Qt falls back to
# one fixed folder under /tmp that every test running at the same time would share.
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    [ -n "${on_exit:-}" ] && eval "$on_exit"
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }
# eventually [--within SECONDS] COMMAND [ARGUMENT...]: tries the command every tenth of a second
# until it succeeds, and fails when it has not within SECONDS (a whole number, 20 unless told).
# The checks wait for what they look for rather than sleeping a while first: on a loaded machine
# a while can be too short, and on an idle one it is time lost. The limit is counted on the
# clock, not in tries, since a try itself takes longer under load.
eventually() {
    local seconds=20
    if [ "$1" = --within ]; then
        seconds=$2
        shift 2
    fi
    local end=$((${EPOCHREALTIME//[!0-9]/} + seconds * 1000000))
    until "$@"; do
        [ "${EPOCHREALTIME//[!0-9]/}" -lt "$end" ] || return 1
        sleep 0.1
    done
}
# Whether the process $1 has ended.
ended() { ! kill -0 "$1" 2>/dev/null; }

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
    eventually test -s "$work/session-bus" || fail "the session bus did not start"
    DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$work/session-bus")
    export DBUS_SESSION_BUS_ADDRESS
fi
start_window_manager || fail "the window manager did not start"
pids+=("$window_manager_pid")

# Left and top edge of a window on the screen.
geometry() { xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} END{print x, y}'; }

# Prints the id of a visible window whose name matches; fails when there is none.
visible_window_named() {
    local id
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1)
    [ -n "$id" ] && echo "$id"
}
# Waits for a visible window whose name matches and prints its id.
window_named() { eventually visible_window_named "$1"; }
# Whether the process $1 shows a window, printing its id, or has ended.
shown_or_ended() {
    local id
    id=$(xdotool search --onlyvisible --pid "$1" 2>/dev/null | head -n 1)
    [ -n "$id" ] && echo "$id" && return 0
    ended "$1"
}
# Waits for a visible window of the process $1 and prints its id; prints nothing when the process
# ends first or shows none within a minute (a sanitizer build starts slowly on a loaded machine).
window_of() { eventually --within 60 shown_or_ended "$1"; }
# Whether a pop-up menu of the program ($app) is on the screen: a visible window of its own that
# the window manager leaves alone (override-redirect) and that is no tip. A key pressed once it
# is there reaches the menu.
menu_shown() {
    local id
    for id in $(xdotool search --onlyvisible --pid "$app" 2>/dev/null); do
        xwininfo -id "$id" 2>/dev/null | grep -q 'Override Redirect State: yes' &&
            ! xprop -id "$id" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _NET_WM_WINDOW_TYPE_TOOLTIP &&
            return 0
    done
    return 1
}

# Fails unless the window $1 (named $2 in the message) carries what makes a dialog of the window
# $3 (the frame $window unless told): the dialog type first, transient for that window, modal,
# and Motif functions and decorations that offer neither minimise nor maximise. Leaves the
# properties read in $props.
expect_modal_dialog() {
    local mwm flags functions decorations
    props=$(xprop -id "$1" _NET_WM_WINDOW_TYPE WM_TRANSIENT_FOR _NET_WM_STATE _MOTIF_WM_HINTS \
        WM_NORMAL_HINTS _NET_WM_ALLOWED_ACTIONS) || fail "$2: no window properties"
    grep -q '^_NET_WM_WINDOW_TYPE(ATOM) = _NET_WM_WINDOW_TYPE_DIALOG\b' <<<"$props" || fail "$2 is no dialog: $props"
    grep -q "^WM_TRANSIENT_FOR(WINDOW): window id # $(printf '0x%x' "${3:-$window}")\$" <<<"$props" ||
        fail "$2 is not transient for its owner: $props"
    grep -q '_NET_WM_STATE_MODAL' <<<"$props" || fail "$2 is not modal: $props"
    mwm=$(sed -n 's/^_MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = //p' <<<"$props")
    IFS=', ' read -r flags functions decorations _ <<<"$mwm"
    [ -n "$flags" ] && ((flags & 1)) || fail "$2 names no Motif functions: $props"
    ((functions & (1 | 8 | 16))) && fail "$2 offers minimise or maximise: functions $functions"
    ((flags & 2)) && ((decorations & (1 | 32 | 64))) && fail "$2 asks for minimise or maximise buttons: decorations $decorations"
    return 0
}

# Fails unless the window $1 (named $2 in the message) is a modal dialog of the frame $window
# with one fixed size: the window manager's allowed actions then hold neither resizing nor
# maximising.
expect_dialog_window() {
    local props
    expect_modal_dialog "$1" "$2"
    local min max
    min=$(sed -n 's/^.*program specified minimum size: //p' <<<"$props")
    max=$(sed -n 's/^.*program specified maximum size: //p' <<<"$props")
    [ -n "$min" ] && [ "$min" = "$max" ] || fail "$2 has no fixed size: $props"
    grep -Eq '_NET_WM_ACTION_(RESIZE|MAXIMIZE)' <<<"$props" && fail "$2 can be resized or maximised: $props"
    return 0
}

# Starts a command (the program, perhaps behind `ip netns exec`) and waits for its window:
# sets $app and $window.
start_program() {
    "$@" &
    app=$!
    pids+=($app)
    window=$(window_of "$app")
    [ -n "$window" ] || fail "no window"
}

# Whether the window's title is $1; leaves it in $title.
title_is() {
    title=$(xdotool getwindowname "$window")
    [ "$title" = "$1" ]
}
# Waits for the window's title to be $1; fails saying what it is otherwise.
expect_title() {
    local title=
    eventually title_is "$1" || fail "title is '$title', not '$1'"
}

# Closes the window as the window manager's Close does and waits for the program to end.
close_program() {
    wmctrl -i -c "$window"
    eventually ended "$app" || fail "still running after close"
}
