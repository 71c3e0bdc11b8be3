# Sourced by the end-to-end tests that read the window as a screen reader does, after
# x_session.sh (or netns_session.sh): a session bus and an accessibility bus of the test's own,
# with accessibility switched on as a screen reader switches it on. Sets $python to the
# distribution's own Python, for which its python3-pyatspi is installed, whatever other Python
# comes first on the path. Skips (77) without D-Bus, AT-SPI or its Python bindings.
python=/usr/bin/python3
launcher=/usr/libexec/at-spi-bus-launcher
for tool in dbus-daemon dbus-send; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
[ -x "$launcher" ] || { echo "SKIP: at-spi2-core is not installed"; exit 77; }
"$python" -c 'import pyatspi' 2>/dev/null || { echo "SKIP: python3-pyatspi is not installed"; exit 77; }
# The checks' own modules sit beside the scripts; nothing compiled is left there.
export PYTHONDONTWRITEBYTECODE=1

# A bus that starts nothing by itself, so every process on it is one the test started. Its
# socket is a file, which a program in another network namespace reaches too.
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
eventually test -s "$work/bus" || fail "the session bus did not start"
DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$work/bus")
export DBUS_SESSION_BUS_ADDRESS

# The launcher keeps "IsEnabled" in GSettings; where dconf is its backend the value would go to a
# dconf service this bus never starts and be lost, so the launcher keeps it in memory.
GSETTINGS_BACKEND=memory "$launcher" >/dev/null 2>&1 &
pids+=($!)
a11y_bus_call() {
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus "$@" >/dev/null 2>&1
}
eventually a11y_bus_call org.a11y.Bus.GetAddress || fail "the accessibility bus did not start"
a11y_bus_call org.freedesktop.DBus.Properties.Set string:org.a11y.Status string:IsEnabled variant:boolean:true ||
    fail "accessibility could not be switched on"
