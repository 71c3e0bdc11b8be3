# Sourced: start_virtual_display [WIDTHxHEIGHT] starts Xvfb on a display number the server
# finds free itself and writes to a pipe (-displayfd), so two runs never race for one number.
# Sets virtual_display (the number) and virtual_display_pid; when the server does not come up
# within 10 seconds it is ended and the function fails.
start_virtual_display() {
    local fd
    exec {fd}<> <(:)
    Xvfb -displayfd "$fd" -screen 0 "${1:-1024x768}x24" -nolisten tcp 2>/dev/null &
    virtual_display_pid=$!
    virtual_display=
    read -r -t 10 virtual_display <&"$fd" || true
    exec {fd}<&-
    [ -n "$virtual_display" ] && return 0
    kill "$virtual_display_pid" 2>/dev/null || true
    return 1
}
