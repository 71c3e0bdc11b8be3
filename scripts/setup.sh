#!/usr/bin/env bash
# Installs the Debian packages that building, running, testing and packaging Tarnwick need.
# Quick when everything is present; as root it installs what is missing, otherwise it prints
# the apt-get line to run and stops.
set -euo pipefail

packages=(
    # build
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-qpa-plugins libglib2.0-dev libsqlite3-dev
    # devices: routers over UPnP IGD, SNMP agents, their secrets in the desktop's store
    libminiupnpc-dev libsnmp-dev libsecret-1-dev
    # fonts the window maps its classic faces to
    fonts-dejavu-core fonts-liberation fontconfig
    # tests, benchmarks and fuzzing; Qt's platform interface, which changes the offscreen
    # display's screens while a test runs
    libgtest-dev libbenchmark-dev clang libclang-rt-14-dev qt6-base-private-dev
    iproute2 strace
    # end-to-end runs on a virtual display, whose screen xrandr switches to other modes
    xvfb x11-utils x11-xserver-utils xdotool openbox imagemagick wmctrl
    # a router and an SNMP agent for the devices' rows, each in a namespace of its own
    miniupnpd snmpd
    # reading the window as a screen reader does
    at-spi2-core python3-pyatspi dbus-daemon
    # a notification service and a desktop portal's settings played by the tests' own stand-ins
    # on their private session bus, and a dark desktop scheme
    python3-dbus python3-gi qt6-gtk-platformtheme
    # a panel's X tray, where the status icon docks
    trayer
    # the Debian package and its checks
    dpkg-dev lintian appstream desktop-file-utils man-db git
)

missing=()
for p in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
    [ "$status" = installed ] || missing+=("$p")
done

[ ${#missing[@]} -eq 0 ] && exit 0

line="apt-get install -y --no-install-recommends ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
    echo "Tarnwick needs these packages; run as root:" >&2
    echo "  apt-get update && $line" >&2
    exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
