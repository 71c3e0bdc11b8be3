#!/usr/bin/env bash
# The README's run command as a newcomer meets it: from a fresh clone of this commit, with no
# display and no runtime folder, it builds, runs Tarnwick on a virtual display and saves a
# screenshot that is not blank, saying nothing on standard error.
# Usage: first_run_test.sh (run from anywhere inside the repository)
set -euo pipefail
repo=$(git -C "$(dirname "$0")" rev-parse --show-toplevel)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

git clone --quiet "$repo" "$work/tarnwick"
git -C "$work/tarnwick" checkout --quiet --detach "$(git -C "$repo" rev-parse HEAD)"

start=$SECONDS
status=0
(cd "$work/tarnwick" &&
    env -u DISPLAY -u XDG_RUNTIME_DIR -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM \
        TARNWICK_CONFIG_DIR="$work/config" TARNWICK_STATE_DIR="$work/state" scripts/run.sh) >"$work/out" 2>"$work/err" || status=$?
echo "first run: $((SECONDS - start)) s from the clone to the screenshot"
[ "$status" -eq 0 ] || fail "run.sh ended with $status: $(tail -n 20 "$work/out") $(cat "$work/err")"
[ ! -s "$work/err" ] || fail "run.sh wrote to standard error: $(cat "$work/err")"

shot=$work/tarnwick/tarnwick-screenshot.png
[ -s "$shot" ] || fail "no screenshot at $shot"
grep -q "screenshot of its window saved to $shot" "$work/out" || fail "run.sh did not say where the screenshot is"
# A window with rows has its background, its text and the arrows' colours at least.
colours=$(identify -format '%k' "$shot")
[ "$colours" -gt 1 ] || fail "the screenshot is blank ($colours colour)"
echo "first run e2e: screenshot of $(identify -format '%wx%h' "$shot") with $colours colours"
