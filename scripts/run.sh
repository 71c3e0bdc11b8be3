#!/usr/bin/env bash
# Sets up, builds the program alone (no tests or benchmarks) and starts it with the given
# options. Without a display it runs the program on a virtual display of its own with a window
# manager for a few seconds (TARNWICK_SECONDS, 5) and saves a screenshot of its window
# (TARNWICK_SCREENSHOT, ./tarnwick-screenshot.png).
set -euo pipefail
shot=$(realpath -m "${TARNWICK_SCREENSHOT:-$(dirname "$0")/../tarnwick-screenshot.png}")
cd "$(dirname "$0")/.."
root=$PWD
scripts/setup.sh
# Configured as test.sh configures it, so the two share one build.
scripts/build.sh build --target tarnwick -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
tarnwick=$root/build/app/tarnwick

pids=()
temp=$(mktemp -d)
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$temp"
}
trap cleanup EXIT

# Qt wants a private runtime folder; a login session has one, a container or ssh often not.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    export XDG_RUNTIME_DIR=$temp/runtime
    mkdir -m 0700 "$XDG_RUNTIME_DIR"
fi

# Without options only dial-up interfaces are shown; where there is none, the first look would
# be an empty window, so the Ethernet and loopback interfaces are shown too.
options=("$@")
if [ ${#options[@]} -eq 0 ] && ! grep -qsxE '25[6-9]|512' /sys/class/net/*/type; then
    echo "No dial-up (PPP or SLIP) link on this machine: starting Tarnwick with /all to show" \
        "the Ethernet and loopback interfaces too."
    options=(/all)
fi

if [ -n "${DISPLAY:-}" ]; then
    "$tarnwick" "${options[@]}"
    exit
fi

. scripts/virtual_display.sh
start_virtual_display 1024x768 || { echo "The virtual display (Xvfb) did not start." >&2; exit 1; }
pids+=("$virtual_display_pid")
export DISPLAY=:$virtual_display
start_window_manager || { echo "The window manager (openbox) did not start." >&2; exit 1; }
pids+=("$window_manager_pid")
"$tarnwick" "${options[@]}" &
app=$!
pids+=($app)
# The program's own mapped window, not the helper windows the toolkit keeps unmapped.
window=$(timeout 30 xdotool search --sync --onlyvisible --pid "$app" | head -n 1) || true
if [ -z "$window" ]; then
    echo "Tarnwick did not open its window on the virtual display." >&2
    exit 1
fi
# Two cycles of the monitor at least, so the rows show a rate.
sleep "${TARNWICK_SECONDS:-5}"
import -window "$window" "$shot"
kill "$app"
wait "$app" || true
echo "Tarnwick ran on a virtual display; screenshot of its window saved to $shot"
