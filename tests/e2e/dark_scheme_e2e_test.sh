#!/usr/bin/env bash
# End-to-end: the program started on a dark desktop scheme (Qt's GTK platform theme with
# Adwaita's dark variant) under a window manager reads light on dark: the window's commonest
# colour is dark and its text light against it (dark_text.py). The rows are an Ethernet link in
# a network namespace of the test's own. Skipped (77) without root, the X tools or the GTK
# platform theme.
# Usage: dark_scheme_e2e_test.sh TARNWICK [SCREENSHOT_DIR]
set -euo pipefail
tarnwick=$1
shots=${2:-}
here=$(cd "$(dirname "$0")" && pwd)
command -v python3 >/dev/null || { echo "SKIP: python3 is not installed"; exit 77; }
ls /usr/lib/*/qt6/plugins/platformthemes/libqgtk3.so >/dev/null 2>&1 ||
    { echo "SKIP: Qt's GTK platform theme is not installed"; exit 77; }
. "$here/netns_session.sh" twdark
join_peer twdarkpeer drka drkb 10.81.0

export TARNWICK_CONFIG_DIR=$work/config HOME=$work/home
mkdir -p "$HOME"
cd "$work"
export QT_QPA_PLATFORMTHEME=gtk3 GTK_THEME=Adwaita:dark
start_program ip netns exec "$ns" "$tarnwick" /lan
expect_title "I/Face drka 10000000000 bps"

light_on_dark() {
    import -window "$window" "$work/dark.png"
    python3 "$here/dark_text.py" "$work/dark.png"
}
eventually light_on_dark || fail "the window does not read light on dark"
[ -n "$shots" ] && cp "$work/dark.png" "$shots/window-dark.png"
close_program
echo "dark_scheme_e2e: all checks passed"
