# Sourced by the scripts that need an X display of their own.

# start_virtual_display [WIDTHxHEIGHT] starts Xvfb on a display number the server
# finds free itself and writes to a pipe (-displayfd), so two runs never race for one number.
# The screen has RandR, so a test can switch it to modes up to the size it started with.
# The server names its number a moment before it takes connections (about one start in a
# hundred refuses the first client), so the function also waits until a client gets in; -noreset
# keeps that client's leaving from resetting the server under the next one.
# Sets virtual_display (the number) and virtual_display_pid; when the server does not come up
# within 10 seconds it is ended and the function fails.
start_virtual_display() {
    local fd _
    exec {fd}<> <(:)
    Xvfb -displayfd "$fd" -screen 0 "${1:-1024x768}x24" +extension RANDR -nolisten tcp -noreset 2>/dev/null &
    virtual_display_pid=$!
    virtual_display=
    read -r -t 10 virtual_display <&"$fd" || true
    exec {fd}<&-
    if [ -n "$virtual_display" ]; then
        for _ in $(seq 100); do
            xdpyinfo -display ":$virtual_display" >/dev/null 2>&1 && return 0
            sleep 0.1
        done
    fi
    kill "$virtual_display_pid" 2>/dev/null || true
    return 1
}

# start_window_manager starts openbox on $DISPLAY and waits until it has taken the
# screen (it names itself on the root window), since a window mapped while the manager is
# still starting may be left unmapped. Sets window_manager_pid; when the manager has not taken
# the screen within 10 seconds it is ended and the function fails.
start_window_manager() {
    openbox >/dev/null 2>&1 &
    window_manager_pid=$!
    local _
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
        sleep 0.1
    done
    kill "$window_manager_pid" 2>/dev/null || true
    return 1
}
