#!/usr/bin/env bash
# Sets up, builds and starts Tarnwick with the given options. Without a display it runs the
# program on a virtual one for a few seconds and saves a screenshot.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh build
if [ -n "${DISPLAY:-}" ]; then
    exec build/app/tarnwick "$@"
fi

shot=${TARNWICK_SCREENSHOT:-$PWD/tarnwick-screenshot.png}
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
for _ in $(seq 50); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.1; done
export DISPLAY=$display
openbox >/dev/null 2>&1 &
build/app/tarnwick "$@" &
app=$!
sleep "${TARNWICK_SECONDS:-5}"
# The program's mapped window, not the helper windows the toolkit keeps unmapped.
window=root
for id in $(xdotool search --onlyvisible --pid "$app" 2>/dev/null || true); do
    xwininfo -id "$id" | grep -q 'IsViewable' && window=$id
done
import -window "$window" "$shot"
kill "$app" 2>/dev/null || true
echo "Tarnwick ran on a virtual display; screenshot saved to $shot"
