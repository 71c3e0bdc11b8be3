#!/usr/bin/env bash
# End-to-end: the real program started on a settings file that cannot be read whole. One line
# on standard error and one box over the window name the file and the copy kept of it, byte for
# byte; the box closes with Return, and the close's save rewrites the file without a second
# copy or a second word. Skipped (77) without the X tools.
# Usage: damaged_profile_e2e_test.sh TARNWICK
set -euo pipefail
tarnwick=$1
here=$(cd "$(dirname "$0")" && pwd)
. "$here/x_session.sh"
cd "$work"
config=$work/config
mkdir -p "$config"
printf '[zelquorbit\nWinint = 7\n\001\002\000 junk\n' >"$config/profile.ini"
cp "$config/profile.ini" "$work/as-it-was"

TARNWICK_CONFIG_DIR=$config "$tarnwick" 2>"$work/err" &
app=$!
pids+=($app)
box=$(window_named "^Error$") || fail "no box for the damaged settings; standard error: $(cat "$work/err")"

said="tarnwick: the profile $config/profile.ini is damaged: what could be read of it is used, and the file as it was is kept as $config/profile.ini.damaged-1"
# Once, and only this line about it; Qt may say things of its own.
told_once() { [ "$(grep -cxF "$said" "$work/err")" -eq 1 ] && [ "$(grep -c 'damaged' "$work/err")" -eq 1 ]; }
told_once || fail "standard error said: $(cat "$work/err")"
cmp -s "$work/as-it-was" "$config/profile.ini.damaged-1" || fail "the copy is not the file as it was"

# Return answers the box, as a user's OK.
xdotool windowactivate --sync "$box" key Return
box_gone() { ! xdotool search --onlyvisible --name "^Error$" >/dev/null 2>&1; }
eventually --within 5 box_gone || fail "the box stayed after Return"

window=$(xdotool search --onlyvisible --pid "$app" | head -n 1)
[ -n "$window" ] || fail "no window"
close_program
status=0
wait "$app" || status=$?
[ "$status" -eq 0 ] || fail "status $status after the close"
told_once || fail "the close said more: $(cat "$work/err")"
[ ! -e "$config/profile.ini.damaged-2" ] || fail "the save kept a second copy"
grep -q '^\[zelquorbit\]$' "$config/profile.ini" || fail "the save did not rewrite the settings: $(cat "$config/profile.ini")"
echo "damaged_profile_e2e: all checks passed"
