#!/usr/bin/env bash
# End-to-end: the window read as a screen reader reads it. A session bus and an accessibility
# bus of the test's own, accessibility switched on as a screen reader switches it on, then the
# program with every interface shown, read over AT-SPI: the window's name is its title, each
# row's name is its line, counters and rates, and the loopback row follows its traffic.
# Skipped (77) without the X tools, D-Bus or AT-SPI. Usage: screen_reader_e2e_test.sh TARNWICK
set -euo pipefail
tarnwick=$1
here=$(cd "$(dirname "$0")" && pwd)
. "$here/x_session.sh"
. "$here/a11y_session.sh"

export TARNWICK_CONFIG_DIR=$work/config
mkdir -p "$TARNWICK_CONFIG_DIR"
cd "$work"
start_program "$tarnwick" /all

"$python" "$here/screen_reader.py" "$app" "$window" "$(cat /sys/class/net/lo/mtu)"
close_program
echo "screen_reader_e2e: all checks passed"
