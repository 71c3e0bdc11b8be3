#!/usr/bin/env bash
# End-to-end: the window read as a screen reader reads it. A session bus and an accessibility
# bus of the test's own, accessibility switched on as a screen reader switches it on, then the
# program with every interface shown, read over AT-SPI: the window's name is its title, each
# row's name is its line, counters and rates, and the loopback row follows its traffic.
# Skipped (77) without the X tools, D-Bus or AT-SPI. Usage: screen_reader_e2e_test.sh TARNWICK
set -euo pipefail
tarnwick=$1
here=$(cd "$(dirname "$0")" && pwd)
launcher=/usr/libexec/at-spi-bus-launcher
# The distribution's own Python, for which its python3-pyatspi is installed, whatever other
# Python comes first on the path.
python=/usr/bin/python3
for tool in dbus-daemon dbus-send; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
[ -x "$launcher" ] || { echo "SKIP: at-spi2-core is not installed"; exit 77; }
"$python" -c 'import pyatspi' 2>/dev/null || { echo "SKIP: python3-pyatspi is not installed"; exit 77; }
. "$here/x_session.sh"

export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
# A bus that starts nothing by itself, so every process on it is one the test started.
cat > "$work/bus.conf" <<CONF
<busconfig>
  <type>session</type>
  <listen>unix:dir=$work</listen>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
dbus-daemon --config-file="$work/bus.conf" --nofork --nopidfile --print-address=3 3>"$work/bus" 2>/dev/null &
pids+=($!)
for _ in $(seq 50); do [ -s "$work/bus" ] && break; sleep 0.1; done
[ -s "$work/bus" ] || fail "the session bus did not start"
DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$work/bus")
export DBUS_SESSION_BUS_ADDRESS

"$launcher" >/dev/null 2>&1 &
pids+=($!)
bus_call() {
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus "$@" >/dev/null 2>&1
}
for _ in $(seq 50); do bus_call org.a11y.Bus.GetAddress && break; sleep 0.1; done
bus_call org.a11y.Bus.GetAddress || fail "the accessibility bus did not start"
bus_call org.freedesktop.DBus.Properties.Set string:org.a11y.Status string:IsEnabled variant:boolean:true ||
    fail "accessibility could not be switched on"

export TARNWICK_CONFIG_DIR=$work/config
mkdir -p "$TARNWICK_CONFIG_DIR"
cd "$work"
start_program "$tarnwick" /all

"$python" "$here/screen_reader.py" "$app" "$window" "$(cat /sys/class/net/lo/mtu)"
close_program
echo "screen_reader_e2e: all checks passed"
